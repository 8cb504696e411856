/*
 * Drives the browser screen inside a running app window and checks what the page, the address bar,
 * the launcher and the toasts show in answer. Most tests build a BrowserHarness, some with a
 * callback that fills the preferences store first, then wait for the web view or navigate, act on
 * a widget, and look at the result. Loads, writes and toasts come in later, so results are mostly
 * polled for; a fixed wait stands where something must not happen. A few tests need no window of
 * the app: they check the address parser, a lone navigation bar, or the palette.
 */
#include "app/kelmor_app.h"
#include "app/kelmor_style.h"
#include "browser_harness.h"
#include "features/autofill/form_autofill.h"
#include "features/browser/country_bookmarks.h"
#include "features/browser/launcher_bar.h"
#include "features/browser/navigation_bar.h"
#include "features/profiles/profile_repository.h"
#include "platform/debug_console.h"
#include "test_main.h"
#include "travellers.h"

#include "platform/blocking_wait.h"
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Finds a picker by its object name, so the names set in the screen are part of what these tests
// rely on. A name that no combo box carries gives null, and callers use the result unchecked.
QComboBox *picker(BrowserHarness &h, const char *name)
{
    return h.screen().findChild<QComboBox *>(QLatin1String(name));
}

QToolButton *button(BrowserHarness &h, const char *name)
{
    return h.screen().findChild<QToolButton *>(QLatin1String(name));
}

// The star is read from the button's "filled" property, not from its icon. A property that does
// not exist also reads as false, so the tests that expect true are the ones that prove it is
// there.
bool starFilled(BrowserHarness &h)
{
    return button(h, "homeButton")->property("filled").toBool();
}

// Compared as plain strings with what the launcher reports or stores, so they must match its
// entries to the character: kEsta ends without a slash, the others with one.
const QString kTdac = QStringLiteral("https://tdac.immigration.go.th/");
const QString kEsta = QStringLiteral("https://esta.cbp.dhs.gov/esta");
const QString kIca = QStringLiteral("https://www.ica.gov.sg/");
const QString kSgArrival = QStringLiteral("https://eservices.ica.gov.sg/sgarrivalcard/");

} // namespace

// QTest runs the private slots in the order they are declared. A slot ending in _data fills the
// table for the slot of the same name, which then runs once for each row.
class BrowserScreenTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void firstStartWithEmptyStore()
    {
        BrowserHarness h;
        WebView *view = h.waitForWebView();
        QVERIFY(view);
        QCOMPARE(picker(h, "countryPicker")->currentText(), QStringLiteral("🇹🇭 Thailand"));
        QCOMPARE(picker(h, "sitePicker")->currentText(), QStringLiteral("TDAC (Arrival Card)"));
        // Thailand and its arrival card are only what is shown when nothing is stored. They do not
        // count as a chosen homepage, so the star stays empty.
        QVERIFY(!starFilled(h));
        QCOMPARE(h.screen().navigationBar().addressText(), kTdac);
        QTRY_COMPARE(view->requestedUrl(), QUrl(kTdac)); // once the active profile's cookies are in
        QVERIFY(h.waitForToast(QStringLiteral("Ready")));
        // No profiles: no picker, "Autofill" disabled, "Create profile" always there.
        QVERIFY(picker(h, "profilePicker")->isHidden());
        // Looked up as a plain QWidget, so the check holds whatever class of button this is.
        QVERIFY(!h.screen().findChild<QWidget *>(QStringLiteral("autofillButton"))->isEnabled());
        QVERIFY(button(h, "createProfileButton")->isEnabled());
        // History buttons start disabled.
        QVERIFY(!button(h, "backButton")->isEnabled());
        QVERIFY(!button(h, "forwardButton")->isEnabled());
    }

    void storedHomepage_data()
    {
        QTest::addColumn<QString>("storedCountry");
        QTest::addColumn<QString>("storedSite");
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("site");
        QTest::addColumn<bool>("star");
        QTest::newRow("valid pair") << "United States" << kEsta << "United States" << kEsta << true;
        // The known country is kept and only the site is replaced, by the same one a pick of
        // Singapore gives. Since the shown pair is no longer the stored pair, the star is empty.
        QTest::newRow("unknown site of a known country") << "Singapore"
                                                         << "https://example.org/"
                                                         << "Singapore" << kIca << false;
        // The site is a real entry, but of another country. An unknown country makes the stored
        // site useless too, so both fall back to what a first start shows.
        QTest::newRow("unknown country") << "Atlantis" << kEsta << "Thailand" << kTdac << false;
    }

    void storedHomepage()
    {
        QFETCH(QString, storedCountry);
        QFETCH(QString, storedSite);
        QFETCH(QString, country);
        QFETCH(QString, site);
        QFETCH(bool, star);
        // The callback fills the store for the launcher to find at start. waitForTask blocks until
        // a write is done, so both keys are there before the harness goes on.
        BrowserHarness h([&](PreferencesStore &store) {
            waitForTask(store.setString(QStringLiteral("launcher.default.country"), storedCountry));
            waitForTask(store.setString(QStringLiteral("launcher.default.site"), storedSite));
        });
        WebView *view = h.waitForWebView();
        QVERIFY(view);
        QCOMPARE(h.screen().launcherBar().selectedCountry(), country);
        QCOMPARE(h.screen().launcherBar().selectedSiteUrl(), site);
        QCOMPARE(starFilled(h), star);
        QTRY_COMPARE(view->requestedUrl(), QUrl(site));
        // homeCountry() gives back what was stored, even if it cannot be shown: in the "Atlantis"
        // row the launcher selects Thailand while this still says Atlantis.
        QCOMPARE(h.screen().launcherBar().homeCountry(), storedCountry);
        QVERIFY(h.waitForToast(QStringLiteral("Ready")));
    }

    // A country pick only changes which sites are on offer and which is selected; the page and its
    // address stay until a site is picked. The test does the two steps one after the other and
    // looks at the page after each.
    void countryChangeLoadsNothingSiteChangeLoadsAtOnce()
    {
        BrowserHarness h;
        // Starts from a page that is in no country's list, so an address bar that wrongly followed
        // the country pick would show.
        QVERIFY(h.navigate(QStringLiteral("http://kelmor.test/index.html")));
        // Forgets the requests made so far, so the loop below judges only what arrives from here
        // on.
        TestServer::instance().clearRequests();
        h.screen().launcherBar().onCountryPicked(QStringLiteral("Singapore"));
        QCOMPARE(h.screen().launcherBar().selectedSiteUrl(), kIca);
        QCOMPARE(picker(h, "sitePicker")->currentText(), QStringLiteral("ICA e-Services"));
        QCOMPARE(h.screen().navigationBar().addressText(), QStringLiteral("http://kelmor.test/index.html"));
        // There is no event to wait for when nothing should load, so a stray request gets half a
        // second to reach the server.
        QTest::qWait(500);
        // No request at all passes. Late requests of the test page itself are allowed too; only
        // another host fails, and its address is printed.
        for (const TestServer::Request &request : TestServer::instance().requests())
            QVERIFY2(request.host.endsWith(QLatin1String("kelmor.test")), qPrintable(request.url.toString()));

        // The same page as kSgArrival but over http, so the launcher is handed an address that
        // differs from that constant and has to load it as given.
        const QString site = QStringLiteral("http://eservices.ica.gov.sg/sgarrivalcard/");
        h.screen().launcherBar().onSitePicked(site);
        QVERIFY(QTest::qWaitFor([&] { return h.screen().webView()->url() == QUrl(site); }));
        QCOMPARE(h.screen().navigationBar().addressText(), site);
    }

    // A site chosen in the launcher does not throw away a form the traveller has begun to fill
    // without asking; Stay keeps the page and shows its site again in the launcher.
    void launcherAsksBeforeLeavingAFilledForm()
    {
        BrowserHarness h;
        const QString form = QStringLiteral("http://imigresen-online.imi.gov.my/mdac/register.html");
        QVERIFY(h.navigate(form));
        // Taken before the pick, since the refused pick must bring the picker back to exactly this
        // text.
        const QString shownSite = picker(h, "sitePicker")->currentText();
        // Setting value from a script fires no input event, so the question has to come up without
        // any sign of typing other than the field's content.
        h.evaluate(
            QStringLiteral("document.querySelector('input[type=text], input:not([type])').value = 'TYPED'"));
        h.screen().launcherBar().onSitePicked(kIca);
        QMessageBox *box = nullptr;
        // The search is repeated on each try and assigns box as it goes, because the dialog may
        // appear only some time after the pick.
        QTRY_VERIFY((box = h.screen().findChild<QMessageBox *>(QStringLiteral("leaveFormDialog")))
            && box->isVisible());
        QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("stayButton")), Qt::LeftButton);
        QTRY_COMPARE(picker(h, "sitePicker")->currentText(), shownSite);
        // Time for a load that Stay should have stopped; only then do the unchanged address and
        // the typed text mean something.
        QTest::qWait(300);
        QCOMPARE(h.screen().webView()->url(), QUrl(form));
        QCOMPARE(
            h.evaluate(QStringLiteral("document.querySelector('input[type=text], input:not([type])').value")),
            QJsonValue(QStringLiteral("TYPED")));

        // The same pick again, to take the other answer. The dialog is looked up anew, as the
        // pointer from the first round may no longer be valid.
        h.screen().launcherBar().onSitePicked(kIca);
        QTRY_VERIFY((box = h.screen().findChild<QMessageBox *>(QStringLiteral("leaveFormDialog")))
            && box->isVisible());
        QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("leaveButton")), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return h.screen().webView()->url() == QUrl(kIca); }));
        // Nothing typed: nothing asked.
        h.screen().launcherBar().onSitePicked(kSgArrival);
        QVERIFY(QTest::qWaitFor([&] { return h.screen().webView()->url() == QUrl(kSgArrival); }));
        // Asks that no such dialog exists, not just that none is visible, so the two answered ones
        // must have been deleted by now.
        QVERIFY(!h.screen().findChild<QMessageBox *>(QStringLiteral("leaveFormDialog")));
    }

    void starStoresBothKeysAndSurvivesRestart()
    {
        BrowserHarness h;
        QVERIFY(h.waitForWebView());
        // Country first, then site: the site picked next is one of Singapore's, and both parts of
        // the pair are what the star stores.
        h.screen().launcherBar().onCountryPicked(QStringLiteral("Singapore"));
        h.screen().launcherBar().onSitePicked(kSgArrival);
        QVERIFY(!starFilled(h));
        button(h, "homeButton")->click();
        // Filling the star may take a moment after the click, so it is polled for.
        QTRY_VERIFY(starFilled(h));
        QVERIFY(starFilled(h));
        QVERIFY(h.waitForToast(QStringLiteral("Set SG Arrival Card as homepage")));
        // A second store opened on the same folder plays the part of the restart: it has to find
        // both keys without help from the running window's store.
        auto reopened = waitForTask(PreferencesStore::open(h.dataDir()));
        QCOMPARE(
            reopened->getString(QStringLiteral("launcher.default.country")), QStringLiteral("Singapore"));
        QCOMPARE(reopened->getString(QStringLiteral("launcher.default.site")), kSgArrival);
    }

    // Pins the number of toolbar updates per navigation at two. Other tests count on it, such as
    // the one that keeps a picker open during a load, so a change here has to be carried there.
    void oneNavigationRunsThePageSequenceTwice()
    {
        BrowserHarness h;
        QVERIFY(h.waitForWebView());
        const QUrl target(QStringLiteral("http://kelmor.test/index.html?twice"));
        int runs = 0;
        // The start page may still be sending updates of its own, so only those for the target
        // address are counted. The query in that address keeps it apart from other uses of
        // index.html.
        connect(&h.screen(), &BrowserScreen::toolbarUpdated, this, [&](const QUrl &uri) {
            if (uri == target)
                ++runs;
        });
        QVERIFY(h.navigate(target.toString()));
        QVERIFY(QTest::qWaitFor([&] { return runs >= 2; }, 5000));
        // Two runs have been seen; the extra wait gives a third one time to spoil the exact count.
        QTest::qWait(300);
        QCOMPARE(runs, 2);
        QCOMPARE(h.screen().navigationBar().addressText(), target.toString());
        QCOMPARE(h.screen().currentUrl(), target);
    }

    void backAndForwardFollowTheHistory()
    {
        BrowserHarness h;
        QVERIFY(h.navigate(QStringLiteral("http://kelmor.test/index.html")));
        QVERIFY(h.navigate(QStringLiteral("http://kelmor.test/second.html")));
        QVERIFY(QTest::qWaitFor([&] { return button(h, "backButton")->isEnabled(); }));
        QVERIFY(!button(h, "forwardButton")->isEnabled());
        button(h, "backButton")->click();
        // Address and button state are awaited together, since one may be updated before the other
        // and a check in between would fail for no reason.
        QVERIFY(QTest::qWaitFor([&] {
            return h.screen().navigationBar().addressText() == QStringLiteral("http://kelmor.test/index.html")
                && button(h, "forwardButton")->isEnabled();
        }));
        button(h, "forwardButton")->click();
        QVERIFY(QTest::qWaitFor([&] {
            return h.screen().navigationBar().addressText()
                == QStringLiteral("http://kelmor.test/second.html")
                && !button(h, "forwardButton")->isEnabled();
        }));
    }

    // An HTTP error goes to the debug console in both modes, while the toast needs the debug
    // switch. The first half proves the missing toast, the second turns the switch on and expects
    // it.
    void httpErrorIsLoggedAndToastedOnlyInDebugMode()
    {
        BrowserHarness h;
        QVERIFY(h.waitForWebView());
        QStringList console;
        // The observer belongs to DebugConsole, not to the harness, and writes into a local list.
        // That is why the last line of the test takes it off again.
        DebugConsole::setObserver([&](const QString &line) { console << line; });
        QVERIFY(h.navigate(QStringLiteral("http://kelmor.test/__status/404")));
        QVERIFY(QTest::qWaitFor([&] { return console.contains(QStringLiteral("Kelmor HTTP Error: 404")); }));
        // The log line has arrived, so the error was handled; a toast would get this long to
        // follow it.
        QTest::qWait(200);
        QVERIFY(!h.toasts().contains(QStringLiteral("HTTP error: 404")));

        h.screen().findChild<QAbstractButton *>(QStringLiteral("debugSwitch"))->click();
        // The switch on the screen must reach the autofill service, which holds the debug setting,
        // and not only change its own look.
        QVERIFY(h.context().formAutofill().debugEnabled());
        // The added query makes this a different address from the first one, so it is a new
        // navigation and not a repeat of the page already open.
        QVERIFY(h.navigate(QStringLiteral("http://kelmor.test/__status/404?again")));
        QVERIFY(h.waitForToast(QStringLiteral("HTTP error: 404")));
        DebugConsole::setObserver(nullptr);
    }

    void historyPushStateRunsThePageSequence()
    {
        BrowserHarness h;
        QVERIFY(h.navigate(QStringLiteral("http://kelmor.test/spa.html")));
        QSignalSpy updated(&h.screen(), &BrowserScreen::toolbarUpdated);
        // goToStep is the page's own function, so it has to be called in the main world; scripts
        // in an isolated world share the document but not the page's variables.
        waitForTask(h.screen().webView()->evaluateInMainWorld(QStringLiteral("goToStep(2)")));
        QVERIFY(QTest::qWaitFor([&] {
            return h.screen().navigationBar().addressText() == QStringLiteral("http://kelmor.test/spa/step2");
        }));
        QVERIFY(!updated.isEmpty());
        // pushState adds a history entry without loading a document, and the back button must
        // notice that as well.
        QVERIFY(button(h, "backButton")->isEnabled());
    }

    // Page scripts must not be able to reach the bridge, while the app's own scripts need it. The
    // test asks from both sides: what the page saw, what its world holds now, and what the
    // isolated world holds.
    void bridgeExistsOnlyInTheIsolatedWorld()
    {
        BrowserHarness h;
        QVERIFY(h.navigate(QStringLiteral("http://kelmor.test/spa.html")));
        WebView *view = h.screen().webView();
        // The page notes what it saw in data attributes on its body. The document is shared
        // between worlds, so evaluate() can read them there; data attributes hold text, hence
        // "false" as a string.
        QCOMPARE(h.evaluate(QStringLiteral("document.body.dataset.bridgeSeenByPage")).toString(), "false");
        QCOMPARE(h.evaluate(QStringLiteral("document.body.dataset.transportSeenByPage")).toString(), "false");
        QCOMPARE(
            waitForTask(view->evaluateInMainWorld(QStringLiteral("typeof window.kelmorBridge"))).toString(),
            "undefined");
        QCOMPARE(h.evaluate(QStringLiteral("typeof window.kelmorBridge.callHandler")).toString(), "function");
    }

    void asyncFunctionBodiesAlwaysComplete()
    {
        BrowserHarness h;
        QVERIFY(h.navigate(QStringLiteral("http://kelmor.test/index.html")));
        WebView *view = h.screen().webView();

        // The text is run as the body of an async function, so it may use await and return
        // directly. The result arrives as JSON: here an array with one object, whose key is "a".
        AsyncCallResult ok = waitForTask(view->callAsyncJavaScript(
            QStringLiteral("await new Promise(r => setTimeout(r, 20)); return [{key: 'a', ok: true}];")));
        QVERIFY(ok.value);
        QCOMPARE(ok.value->toArray().first().toObject().value(QStringLiteral("key")).toString(), "a");

        AsyncCallResult rejected
            = waitForTask(view->callAsyncJavaScript(QStringLiteral("throw new Error('boom');")));
        QVERIFY(!rejected.value);
        // Only the message of the thrown Error is passed on, without the "Error:" prefix.
        QCOMPARE(rejected.error, QStringLiteral("boom"));

        // The document goes away while the body still waits: the call ends with no value.
        AsyncCallResult gone = waitForTask(view->callAsyncJavaScript(
            QStringLiteral("setTimeout(() => { location.href = '/second.html'; }, 50);"
                           " await new Promise(() => {}); return 1;")));
        // Neither value nor error is how a caller tells a vanished document from a script that
        // threw. The promise in the body is never settled, so only the page change can end this
        // call.
        QVERIFY(!gone.value);
        QVERIFY(!gone.error);
    }

    void bridgePayloadOfTheWrongShapeIsIgnored()
    {
        BrowserHarness h;
        QVERIFY(h.navigate(QStringLiteral("http://kelmor.test/index.html")));
        WebView *view = h.screen().webView();
        // Three bad calls in turn: a number as payload, no payload, and a name no handler has.
        // Each await has to finish, or the body would never get to its return.
        AsyncCallResult answer = waitForTask(view->callAsyncJavaScript(
            QStringLiteral("const a = await window.kelmorBridge.callHandler('kelmorCredentialsSubmit', 5);"
                           "const b = await window.kelmorBridge.callHandler('kelmorTdacPhoneSubmit');"
                           "const c = await window.kelmorBridge.callHandler('noSuchHandler', {x: 1});"
                           "return [a, b, c];")));
        QVERIFY(answer.value);
        // A default QJsonValue is null, so the three calls are expected to be answered with null
        // and not with an error.
        QCOMPARE(answer.value->toArray(), QJsonArray({QJsonValue(), QJsonValue(), QJsonValue()}));
    }

    void addressBarTakesWhatAPersonMeans_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("url"); // empty: "Not a web address"
        QTest::newRow("full address") << "https://example.org/a?b=c"
                                      << "https://example.org/a?b=c";
        QTest::newRow("blanks around it") << "  http://example.org/  "
                                          << "http://example.org/";
        // A host with a dot gets https in front. No slash is added at the end, unlike what a
        // browser would show after loading.
        QTest::newRow("bare host name") << "example.org"
                                        << "https://example.org";
        QTest::newRow("host and path") << "example.org/visa form"
                                       << "https://example.org/visa%20form";
        QTest::newRow("space in a full address") << "https://example.org/a b"
                                                 << "https://example.org/a%20b";
        // The pipe becomes %7C. The percent sign is not followed by two hex digits, so it is taken
        // literally and becomes %25: a|b%zz turns into a%7Cb%25zz.
        QTest::newRow("pipe and stray percent") << "https://example.org/a|b%zz"
                                                << "https://example.org/a%7Cb%25zz";
        // Without a dot a single word is not taken for a host, so nothing is guessed from it.
        QTest::newRow("bare word") << "example"
                                   << "";
        QTest::newRow("words") << "visa for thailand"
                               << "";
        // A well-formed address is not enough: the file and javascript schemes are refused in this
        // row and the next.
        QTest::newRow("file") << "file:///etc/passwd"
                              << "";
        QTest::newRow("script") << "javascript:alert(1)"
                                << "";
        // The bracket of the IPv6 host is never closed, so the address cannot be parsed although
        // its scheme is accepted.
        QTest::newRow("broken address") << "http://[::1"
                                        << "";
    }

    void addressBarTakesWhatAPersonMeans()
    {
        QFETCH(QString, typed);
        QFETCH(QString, url);
        // A refused text gives no value, which value_or turns into an empty QUrl, so one
        // comparison serves accepted and refused rows alike.
        QCOMPARE(BrowserScreen::webAddressOf(typed).value_or(QUrl()), QUrl(url));
    }

    void theFirstAddressShowsItsClearButtonAtOnce()
    {
        // A fade of the clear button repaints the whole window once a frame while the first page
        // is on its way; the button comes with the address instead, and still clears it.
        NavigationBar bar;
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        bar.setUrl(QUrl(QStringLiteral("https://tdac.immigration.go.th/")));
        // Carries out pending deleteLater() calls, so that a button already given up is not
        // counted below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto *field = bar.findChild<QLineEdit *>(QStringLiteral("addressField"));
        const QList<QToolButton *> clear = field->findChildren<QToolButton *>();
        QCOMPARE(clear.size(), 1);
        // The test runs no event loop after setUrl, so a fade would have had no time to get here:
        // full opacity must have been set outright.
        QCOMPARE(clear.first()->property("opacity").toReal(), 1.0);
        QTest::mouseClick(clear.first(), Qt::LeftButton);
        QCOMPARE(bar.addressText(), QString());
    }

    void notAWebAddressIsSaidAndOpensNothing()
    {
        BrowserHarness h;
        QVERIFY(h.navigate(QStringLiteral("http://kelmor.test/index.html")));
        auto *field = h.screen().findChild<QLineEdit *>(QStringLiteral("addressField"));
        field->setText(QStringLiteral("visa for thailand"));
        // Emitted directly instead of pressing the key, so the field does not need the keyboard
        // focus.
        Q_EMIT field->returnPressed();
        QVERIFY(h.waitForToast(QStringLiteral("Not a web address")));
        QCOMPARE(h.screen().webView()->url(), QUrl(QStringLiteral("http://kelmor.test/index.html")));
        // The counterpart: an address with a space in its query is accepted and opened with the
        // space written as %20.
        QVERIFY(h.navigate(QStringLiteral("http://kelmor.test/second.html?a b")));
        QCOMPARE(h.screen().webView()->url(), QUrl(QStringLiteral("http://kelmor.test/second.html?a%20b")));
    }

    void altLeftGoesBackOnceAndClosesPushedScreens()
    {
        BrowserHarness h;
        QVERIFY(h.navigate(QStringLiteral("http://kelmor.test/index.html")));
        QVERIFY(h.navigate(QStringLiteral("http://kelmor.test/second.html")));
        QTRY_VERIFY(button(h, "backButton")->isEnabled());
        // Window shortcuts work only in the active window, so it is made active before the key is
        // sent.
        h.app().activateWindow();
        QTest::keyClick(&h.app(), Qt::Key_Left, Qt::AltModifier);
        QTRY_COMPARE(h.screen().webView()->url(), QUrl(QStringLiteral("http://kelmor.test/index.html")));
        // Over a pushed screen the same key closes it, and the page stays where it was.
        button(h, "logoButton")->click();
        // The depth counts the browser screen too: 1 is the browser alone, 2 is one screen on top
        // of it.
        QCOMPARE(h.router().depth(), 2);
        QTest::keyClick(&h.app(), Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(h.router().depth(), 1);
        // The key must not also step back in the page underneath; such a load would need time to
        // show.
        QTest::qWait(300);
        QCOMPARE(h.screen().webView()->url(), QUrl(QStringLiteral("http://kelmor.test/index.html")));
    }

    void anOpenPickerIsNotRefilledByAPageLoad()
    {
        // One stored profile gives the profile picker a row to lose. Without it the second spy
        // could not notice a refill.
        BrowserHarness h([](PreferencesStore &store) {
            waitForTask(store.setStringList(SharedPrefsProfileRepository::storageKey,
                {QString::fromUtf8(capturedProfile(QStringLiteral("A1")).toCompactJson())}));
        });
        QVERIFY(h.navigate(QStringLiteral("http://kelmor.test/index.html")));
        QComboBox *sites = picker(h, "sitePicker");
        QComboBox *profiles = picker(h, "profilePicker");
        // Refilling a picker means clearing its rows first, which makes the model emit
        // rowsRemoved. A count of zero therefore shows that it was left alone.
        QSignalSpy sitesRemoved(sites->model(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy profilesRemoved(profiles->model(), &QAbstractItemModel::rowsRemoved);
        sites->showPopup();
        QVERIFY(sites->view()->isVisible());
        int updates = 0;
        connect(&h.screen(), &BrowserScreen::toolbarUpdated, this, [&] { ++updates; });
        QVERIFY(h.navigate(QStringLiteral("http://kelmor.test/second.html")));
        // A page load updates the toolbar twice; waiting for both covers a refill that happens
        // only in the second run.
        QTRY_COMPARE(updates, 2);
        QVERIFY(sites->view()->isVisible());
        QCOMPARE(sitesRemoved.count(), 0);
        QCOMPARE(profilesRemoved.count(), 0);
        sites->hidePopup();
    }

    // Light desktops get the light palette, dark ones the dark: text reads on every ground, and
    // the clear button of a field is drawn in a colour its field does not have.
    void themeFollowsTheDesktop_data()
    {
        QTest::addColumn<QColor>("desktopWindow");
        QTest::addColumn<bool>("dark");
        QTest::newRow("light desktop") << QColor(0xef, 0xef, 0xef) << false;
        QTest::newRow("dark desktop") << QColor(0x2a, 0x2a, 0x2a) << true;
    }

    void themeFollowsTheDesktop()
    {
        QFETCH(QColor, desktopWindow);
        QFETCH(bool, dark);
        QPalette desktop;
        desktop.setColor(QPalette::Window, desktopWindow);
        const QPalette theme = KelmorApp::themePalette(desktop);
        // Lightness runs from 0 to 255. The desktop greys have 239 and 42, and the theme's window
        // colour must land on the same side of the middle.
        QCOMPARE(theme.color(QPalette::Window).lightness() < 128, dark);
        for (const auto &[ground, ink] :
            {std::pair {QPalette::Window, QPalette::WindowText}, std::pair {QPalette::Base, QPalette::Text},
                std::pair {QPalette::Button, QPalette::ButtonText},
                std::pair {QPalette::Highlight, QPalette::HighlightedText}}) {
            // Example: on a ground of lightness 239 the text may be 128 at most, as 239 - 128 =
            // 111 is just above the limit.
            const int contrast = std::abs(theme.color(ground).lightness() - theme.color(ink).lightness());
            QVERIFY2(contrast > 110, qPrintable(QString::number(contrast)));
        }
        QLineEdit field;
        field.setPalette(theme);
        KelmorStyle style;
        const QImage clear = style.standardIcon(QStyle::SP_LineEditClearButton, nullptr, &field)
                                 .pixmap(QSize(24, 24))
                                 .toImage();
        // The sampled pixel is on the middle row but a quarter of the way in from the left, so the
        // drawn shape has to reach that spot.
        const QColor centre = clear.pixelColor(6, 12);
        QVERIFY2(std::abs(centre.lightness() - theme.color(QPalette::Base).lightness()) > 60,
            qPrintable(centre.name() + u" on "_s + theme.color(QPalette::Base).name()));
    }

    void everyControlHasAPlainAccessibleName()
    {
        BrowserHarness h;
        QVERIFY(h.waitForWebView());
        QList<QWidget *> controls;
        // Parts inside a combo box or a line edit, such as the clear button, are left out, as the
        // outer control is the one checked. isVisibleTo skips what is hidden within the screen.
        for (QWidget *w : h.screen().findChildren<QWidget *>()) {
            if ((qobject_cast<QAbstractButton *>(w) || qobject_cast<QComboBox *>(w)
                    || qobject_cast<QLineEdit *>(w))
                && !qobject_cast<QComboBox *>(w->parentWidget())
                && !qobject_cast<QLineEdit *>(w->parentWidget()) && w->isVisibleTo(&h.screen()))
                controls << w;
        }
        // Guards the loop below: with few or no controls found it would pass without having
        // checked much.
        QVERIFY(controls.size() >= 10);
        // Code points from 0x2190 up to 0x2FFF hold arrows and symbols, and emoji start at about
        // 0x1F000; both are refused. A flag letter such as U+1F1F9 fails, while 国 (U+56FD) passes.
        // toUcs4 joins surrogate pairs, so an emoji is seen as one number.
        for (QWidget *control : std::as_const(controls)) {
            const QString name = control->accessibleName();
            QVERIFY2(!name.trimmed().isEmpty(), qPrintable(control->objectName()));
            // Read out as words: no pictographs (emoji and the like) in the name.
            for (const char32_t c : name.toUcs4())
                QVERIFY2(c < 0x2190 || (c >= 0x3000 && c < 0x1F000),
                    qPrintable(control->objectName() + u": "_s + name));
        }
    }

    void ctrlShiftLStartsAutofill()
    {
        // Stores a profile first, so there is a traveller to fill in when the shortcut is pressed.
        BrowserHarness h([](PreferencesStore &store) {
            waitForTask(store.setStringList(SharedPrefsProfileRepository::storageKey,
                {QString::fromUtf8(capturedProfile(QStringLiteral("A1")).toCompactJson())}));
        });
        QVERIFY(h.navigate(QStringLiteral("http://kelmor.test/index.html")));
        h.app().activateWindow();
        QTest::keyClick(&h.app(), Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(h.waitForToast(QStringLiteral("Autofilling kelmor.test...")));
    }

    void logoButtonOpensSettingsAndBackReturns()
    {
        BrowserHarness h;
        QVERIFY(h.navigate(QStringLiteral("http://kelmor.test/second.html")));
        button(h, "logoButton")->click();
        QCOMPARE(h.router().depth(), 2);
        h.router().pop();
        QCOMPARE(h.router().depth(), 1);
        // Compares pointers: the browser screen must be the same object as before, not a new one,
        // and so still has its page open.
        QCOMPARE(h.router().top(), &h.screen());
        QCOMPARE(h.screen().webView()->url(), QUrl(QStringLiteral("http://kelmor.test/second.html")));
    }
};

KELMOR_TEST_MAIN(BrowserScreenTest)
#include "browser_screen_test.moc"
