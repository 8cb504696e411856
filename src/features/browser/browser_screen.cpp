#include "browser_screen.h"

#include "app/app_context.h"
#include "app/router.h"
#include "features/autofill/fill_summary.h"
#include "features/autofill/form_autofill.h"
#include "features/autofill/tdac_page_hooks.h"
#include "features/cookies/profile_cookies.h"
#include "features/logins/saved_logins.h"
#include "features/passport_capture/passport_image_drop.h"
#include "features/passport_capture/passport_import.h"
#include "features/profiles/profile_editor_screen.h"
#include "features/profiles/profiles_controller.h"
#include "features/trips/trip_bar.h"
#include "features/trips/trip_editor_screen.h"
#include "features/trips/trip_group.h"
#include "features/trips/trip_store.h"
#include "fill_summary_bar.h"
#include "first_start_bar.h"
#include "launcher_bar.h"
#include "navigation_bar.h"
#include "page_sequence.h"
#include "platform/bundled_script.h"
#include "platform/debug_console.h"
#include "platform/toaster.h"
#include "platform/web_view.h"
#include "profile_bar.h"
#include "ui/dialog_answer.h"
#include "ui/ui_task.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// A bridge payload member in its text form; missing or null is empty text.
QString jsonText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        // Seventeen significant digits are enough to restore any double exactly. A phone sent as
        // the number 66812345678 becomes "66812345678", without an exponent.
        return QString::number(value.toDouble(), 'g', 17);
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    // Covers null and undefined; looking up an absent key in a QJsonObject gives undefined, so it
    // ends here.
    default:
        return {};
    }
}

// The first argument of a bridge call when it is an object; none for any other shape.
std::optional<QJsonObject> payloadOf(const QJsonArray &args)
{
    // The emptiness test must come first, because first() needs a non-empty array.
    if (args.isEmpty() || !args.first().isObject())
        return std::nullopt;
    return args.first().toObject();
}

} // namespace

BrowserScreen::BrowserScreen(AppContext &context, Router &router, QWidget *parent)
    : Screen(parent)
    , m_context(context)
    , m_router(router)
    , m_launcherBar(new LauncherBar(context.preferences(), this))
    , m_navigationBar(new NavigationBar(this))
    , m_profileBar(new ProfileBar(context.profiles(), context.activeProfileId(), context.formAutofill(),
          context.passportImport(), this))
    , m_webArea(new QStackedWidget(this))
    , m_progress(new QProgressBar(m_webArea))
{
    setObjectName(QStringLiteral("browserScreen"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_launcherBar);
    column->addWidget(m_navigationBar);
    column->addWidget(m_profileBar);
    auto *tripBar = new TripBar(context.trips(), context.activeProfileId(), m_profileBar);
    m_profileBar->addBesidePicker(tripBar);
    connect(tripBar, &TripBar::tripChosen, this,
        [this](std::optional<QString> id) { runFromUi(m_context.trips().setActive(id), this); });
    connect(tripBar, &TripBar::newTripRequested, this, [this] { runFromUi(editTrip(true), this); });
    connect(tripBar, &TripBar::editTripRequested, this, [this] { runFromUi(editTrip(false), this); });
    connect(tripBar, &TripBar::travellerChosen, this,
        [this](const QString &id) { runFromUi(switchProfile(id), this); });
    const auto orderTravellers = [this] {
        const std::optional<Trip> trip = m_context.trips().activeTrip();
        m_profileBar->setTravellerOrder(trip ? trip->travellerIds : QStringList());
    };
    connect(&context.trips(), &TripStore::activeTripChanged, this, orderTravellers);
    connect(&context.trips(), &TripStore::tripsChanged, this, orderTravellers);
    orderTravellers();
    auto *firstStart = new FirstStartBar(context.profiles(), this);
    column->addWidget(firstStart);
    connect(firstStart, &FirstStartBar::createProfileRequested, this,
        [this](ProfileSource source) { runFromUi(onAddProfilePressed(source), this); });
    m_summaryBar = new FillSummaryBar(this);
    // The group's follow-up is the summary's: set once the run's summary is shown.
    connect(m_summaryBar, &FillSummaryBar::followUpRequested, this,
        [this] { runFromUi(fillNextTraveller(), this); });
    connect(&context.formAutofill(), &FormAutofill::finished, this, &BrowserScreen::offerNextTraveller);
    column->addWidget(m_summaryBar);

    // Until the launcher has chosen the first page, a busy indicator holds the web view's place.
    m_webArea->setObjectName(QStringLiteral("webArea"));
    auto *waiting = new QWidget(m_webArea);
    auto *waitingColumn = new QVBoxLayout(waiting);
    m_progress->setParent(waiting);
    m_progress->setObjectName(QStringLiteral("launcherProgress"));
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedWidth(160);
    waitingColumn->addStretch();
    waitingColumn->addWidget(m_progress, 0, Qt::AlignCenter);
    waitingColumn->addStretch();
    m_webArea->addWidget(waiting);
    column->addWidget(m_webArea, 1);

    connect(m_launcherBar, &LauncherBar::settingsRequested, this,
        [this] { m_router.push(QStringLiteral("/settings")); });
    connect(m_launcherBar, &LauncherBar::siteChosen, this,
        [this](const QUrl &url) { runFromUi(goUnlessFormWouldBeLost(url), this); });
    connect(m_launcherBar, &LauncherBar::messageQueued, this, &BrowserScreen::showQueued);
    connect(m_navigationBar, &NavigationBar::addressEntered, this,
        [this](const QString &text) { runFromUi(openAddress(text), this); });
    connect(m_navigationBar, &NavigationBar::backRequested, this, [this] {
        if (m_webView)
            m_webView->goBack();
    });
    connect(m_navigationBar, &NavigationBar::forwardRequested, this, [this] {
        if (m_webView)
            m_webView->goForward();
    });
    connect(m_navigationBar, &NavigationBar::reloadRequested, this, [this] {
        if (m_webView)
            runFromUi(m_webView->reload(), this);
    });
    connect(m_profileBar, &ProfileBar::profileChosen, this,
        [this](const QString &id) { runFromUi(switchProfile(id), this); });
    connect(m_profileBar, &ProfileBar::createProfileRequested, this,
        [this](ProfileSource source) { runFromUi(onAddProfilePressed(source), this); });
    connect(m_profileBar, &ProfileBar::editProfileRequested, this,
        [this] { runFromUi(editActiveProfile(), this); });
    auto *drop = new PassportImageDrop(this);
    connect(drop, &PassportImageDrop::imageDropped, this,
        [this](const QString &path) { runFromUi(onImageDropped(path), this); });
    connect(drop, &PassportImageDrop::dropRefused, this, &BrowserScreen::toast);
    connect(m_profileBar, &ProfileBar::autofillRequested, this, [this] { runFromUi(autoFill(), this); });
    connectServiceMessages();
    connectSummaryBar();
    addShortcuts();
    // Whichever way the active profile changes (the bar, the profiles screen, a new or deleted
    // profile), the page follows it once its cookies are in.
    connect(&m_context.profileCookies(), &ProfileCookies::settled, this, &BrowserScreen::followActiveProfile);
    connect(&m_context.profiles(), &ProfilesController::profilesChanged, this, [this] {
        if (!m_context.profileCookies().isSwitching())
            followActiveProfile();
    });
}

BrowserScreen::~BrowserScreen() = default;

void BrowserScreen::connectServiceMessages()
{
    connect(&m_context.formAutofill(), &FormAutofill::toastRequested, this, &BrowserScreen::toast);
    connect(&m_context.formAutofill(), &FormAutofill::messageQueued, this, &BrowserScreen::showQueued);
    connect(&m_context.savedLogins(), &SavedLogins::toastRequested, this, &BrowserScreen::toast);
    connect(&m_context.tdacPageHooks(), &TdacPageHooks::toastRequested, this, &BrowserScreen::toast);
    connect(&m_context.passportImport(), &PassportImport::toastRequested, this, &BrowserScreen::toast);
    connect(&m_context.passportImport(), &PassportImport::messageQueued, this, &BrowserScreen::showQueued);
    connect(&m_context.profileCookies(), &ProfileCookies::snapshotDamaged, this, [this](const QString &host) {
        showQueued(tr("Saved cookies for %1 are damaged; the page was loaded without them").arg(host));
    });
}

void BrowserScreen::connectSummaryBar()
{
    FormAutofill &autofill = m_context.formAutofill();
    connect(&autofill, &FormAutofill::summarized, this, [this](const FillSummary &summary) {
        ++m_summariesShown;
        m_summaryBar->showSummary(summary);
        // Tab goes from the toolbar through the bar's links into the page, as they are laid out.
        // The engine's render widget, which takes the keys, is the last of the view's focus proxies.
        if (m_webView) {
            QWidget *page = m_webView;
            while (page->focusProxy())
                page = page->focusProxy();
            setTabOrder(m_summaryBar->lastInTabOrder(), page);
        }
    });
    // A run that begins makes the last one's summary out of date.
    connect(&autofill, &FormAutofill::runningChanged, this, [this](bool running) {
        if (running)
            m_summaryBar->clear();
    });
    connect(m_summaryBar, &FillSummaryBar::fieldChosen, this,
        [this](const NeedsYouField &field) { runFromUi(goToField(field), this); });
    connect(m_summaryBar, &FillSummaryBar::dismissed, this, [this](bool hadFocus) {
        if (hadFocus && m_webView)
            m_webView->setFocus(Qt::OtherFocusReason);
    });
}

QCoro::Task<> BrowserScreen::goToField(NeedsYouField field)
{
    if (!m_webView)
        co_return;
    QPointer<BrowserScreen> self(this);
    const FieldReach reach = co_await FillSummaryPage::goTo(m_webView, field);
    if (!self)
        co_return;
    if (reach == FieldReach::gone) {
        toast(tr("That field is no longer on the page"));
        co_return;
    }
    // The field holds the page's focus; the keys go to the page now.
    if (m_webView)
        m_webView->setFocus(Qt::OtherFocusReason);
}

QCoro::Task<> BrowserScreen::hideSummaryIfPageChanged()
{
    if (!m_summaryBar->hasSummary())
        co_return;
    const int shown = m_summariesShown;
    QPointer<BrowserScreen> self(this);
    const bool same = co_await FillSummaryPage::stillShown(m_webView);
    if (self && !same && m_summariesShown == shown)
        m_summaryBar->clear();
}

void BrowserScreen::addShortcuts()
{
    const auto shortcut = [this](const QKeySequence &keys, auto action) {
        auto *s = new QShortcut(keys, this);
        s->setContext(Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, this, action);
    };
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_L), [this] { m_navigationBar->focusAddress(); });
    shortcut(QKeySequence(Qt::ALT | Qt::Key_Right), [this] {
        if (m_webView && m_navigationBar->canGoForward())
            m_webView->goForward();
    });
    // As password managers bind it.
    shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L), [this] { runFromUi(autoFill(), this); });
    // Escape stops a run; the page gets its Escape back when no run is going on.
    auto *cancel = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    cancel->setContext(Qt::WidgetWithChildrenShortcut);
    cancel->setEnabled(m_context.formAutofill().isRunning());
    connect(cancel, &QShortcut::activated, &m_context.formAutofill(), &FormAutofill::cancel);
    connect(&m_context.formAutofill(), &FormAutofill::runningChanged, cancel, &QShortcut::setEnabled);
    shortcut(QKeySequence(Qt::Key_F5), [this] {
        if (m_webView)
            runFromUi(m_webView->reload(), this);
    });
}

// Does nothing without a web view or history, so callers need not test first.
void BrowserScreen::goBack()
{
    if (m_webView && m_navigationBar->canGoBack())
        m_webView->goBack();
}

void BrowserScreen::showEvent(QShowEvent *event)
{
    Screen::showEvent(event);
    // Show events repeat, for instance after hiding. The flag is set before start() so that a show
    // event arising inside it cannot start a second time.
    if (!m_started) {
        m_started = true;
        start();
    }
}

void BrowserScreen::start()
{
    const std::optional<QString> site = m_launcherBar->loadLauncherDefaults();
    QUrl first = m_startUrl;
    if (first.isEmpty() && site)
        first = QUrl(*site, QUrl::StrictMode);
    m_currentUrl = first;
    m_navigationBar->setUrl(first);
    createWebView();
    runFromUi(
        [](BrowserScreen *screen, QUrl first) -> QCoro::Task<> {
            QPointer<BrowserScreen> self(screen);
            const int navigations = screen->m_navigations;
            // The first page goes out with the active profile's cookies, and no one else's.
            co_await screen->m_context.profileCookies().restoreActive();
            if (!self)
                co_return;
            // An address opened meanwhile (typed, handed over, or loaded into the view) wins over
            // the homepage.
            if (!first.isEmpty() && self->m_navigations == navigations && self->m_webView
                && self->m_webView->requestedUrl().isEmpty())
                co_await screen->go(first);
            if (self)
                self->toast(tr("Ready"));
        }(this, first),
        this);
}

void BrowserScreen::toast(const QString &text)
{
    // Messages for a screen that is not shown are dropped, not kept for later.
    if (isShown())
        Toaster::of(this).replace(text);
}

void BrowserScreen::showQueued(const QString &text)
{
    if (isShown())
        Toaster::of(this).enqueue(text);
}

std::optional<QString> BrowserScreen::siteDataOwner() const
{
    // A deleted profile's id may stay active a while; its site data is gone.
    if (const std::optional<PassportProfile> active = m_context.activeProfile())
        return active->id;
    return std::nullopt;
}

void BrowserScreen::followActiveProfile()
{
    if (m_webView)
        m_webView->useSiteDataOf(siteDataOwner());
}

void BrowserScreen::createWebView()
{
    m_webView = new WebView(QUrl(), m_webArea, siteDataOwner());
    m_webView->setObjectName(QStringLiteral("webView"));
    m_webArea->addWidget(m_webView);
    m_webArea->setCurrentWidget(m_webView);
    connect(m_webView, &WebView::loadError, this, [this](const QString &description) {
        DebugConsole::print(QStringLiteral("Kelmor WebView Error: ") + description);
        if (m_context.formAutofill().debugEnabled())
            toast(tr("Load error: %1").arg(description));
    });
    connect(m_webView, &WebView::httpError, this, [this](int status) {
        DebugConsole::print(QStringLiteral("Kelmor HTTP Error: ") + QString::number(status));
        if (m_context.formAutofill().debugEnabled())
            toast(tr("HTTP error: %1").arg(status));
    });
    // Every page event may mean another page: a load (a new document, a reload), a failed one, and
    // an address change within the document (a hash, a step of a single-page form).
    for (const auto event : {&WebView::loadStopped, &WebView::historyUpdated})
        connect(m_webView, event, this, [this] { runFromUi(hideSummaryIfPageChanged(), this); });
    connect(m_webView, &WebView::loadError, this, [this] { runFromUi(hideSummaryIfPageChanged(), this); });
    m_pageSequence = new PageSequence(m_context, *m_webView, this);
    connect(m_pageSequence, &PageSequence::toolbarUpdated, this,
        [this](const QUrl &url, bool canGoBack, bool canGoForward) {
            m_currentUrl = url;
            m_navigationBar->setUrl(url);
            m_navigationBar->setHistory(canGoBack, canGoForward);
            Q_EMIT toolbarUpdated(url);
        });
    registerHandlers();
}

// Each handler returns a coroutine made by a lambda without captures, so payload and screen
// pointer are copied into its frame and outlive the call. The services are passed by reference and
// must outlive the coroutine. The page receives a null value in every case, whether or not the
// payload was usable.
void BrowserScreen::registerHandlers()
{
    m_webView->addJavaScriptHandler(QStringLiteral("kelmorCredentialsSubmit"), [this](QJsonArray args) {
        const std::optional<QJsonObject> payload = payloadOf(args);
        return [](SavedLogins &logins, std::optional<QJsonObject> payload,
                   QPointer<BrowserScreen> screen) -> QCoro::Task<QJsonValue> {
            // The service is also given the screen, so both a payload and a living screen are
            // needed.
            if (payload && screen)
                co_await logins.onCredentialSubmitted(jsonText(payload->value(QLatin1String("username"))),
                    jsonText(payload->value(QLatin1String("password"))),
                    jsonText(payload->value(QLatin1String("url"))), screen);
            co_return QJsonValue();
        }(m_context.savedLogins(), payload, this);
    });
    m_webView->addJavaScriptHandler(QStringLiteral("kelmorTdacPhoneSubmit"), [this](QJsonArray args) {
        const std::optional<QJsonObject> payload = payloadOf(args);
        // No screen is passed, since the hooks report their outcome through toastRequested.
        return [](TdacPageHooks &hooks, std::optional<QJsonObject> payload) -> QCoro::Task<QJsonValue> {
            if (payload)
                co_await hooks.onTdacPhoneSubmitted(jsonText(payload->value(QLatin1String("phone"))),
                    jsonText(payload->value(QLatin1String("url"))));
            co_return QJsonValue();
        }(m_context.tdacPageHooks(), payload);
    });
    m_webView->addJavaScriptHandler(QStringLiteral("kelmorTdacTriggerAutofill"), [this](QJsonArray) {
        return [](TdacPageHooks &hooks, QPointer<BrowserScreen> screen) -> QCoro::Task<QJsonValue> {
            // The page's arguments are ignored; the view and the window are taken from the screen
            // itself.
            if (screen)
                co_await hooks.onTdacTriggerAutofill(screen->webView(), screen);
            co_return QJsonValue();
        }(m_context.tdacPageHooks(), this);
    });
}

std::optional<QUrl> BrowserScreen::webAddressOf(const QString &typed)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    QUrl url;
    if (scheme.match(text).hasMatch()) {
        // Tolerant parsing encodes blanks and stray "%" and "|"; it never invents a host.
        url = QUrl(text, QUrl::TolerantMode);
    } else {
        // A bare word is an address only when it looks like a host name ("example.org/path").
        const QString host = text.section(QLatin1Char('/'), 0, 0);
        // Only the part before the first "/" is judged, so the dot in "word/file.txt" does not
        // make it an address. A dot at either end, as in "word.", does not count.
        if (!host.contains(QLatin1Char('.')) || host.startsWith(QLatin1Char('.'))
            || host.endsWith(QLatin1Char('.')))
            return std::nullopt;
        url = QUrl::fromUserInput(QStringLiteral("https://") + text);
    }
    if (!url.isValid() || url.host().isEmpty()
        || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return std::nullopt;
    return url;
}

QCoro::Task<> BrowserScreen::openAddress(QString text)
{
    const std::optional<QUrl> url = webAddressOf(text);
    if (!url) {
        toast(tr("Not a web address"));
        co_return;
    }
    co_await go(*url);
}

QCoro::Task<> BrowserScreen::go(QUrl url)
{
    // Counted before the first suspension, so start() notices a navigation even while it is still
    // waiting for the cookies.
    ++m_navigations;
    QPointer<BrowserScreen> self(this);
    // The engine holds the active profile's cookies once they are restored; a switch may be on.
    co_await m_context.profileCookies().untilSettled();
    // The wait may have outlasted the screen; touching a member then would use freed memory.
    if (!self)
        co_return;
    if (m_webView) {
        co_await m_webView->loadUrl(url);
        if (!self)
            co_return;
    }
    // Set here as well as by the page sequence, so the address bar shows the requested page once
    // loadUrl completes, and also when there is no view.
    m_currentUrl = url;
    m_navigationBar->setUrl(url);
}

QCoro::Task<> BrowserScreen::goUnlessFormWouldBeLost(QUrl url)
{
    QPointer<BrowserScreen> self(this);
    if (m_webView) {
        const AsyncCallResult edited = co_await m_webView->callAsyncJavaScript(
            bundledScript(QStringLiteral(":/browser/scripts/form_edited.js")));
        if (!self)
            co_return;
        if (edited.value && edited.value->toBool()) {
            QPointer<QMessageBox> box = new QMessageBox(this);
            box->setObjectName(QStringLiteral("leaveFormDialog"));
            box->setIcon(QMessageBox::Question);
            box->setWindowTitle(tr("Leave this page?"));
            box->setText(tr("What you typed into this page's form will be lost."));
            QPushButton *leave = box->addButton(tr("Leave"), QMessageBox::DestructiveRole);
            leave->setObjectName(QStringLiteral("leaveButton"));
            QPushButton *stay = box->addButton(tr("Stay"), QMessageBox::RejectRole);
            stay->setObjectName(QStringLiteral("stayButton"));
            box->setDefaultButton(stay);
            box->setEscapeButton(stay);
            box->open();
            co_await dialogAnswer(box);
            const bool leaving = box && box->clickedButton() == leave;
            if (box)
                box->deleteLater();
            if (!self)
                co_return;
            if (!leaving) {
                // The launcher shows the page that stays, not the site that was not opened.
                m_launcherBar->undoPick();
                co_return;
            }
        }
    }
    co_await go(std::move(url));
}

QCoro::Task<> BrowserScreen::switchProfile(QString profileId)
{
    if (m_context.activeProfileId().value() == profileId)
        co_return;
    QPointer<BrowserScreen> self(this);
    const std::optional<QString> siteData = m_webView ? m_webView->siteDataOf() : std::nullopt;
    m_context.activeProfileId().set(profileId);
    co_await m_context.profileCookies().untilSettled();
    if (!self)
        co_return;
    // Settling has put the page on the new profile's site data, which loads it again; when that is
    // the site data it was on already, it is reloaded.
    if (m_webView && m_webView->siteDataOf() == siteData) {
        co_await m_webView->reload();
        if (!self)
            co_return;
    }
    toast(tr("Switched profile"));
}

QCoro::Task<> BrowserScreen::autoFill()
{
    // Pressed again while a run is going on: the traveller wants it stopped.
    if (m_context.formAutofill().isRunning()) {
        m_context.formAutofill().cancel();
        co_return;
    }
    const std::optional<PassportProfile> profile = m_context.activeProfile();
    if (!profile) {
        // The button says so in its tooltip; the shortcut has nowhere else to say it.
        toast(m_context.profiles().profiles().isEmpty()
                ? tr("Add a traveller first: Autofill fills forms from a passport profile.")
                : tr("Choose a traveller first: Autofill fills forms from the chosen profile."));
        co_return;
    }
    co_await m_context.formAutofill().autoFill(
        m_webView, *profile, m_context.trips().activeTrip(), m_currentUrl, this);
}

QCoro::Task<> BrowserScreen::fillNextTraveller()
{
    const std::optional<NextInGroup> next = m_nextInGroup;
    if (!next || m_context.formAutofill().isRunning())
        co_return;
    std::optional<PassportProfile> profile;
    for (const PassportProfile &p : m_context.profiles().profiles()) {
        if (p.id == next->profileId)
            profile = p;
    }
    if (!profile) {
        setFollowUp(QString());
        toast(tr("The trip's next traveller has no profile any more."));
        co_return;
    }
    QPointer<BrowserScreen> self(this);
    m_groupRunProfileId = profile->id;
    co_await m_context.formAutofill().autoFill(
        m_webView, *profile, m_context.trips().activeTrip(), m_currentUrl, this, next->card);
    if (!self)
        co_return;
    showQueued(tr("Traveller %1 of %2: %3 %4")
                   .arg(next->number)
                   .arg(next->total)
                   .arg(profile->givenName, profile->surname));
}

QString BrowserScreen::followUpText() const
{
    return m_nextInGroup ? m_followUpText : QString();
}

void BrowserScreen::setFollowUp(const QString &text)
{
    if (text.isEmpty())
        m_nextInGroup.reset();
    m_followUpText = text;
    m_summaryBar->setFollowUp(text);
}

void BrowserScreen::offerNextTraveller(const FillRunResult &result)
{
    const std::optional<QString> filled
        = m_groupRunProfileId ? m_groupRunProfileId : m_context.activeProfileId().value();
    m_groupRunProfileId.reset();
    setFollowUp(QString());
    const std::optional<Trip> trip = m_context.trips().activeTrip();
    if (!trip || !filled || !result.group || !result.group->filledCard)
        return;
    const std::optional<TripGroupStep> step = nextInGroup(*trip, *filled);
    const int card = *result.group->filledCard + 1;
    // Only where a next card can come: the page shows it, or can add it.
    if (!step || (result.group->cards <= card && !result.group->canAdd))
        return;
    m_nextInGroup = NextInGroup {step->profileId, card, step->number, step->total};
    setFollowUp(tr("Fill the next traveller (%1 of %2)").arg(step->number).arg(step->total));
}

QCoro::Task<> BrowserScreen::onAddProfilePressed(ProfileSource source)
{
    QPointer<BrowserScreen> self(this);
    std::optional<PassportProfile> created
        = co_await m_context.passportImport().createProfile(source, this, m_router);
    // The screen may have gone while the import was running, so the member is called only through
    // a live pointer. An empty result is passed on and dealt with there.
    if (self)
        co_await self->showCreatedProfile(std::move(created));
}

QCoro::Task<> BrowserScreen::onImageDropped(QString path)
{
    QPointer<BrowserScreen> self(this);
    std::optional<PassportProfile> created
        = co_await m_context.passportImport().importImageFile(path, this, &m_router);
    if (self)
        co_await self->showCreatedProfile(std::move(created));
}

QCoro::Task<> BrowserScreen::showCreatedProfile(std::optional<PassportProfile> created)
{
    QPointer<BrowserScreen> self(this);
    if (!created)
        co_return;
    co_await m_context.profileCookies().untilSettled();
    if (!self)
        co_return;
    // The new profile is active: settling has put the page on its site data, which loads it again.
    toast(tr("Created profile: %1").arg(created->passportNo));
}

QCoro::Task<> BrowserScreen::editTrip(bool newTrip)
{
    Trip trip;
    if (!newTrip) {
        const std::optional<Trip> active = m_context.trips().activeTrip();
        if (!active)
            co_return;
        trip = *active;
    } else if (const auto id = m_context.activeProfileId().value()) {
        trip.travellerIds = {*id};
    }
    QPointer<BrowserScreen> self(this);
    const QVariant saved
        = co_await m_router.open(new TripEditorScreen(m_context.trips(), m_context.profiles(), trip));
    if (!self || !saved.isValid() || saved.metaType() != QMetaType::fromType<Trip>())
        co_return;
    const Trip stored = saved.value<Trip>();
    co_await m_context.trips().setActive(stored.id);
    if (self)
        toast(tr("Trip saved"));
}

QCoro::Task<> BrowserScreen::editActiveProfile()
{
    const std::optional<PassportProfile> profile = m_context.activeProfile();
    if (!profile)
        co_return;
    QPointer<BrowserScreen> self(this);
    const QVariant saved = co_await m_router.open(new ProfileEditorScreen(m_context.profiles(), *profile));
    if (self && saved.isValid())
        toast(tr("Profile saved"));
}
