#include "settings_screen.h"

#include "app/app_context.h"
#include "app/router.h"
#include "features/passport_capture/passport_import.h"
#include "features/passport_capture/profile_source_menu.h"
#include "features/profiles/passport_validity.h"
#include "features/profiles/profile_detail_screen.h"
#include "features/profiles/profiles_controller.h"
#include "platform/url_launcher.h"
#include "ui/list_icons.h"
#include "ui/list_tile.h"
#include "ui/ui_task.h"

#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

SettingsScreen::SettingsScreen(AppContext &context, Router &router, UrlLauncher *launcher, QWidget *parent)
    : Screen(parent)
    , m_context(context)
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
    // The ways to a new traveller and to the whole list, from where the profiles are.
    ListTile *add
        = linkItem(tr("Add traveller"), tr("From a passport photo, by hand or from the zone's lines"),
            listIcon(ListIcon::PersonOutline, iconColour), QIcon());
    add->setObjectName(QStringLiteral("addTravellerItem"));
    connect(add, &ListTile::clicked, this, [this, add] { showAddMenu(add); });
    column->addWidget(add);
    ListTile *manage = linkItem(tr("Manage profiles"), tr("Choose the active profile, delete profiles"),
        listIcon(ListIcon::Person, iconColour), listIcon(ListIcon::ChevronRight, mutedColour));
    manage->setObjectName(QStringLiteral("manageProfilesItem"));
    connect(manage, &ListTile::clicked, this, [this] { m_router.push(QStringLiteral("/profiles")); });
    column->addWidget(manage);
    column->addWidget(listDivider());

    column->addWidget(buildSectionHeader(QStringLiteral("Join Community")));
    ListTile *telegram = linkItem(QStringLiteral("Telegram Group"), KelmorLinks::telegramHandle,
        listIcon(ListIcon::Send, iconColour), listIcon(ListIcon::OpenInNew, mutedColour));
    connect(telegram, &ListTile::clicked, this,
        [this] { runFromUi(launchUrl(KelmorLinks::telegramGroup), this); });
    column->addWidget(telegram);
    ListTile *weChat = linkItem(QStringLiteral("WeChat Group"), QStringLiteral("Scan QR code to join"),
        listIcon(ListIcon::Chat, iconColour), listIcon(ListIcon::QrCode, mutedColour));
    connect(weChat, &ListTile::clicked, this, [this] { showWeChatQR(); });
    column->addWidget(weChat);
    column->addWidget(listDivider());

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
    connect(website, &ListTile::clicked, this, [this] { runFromUi(launchUrl(KelmorLinks::website), this); });
    column->addWidget(website);
    ListTile *privacy = linkItem(QStringLiteral("Privacy Policy"), QStringLiteral("How we protect your data"),
        listIcon(ListIcon::Privacy, iconColour), listIcon(ListIcon::OpenInNew, mutedColour));
    connect(privacy, &ListTile::clicked, this,
        [this] { runFromUi(launchUrl(KelmorLinks::privacyPolicy), this); });
    column->addWidget(privacy);
    column->addStretch(1);

    connect(
        &m_context.profiles(), &ProfilesController::profilesChanged, this, &SettingsScreen::rebuildProfiles);
    connect(&m_context.activeProfileId(), &ActiveProfileId::activeProfileChanged, this,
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
    const QList<PassportProfile> &profiles = m_context.profiles().profiles();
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
    const std::optional<QString> activeId = m_context.activeProfileId().value();
    for (const PassportProfile &profile : profiles) {
        const bool active = activeId && *activeId == profile.id;
        QString subtitle = PassportValidity::withBadge(
            profile.nationality + QStringLiteral(" \u2022 ") + profile.passportNo, profile);
        if (active)
            subtitle = tr("%1 \u2022 active", "a profile's line in the list, then that it is the active one")
                           .arg(subtitle);
        auto *item = new ListTile(profile.displayName(), subtitle);
        item->setObjectName(QStringLiteral("profileItem"));
        item->setProperty("profileId", profile.id);
        item->setProperty("active", active);

        // The active traveller's avatar carries a tick.
        // (its tick is drawn in white: the colours swap, the avatar's ground light, the tick's disc dark).
        const ListIcon glyph = active ? ListIcon::CheckCircle : ListIcon::Person;
        const QColor ink = active ? avatarGround : onAvatar;
        auto *avatar = ListTile::iconLabel(listIcon(glyph, ink), 40);
        avatar->setPixmap(listIcon(glyph, ink).pixmap(QSize(active ? 40 : 22, active ? 40 : 22)));
        avatar->setAlignment(Qt::AlignCenter);
        avatar->setStyleSheet(QStringLiteral("background: %1; border-radius: 20px;")
                                  .arg(active ? QStringLiteral("transparent") : avatarGround.name()));
        item->setLeading(avatar);
        item->setTrailing(ListTile::iconLabel(
            listIcon(ListIcon::ChevronRight, palette().color(QPalette::PlaceholderText)), 20));

        connect(item, &ListTile::clicked, this,
            [this, profile] { m_router.open(new ProfileDetailScreen(m_context, m_router, profile)); });
        m_profiles->addWidget(item);
    }
}

void SettingsScreen::showAddMenu(QWidget *under)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("addTravellerMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    addProfileSourceActions(menu, [this](ProfileSource source) {
        runFromUi(
            [](SettingsScreen *screen, ProfileSource source) -> QCoro::Task<> {
                // The window outlives this screen, which the way chosen may cover.
                AppContext &context = screen->m_context;
                Router &router = screen->m_router;
                co_await context.passportImport().createProfile(source, screen->window(), router);
            }(this, source),
            this);
    });
    menu->popup(under->mapToGlobal(QPoint(16, under->height())));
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
