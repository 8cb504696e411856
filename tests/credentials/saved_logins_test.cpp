// Saved logins end to end: fixture login pages in the real web engine, the browser screen's submit
// hook, save prompt and login autofill, and the real OS secret store (a throwaway gnome-keyring).

#include "page_input.h"
#include "platform/blocking_wait.h"
#include "platform/data_paths.h"
#include "test_main.h"

#include "app/app_context.h"
#include "app/router.h"
#include "features/browser/browser_screen.h"
#include "features/logins/credential_store.h"
#include "features/logins/saved_logins.h"
#include "features/profiles/profiles_controller.h"
#include "platform/debug_console.h"
#include "platform/preferences_store.h"
#include "platform/secret_store.h"
#include "platform/toaster.h"
#include "platform/web_view.h"
#include "travellers.h"

#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QWebEngineView>

#include <memory>

using namespace Qt::StringLiterals;

namespace {
const QUrl kLoginPage(u"http://login.example.com/login/"_s);
// Entries are looked up by profile and host alone. Scheme and port are not part of this key, which
// is why a login saved on port 8080 is found under the same host.
const QString kHost = u"login.example.com"_s;
// toastCount compares whole strings, so this text and kSaved must match the toasts exactly. The
// tests that expect zero fills depend on that too.
const QString kAutofilled = u"Autofilled saved credentials for login.example.com"_s;
const QString kSaved = u"Saved credentials for login.example.com in current profile"_s;
// Long enough for a submitted login to reach the host and a prompt to open; the rows that expect a
// prompt show that it does open within this time.
constexpr int kQuietMs = 1500;

// Turns text into a quoted JavaScript string literal, quotes included. QJsonDocument takes only an
// array or object at the top, so the text goes in as a one-element array and the brackets are cut
// off: a"b becomes ["a\"b"] and then "a\"b".
QString jsString(const QString &text)
{
    // Compact output puts no white space inside the brackets, so dropping exactly one character at
    // each end leaves just the literal.
    const QString array = QString::fromUtf8(QJsonDocument(QJsonArray {text}).toJson(QJsonDocument::Compact));
    return array.mid(1, array.size() - 2);
}
} // namespace

// Drives one shared browser window through all tests, while init gives each test or data row its
// own profile and empty records. Toasts collected in m_toasts tell the tests when a save or fill
// has happened. Results are then checked from outside the feature: in the page's fields, in the
// raw preferences entry and in the secret store. A test that uses a password puts it in
// m_passwordsUsed, directly or through save or submitLogin, so that cleanup can look for it in the
// console output.
class SavedLoginsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void submittedLoginIsOfferedThenSavedInTheKeyring();
    void savedLoginIsFilledOnRevisit();
    void resubmitting_data();
    void resubmitting();
    void incompleteLoginIsNotSent_data();
    void incompleteLoginIsNotSent();
    void withoutActiveProfileNothingIsOfferedOrFilled();
    void loginOfAnotherProfileIsNotFilled();
    void formWithoutUserNameFieldIsNotFilled();
    void loginGoesOnlyIntoFieldsAPersonSees();
    void loginIsFilledOnlyWhereItWasSaved();
    void repeatedSubmitsShareOnePrompt();
    void entryWithPasswordInItsJsonIsFilledAndMoved();
    void awkwardCharactersRoundTripExactly();

private:
    // Valid only after the route factory in initTestCase has set m_screen.
    BrowserScreen &browser() { return *m_screen; }
    WebView &view() { return *browser().webView(); }

    void open(const QUrl &url);
    void waitForHook();
    // Runs apart from the page's own script variables but on the same DOM. The hook's installed
    // flag is read here, while the page's pageState needs mainWorld.
    QJsonValue isolated(const QString &script) { return waitForTask(view().evaluateJavascript(script)); }
    QJsonValue mainWorld(const QString &script) { return waitForTask(view().evaluateInMainWorld(script)); }
    QString fieldValue(const QString &selector);
    // Real key events into the element; what it held before is replaced.
    void typeInto(const QString &selector, const QString &text);
    void click(const QString &selector);
    // Opens the login page, types the login and presses the page's own submit button.
    // With fill, waits for the saved login to be filled in first, so typing replaces it.
    void submitLogin(const QString &username, const QString &password, bool fill = false);
    // Waits for the saved login to be filled in: once per load stop and once per history update, so
    // until no further fill has come for a while.
    void waitForFills(int before);
    QDialog *prompt() const;
    void answerPrompt(const char *buttonName);
    QString entry(const QString &profileId, const QString &host) const;
    std::optional<QString> keyring(const QString &profileId, const QString &host);
    QJsonObject entryObject(const QString &profileId, const QString &host) const;
    void save(const QString &username, const QString &password, const QString &host = kHost);
    int toastCount(const QString &text) const { return int(m_toasts.count(text)); }
    QString newActiveProfile();

    // Each of these three is built from the one before it. Members are destroyed in reverse order,
    // so this order keeps the preferences alive longer than the context, and the context longer
    // than the router.
    std::unique_ptr<PreferencesStore> m_preferences;
    std::unique_ptr<AppContext> m_context;
    std::unique_ptr<Router> m_router;
    // Assigned by the route factory and not deleted here; do not use it after cleanupTestCase has
    // reset the router.
    BrowserScreen *m_screen = nullptr;
    // The tests' own access to the store, so that a saved password is checked without going
    // through the credential store under test.
    SecretStore m_secrets;
    QString m_profileId;
    QStringList m_consoleLines;
    QStringList m_toasts;
    QStringList m_passwordsUsed;
};

// Builds the application once for all tests. If a check here fails, Qt Test runs none of the test
// functions.
void SavedLoginsTest::initTestCase()
{
    m_preferences = waitForTask(PreferencesStore::open(dataDir()));
    m_context = std::make_unique<AppContext>(*m_preferences);
    QHash<QString, Router::Factory> routes;
    // The factory reads m_router when it is called, so it must not run before the assignment below
    // has finished. start() therefore comes as a separate step after it.
    routes.insert(u"/"_s, [this] { return m_screen = new BrowserScreen(*m_context, *m_router); });
    m_router = std::make_unique<Router>(routes);
    m_router->resize(1100, 800);
    m_router->start();
    m_router->show();
    m_router->activateWindow();
    QVERIFY(QTest::qWaitForWindowExposed(m_router.get()));
    // Shows that starting the router opened the "/" route, since nothing else sets m_screen.
    QVERIFY(m_screen);
    // The screen may get its web view some time after it is built, and view() dereferences that
    // pointer without a check.
    QTRY_VERIFY_WITH_TIMEOUT(browser().webView() != nullptr, 15000);

    DebugConsole::setObserver([this](const QString &line) { m_consoleLines << line; });
    connect(&Toaster::of(m_screen), &Toaster::toastShown, this,
        [this](const QString &text) { m_toasts << text; });

    // A trial write makes a missing keyring stop the run here with one clear message, instead of
    // failing test after test later.
    try {
        waitForTask(m_secrets.write(u"creds::probe"_s, u"probe"_s));
    } catch (const SecretStoreError &error) {
        QFAIL(qPrintable(u"No usable secret store (run the tests through scripts/test): "_s
            + QString::fromUtf8(error.what())));
    }
}

// Adds a profile and makes it the active one. It takes the last profile in the list as the new
// one, so it relies on add() appending. m_profileId is left alone; only init assigns it.
QString SavedLoginsTest::newActiveProfile()
{
    // Static, so the names go on counting through the whole run: NL1, NL2 and so on.
    static int counter = 0;
    waitForTask(m_context->profiles().add(capturedProfile(u"NL%1"_s.arg(++counter))));
    const QString id = m_context->profiles().profiles().constLast().id;
    m_context->activeProfileId().set(id);
    return id;
}

void SavedLoginsTest::init()
{
    // A fresh profile per test: saved logins are per profile, so tests never see each other's.
    m_profileId = newActiveProfile();
    // Cleared after the profile switch, so that anything it reports is not counted. Tests can then
    // compare with absolute counts, such as exactly one kSaved toast.
    m_toasts.clear();
    m_consoleLines.clear();
    m_passwordsUsed.clear();
}

// Runs after a failed test as well, so it must cope with a prompt that is still open; a modal
// dialog left over would block input to the page in the next test.
void SavedLoginsTest::cleanup()
{
    if (QDialog *dialog = prompt())
        dialog->reject();
    // Whatever happened, no password reached the debug console.
    for (const QString &line : std::as_const(m_consoleLines)) {
        for (const QString &password : std::as_const(m_passwordsUsed))
            QVERIFY2(!line.contains(password), qPrintable(u"A password was printed: "_s + line));
    }
}

void SavedLoginsTest::cleanupTestCase()
{
    // The observer captured this object, so it has to go before the object does.
    DebugConsole::setObserver(nullptr);
    // Destroys the window and its screens while the context and preferences they refer to still
    // exist.
    m_router.reset();
}

// Loads a page and returns once loading has stopped. wait() counts only signals that arrive after
// it is called, so the task of loadUrl must finish before the load stops.
void SavedLoginsTest::open(const QUrl &url)
{
    QSignalSpy stopped(&view(), &WebView::loadStopped);
    waitForTask(view().loadUrl(url));
    QVERIFY(stopped.wait(15000));
}

// The end of loading does not prove that the submit hook is in place, so its flag is polled. A
// form submitted earlier could go unnoticed, and a test that expects no prompt would then prove
// nothing.
void SavedLoginsTest::waitForHook()
{
    QTRY_VERIFY_WITH_TIMEOUT(isolated(u"window.__kelmorCredHookInstalled === true"_s).toBool(), 10000);
}

// Reads the live value property, which follows typing and filling, and not the HTML attribute. A
// result that is not a string comes back as an empty string.
QString SavedLoginsTest::fieldValue(const QString &selector)
{
    return isolated(u"document.querySelector(%1).value"_s.arg(jsString(selector))).toString();
}

void SavedLoginsTest::typeInto(const QString &selector, const QString &text)
{
    PageInput::typeInto(view(), selector, text);
}

void SavedLoginsTest::click(const QString &selector)
{
    PageInput::click(view(), selector);
}

void SavedLoginsTest::submitLogin(const QString &username, const QString &password, bool fill)
{
    // Recorded before anything is typed, so cleanup checks for it even if a later step fails.
    m_passwordsUsed << password;
    // Counted before the page opens, because the fill toast may already appear while open or
    // waitForHook is still running.
    const int filled = toastCount(kAutofilled);
    open(kLoginPage);
    waitForHook();
    if (fill)
        waitForFills(filled);
    typeInto(u"#user"_s, username);
    typeInto(u"#pass"_s, password);
    // Created only now, so the stop of the login page itself is not recorded, and before the
    // click, so the stop of the next page is.
    QSignalSpy stopped(&view(), &WebView::loadStopped);
    click(u"#submit"_s);
    QVERIFY(stopped.wait(15000)); // the page's own submission went ahead
    QTRY_COMPARE(view().url().path(), u"/welcome.html"_s);
}

// The caller must take the count before it opens the page; a count taken afterwards may already
// include the fill, and this would wait for one that never comes.
void SavedLoginsTest::waitForFills(int before)
{
    QTRY_VERIFY_WITH_TIMEOUT(toastCount(kAutofilled) > before, 10000);
    // Starting at -1 makes the loop run at least once. With one toast, seen becomes 1 and 700 ms
    // pass; if a second toast came meanwhile, seen becomes 2 and another 700 ms pass. It ends
    // after a pause without a new toast.
    for (int seen = -1; seen != toastCount(kAutofilled);) {
        seen = toastCount(kAutofilled);
        QTest::qWait(700);
    }
}

QDialog *SavedLoginsTest::prompt() const
{
    // An answered prompt may linger, hidden, until its deferred deletion.
    for (QDialog *dialog : m_screen->findChildren<QDialog *>(u"savePasswordDialog"_s)) {
        if (dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// Takes the button's object name, not its label. It returns only when the prompt is no longer
// visible, so a following prompt() cannot pick up the one just answered.
void SavedLoginsTest::answerPrompt(const char *buttonName)
{
    QTRY_VERIFY_WITH_TIMEOUT(prompt() != nullptr, 10000);
    auto *button = prompt()->findChild<QPushButton *>(QLatin1String(buttonName));
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_VERIFY(prompt() == nullptr);
}

// A missing entry reads as an empty string, which is how tests check that nothing was saved.
QString SavedLoginsTest::entry(const QString &profileId, const QString &host) const
{
    return m_preferences->getString(ProfileCredentialStore::key(profileId, host)).value_or(QString());
}

// Reads the password straight from the secret store, or nullopt if there is none. With no entry at
// all, the empty text parses to an empty object, so the lookup falls back to the key itself.
std::optional<QString> SavedLoginsTest::keyring(const QString &profileId, const QString &host)
{
    // Where the entry says the password is; an entry without a word about it keeps it under its key.
    const QString key = ProfileCredentialStore::key(profileId, host);
    const QString named
        = QJsonDocument::fromJson(entry(profileId, host).toUtf8()).object().value(u"secret"_s).toString();
    return waitForTask(m_secrets.read(named.isEmpty() ? key : named));
}

QJsonObject SavedLoginsTest::entryObject(const QString &profileId, const QString &host) const
{
    return QJsonDocument::fromJson(entry(profileId, host).toUtf8()).object();
}

// Saves through the credential store without a prompt or a kSaved toast, so a test that later
// answers a prompt still expects a count of 1. It writes to m_profileId, whichever profile is
// active, with an http origin on port 80.
void SavedLoginsTest::save(const QString &username, const QString &password, const QString &host)
{
    m_passwordsUsed << password;
    waitForTask(m_context->savedLogins().credentialStore().save(
        m_profileId, QUrl(u"http://"_s + host + u"/login/"_s), username, password));
}

// ---------------------------------------------------------------------------------------------

void SavedLoginsTest::submittedLoginIsOfferedThenSavedInTheKeyring()
{
    submitLogin(u"anna@example.org"_s, u"Tulips-2024"_s);
    QTRY_VERIFY_WITH_TIMEOUT(prompt() != nullptr, 10000);
    QDialog *dialog = prompt();
    QCOMPARE(dialog->windowTitle(), u"Save password?"_s);
    QVERIFY(dialog->isModal());
    QCOMPARE(dialog->findChild<QLabel *>(u"savePasswordText"_s)->text(),
        u"Save login for login.example.com to this profile?\n\nUsername: anna@example.org"_s);
    auto *notNow = dialog->findChild<QPushButton *>(u"savePasswordNotNow"_s);
    auto *saveButton = dialog->findChild<QPushButton *>(u"savePasswordSave"_s);
    QCOMPARE(notNow->text(), u"Not now"_s);
    QVERIFY(notNow->isFlat());
    QCOMPARE(saveButton->text(), u"Save"_s);
    QVERIFY(saveButton->isDefault());
    // The password is nowhere in the prompt.
    for (const QWidget *child : dialog->findChildren<QWidget *>()) {
        if (const auto *label = qobject_cast<const QLabel *>(child))
            QVERIFY(!label->text().contains(u"Tulips"_s));
    }

    // "Not now" saves nothing.
    answerPrompt("savePasswordNotNow");
    // Nothing signals that a save did not happen, so a wrongly started one gets a moment to show
    // up before the checks.
    QTest::qWait(300);
    QCOMPARE(entry(m_profileId, kHost), QString());
    QCOMPARE(keyring(m_profileId, kHost), std::nullopt);
    QCOMPARE(toastCount(kSaved), 0);

    // Asked again on the next submission; "Save" stores it.
    submitLogin(u"anna@example.org"_s, u"Tulips-2024"_s);
    answerPrompt("savePasswordSave");
    QTRY_COMPARE_WITH_TIMEOUT(toastCount(kSaved), 1, 10000);
    QCOMPARE(keyring(m_profileId, kHost), std::optional<QString>(u"Tulips-2024"_s));
    const QJsonObject stored = entryObject(m_profileId, kHost);
    QCOMPARE(stored.value(u"username"_s).toString(), u"anna@example.org"_s);
    QCOMPARE(stored.value(u"host"_s).toString(), kHost);
    // The port is stored explicitly even though the page's URL leaves it out.
    QCOMPARE(stored.value(u"origin"_s).toString(), u"http://login.example.com:80"_s);
    // The preferences entry holds the user name and origin; the password belongs in the secret
    // store alone.
    QVERIFY(!stored.contains(u"password"_s));
}

void SavedLoginsTest::savedLoginIsFilledOnRevisit()
{
    save(u"anna@example.org"_s, u"Tulips-2024"_s);
    open(kLoginPage);
    waitForFills(0);
    QCOMPARE(fieldValue(u"#user"_s), u"anna@example.org"_s);
    QCOMPARE(fieldValue(u"#pass"_s), u"Tulips-2024"_s);
    QCOMPARE(fieldValue(u"#q"_s), QString()); // the search form before it is left alone
    // The page's own copy took the values (so they survive its next render), and it saw "change".
    QTest::qWait(200);
    QCOMPARE(mainWorld(u"window.pageState.user"_s).toString(), u"anna@example.org"_s);
    QCOMPARE(mainWorld(u"window.pageState.pass"_s).toString(), u"Tulips-2024"_s);
    // One change event for each of the two fields is the minimum. Repeated fills can raise the
    // number, so it is not compared exactly.
    QVERIFY(mainWorld(u"window.pageState.changes"_s).toInt() >= 2);
    // Read a second time after the pause, to show that the page has not put back an older value of
    // its own.
    QCOMPARE(fieldValue(u"#pass"_s), u"Tulips-2024"_s);
}

// Only the pair that equals the saved login goes without a prompt; a difference in either the
// password or the user name is enough to be asked. init runs for each row, so the rows do not
// affect one another.
void SavedLoginsTest::resubmitting_data()
{
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("offered");
    QTest::newRow("same login") << u"anna@example.org"_s << u"Tulips-2024"_s << false;
    QTest::newRow("new password") << u"anna@example.org"_s << u"Windmill-7"_s << true;
    QTest::newRow("other user name") << u"anna.devries"_s << u"Tulips-2024"_s << true;
}

void SavedLoginsTest::resubmitting()
{
    QFETCH(QString, username);
    QFETCH(QString, password);
    QFETCH(bool, offered);

    save(u"anna@example.org"_s, u"Tulips-2024"_s);
    // A login is already saved, so the page will be filled. Typing has to wait for that, or a late
    // fill could overwrite the typed values and submit the old login.
    submitLogin(username, password, true);
    if (!offered) {
        QTest::qWait(kQuietMs);
        QVERIFY(prompt() == nullptr);
        return;
    }
    answerPrompt("savePasswordSave");
    QTRY_COMPARE_WITH_TIMEOUT(toastCount(kSaved), 1, 10000);
    const std::optional<SavedCredential> read
        = waitForTask(m_context->savedLogins().credentialStore().read(m_profileId, kHost));
    QVERIFY(read);
    QCOMPARE(read->username, username);
    QCOMPARE(read->password, password);
}

void SavedLoginsTest::incompleteLoginIsNotSent_data()
{
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("password");
    QTest::newRow("empty user name") << QString() << u"Tulips-2024"_s;
    QTest::newRow("empty password") << u"anna@example.org"_s << QString();
}

// The form itself still goes through, since submitLogin requires the welcome page; only the offer
// must be absent. The new profile has no saved login that could fill the empty field.
void SavedLoginsTest::incompleteLoginIsNotSent()
{
    QFETCH(QString, username);
    QFETCH(QString, password);
    submitLogin(username, password);
    QTest::qWait(kQuietMs);
    QVERIFY(prompt() == nullptr);
}

void SavedLoginsTest::withoutActiveProfileNothingIsOfferedOrFilled()
{
    save(u"anna@example.org"_s, u"Tulips-2024"_s);
    // The login stays stored under m_profileId; only the choice of active profile is removed.
    m_context->activeProfileId().set(std::nullopt);

    submitLogin(u"anna@example.org"_s, u"Other-password"_s);
    QTest::qWait(kQuietMs);
    QVERIFY(prompt() == nullptr);

    open(kLoginPage);
    waitForHook();
    // Asks for a fill directly and waits for the attempt to finish, so the checks below come after
    // the decision and do not depend on how long the page's own fill takes.
    waitForTask(m_context->savedLogins().autofillLoginIfSaved(&view(), kLoginPage));
    QTest::qWait(300);
    QCOMPARE(toastCount(kAutofilled), 0);
    QCOMPARE(fieldValue(u"#pass"_s), QString());
}

void SavedLoginsTest::loginOfAnotherProfileIsNotFilled()
{
    save(u"anna@example.org"_s, u"Tulips-2024"_s);
    // m_profileId still names the profile that owns the saved login, while the active profile is
    // now a new one without any.
    newActiveProfile();
    open(kLoginPage);
    waitForHook();
    waitForTask(m_context->savedLogins().autofillLoginIfSaved(&view(), kLoginPage));
    QCOMPARE(toastCount(kAutofilled), 0);
    QCOMPARE(fieldValue(u"#user"_s), QString());
}

// The page has a password field and a #customer field. Without a recognised user name field both
// must stay empty, so the password is not filled on its own either.
void SavedLoginsTest::formWithoutUserNameFieldIsNotFilled()
{
    save(u"anna@example.org"_s, u"Tulips-2024"_s);
    const QUrl page(u"http://login.example.com/login/no-user-field.html"_s);
    open(page);
    waitForHook();
    waitForTask(m_context->savedLogins().autofillLoginIfSaved(&view(), page));
    QTest::qWait(300);
    QCOMPARE(toastCount(kAutofilled), 0);
    QCOMPARE(fieldValue(u"#pass"_s), QString());
    QCOMPARE(fieldValue(u"#customer"_s), QString());
}

void SavedLoginsTest::loginGoesOnlyIntoFieldsAPersonSees()
{
    save(u"anna@example.org"_s, u"Tulips-2024"_s);
    m_passwordsUsed << u"Tulips-2024"_s;
    open(QUrl(u"http://login.example.com/login/hidden-fields.html"_s));
    waitForFills(0);
    QCOMPARE(fieldValue(u"#user"_s), u"anna@example.org"_s);
    QCOMPARE(fieldValue(u"#pass"_s), u"Tulips-2024"_s);
    for (const QString &trap : {u"#trap-user"_s, u"#trap-pass"_s, u"#trap-inner"_s})
        QCOMPARE(trap + u'=' + fieldValue(trap), trap + u'=');
}

void SavedLoginsTest::loginIsFilledOnlyWhereItWasSaved()
{
    // Submitted on another port: saved with that origin.
    m_passwordsUsed << u"Port-8080"_s;
    // Calls the handler directly, without a page. The task stays open until the prompt is
    // answered, so waiting for it here would block before answerPrompt could click. The upper-case
    // host must end up under the lower-case kHost key.
    QCoro::Task<> submitted = m_context->savedLogins().onCredentialSubmitted(
        u"anna@example.org"_s, u"Port-8080"_s, u"http://LOGIN.example.com:8080/signin?next=%2F"_s, m_screen);
    answerPrompt("savePasswordSave");
    waitForTask(std::move(submitted));
    QTRY_COMPARE_WITH_TIMEOUT(toastCount(kSaved), 1, 10000);
    QCOMPARE(keyring(m_profileId, kHost), std::optional<QString>(u"Port-8080"_s));

    open(QUrl(u"http://login.example.com:8080/login/"_s));
    waitForFills(0);
    QCOMPARE(fieldValue(u"#pass"_s), u"Port-8080"_s);

    // Not on another port, another scheme, a sub-domain, or a page that only names a login in its
    // query or fragment.
    const int fills = toastCount(kAutofilled);
    // The first three pages differ from the saved origin in port, scheme or host. The last two
    // have the right origin but a path that is no login path, so words in the query or fragment
    // must not count.
    for (const QUrl &page :
        {QUrl(u"http://login.example.com/login/"_s), QUrl(u"https://login.example.com:8080/login/"_s),
            QUrl(u"http://accounts.login.example.com:8080/login/"_s),
            QUrl(u"http://login.example.com:8080/search?q=login&next=signin"_s),
            QUrl(u"http://login.example.com:8080/account#login"_s)}) {
        open(page);
        waitForTask(m_context->savedLogins().autofillLoginIfSaved(&view(), page));
        QTest::qWait(100);
        QCOMPARE(toastCount(kAutofilled), fills);
        // path() leaves out the query and fragment, so /search and /account skip this check and
        // are judged by the toast count alone.
        if (page.path().startsWith(u"/login"_s))
            QCOMPARE(fieldValue(u"#pass"_s), QString());
    }
}

void SavedLoginsTest::repeatedSubmitsShareOnePrompt()
{
    m_passwordsUsed << u"First-1"_s << u"Second-2"_s;
    QCoro::Task<> first = m_context->savedLogins().onCredentialSubmitted(
        u"first@example.org"_s, u"First-1"_s, kLoginPage.toString(), m_screen);
    QTRY_VERIFY_WITH_TIMEOUT(prompt() != nullptr, 10000);
    // These calls finish while the prompt is still open, unlike the first one. Each hands its
    // login to the open prompt, so the newest one is shown and saved.
    for (int i = 0; i < 5; ++i)
        waitForTask(m_context->savedLogins().onCredentialSubmitted(
            u"second@example.org"_s, u"Second-2"_s, kLoginPage.toString(), m_screen));
    // Counts hidden dialogs too, unlike prompt(), so a second dialog that was created but not
    // shown would also be noticed.
    QCOMPARE(m_router->findChildren<QDialog *>(u"savePasswordDialog"_s).size(), 1);
    QCOMPARE(prompt()->findChild<QLabel *>(u"savePasswordText"_s)->text(),
        u"Save login for login.example.com to this profile?\n\nUsername: second@example.org"_s);
    answerPrompt("savePasswordSave");
    // The first call completes only after the answer. It saves the second login, and the single
    // toast shows that the six submissions led to one save.
    waitForTask(std::move(first));
    QTRY_COMPARE_WITH_TIMEOUT(toastCount(kSaved), 1, 10000);
    QCOMPARE(keyring(m_profileId, kHost), std::optional<QString>(u"Second-2"_s));
    QCOMPARE(entryObject(m_profileId, kHost).value(u"username"_s).toString(), u"second@example.org"_s);
}

void SavedLoginsTest::entryWithPasswordInItsJsonIsFilledAndMoved()
{
    m_passwordsUsed << u"Legacy-Pass"_s;
    const QString key = ProfileCredentialStore::key(m_profileId, kHost);
    // Written straight to the preferences, because save() would put the password in the secret
    // store and add an origin.
    waitForTask(m_preferences->setString(
        key, uR"({"username":"anna@example.org","password":"Legacy-Pass","host":"login.example.com"})"_s));
    // Shows that the store is empty beforehand, so the password found there at the end must have
    // been moved by the fill.
    QCOMPARE(keyring(m_profileId, kHost), std::nullopt);

    // An entry from before origins were kept counts as saved over https: not filled over http.
    open(kLoginPage);
    waitForTask(m_context->savedLogins().autofillLoginIfSaved(&view(), kLoginPage));
    QCOMPARE(toastCount(kAutofilled), 0);
    QCOMPARE(fieldValue(u"#pass"_s), QString());

    open(QUrl(u"https://login.example.com/login/"_s));
    waitForFills(0);
    QCOMPARE(fieldValue(u"#user"_s), u"anna@example.org"_s);
    QCOMPARE(fieldValue(u"#pass"_s), u"Legacy-Pass"_s);
    QCOMPARE(keyring(m_profileId, kHost), std::optional<QString>(u"Legacy-Pass"_s));
    // Compares the whole text: the password is gone, the other fields are unchanged, and no
    // "secret" field was added, so the password lies under the entry's own key.
    QCOMPARE(entry(m_profileId, kHost), uR"({"username":"anna@example.org","host":"login.example.com"})"_s);
}

void SavedLoginsTest::awkwardCharactersRoundTripExactly()
{
    const QString username = u"o'brien \"jr\" \\ <b>bold</b> Zoë"_s;
    // Mixes characters with a meaning in JavaScript strings, HTML and templates with line
    // separators, several scripts and an emoji that takes two UTF-16 units, so a missing escape or
    // a cut in the wrong place changes the value.
    const QString password
        = u"q\"uo'te \\back\\slash </script><script>alert(1)</script> \u2028sep\u2029 ${x} Grüße Пароль 密码 😀"_s;
    m_passwordsUsed << password;

    // From the page: the values arrive as the page held them (set as a paste would).
    open(kLoginPage);
    waitForHook();
    // The input event makes the page's own copy follow the new value. arg() with two arguments
    // replaces both markers in one pass, so a %2 inside the first value would not be replaced.
    QVERIFY(mainWorld(u"(() => { for (const [id, v] of [['user', %1], ['pass', %2]]) {"
                      u" const el = document.getElementById(id); el.value = v;"
                      u" el.dispatchEvent(new Event('input', {bubbles: true})); } return true; })()"_s.arg(
                          jsString(username), jsString(password)))
                .toBool());
    QSignalSpy stopped(&view(), &WebView::loadStopped);
    click(u"#submit"_s);
    QVERIFY(stopped.wait(15000));
    QTRY_VERIFY_WITH_TIMEOUT(prompt() != nullptr, 10000);
    QCOMPARE(prompt()->findChild<QLabel *>(u"savePasswordText"_s)->text(),
        u"Save login for login.example.com to this profile?\n\nUsername: "_s + username);
    answerPrompt("savePasswordSave");
    QTRY_COMPARE_WITH_TIMEOUT(toastCount(kSaved), 1, 10000);
    QCOMPARE(keyring(m_profileId, kHost), std::optional<QString>(password));

    // Into the page: filled back exactly.
    open(kLoginPage);
    // Zero is right as the earlier count, because nothing was saved yet when the page was first
    // opened in this test.
    waitForFills(0);
    QCOMPARE(fieldValue(u"#user"_s), username);
    QCOMPARE(fieldValue(u"#pass"_s), password);
}

KELMOR_TEST_MAIN(SavedLoginsTest)
#include "saved_logins_test.moc"
