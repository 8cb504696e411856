#include "browser_screen.h"

#include "app/router.h"
#include "country_bookmarks.h"
#include "features/profiles/profile_providers.h"
#include "platform/debug_console.h"
#include "platform/preferences_store.h"
#include "platform/target_platform.h"
#include "platform/toaster.h"
#include "platform/web_engine.h"
#include "platform/web_view.h"
#include "state/shared_state.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoro/QCoroSignal>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kLauncherCountryKey = QStringLiteral("launcher.default.country");
const QString kLauncherSiteKey = QStringLiteral("launcher.default.site");

// A bridge payload member in its text form; missing or null is empty text.
QString jsonText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        return QString::number(value.toDouble(), 'g', 17);
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    default:
        return {};
    }
}

QToolButton *iconButton(QWidget *parent, const QString &name, const QString &tooltip)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setAutoRaise(true);
    button->setIconSize(QSize(20, 20));
    return button;
}

QWidget *captioned(QWidget *parent, const QString &caption, QWidget *field)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *label = new QLabel(caption, box);
    label->setObjectName(QStringLiteral("caption"));
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.8);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: #5c6370;"));
    column->addWidget(label);
    column->addWidget(field);
    field->setAccessibleName(caption);
    return box;
}

} // namespace

BrowserScreenState::BrowserScreenState(BrowserScreen &screen, SharedState &state, Router &router)
    : QObject(&screen)
    , addressField(countryBookmarks().first().second.first().url)
    , selectedCountry(QStringLiteral("Thailand"))
    , cookieStore(state, kelmorCookieManager())
    , credentialStore(state)
    , currentUri(QUrl(addressField))
    , screen(screen)
    , state(state)
    , router(router)
{
    imageFilePicker = [this] { return pickImageWithDialog(); };
    createWidgets();
    connect(&profilesProvider(state), &ProfilesController::stateChanged, this, &BrowserScreenState::build);
    connect(&activeProfileIdProvider(state), &ActiveProfileId::changed, this, &BrowserScreenState::build);
}

BrowserScreenState::~BrowserScreenState() = default;

bool BrowserScreenState::isShown() const
{
    return screen.isShown();
}

// ---------------------------------------------------------------------------------------------
// Layout

void BrowserScreenState::createWidgets()
{
    auto *column = new QVBoxLayout(&screen);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Launcher bar
    auto *launcher = new QWidget(&screen);
    launcher->setObjectName(QStringLiteral("launcherBar"));
    launcher->setAttribute(Qt::WA_StyledBackground);
    launcher->setStyleSheet(QStringLiteral("QWidget#launcherBar { background: #eceff4; }"));
    auto *launcherRow = new QHBoxLayout(launcher);
    launcherRow->setContentsMargins(8, 4, 8, 4);
    m_logoButton = iconButton(launcher, QStringLiteral("logoButton"), tr("Settings / Profiles"));
    m_logoButton->setIcon(QIcon(QStringLiteral(":/assets/logo.png")));
    m_logoButton->setIconSize(QSize(24, 24));
    connect(m_logoButton, &QToolButton::clicked, this, [this] { router.push(QStringLiteral("/settings")); });
    m_countryPicker = new QComboBox(launcher);
    m_countryPicker->setObjectName(QStringLiteral("countryPicker"));
    m_countryPicker->setFixedWidth(170);
    for (const auto &[country, sites] : countryBookmarks())
        m_countryPicker->addItem(countryLabel(country), country);
    connect(m_countryPicker, &QComboBox::activated, this, [this](int index) {
        const QVariant value = m_countryPicker->itemData(index);
        onCountryPicked(value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt);
    });
    m_sitePicker = new QComboBox(launcher);
    m_sitePicker->setObjectName(QStringLiteral("sitePicker"));
    m_sitePicker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_sitePicker->setMinimumContentsLength(12);
    m_sitePicker->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_sitePicker, &QComboBox::activated, this, [this](int index) {
        const QVariant value = m_sitePicker->itemData(index);
        onSitePicked(value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt);
    });
    m_homeButton = iconButton(launcher, QStringLiteral("homeButton"), tr("Set as homepage"));
    connect(m_homeButton, &QToolButton::clicked, this, [this] { saveLauncherDefaults(); });
    launcherRow->addWidget(m_logoButton);
    launcherRow->addWidget(captioned(launcher, tr("Country"), m_countryPicker));
    launcherRow->addWidget(captioned(launcher, tr("Popular visa / arrival links"), m_sitePicker), 1);
    launcherRow->addWidget(m_homeButton, 0, Qt::AlignBottom);
    column->addWidget(launcher);

    // Toolbar
    auto *toolbar = new QWidget(&screen);
    toolbar->setObjectName(QStringLiteral("toolbar"));
    auto *toolbarRow = new QHBoxLayout(toolbar);
    toolbarRow->setContentsMargins(8, 4, 8, 4);
    m_backButton = iconButton(toolbar, QStringLiteral("backButton"), tr("Back"));
    m_backButton->setIcon(screen.style()->standardIcon(QStyle::SP_ArrowBack));
    connect(m_backButton, &QToolButton::clicked, this, [this] {
        if (webViewController)
            webViewController->goBack();
    });
    m_forwardButton = iconButton(toolbar, QStringLiteral("forwardButton"), tr("Forward"));
    m_forwardButton->setIcon(screen.style()->standardIcon(QStyle::SP_ArrowForward));
    connect(m_forwardButton, &QToolButton::clicked, this, [this] {
        if (webViewController)
            webViewController->goForward();
    });
    m_reloadButton = iconButton(toolbar, QStringLiteral("reloadButton"), tr("Reload"));
    m_reloadButton->setIcon(screen.style()->standardIcon(QStyle::SP_BrowserReload));
    connect(m_reloadButton, &QToolButton::clicked, this, [this] {
        if (webViewController)
            webViewController->reload();
    });
    m_address = new QLineEdit(toolbar);
    m_address->setObjectName(QStringLiteral("addressField"));
    m_address->setPlaceholderText(tr("Search or enter address"));
    m_address->setAccessibleName(tr("Address"));
    m_address->setClearButtonEnabled(true);
    connect(m_address, &QLineEdit::textEdited, this, [this](const QString &text) { addressField = text; });
    connect(m_address, &QLineEdit::returnPressed, this, [this] {
        addressField = m_address->text();
        go();
    });
    toolbarRow->addWidget(m_backButton);
    toolbarRow->addWidget(m_forwardButton);
    toolbarRow->addWidget(m_reloadButton);
    toolbarRow->addWidget(m_address, 1);
    column->addWidget(toolbar);

    // Profile bar
    auto *profileBar = new QWidget(&screen);
    profileBar->setObjectName(QStringLiteral("profileBar"));
    auto *profileRow = new QHBoxLayout(profileBar);
    profileRow->setContentsMargins(8, 0, 8, 4);
    m_profileLabel = new QLabel(tr("Profile"), profileBar);
    m_profilePicker = new QComboBox(profileBar);
    m_profilePicker->setObjectName(QStringLiteral("profilePicker"));
    m_profilePicker->setAccessibleName(tr("Profile"));
    m_profilePicker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_profilePicker->setMinimumContentsLength(16);
    m_profilePicker->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_profileLabel->setBuddy(m_profilePicker);
    connect(m_profilePicker, &QComboBox::activated, this, [this](int index) {
        const QVariant value = m_profilePicker->itemData(index);
        switchProfile(value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt);
    });
    m_createProfileButton
        = iconButton(profileBar, QStringLiteral("createProfileButton"), tr("Create profile"));
    m_createProfileButton->setText(
        currentTargetPlatform() == TargetPlatform::Windows ? QStringLiteral("👤+") : QStringLiteral("📷"));
    m_createProfileButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QFont iconFont = m_createProfileButton->font();
    iconFont.setPointSizeF(iconFont.pointSizeF() * 1.5);
    m_createProfileButton->setFont(iconFont);
    connect(m_createProfileButton, &QToolButton::clicked, this, [this] { onAddProfilePressed(); });
    auto *debugBox = new QWidget(profileBar);
    debugBox->setObjectName(QStringLiteral("debugBox"));
    debugBox->setToolTip(tr("Autofill debug"));
    auto *debugRow = new QHBoxLayout(debugBox);
    debugRow->setContentsMargins(0, 0, 0, 0);
    auto *debugLabel = new QLabel(tr("Debug"), debugBox);
    m_debugSwitch = new QCheckBox(debugBox);
    m_debugSwitch->setObjectName(QStringLiteral("debugSwitch"));
    m_debugSwitch->setAccessibleName(tr("Autofill debug"));
    debugLabel->setBuddy(m_debugSwitch);
    connect(m_debugSwitch, &QCheckBox::toggled, this, [this](bool on) {
        if (m_building)
            return;
        debugEnabled = on;
        build();
    });
    debugRow->addWidget(debugLabel);
    debugRow->addWidget(m_debugSwitch);
    m_autofillButton = new QPushButton(QStringLiteral("🪄 ") + tr("Autofill"), profileBar);
    m_autofillButton->setObjectName(QStringLiteral("autofillButton"));
    connect(m_autofillButton, &QPushButton::clicked, this, [this] {
        if (const auto profile = activeProfile(state))
            autoFill(*profile);
    });
    profileRow->addWidget(m_profileLabel);
    profileRow->addWidget(m_profilePicker, 1);
    profileRow->addStretch(0);
    profileRow->addWidget(m_createProfileButton);
    profileRow->addWidget(debugBox);
    profileRow->addWidget(m_autofillButton);
    column->addWidget(profileBar);

    // Web view area
    m_webArea = new QStackedWidget(&screen);
    m_webArea->setObjectName(QStringLiteral("webArea"));
    auto *waiting = new QWidget(m_webArea);
    auto *waitingColumn = new QVBoxLayout(waiting);
    m_progress = new QProgressBar(waiting);
    m_progress->setObjectName(QStringLiteral("launcherProgress"));
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedWidth(160);
    waitingColumn->addStretch();
    waitingColumn->addWidget(m_progress, 0, Qt::AlignCenter);
    waitingColumn->addStretch();
    m_webArea->addWidget(waiting);
    column->addWidget(m_webArea, 1);

    // Keyboard
    const auto shortcut = [this](const QKeySequence &keys, auto action) {
        auto *s = new QShortcut(keys, &screen);
        s->setContext(Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, this, action);
    };
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_L), [this] {
        m_address->setFocus(Qt::ShortcutFocusReason);
        m_address->selectAll();
    });
    shortcut(QKeySequence(Qt::ALT | Qt::Key_Left), [this] {
        if (webViewController && canGoBack)
            webViewController->goBack();
    });
    shortcut(QKeySequence(Qt::ALT | Qt::Key_Right), [this] {
        if (webViewController && canGoForward)
            webViewController->goForward();
    });
    shortcut(QKeySequence(Qt::Key_F5), [this] {
        if (webViewController)
            webViewController->reload();
    });
}

void BrowserScreenState::build()
{
    m_building = true;

    // Launcher bar: the pickers always show the current selection.
    const int countryIndex = m_countryPicker->findData(selectedCountry);
    m_countryPicker->setCurrentIndex(countryIndex);
    m_sitePicker->clear();
    if (const auto *sites = bookmarksOf(selectedCountry)) {
        for (const BookmarkSite &site : *sites)
            m_sitePicker->addItem(site.label, site.url);
    }
    m_sitePicker->setCurrentIndex(selectedSiteUrl ? m_sitePicker->findData(*selectedSiteUrl) : -1);
    const bool isHome = homeCountry && *homeCountry == selectedCountry && homeSiteUrl && selectedSiteUrl
        && *homeSiteUrl == *selectedSiteUrl;
    m_homeButton->setText(isHome ? QStringLiteral("★") : QStringLiteral("☆"));
    m_homeButton->setProperty("filled", isHome);
    m_homeButton->setStyleSheet(isHome ? QStringLiteral("QToolButton { color: #ffb300; font-size: 18pt; }")
                                       : QStringLiteral("QToolButton { font-size: 18pt; }"));
    m_homeButton->setEnabled(selectedSiteUrl.has_value());

    // Toolbar
    m_backButton->setEnabled(canGoBack);
    m_forwardButton->setEnabled(canGoForward);
    if (m_address->text() != addressField)
        m_address->setText(addressField);

    refreshProfileBar();
    m_debugSwitch->setChecked(debugEnabled);

    // Web view area
    if (launcherReady && !m_webView)
        createWebView();
    m_webArea->setCurrentIndex(m_webView ? 1 : 0);

    m_building = false;
    Q_EMIT rebuilt();
}

void BrowserScreenState::refreshProfileBar()
{
    const QList<PassportProfile> &profiles = profilesProvider(state).state();
    const std::optional<QString> activeId = activeProfileIdProvider(state).value();
    m_builtActiveId = activeId;
    m_profilePicker->clear();
    int selected = -1;
    for (const PassportProfile &profile : profiles) {
        if (activeId && profile.id == *activeId && selected < 0)
            selected = m_profilePicker->count();
        m_profilePicker->addItem(profile.displayName(), profile.id);
    }
    m_profilePicker->setCurrentIndex(selected);
    m_profilePicker->setVisible(!profiles.isEmpty());
    m_profileLabel->setVisible(!profiles.isEmpty());
    m_autofillButton->setEnabled(activeProfile(state).has_value());
    m_createProfileButton->setEnabled(true);
    m_createProfileButton->setProperty("busy", importsRunning > 0);
    m_createProfileButton->setText(importsRunning > 0            ? QStringLiteral("⏳")
            : currentTargetPlatform() == TargetPlatform::Windows ? QStringLiteral("👤+")
                                                                 : QStringLiteral("📷"));
}

QString BrowserScreenState::countryLabel(const QString &country)
{
    return countryFlag(country) + QLatin1Char(' ') + country;
}

void BrowserScreenState::toast(const QString &text)
{
    if (!isShown())
        return;
    Toaster::of(&screen).replace(text);
}

void BrowserScreenState::showQueued(const QString &text)
{
    if (!isShown())
        return;
    Toaster::of(&screen).enqueue(text);
}

// ---------------------------------------------------------------------------------------------
// Web view

void BrowserScreenState::createWebView()
{
    m_webView = new WebView(QUrl(addressField), m_webArea);
    m_webView->setObjectName(QStringLiteral("webView"));
    m_webArea->addWidget(m_webView);
    WebView *view = m_webView;
    connect(view, &WebView::loadStopped, this, [this, view](const QUrl &url) {
        updateToolbarForUri(view, url.isEmpty() ? std::nullopt : std::optional<QUrl>(url));
    });
    connect(view, &WebView::historyUpdated, this, [this, view](const QUrl &url) {
        updateToolbarForUri(view, url.isEmpty() ? std::nullopt : std::optional<QUrl>(url));
    });
    connect(view, &WebView::loadError, this, [this](const QString &description) {
        DebugConsole::print(QStringLiteral("Kelmor WebView Error: ") + description);
        if (debugEnabled)
            toast(QStringLiteral("Load error: ") + description);
    });
    connect(view, &WebView::httpError, this, [this](int status) {
        DebugConsole::print(QStringLiteral("Kelmor HTTP Error: ") + QString::number(status));
        if (debugEnabled)
            toast(QStringLiteral("HTTP error: ") + QString::number(status));
    });
    onWebViewCreated(view);
}

QCoro::Task<> BrowserScreenState::onWebViewCreated(WebViewController *handle)
{
    webViewController = handle;
    registerHandlers();
    const std::optional<QString> activeId = activeProfileIdProvider(state).value();
    if (activeId && !currentUri.host().isEmpty())
        co_await cookieStore.restoreFor(*activeId, currentUri);
}

void BrowserScreenState::registerHandlers()
{
    webViewController->addJavaScriptHandler(QStringLiteral("kelmorCredentialsSubmit"),
        [this](QJsonArray args) { return handleCredentialsSubmit(args); });
    webViewController->addJavaScriptHandler(QStringLiteral("kelmorTdacPhoneSubmit"),
        [this](QJsonArray args) { return handleTdacPhoneSubmit(args); });
    webViewController->addJavaScriptHandler(QStringLiteral("kelmorTdacTriggerAutofill"),
        [this](QJsonArray args) { return handleTdacTriggerAutofill(args); });
}

QCoro::Task<QJsonValue> BrowserScreenState::handleCredentialsSubmit(QJsonArray args)
{
    if (args.isEmpty() || !args.first().isObject())
        co_return QJsonValue();
    const QJsonObject payload = args.first().toObject();
    co_await onCredentialSubmitted(jsonText(payload.value(QLatin1String("username"))),
        jsonText(payload.value(QLatin1String("password"))), jsonText(payload.value(QLatin1String("url"))));
    co_return QJsonValue();
}

QCoro::Task<QJsonValue> BrowserScreenState::handleTdacPhoneSubmit(QJsonArray args)
{
    if (args.isEmpty() || !args.first().isObject())
        co_return QJsonValue();
    const QJsonObject payload = args.first().toObject();
    co_await onTdacPhoneSubmitted(
        jsonText(payload.value(QLatin1String("phone"))), jsonText(payload.value(QLatin1String("url"))));
    co_return QJsonValue();
}

QCoro::Task<QJsonValue> BrowserScreenState::handleTdacTriggerAutofill(QJsonArray)
{
    co_await onTdacTriggerAutofill();
    co_return QJsonValue();
}

// ---------------------------------------------------------------------------------------------
// Navigation

QCoro::Task<> BrowserScreenState::go()
{
    const QString text = addressField.trimmed();
    const QUrl uri(text, QUrl::StrictMode);
    // Empty text is a valid, empty reference; anything else must parse.
    if (!text.isEmpty() && !uri.isValid())
        co_return;
    QPointer<BrowserScreenState> self(this);
    if (const auto activeId = activeProfileIdProvider(state).value()) {
        co_await cookieStore.restoreFor(*activeId, uri);
        if (!self)
            co_return;
    }
    if (webViewController) {
        co_await webViewController->loadUrl(uri);
        if (!self)
            co_return;
    }
    currentUri = uri;
    build();
}

QCoro::Task<> BrowserScreenState::updateToolbarForUri(WebViewController *handle, std::optional<QUrl> uri)
{
    if (!uri)
        co_return;
    QPointer<BrowserScreenState> self(this);
    const std::optional<QString> activeId = activeProfileIdProvider(state).value();
    const bool hasActiveProfile = activeProfile(state).has_value();
    addressField = uri->toString();
    const bool back = co_await handle->canGoBack();
    if (!self)
        co_return;
    const bool forward = co_await handle->canGoForward();
    if (!self)
        co_return;
    currentUri = *uri;
    canGoBack = back;
    canGoForward = forward;
    build();
    Q_EMIT toolbarUpdated(*uri);
    if (activeId) {
        co_await cookieStore.saveFor(*activeId, *uri);
        if (!self)
            co_return;
    }
    // The page hooks contain their own failures; the sequence goes on.
    try {
        co_await injectCredentialSubmitHook(handle);
    } catch (const std::exception &) {
    }
    if (!self)
        co_return;
    try {
        co_await injectTdacPhoneSubmitHook(handle, *uri);
    } catch (const std::exception &) {
    }
    if (!self)
        co_return;
    if (looksLikeTdacArrival(*uri) && hasActiveProfile) {
        try {
            co_await injectTdacButtonHijack(handle);
        } catch (const std::exception &) {
        }
        if (!self)
            co_return;
    }
    co_await autofillLoginIfSaved(handle, *uri);
}

// ---------------------------------------------------------------------------------------------
// Launcher bar

void BrowserScreenState::initState()
{
    selectedSiteUrl = bookmarksOf(selectedCountry)->first().url;
    build();
    loadLauncherDefaults();
}

QCoro::Task<> BrowserScreenState::loadLauncherDefaults()
{
    QPointer<BrowserScreenState> self(this);
    PreferencesStore &preferences = state.sharedPreferences();
    const std::optional<QString> storedCountry = preferences.getString(kLauncherCountryKey);
    const std::optional<QString> storedSite = preferences.getString(kLauncherSiteKey);
    QString country = selectedCountry;
    std::optional<QString> site = selectedSiteUrl;
    if (storedCountry) {
        if (const auto *sites = bookmarksOf(*storedCountry)) {
            country = *storedCountry;
            const bool known = storedSite
                && std::any_of(sites->begin(), sites->end(),
                    [&](const BookmarkSite &s) { return s.url == *storedSite; });
            site = known ? *storedSite : sites->first().url;
        }
    }
    if (!self || !isShown())
        co_return;
    selectedCountry = country;
    selectedSiteUrl = site;
    homeCountry = storedCountry;
    homeSiteUrl = storedSite;
    if (site) {
        addressField = *site;
        const QUrl parsed(*site, QUrl::StrictMode);
        if (parsed.isValid())
            currentUri = parsed;
    }
    launcherReady = true;
    build();
    if (webViewController && selectedSiteUrl) {
        co_await go();
        if (!self)
            co_return;
    }
    toast(QStringLiteral("Ready"));
}

QCoro::Task<> BrowserScreenState::saveLauncherDefaults()
{
    QPointer<BrowserScreenState> self(this);
    PreferencesStore &preferences = state.sharedPreferences();
    const QString country = selectedCountry;
    const std::optional<QString> site = selectedSiteUrl;
    co_await preferences.setString(kLauncherCountryKey, country);
    if (site)
        co_await preferences.setString(kLauncherSiteKey, *site);
    if (!self || !isShown())
        co_return;
    homeCountry = selectedCountry;
    homeSiteUrl = selectedSiteUrl;
    build();
    QString name;
    if (const auto *sites = bookmarksOf(selectedCountry)) {
        for (const BookmarkSite &s : *sites) {
            if (selectedSiteUrl && s.url == *selectedSiteUrl) {
                name = s.label;
                break;
            }
        }
    }
    if (name.isEmpty())
        name = selectedSiteUrl.value_or(QStringLiteral("site"));
    showQueued(QStringLiteral("Set ") + name + QStringLiteral(" as homepage"));
}

void BrowserScreenState::onCountryPicked(std::optional<QString> country)
{
    if (!country)
        return;
    const auto *sites = bookmarksOf(*country);
    selectedCountry = *country;
    selectedSiteUrl
        = (sites && !sites->isEmpty()) ? std::optional<QString>(sites->first().url) : std::nullopt;
    build();
}

QCoro::Task<> BrowserScreenState::onSitePicked(std::optional<QString> url)
{
    selectedSiteUrl = url;
    build();
    co_await openSelectedSite();
}

QCoro::Task<> BrowserScreenState::openSelectedSite()
{
    if (!selectedSiteUrl || selectedSiteUrl->isEmpty())
        co_return;
    addressField = *selectedSiteUrl;
    co_await go();
}

// ---------------------------------------------------------------------------------------------
// Profile bar

QCoro::Task<> BrowserScreenState::switchProfile(std::optional<QString> pickedId)
{
    if (!pickedId || pickedId == m_builtActiveId)
        co_return;
    QPointer<BrowserScreenState> self(this);
    activeProfileIdProvider(state).set(*pickedId);
    co_await cookieStore.restoreFor(*pickedId, currentUri);
    if (!self)
        co_return;
    if (webViewController) {
        co_await webViewController->reload();
        if (!self)
            co_return;
    }
    toast(QStringLiteral("Switched profile"));
}

// ---------------------------------------------------------------------------------------------
// Passport import

QCoro::Task<std::optional<QString>> BrowserScreenState::pickImageWithDialog()
{
    auto *dialog = new QFileDialog(screen.window());
    dialog->setObjectName(QStringLiteral("passportImageDialog"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(QStringLiteral("images (*.jpg *.jpeg *.png *.heic)"));
    QPointer<QFileDialog> guard(dialog);
    dialog->open();
    // Not deleted on close: the wait below must still find the dialog when it wakes up.
    const int result = co_await qCoro(dialog, &QFileDialog::finished);
    if (!guard)
        co_return std::nullopt;
    const QStringList files = dialog->selectedFiles();
    dialog->deleteLater();
    if (result != QDialog::Accepted || files.isEmpty())
        co_return std::nullopt;
    co_return files.first();
}

QCoro::Task<> BrowserScreenState::onAddProfilePressed()
{
    QPointer<BrowserScreenState> self(this);
    const TargetPlatform platform = currentTargetPlatform();
    if (isApplePlatform(platform) || platform == TargetPlatform::Android) {
        const std::optional<PassportProfile> scanned = co_await captureWithScanScreen();
        if (!self)
            co_return;
        if (scanned)
            co_await onProfileCreated(*scanned);
        co_return;
    }
    const std::optional<QString> path = co_await imageFilePicker();
    if (!self || !path)
        co_return;
    toast(QStringLiteral("Reading passport image..."));
    ++importsRunning;
    refreshProfileBar();
    QString failure;
    bool failed = false;
    try {
        const PassportProfile profile = co_await ocrService.parseImage(*path);
        if (self && isShown())
            co_await onProfileCreated(profile);
    } catch (const std::exception &e) {
        failed = true;
        failure = QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;
    --importsRunning;
    refreshProfileBar();
    if (!failed)
        co_return;
    toast(QStringLiteral("Profile creation failed"));
    if (!isShown())
        co_return;
    showQueued(QStringLiteral("Could not parse passport image: ") + failure);
}

QCoro::Task<> BrowserScreenState::onProfileCreated(PassportProfile profile)
{
    QPointer<BrowserScreenState> self(this);
    ProfilesController &profiles = profilesProvider(state);
    co_await profiles.add(profile);
    if (!self)
        co_return;
    if (const auto added = lastOrNull(profiles.state())) {
        activeProfileIdProvider(state).set(added->id);
        co_await cookieStore.restoreFor(added->id, currentUri);
        if (!self)
            co_return;
        QTimer::singleShot(0, this, [this] {
            if (webViewController)
                webViewController->reload();
        });
    }
    toast(QStringLiteral("Created profile: ") + profile.passportNo);
}

// ---------------------------------------------------------------------------------------------

BrowserScreen::BrowserScreen(SharedState &state, Router &router, QWidget *parent)
    : Screen(parent)
    , m_state(new BrowserScreenState(*this, state, router))
{
    setObjectName(QStringLiteral("browserScreen"));
}

BrowserScreen::~BrowserScreen() = default;

void BrowserScreen::showEvent(QShowEvent *event)
{
    Screen::showEvent(event);
    if (!m_initialised) {
        m_initialised = true;
        m_state->initState();
    }
}
