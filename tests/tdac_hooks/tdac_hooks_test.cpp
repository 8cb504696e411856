// The TDAC page hooks in the real web engine: the "Retrieve with Passport" takeover and the phone
// capture, installed by the browser screen on fixture pages served at the TDAC site's own host.

#include "page_input.h"
#include "platform/blocking_wait.h"
#include "platform/data_paths.h"
#include "test_main.h"

#include "app/app_context.h"
#include "app/router.h"
#include "features/autofill/form_autofill.h"
#include "features/autofill/tdac_page_hooks.h"
#include "features/browser/browser_screen.h"
#include "features/cookies/profile_cookies.h"
#include "features/profiles/profiles_controller.h"
#include "platform/debug_console.h"
#include "platform/preferences_store.h"
#include "platform/toaster.h"
#include "platform/web_view.h"
#include "travellers.h"

#include <QCoro/QCoroTask>
#include <QDialog>
#include <QFile>
#include <QSignalSpy>
#include <QToolButton>
#include <QWebEngineView>

#include <memory>

using namespace Qt::StringLiterals;

namespace {
// Compared as whole strings with the toasts and console lines, so a change of wording in the
// program has to be made here too.
const QString kSavedPhone = u"Saved TDAC phone to current profile"_s;
const QString kTriggerReceived = u"Kelmor: Received kelmorTdacTriggerAutofill from JS"_s;
const QString kTriggerNoProfile = u"Kelmor: kelmorTdacTriggerAutofill failed: active profile is null"_s;

// The argument is appended as it stands, so it has to begin with "/" and carry its own
// percent-encoding.
QUrl tdacPage(const QString &pathAndQuery)
{
    return QUrl(u"https://tdac.immigration.go.th"_s + pathAndQuery);
}

} // namespace

// All tests share one window and one web view; init() gives each a new active profile and empty
// logs, but the page of the test before stays loaded until open(). The host-side tests call the
// hooks object directly. The page tests drive a fixture page and look at it from two sides:
// isolated() sees the globals that the hooks set, mainWorld() sees what the page's own scripts
// see. Both worlds share the document but not their globals.
class TdacHooksTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void looksLikeTdacArrival_data();
    void looksLikeTdacArrival();
    void reportedPhoneIsChecked_data();
    void reportedPhoneIsChecked();
    void triggerWithoutActiveProfileOnlyLogs();

    void takeoverStartsAutofill_data();
    void takeoverStartsAutofill();
    void withoutActiveProfileOnlyPhoneCaptureIsInstalled();
    void buttonAfterTwentySecondsWaitsForNextInstallation();
    void phoneCapture_data();
    void phoneCapture();
    void startPageOfTdacSiteIsNotHooked();
    void pageScriptsCannotReachBridgeOrSpoofGlobals();
    void pageOwnEventsTriggerNothing();
    void lookAlikeHostGetsNoHooks();
    void capturedPhoneIsTypedByLaterFill();

private:
    BrowserScreen &browser() { return *m_screen; }
    WebView &view() { return *browser().webView(); }
    QList<PassportProfile> profiles() { return m_context->profiles().profiles(); }
    QStringList phonesOf(const QString &id);

    // Loads a page and waits for its load stop.
    void open(const QUrl &url);
    QJsonValue isolated(const QString &script);
    QJsonValue mainWorld(const QString &script);
    bool hooked(const char *global);
    // Types with real key events into the element, after focusing it.
    void typeInto(const QString &selector, const QString &text);
    // A real mouse click in the middle of the element.
    void click(const QString &selector);
    int toastCount(const QString &text) const { return int(m_toasts.count(text)); }

    // The order matters: members are destroyed from the last to the first, so the context goes
    // before the store it refers to.
    std::unique_ptr<PreferencesStore> m_preferences;
    std::unique_ptr<AppContext> m_context;
    std::unique_ptr<Router> m_router;
    // Filled in by the route factory when the router builds the screen; nothing here deletes it.
    BrowserScreen *m_screen = nullptr;
    QString m_profileId;
    QStringList m_consoleLines; // the debug console
    QStringList m_pageConsole; // console messages of the page's scripts (all worlds)
    QStringList m_toasts;
};

void TdacHooksTest::initTestCase()
{
    m_preferences = waitForTask(PreferencesStore::open(dataDir()));
    m_context = std::make_unique<AppContext>(*m_preferences);
    QHash<QString, Router::Factory> routes;
    // The factory reads m_router when it is called, so it must not run before the assignment below
    // is done; start() comes after that.
    routes.insert(u"/"_s, [this] { return m_screen = new BrowserScreen(*m_context, *m_router); });
    m_router = std::make_unique<Router>(routes);
    m_router->resize(1100, 800);
    m_router->start();
    m_router->show();
    m_router->activateWindow();
    // Key and mouse input later depends on focus, which a window gets only once it is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_router.get()));
    QVERIFY(m_screen);
    // The screen creates its web view some time after it is shown, and the console connection
    // below needs the view to exist.
    QTRY_VERIFY_WITH_TIMEOUT(browser().webView() != nullptr, 15000);

    DebugConsole::setObserver([this](const QString &line) { m_consoleLines << line; });
    connect(&view(), &WebView::consoleMessage, this, [this](const QString &line) { m_pageConsole << line; });
    connect(&Toaster::of(m_screen), &Toaster::toastShown, this,
        [this](const QString &text) { m_toasts << text; });
}

void TdacHooksTest::init()
{
    // A fresh active profile per test, so phone lists start empty.
    static int counter = 0;
    const QString passportNo = u"C0%1X"_s.arg(++counter);
    waitForTask(m_context->profiles().add(capturedProfile(passportNo, u"ERIKA"_s, u"MUSTERMANN"_s)));
    m_profileId = profiles().constLast().id;
    m_context->activeProfileId().set(m_profileId);
    // The page moves to the new profile's site data once its cookies are in; tests open theirs after.
    waitForTask(m_context->profileCookies().untilSettled());
    m_context->formAutofill().setDebugEnabled(false);
    m_consoleLines.clear();
    m_pageConsole.clear();
    m_toasts.clear();
}

void TdacHooksTest::cleanupTestCase()
{
    // The observer captures this object, so it is removed before the teardown can log through it.
    DebugConsole::setObserver(nullptr);
    // The screen holds references to the context, so the window has to go while the context is
    // still there.
    m_router.reset();
}

QStringList TdacHooksTest::phonesOf(const QString &id)
{
    for (const PassportProfile &p : profiles()) {
        if (p.id == id)
            return p.phoneNumbers;
    }
    // An unknown id and a profile without numbers both give an empty list.
    return {};
}

void TdacHooksTest::open(const QUrl &url)
{
    QSignalSpy stopped(&view(), &WebView::loadStopped);
    waitForTask(view().loadUrl(url));
    QVERIFY(stopped.wait(15000));
}

QJsonValue TdacHooksTest::isolated(const QString &script)
{
    return waitForTask(view().evaluateJavascript(script));
}

QJsonValue TdacHooksTest::mainWorld(const QString &script)
{
    return waitForTask(view().evaluateInMainWorld(script));
}

bool TdacHooksTest::hooked(const char *global)
{
    // Asked in the isolated world, so a global of the same name set by the page does not count.
    // The strict comparison turns a missing global into false.
    return isolated(u"window.%1 === true"_s.arg(QLatin1String(global))).toBool();
}

void TdacHooksTest::typeInto(const QString &selector, const QString &text)
{
    PageInput::typeInto(view(), selector, text);
}

void TdacHooksTest::click(const QString &selector)
{
    PageInput::click(view(), selector);
}

// ---------------------------------------------------------------------------------------------
// Host side

void TdacHooksTest::looksLikeTdacArrival_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("expected");
    QTest::newRow("arrival-card form") << u"https://tdac.immigration.go.th/arrival-card/#/home"_s << true;
    // QUrl lower-cases the scheme and the host when it parses, so this row equals the plain
    // address.
    QTest::newRow("host in capitals") << u"HTTPS://TDAC.IMMIGRATION.GO.TH/arrival-card/"_s << true;
    // 443 is the default port of https, so writing it out must not change the answer; 8443 below
    // must.
    QTest::newRow("default port written out") << u"https://tdac.immigration.go.th:443/arrival-card"_s << true;
    QTest::newRow("over http") << u"http://tdac.immigration.go.th/arrival-card/"_s << false;
    QTest::newRow("other port") << u"https://tdac.immigration.go.th:8443/arrival-card/"_s << false;
    // Everything after "#" is the fragment, so the path of this address is only "/".
    QTest::newRow("arrival-card in the fragment only")
        << u"https://tdac.immigration.go.th/#/arrival-card"_s << false;
    QTest::newRow("start page") << u"https://tdac.immigration.go.th/"_s << false;
    // The true host name stands in the query here: a search for it in the whole address would say
    // yes, a comparison of the host says no.
    QTest::newRow("look-alike host")
        << u"https://tdac.evil-example.com/arrival-card/?ref=tdac.immigration.go.th"_s << false;
    QTest::newRow("sub-domain of the site") << u"https://x.tdac.immigration.go.th/arrival-card/"_s << false;
    // A bare "ends with" test on the host would accept this one, because no dot separates the
    // extra letters from the site's name.
    QTest::newRow("host that ends like the site")
        << u"https://eviltdac.immigration.go.th/arrival-card/"_s << false;
    QTest::newRow("site named in the query")
        << u"https://example.com/?next=tdac.immigration.go.th/arrival-card"_s << false;
    QTest::newRow("empty") << QString() << false;
}

void TdacHooksTest::looksLikeTdacArrival()
{
    QFETCH(QString, address);
    QFETCH(bool, expected);
    QCOMPARE(TdacPageHooks::looksLikeTdacArrival(QUrl(address)), expected);
}

void TdacHooksTest::reportedPhoneIsChecked_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("active");
    // The complete list of numbers expected in the profile afterwards; an empty list means the
    // report was turned down.
    QTest::addColumn<QStringList>("stored");

    const QString form = u"https://tdac.immigration.go.th/arrival-card/#/home"_s;
    // Blanks and the tab go from both ends, while the blanks inside the number stay.
    QTest::newRow("trimmed") << u"  +66 81 234 5678\t"_s << form << true
                             << QStringList {u"+66 81 234 5678"_s};
    // The number in front of the markup is not rescued: the report is dropped as a whole.
    QTest::newRow("markup") << u"+66 800000000 <img src=x onerror=alert(1)>"_s << form << true
                            << QStringList {};
    QTest::newRow("letters") << u"call me"_s << form << true << QStringList {};
    // This number has 17 digits but 23 characters with the plus sign and the blanks, so the limit
    // of 20 has to count characters, not digits.
    QTest::newRow("longer than 20") << u"+66 81 234 5678 9012 34"_s << form << true << QStringList {};
    QTest::newRow("blank phone") << u"   "_s << form << true << QStringList {};
    QTest::newRow("start page of the site")
        << u"0812345678"_s << u"https://tdac.immigration.go.th/"_s << true << QStringList {};
    QTest::newRow("other site") << u"0812345678"_s << u"https://example.com/arrival-card/"_s << true
                                << QStringList {};
    // 99999 is above the highest port, 65535, so QUrl makes this address invalid.
    QTest::newRow("address that does not parse")
        << u"0812345678"_s << u"http://tdac.immigration.go.th:99999/arrival-card"_s << true << QStringList {};
    // Number and address are those of an accepted report, so only the missing profile can stop it.
    QTest::newRow("no active profile") << u"0812345678"_s << form << false << QStringList {};
}

void TdacHooksTest::reportedPhoneIsChecked()
{
    QFETCH(QString, phone);
    QFETCH(QString, address);
    QFETCH(bool, active);
    QFETCH(QStringList, stored);

    if (!active)
        m_context->activeProfileId().set(std::nullopt);
    // Created after init() has added the profile, so the count starts at 0 for the report itself.
    QSignalSpy changed(&m_context->profiles(), &ProfilesController::profilesChanged);
    waitForTask(m_context->tdacPageHooks().onTdacPhoneSubmitted(phone, address));
    if (stored.isEmpty()) {
        // Nothing signals that a report was dropped, so a late change or toast gets 200 ms to show
        // up before the counts are taken.
        QTest::qWait(200);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(toastCount(kSavedPhone), 0);
    } else {
        // Checked without a wait: the task may finish only after the profile is stored and the
        // toast shown.
        QCOMPARE(toastCount(kSavedPhone), 1); // once the profile is stored
        QVERIFY(changed.count() > 0);
    }
    // Looks at the profile that init() made even when none is active, so a number saved to it by
    // mistake would show.
    QCOMPARE(phonesOf(m_profileId), stored);
}

void TdacHooksTest::triggerWithoutActiveProfileOnlyLogs()
{
    // An id is set here but belongs to no profile, unlike the rows that clear the id; it has to
    // end the same way.
    m_context->activeProfileId().set(u"no-such-profile"_s);
    QSignalSpy finished(&m_context->formAutofill(), &FormAutofill::finished);
    waitForTask(m_context->tdacPageHooks().onTdacTriggerAutofill(browser().webView(), m_screen));
    // The whole list is compared, so the two lines must come in this order with no other line
    // around them.
    QCOMPARE(m_consoleLines, (QStringList {kTriggerReceived, kTriggerNoProfile}));
    QCOMPARE(finished.count(), 0);
    QVERIFY(m_toasts.isEmpty());
}

// ---------------------------------------------------------------------------------------------
// In the page

void TdacHooksTest::takeoverStartsAutofill_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("debug");
    QTest::newRow("Retrieve with Passport") << u"Retrieve with Passport"_s << false;
    QTest::newRow("Retrieve with Passport, debug") << u"Retrieve with Passport"_s << true;
    // The short label has to be enough when the button is disabled.
    QTest::newRow("disabled Retrieve without with Passport") << u"Retrieve"_s << false;
}

void TdacHooksTest::takeoverStartsAutofill()
{
    QFETCH(QString, label);
    QFETCH(bool, debug);
    m_context->formAutofill().setDebugEnabled(debug);

    // The page renders its button 1.5 s after load, disabled.
    open(tdacPage(u"/arrival-card/retrieve.html?delay=1500&label="_s
        + QString::fromLatin1(QUrl::toPercentEncoding(label))));
    // The button comes after 1.5 s, so the 8 s leave room for several attempts of the search.
    QTRY_VERIFY_WITH_TIMEOUT(hooked("__kelmorTdacButtonHijacked"), 8000);

    // One script reads all the values, so they describe the button at a single moment.
    const QJsonObject button
        = isolated(u"(() => { const b = document.getElementById('retrieve');"
                   u" return { count: document.querySelectorAll('button.retrieve').length,"
                   u" disabled: b.disabled, attr: b.hasAttribute('disabled'),"
                   u" classes: b.className, ripple: b.getAttribute('mat-ripple-loader-disabled'),"
                   u" label: b.textContent.trim() }; })()"_s)
              .toObject();
    QCOMPARE(button.value("count").toInt(), 1); // replaced, not added beside
    QCOMPARE(button.value("disabled").toBool(), false);
    QCOMPARE(button.value("attr").toBool(), false);
    // Matches "disabled" inside any class name; the next check makes sure that the ordinary button
    // styling was kept.
    QVERIFY(!button.value("classes").toString().contains(u"disabled"_s));
    QVERIFY(button.value("classes").toString().contains(u"mdc-button"_s));
    QCOMPARE(button.value("ripple").toString(), u"false"_s);
    QCOMPARE(button.value("label").toString(), label);

    // Created before the click, so a run that ends quickly is still counted.
    QSignalSpy finished(&m_context->formAutofill(), &FormAutofill::finished);
    click(u"#retrieve"_s);
    if (debug) {
        // With debug on the run ends when the user closes its log sheet.
        QDialog *sheet = nullptr;
        // Each try assigns the pointer anew, so after the wait it holds the sheet that was found.
        // The long limit covers the whole run, as the sheet closes it off.
        QTRY_VERIFY_WITH_TIMEOUT((sheet = m_router->findChild<QDialog *>(u"autofillDebugSheet"_s)), 60000);
        QTRY_VERIFY(sheet->isVisible());
        auto *close = sheet->findChild<QToolButton *>(u"autofillDebugClose"_s);
        QVERIFY(close);
        // The run must still be open at this point, or closing the sheet would prove nothing.
        QCOMPARE(finished.count(), 0);
        close->click();
    }
    // The signal can already have come while the sheet was closing, and wait() sees only new ones,
    // so the count is asked first.
    QVERIFY(finished.count() > 0 || finished.wait(60000));
    QVERIFY(m_consoleLines.contains(kTriggerReceived));
    // The summary of the run, queued behind the "Autofilling ..." toast.
    QTRY_VERIFY_WITH_TIMEOUT(std::any_of(m_toasts.cbegin(), m_toasts.cend(),
                                 [](const QString &t) { return t.startsWith(u"TDAC: "_s); }),
        15000);
    // The click went to the copy only: the page's own (delegated) handling never saw it.
    QVERIFY(!mainWorld(u"document.body.dataset.pageRetrieve"_s).isString());

    // The hook logs in the page's console, so its lines are picked out by their tag. The list must
    // be empty without debug; with debug it shows each stage, beginning with attempt 0, which
    // comes before the delayed button exists.
    const QStringList hijackLines = m_pageConsole.filter(u"[Kelmor-Hijack]"_s);
    if (debug) {
        QVERIFY(hijackLines.contains(u"[Kelmor-Hijack] tdac:hijack:waiting_attempt:0"_s));
        QVERIFY(hijackLines.contains(u"[Kelmor-Hijack] tdac:hijack:found_button"_s));
        QVERIFY(hijackLines.contains(u"[Kelmor-Hijack] tdac:hijack:success"_s));
        QVERIFY(hijackLines.contains(u"[Kelmor-Hijack] tdac:hijack:clicked_calling_native"_s));
    } else {
        QCOMPARE(hijackLines, QStringList {});
    }
}

void TdacHooksTest::withoutActiveProfileOnlyPhoneCaptureIsInstalled()
{
    m_context->activeProfileId().set(std::nullopt);
    waitForTask(m_context->profileCookies().untilSettled());
    open(tdacPage(u"/arrival-card/retrieve.html?delay=300"_s));
    QTRY_VERIFY_WITH_TIMEOUT(hooked("__kelmorTdacPhoneHookInstalled"), 8000);
    QTRY_VERIFY(mainWorld(u"document.body.dataset.retrieveShown === 'yes'"_s).toBool());
    QTest::qWait(2500); // a takeover would have found the button at its next attempt
    QVERIFY(!hooked("__kelmorTdacButtonHijacked"));
    QVERIFY(isolated(u"document.getElementById('retrieve').getAttribute('disabled') === 'true'"_s).toBool());
}

void TdacHooksTest::buttonAfterTwentySecondsWaitsForNextInstallation()
{
    m_context->formAutofill().setDebugEnabled(true);
    // The button appears after 21 s, one second past the time in which the search looks for it.
    open(tdacPage(u"/arrival-card/retrieve.html?delay=21000"_s));
    QTRY_VERIFY_WITH_TIMEOUT(mainWorld(u"document.body.dataset.retrieveShown === 'yes'"_s).toBool(), 30000);
    // Gives a search that was still running the time to find the button after all.
    QTest::qWait(2000);
    QVERIFY(!hooked("__kelmorTdacButtonHijacked"));
    QVERIFY(isolated(u"document.getElementById('retrieve').disabled"_s).toBool());
    // Each search (the load stop and the history update of the navigation start one each) logs
    // attempts 0, 5, 10 and 15, then gives up.
    QStringList waiting = m_pageConsole.filter(u"tdac:hijack:waiting_attempt:"_s);
    // Two searches can log 0, 0, 5, 5 and so on; keeping the first of each leaves 0, 5, 10, 15,
    // however their lines were mixed.
    waiting.removeDuplicates();
    QCOMPARE(waiting,
        (QStringList {u"[Kelmor-Hijack] tdac:hijack:waiting_attempt:0"_s,
            u"[Kelmor-Hijack] tdac:hijack:waiting_attempt:5"_s,
            u"[Kelmor-Hijack] tdac:hijack:waiting_attempt:10"_s,
            u"[Kelmor-Hijack] tdac:hijack:waiting_attempt:15"_s}));
    // Read before the history update below, which starts a search that does find the button.
    QVERIFY(m_pageConsole.filter(u"tdac:hijack:found_button"_s).isEmpty());

    // A history update of the single-page form installs again, and this pass finds it.
    mainWorld(u"history.pushState({}, '', location.pathname + location.search + '&step=2')"_s);
    QTRY_VERIFY_WITH_TIMEOUT(hooked("__kelmorTdacButtonHijacked"), 8000);
    // The enabled button shows that the takeover replaced it, not only that the flag was set.
    QVERIFY(!isolated(u"document.getElementById('retrieve').disabled"_s).toBool());
}

void TdacHooksTest::phoneCapture_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("control"); // pressed twice
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<int>("toasts");
    // Both presses show the toast, but the number is stored once. It already begins with a calling
    // code, so none is put in front, while 0891112222 in the next row becomes "+66 0891112222".
    QTest::newRow("Next with blanks, twice")
        << u"  +66 81 234 5678 "_s << u"#next"_s << QStringList {u"+66 81 234 5678"_s} << 2;
    // The number is kept with the calling code of the form's own field.
    QTest::newRow("form submit by a control without a trigger word")
        << u"0891112222"_s << u"#save-draft"_s << QStringList {u"+66 0891112222"_s} << 2;
    QTest::newRow("empty phone") << QString() << u"#next"_s << QStringList {} << 0;
    // The blanks are really typed here, while the row above leaves the field untouched.
    QTest::newRow("blanks only") << u"   "_s << u"#next"_s << QStringList {} << 0;
}

void TdacHooksTest::phoneCapture()
{
    QFETCH(QString, typed);
    QFETCH(QString, control);
    QFETCH(QStringList, stored);
    QFETCH(int, toasts);

    // A delay of 100 s keeps the retrieve button away for the whole test, so no takeover gets in
    // between.
    open(tdacPage(u"/arrival-card/retrieve.html?delay=100000"_s));
    QTRY_VERIFY_WITH_TIMEOUT(hooked("__kelmorTdacPhoneHookInstalled"), 8000);
    if (!typed.isEmpty())
        typeInto(u"input[name=phoneNo]"_s, typed);

    click(control);
    // After the first press one toast is due where two are expected in all, and none where none
    // is: qMin gives 1 for 2 and 0 for 0. Waiting here also keeps the two presses apart.
    QTRY_COMPARE_WITH_TIMEOUT(toastCount(kSavedPhone), qMin(toasts, 1), 5000);
    click(control);
    QTRY_COMPARE_WITH_TIMEOUT(toastCount(kSavedPhone), toasts, 5000);
    QTRY_COMPARE(phonesOf(m_profileId), stored);
    // A wait for 0 toasts is over at once, so this pause is what gives an unwanted toast the
    // chance to appear. It also catches a third one in the rows that expect two.
    QTest::qWait(300);
    QCOMPARE(toastCount(kSavedPhone), toasts);
    QCOMPARE(phonesOf(m_profileId), stored);
    // The page's own handlers ran as before.
    if (control == u"#next"_s)
        QCOMPARE(mainWorld(u"document.body.dataset.nextClicks"_s).toString(), u"2"_s);
}

void TdacHooksTest::startPageOfTdacSiteIsNotHooked()
{
    open(tdacPage(u"/"_s));
    // The button has been drawn from here on, so the pause that follows is time in which a
    // takeover could have happened.
    QTRY_VERIFY(mainWorld(u"document.body.dataset.retrieveShown === 'yes'"_s).toBool());
    QTest::qWait(2500);
    QVERIFY(isolated(u"!!window.kelmorBridge"_s).toBool()); // the bridge is there; only the hooks are not
    QVERIFY(!hooked("__kelmorTdacPhoneHookInstalled"));
    QVERIFY(!hooked("__kelmorTdacButtonHijacked"));
    QVERIFY(isolated(u"document.getElementById('retrieve').disabled"_s).toBool());

    // A number that the form page would accept, so only the address of the page can keep it from
    // being stored.
    typeInto(u"input[name=phoneNo]"_s, u"0812345678"_s);
    click(u"#next"_s);
    QTest::qWait(500);
    QCOMPARE(toastCount(kSavedPhone), 0);
    QCOMPARE(phonesOf(m_profileId), QStringList {});
}

void TdacHooksTest::pageScriptsCannotReachBridgeOrSpoofGlobals()
{
    // The page pre-sets both globals in its own world and probes for the bridge every 500 ms.
    open(tdacPage(u"/arrival-card/hostile.html"_s));
    // The flags turn true although the page has set globals of the same names, since those live in
    // its own world.
    QTRY_VERIFY_WITH_TIMEOUT(hooked("__kelmorTdacPhoneHookInstalled"), 8000);
    QTRY_VERIFY_WITH_TIMEOUT(hooked("__kelmorTdacButtonHijacked"), 8000);
    // Four probes at 500 ms apart cover about two seconds, so the page has looked more than once
    // before its answer is read.
    QTRY_VERIFY(mainWorld(u"Number(document.body.dataset.bridgeProbes) >= 4"_s).toBool());
    QCOMPARE(mainWorld(u"document.body.dataset.bridgeProbe"_s).toString(), u"none"_s);
    // Has to come before the click on the button below, which logs this very line.
    QVERIFY(!m_consoleLines.contains(kTriggerReceived));
    QCOMPARE(toastCount(kSavedPhone), 0);

    // Our side works on the same page.
    typeInto(u"input[name=phoneNo]"_s, u"0819998888"_s);
    click(u"#next"_s);
    // Stored as typed, without the "+66" that the numbers from retrieve.html get.
    QTRY_COMPARE(phonesOf(m_profileId), QStringList {u"0819998888"_s});
    QSignalSpy finished(&m_context->formAutofill(), &FormAutofill::finished);
    click(u"#retrieve"_s);
    QVERIFY(finished.wait(60000));
    QVERIFY(m_consoleLines.contains(kTriggerReceived));
}

void TdacHooksTest::pageOwnEventsTriggerNothing()
{
    open(tdacPage(u"/arrival-card/retrieve.html?delay=200"_s));
    QTRY_VERIFY_WITH_TIMEOUT(hooked("__kelmorTdacButtonHijacked"), 8000);
    // With both hooks in place, silence after the script below means that its events were ignored,
    // not that nobody listened.
    QVERIFY(hooked("__kelmorTdacPhoneHookInstalled"));
    QSignalSpy finished(&m_context->formAutofill(), &FormAutofill::finished);

    // Everything a page's own script can do to press the button or send the form.
    QVERIFY(mainWorld(u"(() => { document.querySelector('input[name=phoneNo]').value = '0899999999';"
                      u" const b = document.getElementById('retrieve'); b.click();"
                      u" b.dispatchEvent(new MouseEvent('click', {bubbles: true, cancelable: true}));"
                      u" document.getElementById('next').click();"
                      u" const f = document.getElementById('draft');"
                      u" for (let i = 0; i < 30; i++) f.requestSubmit();"
                      u" f.dispatchEvent(new Event('submit', {bubbles: true, cancelable: true}));"
                      u" return true; })()"_s)
                .toBool());
    // Leaves time for a reaction, as none of the events would report that it was ignored.
    QTest::qWait(1500);
    QVERIFY(!m_consoleLines.contains(kTriggerReceived));
    QCOMPARE(finished.count(), 0);
    QCOMPARE(toastCount(kSavedPhone), 0);
    QCOMPARE(phonesOf(m_profileId), QStringList {});

    // The capture was armed all along: the traveller's own press of the same control is taken.
    click(u"#save-draft"_s);
    // The number is the one the script put into the field: what counts is who pressed the control,
    // not how the value got there.
    QTRY_COMPARE(phonesOf(m_profileId), QStringList {u"+66 0899999999"_s}); // with the form's calling code
}

void TdacHooksTest::lookAlikeHostGetsNoHooks()
{
    // The TDAC page as a look-alike host serves it, naming the real site in its query.
    TestServer::instance().route(u"/arrival-card/lookalike.html"_s, [](const TestServer::Request &) {
        // Serves the very file of the real site, so the host is the only thing that differs. The
        // route holds for every host, but no other test asks for this path.
        QFile page(TestServer::fixturesDir() + u"/pages/tdac.immigration.go.th/arrival-card/retrieve.html"_s);
        TestServer::Response response;
        if (page.open(QIODevice::ReadOnly))
            response.body = page.readAll();
        return response;
    });
    open(QUrl(
        u"https://tdac.evil-example.com/arrival-card/lookalike.html?delay=200&ref=tdac.immigration.go.th"_s));
    // Shows that the page was served and its script ran, so the missing hooks below are not due to
    // an empty page.
    QTRY_VERIFY(mainWorld(u"document.body.dataset.retrieveShown === 'yes'"_s).toBool());
    QTest::qWait(2500); // a takeover would have found the button by now
    QVERIFY(isolated(u"!!window.kelmorBridge"_s).toBool()); // the bridge is there; only the hooks are not
    QVERIFY(!hooked("__kelmorTdacPhoneHookInstalled"));
    QVERIFY(!hooked("__kelmorTdacButtonHijacked"));
    // Valid number and same control as in the capture tests; only the host is different.
    typeInto(u"input[name=phoneNo]"_s, u"0812345678"_s);
    click(u"#next"_s);
    QTest::qWait(500);
    QCOMPARE(toastCount(kSavedPhone), 0);
}

void TdacHooksTest::capturedPhoneIsTypedByLaterFill()
{
    open(tdacPage(u"/arrival-card/retrieve.html?delay=500"_s));
    QTRY_VERIFY_WITH_TIMEOUT(hooked("__kelmorTdacPhoneHookInstalled"), 8000);
    // The leading blank is trimmed before the calling code goes in front: " 0812223333" is stored
    // as "+66 0812223333".
    typeInto(u"input[name=phoneNo]"_s, u" 0812223333"_s);
    click(u"#next"_s);
    // Kept with the page's calling code; a later fill splits the code off again.
    QTRY_COMPARE(phonesOf(m_profileId), QStringList {u"+66 0812223333"_s});

    // A new visit of the form: its phone field is empty again, and the page's own button fills it.
    open(tdacPage(u"/arrival-card/retrieve.html?delay=500&visit=2"_s));
    QTRY_VERIFY_WITH_TIMEOUT(hooked("__kelmorTdacButtonHijacked"), 8000);
    // Proves that the field starts empty, so the number found at the end was put there by the run.
    QCOMPARE(isolated(u"document.querySelector('input[name=phoneNo]').value"_s).toString(), QString());
    QSignalSpy finished(&m_context->formAutofill(), &FormAutofill::finished);
    click(u"#retrieve"_s);
    QVERIFY(finished.wait(60000));
    // "+66 0812223333" from the profile arrives as "0812223333", because the form has a field of
    // its own for the calling code.
    QCOMPARE(isolated(u"document.querySelector('input[name=phoneNo]').value"_s).toString(), u"0812223333"_s);
}

// Expands to main(). The server starts before the test object exists, because the engine's flags
// contain its port and have to be set before the first web view is made.
KELMOR_TEST_MAIN(TdacHooksTest)
#include "tdac_hooks_test.moc"
