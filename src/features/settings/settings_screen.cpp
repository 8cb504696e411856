#include "settings_screen.h"

#include "app/router.h"
#include "features/profiles/profile_providers.h"
#include "list_icons.h"
#include "list_tile.h"
#include "platform/toaster.h"
#include "platform/url_launcher.h"
#include "state/shared_state.h"

#include <QCoro/QCoroSignal>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QColor destructiveRed(0xB3, 0x26, 0x1E);
const QColor destructiveGround(0xFC, 0xE8, 0xE6);

QFrame *divider()
{
    auto *line = new QFrame;
    line->setObjectName(QStringLiteral("divider"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// A scrolling column under the title bar; returns the column's layout.
QVBoxLayout *scrollingColumn(QWidget *screen)
{
    auto *outer = new QVBoxLayout(screen);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(screen);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *body = new QWidget(scroll);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 16);
    column->setSpacing(0);
    scroll->setWidget(body);
    outer->addWidget(scroll);
    return column;
}

bool hasText(const std::optional<QString> &value)
{
    return value && !value->isEmpty();
}

} // namespace

// ProfileDetailScreen

ProfileDetailScreen::ProfileDetailScreen(
    SharedState &state, Router &router, PassportProfile profile, QWidget *parent)
    : Screen(parent)
    , m_state(state)
    , m_router(router)
    , m_profile(std::move(profile))
{
    setObjectName(QStringLiteral("profileDetailScreen"));
    QVBoxLayout *column = scrollingColumn(this);
    column->setContentsMargins(0, 8, 0, 16);
    const PassportProfile &p = m_profile;
    column->addWidget(buildDetailItem(QStringLiteral("Display Name"), p.displayName()));
    column->addWidget(divider());
    column->addWidget(buildDetailItem(QStringLiteral("Given Name"), p.givenName));
    column->addWidget(buildDetailItem(QStringLiteral("Surname"), p.surname));
    if (hasText(p.middleName))
        column->addWidget(buildDetailItem(QStringLiteral("Middle Name"), *p.middleName));
    column->addWidget(buildDetailItem(QStringLiteral("Passport No"), p.passportNo));
    column->addWidget(buildDetailItem(QStringLiteral("Nationality"), p.nationality));
    column->addWidget(buildDetailItem(QStringLiteral("Issuing Country"), p.issuingCountry));
    column->addWidget(buildDetailItem(QStringLiteral("Sex"), p.sex));
    column->addWidget(buildDetailItem(QStringLiteral("Date of Birth"), p.dateOfBirthIso));
    if (hasText(p.placeOfBirth))
        column->addWidget(buildDetailItem(QStringLiteral("Place of Birth"), *p.placeOfBirth));
    if (hasText(p.issueDateIso))
        column->addWidget(buildDetailItem(QStringLiteral("Issue Date"), *p.issueDateIso));
    column->addWidget(buildDetailItem(QStringLiteral("Expiry Date"), p.expiryDateIso));
    if (hasText(p.phone))
        column->addWidget(buildDetailItem(QStringLiteral("Phone"), *p.phone));
    if (hasText(p.email))
        column->addWidget(buildDetailItem(QStringLiteral("Email"), *p.email));

    auto *remove
        = new QPushButton(listIcon(ListIcon::Delete, destructiveRed), QStringLiteral("Delete Profile"));
    remove->setObjectName(QStringLiteral("deleteProfileButton"));
    remove->setIconSize(QSize(20, 20));
    remove->setCursor(Qt::PointingHandCursor);
    remove->setMinimumHeight(44);
    remove->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 8px;"
                       " padding: 10px 16px; font-weight: 600; }"
                       "QPushButton:hover { background: %3; }")
            .arg(destructiveRed.name(), destructiveGround.name(), destructiveGround.darker(106).name()));
    connect(remove, &QPushButton::clicked, this, [this] { confirmDelete(); });
    auto *buttonRow = new QVBoxLayout;
    buttonRow->setContentsMargins(16, 24, 16, 0);
    buttonRow->addWidget(remove);
    column->addLayout(buttonRow);
    column->addStretch(1);
}

ListTile *ProfileDetailScreen::buildDetailItem(const QString &label, const QString &value)
{
    auto *item = new ListTile(label, value);
    item->setObjectName(QStringLiteral("detailItem"));
    item->setTappable(false);
    item->setDense(true);
    item->subtitleLabel()->setVisible(true); // required fields show even when empty
    item->subtitleLabel()->setTextInteractionFlags(Qt::TextSelectableByMouse);
    item->subtitleLabel()->setAttribute(Qt::WA_TransparentForMouseEvents, false);

    QLabel *title = item->titleLabel();
    QFont small = title->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    title->setFont(small);
    QPalette grey = title->palette();
    grey.setColor(QPalette::WindowText, grey.color(QPalette::PlaceholderText));
    title->setPalette(grey);

    QLabel *valueLabel = item->subtitleLabel();
    QFont medium = valueLabel->font();
    medium.setWeight(QFont::Medium);
    medium.setPointSizeF(medium.pointSizeF() * 1.1);
    valueLabel->setFont(medium);
    valueLabel->setPalette(item->palette());
    valueLabel->setMinimumHeight(valueLabel->fontMetrics().height());
    return item;
}

QCoro::Task<> ProfileDetailScreen::confirmDelete()
{
    // Everything used after the dialog is taken now: the screen may be gone by then.
    SharedState &state = m_state;
    Router &router = m_router;
    const QString id = m_profile.id;
    const QString name = m_profile.displayName();
    QPointer<ProfileDetailScreen> self(this);

    QPointer<QMessageBox> dialog = new QMessageBox(this);
    dialog->setObjectName(QStringLiteral("deleteProfileDialog"));
    dialog->setIcon(QMessageBox::NoIcon);
    dialog->setWindowTitle(QStringLiteral("Delete Profile?"));
    dialog->setTextFormat(Qt::PlainText);
    dialog->setText(QStringLiteral(
        "Are you sure you want to delete the profile for \"%1\"? This action cannot be undone.")
                        .arg(name));
    QPushButton *cancel = dialog->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    QPushButton *confirm = dialog->addButton(QStringLiteral("Delete"), QMessageBox::AcceptRole);
    confirm->setObjectName(QStringLiteral("deleteButton"));
    confirm->setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(destructiveRed.name()));
    // Enter must not destroy data: the safe answer is the default one.
    dialog->setDefaultButton(cancel);
    dialog->setEscapeButton(cancel);
    dialog->open();
    co_await qCoro(dialog.data(), &QDialog::finished);
    const bool yes = dialog && dialog->clickedButton() == confirm;
    if (dialog)
        dialog->deleteLater();
    if (!yes)
        co_return;

    // Not awaited: the list follows when the store has written.
    profilesProvider(state).remove(id);
    if (!self || !self->isShown())
        co_return;
    self->closeWithResult(QVariant());
    Toaster::of(&router).replace(QStringLiteral("Profile \"%1\" deleted").arg(name));
}

// SettingsScreen

SettingsScreen::SettingsScreen(SharedState &state, Router &router, UrlLauncher *launcher, QWidget *parent)
    : Screen(parent)
    , m_state(state)
    , m_router(router)
    , m_launcher(launcher ? launcher : &UrlLauncher::system())
    , m_profiles(new QVBoxLayout)
{
    setObjectName(QStringLiteral("settingsScreen"));
    const QColor iconColour = palette().color(QPalette::WindowText);
    const QColor mutedColour = palette().color(QPalette::PlaceholderText);
    QVBoxLayout *column = scrollingColumn(this);

    column->addWidget(buildSectionHeader(QStringLiteral("Profile Management")));
    m_profiles->setContentsMargins(0, 0, 0, 0);
    m_profiles->setSpacing(0);
    column->addLayout(m_profiles);
    column->addWidget(divider());

    column->addWidget(buildSectionHeader(QStringLiteral("Join Community")));
    ListTile *telegram = linkItem(QStringLiteral("Telegram Group"), KelmorLinks::telegramHandle,
        listIcon(ListIcon::Send, iconColour), listIcon(ListIcon::OpenInNew, mutedColour));
    connect(telegram, &ListTile::clicked, this, [this] { launchUrl(KelmorLinks::telegramGroup); });
    column->addWidget(telegram);
    ListTile *weChat = linkItem(QStringLiteral("WeChat Group"), QStringLiteral("Scan QR code to join"),
        listIcon(ListIcon::Chat, iconColour), listIcon(ListIcon::QrCode, mutedColour));
    connect(weChat, &ListTile::clicked, this, [this] { showWeChatQR(); });
    column->addWidget(weChat);
    column->addWidget(divider());

    column->addWidget(buildSectionHeader(QStringLiteral("About Kelmor")));
    ListTile *version
        = linkItem(QStringLiteral("Version"), QString(), listIcon(ListIcon::Info, iconColour), QIcon());
    version->setTappable(false);
    auto *versionText = new QLabel(kelmorVersionText);
    versionText->setObjectName(QStringLiteral("versionText"));
    versionText->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette muted = versionText->palette();
    muted.setColor(QPalette::WindowText, mutedColour);
    versionText->setPalette(muted);
    version->setTrailing(versionText);
    column->addWidget(version);
    ListTile *website = linkItem(QStringLiteral("Official Website"), KelmorLinks::website,
        listIcon(ListIcon::Globe, iconColour), listIcon(ListIcon::OpenInNew, mutedColour));
    connect(website, &ListTile::clicked, this, [this] { launchUrl(KelmorLinks::website); });
    column->addWidget(website);
    ListTile *privacy = linkItem(QStringLiteral("Privacy Policy"), QStringLiteral("How we protect your data"),
        listIcon(ListIcon::Privacy, iconColour), listIcon(ListIcon::OpenInNew, mutedColour));
    connect(privacy, &ListTile::clicked, this, [this] { launchUrl(KelmorLinks::privacyPolicy); });
    column->addWidget(privacy);
    column->addStretch(1);

    connect(&profilesProvider(m_state), &ProfilesController::stateChanged, this,
        &SettingsScreen::rebuildProfiles);
    rebuildProfiles();
}

QLabel *SettingsScreen::buildSectionHeader(const QString &title)
{
    auto *header = new QLabel(title);
    header->setObjectName(QStringLiteral("sectionHeader"));
    header->setTextFormat(Qt::PlainText);
    QFont font = header->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.05);
    header->setFont(font);
    QPalette primary = header->palette();
    primary.setColor(QPalette::WindowText, palette().color(QPalette::Highlight));
    header->setPalette(primary);
    header->setContentsMargins(16, 24, 16, 8);
    return header;
}

ListTile *SettingsScreen::linkItem(
    const QString &title, const QString &subtitle, QIcon leading, QIcon trailing)
{
    auto *item = new ListTile(title, subtitle);
    item->setObjectName(QStringLiteral("settingsItem"));
    item->setLeading(ListTile::iconLabel(leading, 24));
    if (!trailing.isNull())
        item->setTrailing(ListTile::iconLabel(trailing, 20));
    return item;
}

void SettingsScreen::rebuildProfiles()
{
    // The old items go later: the tap that led here may still be inside one of them.
    while (QLayoutItem *item = m_profiles->takeAt(0)) {
        QWidget *old = item->widget();
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
        delete item;
    }
    const QList<PassportProfile> &profiles = profilesProvider(m_state).state();
    if (profiles.isEmpty()) {
        auto *empty = new ListTile(QStringLiteral("No profiles found"),
            QStringLiteral("Profiles created via MRZ scanning will appear here."));
        empty->setObjectName(QStringLiteral("noProfilesItem"));
        empty->setTappable(false);
        m_profiles->addWidget(empty);
        return;
    }
    const QColor onAvatar = palette().color(QPalette::HighlightedText);
    const QColor avatarGround = palette().color(QPalette::Highlight);
    for (const PassportProfile &profile : profiles) {
        auto *item = new ListTile(
            profile.displayName(), profile.nationality + QStringLiteral(" \u2022 ") + profile.passportNo);
        item->setObjectName(QStringLiteral("profileItem"));
        item->setProperty("profileId", profile.id);

        auto *avatar = ListTile::iconLabel(listIcon(ListIcon::Person, onAvatar), 40);
        avatar->setPixmap(listIcon(ListIcon::Person, onAvatar).pixmap(QSize(22, 22)));
        avatar->setAlignment(Qt::AlignCenter);
        avatar->setStyleSheet(
            QStringLiteral("background: %1; border-radius: 20px;").arg(avatarGround.name()));
        item->setLeading(avatar);
        item->setTrailing(ListTile::iconLabel(
            listIcon(ListIcon::ChevronRight, palette().color(QPalette::PlaceholderText)), 20));

        connect(item, &ListTile::clicked, this,
            [this, profile] { m_router.open(new ProfileDetailScreen(m_state, m_router, profile)); });
        m_profiles->addWidget(item);
    }
}

QCoro::Task<> SettingsScreen::launchUrl(QString address)
{
    const QUrl url(address);
    UrlLauncher *launcher = m_launcher;
    QPointer<SettingsScreen> self(this);
    const bool canLaunch = co_await launcher->canLaunch(url);
    if (!canLaunch || !self)
        co_return;
    co_await launcher->launch(url);
}

QDialog *SettingsScreen::showWeChatQR()
{
    // A popup closes itself on a click outside it, and takes the keyboard and mouse while open.
    auto *dialog = new QDialog(this, Qt::Popup);
    dialog->setObjectName(QStringLiteral("weChatDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAttribute(Qt::WA_NoMouseReplay); // the click that closes it does not reach the list
    dialog->setWindowTitle(QStringLiteral("WeChat Group"));
    dialog->setStyleSheet(
        QStringLiteral("QDialog#weChatDialog { border: 1px solid palette(mid); border-radius: 12px; }"));

    auto *column = new QVBoxLayout(dialog);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(0);
    column->setSizeConstraint(QLayout::SetFixedSize); // as tall as its content needs

    auto *title = new QLabel(QStringLiteral("WeChat Group"), dialog);
    title->setObjectName(QStringLiteral("dialogTitle"));
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.35);
    title->setFont(titleFont);
    column->addWidget(title);
    column->addSpacing(16);

    auto *text = new QLabel(QStringLiteral("Scan the QR code to join our WeChat community:"), dialog);
    text->setObjectName(QStringLiteral("dialogText"));
    text->setWordWrap(true);
    column->addWidget(text);
    column->addSpacing(16);

    // The code fits inside the dialog, and the dialog inside the window, proportions kept.
    const QWidget *host = window();
    const int side = qBound(120, qMin(host->width() - 120, host->height() - 260), 280);
    const QPixmap code(QStringLiteral(":/assets/wechat_qr.jpg"));
    auto *image = new QLabel(dialog);
    image->setObjectName(QStringLiteral("qrImage"));
    image->setAlignment(Qt::AlignCenter);
    if (!code.isNull())
        image->setPixmap(code.scaled(QSize(side, side), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    column->addWidget(image, 0, Qt::AlignHCenter);
    text->setFixedWidth(qMax(side, 260));
    column->addSpacing(16);

    auto *close = new QPushButton(QStringLiteral("Close"), dialog);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setFlat(true);
    close->setCursor(Qt::PointingHandCursor);
    connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    column->addWidget(close, 0, Qt::AlignRight);

    dialog->adjustSize();
    const QRect frame = host->frameGeometry();
    dialog->move(frame.center() - QPoint(dialog->width() / 2, dialog->height() / 2));
    dialog->show();
    close->setFocus();
    return dialog;
}
