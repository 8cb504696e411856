/*
 * Builds the settings page: the travellers, the community and about links, and the language
 * picker. The constructor makes the fixed rows once and leaves their translated texts to callbacks
 * given to keepTranslated(), while rebuildProfiles() replaces the traveller rows whenever the
 * list, the active id or the language changes. Taps either open another screen, menu or dialog, or
 * start a coroutine through runFromUi(). Such a coroutine may still be waiting when the screen is
 * gone, so what it needs afterwards is copied out of the screen first.
 */
#include "settings_screen.h"

#include "app/app_context.h"
#include "app/interface_language.h"
#include "app/router.h"
#include "features/passport_capture/passport_import.h"
#include "features/passport_capture/profile_source_menu.h"
#include "features/profiles/passport_validity.h"
#include "features/profiles/profile_detail_screen.h"
#include "features/profiles/profiles_controller.h"
#include "platform/url_launcher.h"
#include "ui/list_icons.h"
#include "ui/list_tile.h"
#include "ui/translated.h"
#include "ui/ui_task.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

// Without a launcher the system one is used, so m_launcher is not null and launchUrl() needs no
// test. A launcher passed in has to live as long as links can be opened with it.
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

    QLabel *profileHeader = buildSectionHeader(QString());
    // tr() is called inside the callback on purpose: a text translated outside it would stay in
    // the language of that moment.
    keepTranslated(profileHeader, [profileHeader] { profileHeader->setText(tr("Profile Management")); });
    column->addWidget(profileHeader);
    m_profiles->setContentsMargins(0, 0, 0, 0);
    m_profiles->setSpacing(0);
    // The traveller rows have a layout of their own, so rebuildProfiles() can empty it without
    // knowing which fixed rows stand around it. Adding it here also gives the layout, made without
    // a parent, its owner.
    column->addLayout(m_profiles);
    // The ways to a new traveller and to the whole list, from where the profiles are.
    ListTile *add = linkItem(QString(), QString(), listIcon(ListIcon::PersonOutline, iconColour), QIcon());
    keepTranslated(add, [add] {
        add->setTitle(tr("Add traveller"));
        add->setSubtitle(tr("From a passport photo, by hand or from the zone's lines"));
    });
    add->setObjectName(QStringLiteral("addTravellerItem"));
    // The row itself is passed along so that the menu can open right below it.
    connect(add, &ListTile::clicked, this, [this, add] { showAddMenu(add); });
    column->addWidget(add);
    ListTile *manage = linkItem(QString(), QString(), listIcon(ListIcon::Person, iconColour),
        listIcon(ListIcon::ChevronRight, mutedColour));
    keepTranslated(manage, [manage] {
        manage->setTitle(tr("Manage profiles"));
        manage->setSubtitle(tr("Choose the active profile, delete profiles"));
    });
    manage->setObjectName(QStringLiteral("manageProfilesItem"));
    connect(manage, &ListTile::clicked, this, [this] { m_router.push(QStringLiteral("/profiles")); });
    column->addWidget(manage);
    column->addWidget(listDivider());

    QLabel *communityHeader = buildSectionHeader(QString());
    keepTranslated(communityHeader, [communityHeader] { communityHeader->setText(tr("Join Community")); });
    column->addWidget(communityHeader);
    // The handle is the same in every language and is passed at once; only the title is left to
    // the callback.
    ListTile *telegram = linkItem(QString(), KelmorLinks::telegramHandle,
        listIcon(ListIcon::Send, iconColour), listIcon(ListIcon::OpenInNew, mutedColour));
    keepTranslated(telegram, [telegram] { telegram->setTitle(tr("Telegram Group")); });
    connect(telegram, &ListTile::clicked, this,
        [this] { runFromUi(launchUrl(KelmorLinks::telegramGroup), this); });
    column->addWidget(telegram);
    ListTile *weChat = linkItem(
        QString(), QString(), listIcon(ListIcon::Chat, iconColour), listIcon(ListIcon::QrCode, mutedColour));
    keepTranslated(weChat, [weChat] {
        weChat->setTitle(tr("WeChat Group"));
        weChat->setSubtitle(tr("Scan QR code to join"));
    });
    connect(weChat, &ListTile::clicked, this, [this] { showWeChatQR(); });
    column->addWidget(weChat);
    column->addWidget(listDivider());

    QLabel *aboutHeader = buildSectionHeader(QString());
    keepTranslated(aboutHeader, [aboutHeader] { aboutHeader->setText(tr("About Kelmor")); });
    column->addWidget(aboutHeader);
    ListTile *version = linkItem(QString(), QString(), listIcon(ListIcon::Info, iconColour), QIcon());
    keepTranslated(version, [version] { version->setTitle(tr("Version")); });
    // This row only informs, so it does not react to taps.
    version->setTappable(false);
    auto *versionText = new QLabel(kelmorVersionText);
    versionText->setObjectName(QStringLiteral("versionText"));
    // Mouse events go past the label to the row beneath, as if the label were not there.
    versionText->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette muted = versionText->palette();
    muted.setColor(QPalette::WindowText, mutedColour);
    versionText->setPalette(muted);
    version->setTrailing(versionText);
    column->addWidget(version);
    column->addWidget(buildLanguageItem(iconColour));
    ListTile *website = linkItem(QString(), KelmorLinks::website, listIcon(ListIcon::Globe, iconColour),
        listIcon(ListIcon::OpenInNew, mutedColour));
    keepTranslated(website, [website] { website->setTitle(tr("Official Website")); });
    connect(website, &ListTile::clicked, this, [this] { runFromUi(launchUrl(KelmorLinks::website), this); });
    column->addWidget(website);
    ListTile *privacy = linkItem(QString(), QString(), listIcon(ListIcon::Privacy, iconColour),
        listIcon(ListIcon::OpenInNew, mutedColour));
    keepTranslated(privacy, [privacy] {
        privacy->setTitle(tr("Privacy Policy"));
        privacy->setSubtitle(tr("How we protect your data"));
    });
    connect(privacy, &ListTile::clicked, this,
        [this] { runFromUi(launchUrl(KelmorLinks::privacyPolicy), this); });
    column->addWidget(privacy);
    // Takes up the spare height, so the rows stay together at the top of a tall window.
    column->addStretch(1);

    // Both signals lead to the same full rebuild: the list decides which rows there are, the
    // active id which of them is marked.
    connect(
        &m_context.profiles(), &ProfilesController::profilesChanged, this, &SettingsScreen::rebuildProfiles);
    connect(&m_context.activeProfileId(), &ActiveProfileId::activeProfileChanged, this,
        &SettingsScreen::rebuildProfiles);
    // The traveller rows get their translated texts when they are made, so a change of language
    // needs new rows, not just new texts.
    keepTranslated(this, [this] { rebuildProfiles(); });
}

QLabel *SettingsScreen::buildSectionHeader(const QString &title)
{
    auto *header = new QLabel(title);
    header->setObjectName(QStringLiteral("sectionHeader"));
    // Plain text keeps a "<" or "&" in a translation from being read as markup.
    header->setTextFormat(Qt::PlainText);
    QFont font = header->font();
    font.setBold(true);
    // Scales the font the label already has instead of fixing a size: 12 points become 12.6.
    font.setPointSizeF(font.pointSizeF() * 1.05);
    header->setFont(font);
    QPalette primary = header->palette();
    // The colour comes from the screen's palette, since the new label has no parent yet to take
    // one from.
    primary.setColor(QPalette::WindowText, palette().color(QPalette::Highlight));
    header->setPalette(primary);
    header->setContentsMargins(16, 24, 16, 8);
    return header;
}

ListTile *SettingsScreen::buildLanguageItem(const QColor &iconColour)
{
    ListTile *item = linkItem(QString(), QString(), listIcon(ListIcon::Globe, iconColour), QIcon());
    item->setObjectName(QStringLiteral("languageItem"));
    // The picker is the control here; the row around it takes no taps.
    item->setTappable(false);
    auto *picker = new QComboBox;
    picker->setObjectName(QStringLiteral("languagePicker"));
    // Each entry carries its choice as data and gets its name from the callback below. Code that
    // reads the picker goes by this data, so neither the order nor the wording of the entries
    // matters.
    for (const InterfaceLanguage::Choice choice : InterfaceLanguage::choices())
        picker->addItem(QString(), QVariant::fromValue(choice));
    InterfaceLanguage &language = m_context.language();
    // findData() answers -1 for a choice that is not offered, and the picker then shows none as
    // selected.
    picker->setCurrentIndex(picker->findData(QVariant::fromValue(language.choice())));
    item->setTrailing(picker);
    keepTranslated(item, [item, picker] {
        item->setTitle(tr("Language"));
        picker->setAccessibleName(tr("Language"));
        // Only the texts are rewritten, in place, so the entry that is selected stays selected
        // through a change of language.
        for (int i = 0; i < picker->count(); ++i)
            picker->setItemText(
                i, InterfaceLanguage::nameOf(picker->itemData(i).value<InterfaceLanguage::Choice>()));
    });
    // Applied at once: this screen and the rest of the window retranslate themselves.
    connect(picker, &QComboBox::activated, this, [this, picker](int index) {
        // The activated signal comes from the user's choice only, not from setCurrentIndex()
        // above, so building the row does not set the language. It also comes when the current
        // entry is picked again.
        runFromUi(
            m_context.language().choose(picker->itemData(index).value<InterfaceLanguage::Choice>()), this);
    });
    return item;
}

ListTile *SettingsScreen::linkItem(
    const QString &title, const QString &subtitle, QIcon leading, QIcon trailing)
{
    auto *item = new ListTile(title, subtitle);
    item->setObjectName(QStringLiteral("settingsItem"));
    item->setLeading(ListTile::iconLabel(leading, 24));
    // A null icon leaves the trailing place free: the version and language rows put a widget of
    // their own there, and the row for adding a traveller leaves it empty.
    if (!trailing.isNull())
        item->setTrailing(ListTile::iconLabel(trailing, 20));
    return item;
}

// Replaces all the traveller rows from the controller's current list and active id. It keeps
// nothing from the previous rows, so it may be called at any time and any number of times.
void SettingsScreen::rebuildProfiles()
{
    // The old items go later: the tap that led here may still be inside one of them.
    while (QLayoutItem *item = m_profiles->takeAt(0)) {
        // The layout holds rows only and no stretch, so the loop runs until it is empty and each
        // item has a widget. A spacer or nested layout added here would make this pointer null.
        QWidget *old = item->widget();
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
        delete item;
    }
    const QList<PassportProfile> &profiles = m_context.profiles().profiles();
    if (profiles.isEmpty()) {
        // The hint stands in the same layout as the rows, so the next rebuild clears it like any
        // of them.
        auto *empty = new ListTile(
            tr("No profiles found"), tr("Profiles created via MRZ scanning will appear here."));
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
        // Nationality and passport number make up the line, as in "THA • AB123", before
        // withBadge() gets it.
        QString subtitle = PassportValidity::withBadge(
            profile.nationality + QStringLiteral(" \u2022 ") + profile.passportNo, profile);
        // The whole line goes in as %1, so a translation may put the word for active before or
        // after it. The second argument is a note for translators and is not shown.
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
        // On the filled circle the glyph takes the contrasting colour; the active one has no
        // filled circle behind it, so it takes the circle's colour itself.
        const QColor ink = active ? avatarGround : onAvatar;
        auto *avatar = ListTile::iconLabel(listIcon(glyph, ink), 40);
        // Replaces the pixmap that iconLabel() was asked for: the tick is drawn at the full 40,
        // the person at 22, which centred in 40 leaves 9 on each side.
        avatar->setPixmap(listIcon(glyph, ink).pixmap(QSize(active ? 40 : 22, active ? 40 : 22)));
        avatar->setAlignment(Qt::AlignCenter);
        // The radius of 20 is half of 40, which makes the ground a circle. It is left transparent
        // for the active traveller, whose icon brings its own disc.
        avatar->setStyleSheet(QStringLiteral("background: %1; border-radius: 20px;")
                                  .arg(active ? QStringLiteral("transparent") : avatarGround.name()));
        item->setLeading(avatar);
        item->setTrailing(ListTile::iconLabel(
            listIcon(ListIcon::ChevronRight, palette().color(QPalette::PlaceholderText)), 20));

        // The profile is captured by value, because the list it comes from is replaced on each
        // reload while this handler may still be waiting for a tap.
        connect(item, &ListTile::clicked, this,
            [this, profile] { m_router.open(new ProfileDetailScreen(m_context, m_router, profile)); });
        m_profiles->addWidget(item);
    }
}

void SettingsScreen::showAddMenu(QWidget *under)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("addTravellerMenu"));
    // popup() returns while the menu is still open, so the menu lives on the heap and deletes
    // itself once closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    addProfileSourceActions(menu, [this](ProfileSource source) {
        // The coroutine lambda captures nothing and gets the screen and source as parameters.
        // Parameters are copied into the coroutine's frame, whereas captures would live in the
        // temporary lambda, which is gone once this statement ends although the coroutine may
        // still be waiting.
        runFromUi(
            [](SettingsScreen *screen, ProfileSource source) -> QCoro::Task<> {
                // The window outlives this screen, which the way chosen may cover.
                AppContext &context = screen->m_context;
                // Both references, and the window below, are taken from the screen before the
                // wait, so nothing of the screen is read after it.
                Router &router = screen->m_router;
                co_await context.passportImport().createProfile(source, screen->window(), router);
            }(this, source),
            this);
    });
    // Global coordinates are what popup() expects: the menu opens 16 pixels in from the row's left
    // edge, at its lower edge.
    menu->popup(under->mapToGlobal(QPoint(16, under->height())));
}

// Asks whether the address can be opened, then opens it. The address is taken by value so that the
// coroutine owns it across both waits.
QCoro::Task<> SettingsScreen::launchUrl(QString address)
{
    const QUrl url(address);
    // Copied to a local because members must not be read after a wait, when the screen may have
    // been deleted.
    UrlLauncher *launcher = m_launcher;
    QPointer<SettingsScreen> self(this);
    const bool canLaunch = co_await launcher->canLaunch(url);
    // The guard turns null when the screen is deleted; then, as with an address that cannot be
    // opened, the tap ends without a message.
    if (!canLaunch || !self)
        co_return;
    co_await launcher->launch(url);
}

// Shows the dialog and returns at once, while it is still open. The dialog deletes itself on
// closing, so a caller that keeps the pointer has to guard it, for instance with a QPointer.
QDialog *SettingsScreen::showWeChatQR()
{
    // A popup closes itself on a click outside it, and takes the keyboard and mouse while open.
    auto *dialog = new QDialog(this, Qt::Popup);
    dialog->setObjectName(QStringLiteral("weChatDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAttribute(Qt::WA_NoMouseReplay); // the click that closes it does not reach the list
    dialog->setWindowTitle(tr("WeChat Group"));
    // The selector names this dialog, so the border does not spread to the labels and the button
    // inside it.
    dialog->setStyleSheet(
        QStringLiteral("QDialog#weChatDialog { border: 1px solid palette(mid); border-radius: 12px; }"));

    auto *column = new QVBoxLayout(dialog);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(0);
    column->setSizeConstraint(QLayout::SetFixedSize); // as tall as its content needs

    auto *title = new QLabel(tr("WeChat Group"), dialog);
    title->setObjectName(QStringLiteral("dialogTitle"));
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.35);
    title->setFont(titleFont);
    column->addWidget(title);
    column->addSpacing(16);

    auto *text = new QLabel(tr("Scan the QR code to join our WeChat community:"), dialog);
    text->setObjectName(QStringLiteral("dialogText"));
    text->setWordWrap(true);
    column->addWidget(text);
    column->addSpacing(16);

    // The code fits inside the dialog, and the dialog inside the window, proportions kept.
    const QWidget *host = window();
    // Room of 120 in width and 260 in height is left for the rest, and the side stays between 120
    // and 280. A window of 500 by 480 gives min(380, 220) = 220; one of 300 by 300 gives 40,
    // raised to 120; one of 1200 by 800 gives 540, cut to 280.
    const int side = qBound(120, qMin(host->width() - 120, host->height() - 260), 280);
    const QPixmap code(QStringLiteral(":/assets/wechat_qr.jpg"));
    auto *image = new QLabel(dialog);
    image->setObjectName(QStringLiteral("qrImage"));
    image->setAlignment(Qt::AlignCenter);
    // If the picture cannot be loaded the label stays empty, and the dialog still opens with its
    // text and button.
    if (!code.isNull())
        image->setPixmap(code.scaled(QSize(side, side), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    column->addWidget(image, 0, Qt::AlignHCenter);
    // A wrapped text needs a known width before its height can be worked out. With a side of 120
    // it still gets 260, so a small code does not squeeze it into a narrow column.
    text->setFixedWidth(qMax(side, 260));
    column->addSpacing(16);

    auto *close = new QPushButton(tr("Close"), dialog);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setFlat(true);
    close->setCursor(Qt::PointingHandCursor);
    connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    column->addWidget(close, 0, Qt::AlignRight);

    // The size has to be settled before the dialog is centred, since the move below takes half of
    // its width and height.
    dialog->adjustSize();
    const QRect frame = host->frameGeometry();
    // For a window centred at (500, 400) and a dialog of 300 by 420, the corner lands at (350,
    // 190).
    dialog->move(frame.center() - QPoint(dialog->width() / 2, dialog->height() / 2));
    dialog->show();
    // Puts the keyboard on the button, so that the space bar closes the dialog.
    close->setFocus();
    return dialog;
}
