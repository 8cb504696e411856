// Saved logins when the OS secret store cannot be reached: CTest runs this process with a session
// bus address that leads nowhere, as on a desktop without a Secret Service.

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
#include "travellers.h"

#include <QDialog>
#include <QFile>
#include <QPushButton>

#include <memory>

using namespace Qt::StringLiterals;

namespace {
// Shows how saved logins behave when the keyring cannot be used: a save fails with a readable
// reason and leaves no trace in the preferences, while an older entry holding its own password can
// still be read. The first tests call SecretStore and ProfileCredentialStore directly. The last
// one takes the same failure through the browser screen, from submitted login to dialog to toast.
// All share one preferences store, so they use different profiles to stay apart.
const QString kHost = u"login.example.com"_s;
const QString kPassword = u"Tulips-2024"_s;
} // namespace

class NoSecretServiceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void secretStoreFailsWithAReason();
    void saveWritesNothing();
    void entryWithPasswordStillReadsAndStaysAsItWas();
    void savePromptShowsTheFailure();
    void cleanupTestCase();

private:
    bool preferencesFilesContain(const QByteArray &text) const;

    // Declared first so that it outlives the context and the store, which are both built on it.
    std::unique_ptr<PreferencesStore> m_preferences;
    std::unique_ptr<AppContext> m_context;
    std::unique_ptr<ProfileCredentialStore> m_store;
    SecretStore m_secrets;
};

void NoSecretServiceTest::initTestCase()
{
    // With a reachable bus the tests below would write to a real keyring, and their expected
    // failures would not come. A failure here stops the whole run.
    QVERIFY2(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS").contains(u"nonexistent"_s),
        "This test must run without a reachable session bus (see its CTest environment).");
    m_preferences = waitForTask(PreferencesStore::open(dataDir()));
    m_context = std::make_unique<AppContext>(*m_preferences);
    m_store = std::make_unique<ProfileCredentialStore>(*m_preferences);
}

// Looks for the bytes in the database and in its write-ahead log, where a recent commit may still
// be. A file that cannot be opened counts as not containing them, since the log need not exist.
bool NoSecretServiceTest::preferencesFilesContain(const QByteArray &text) const
{
    for (const QString &path : {m_preferences->filePath(), m_preferences->filePath() + u"-wal"_s}) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text))
            return true;
    }
    return false;
}

void NoSecretServiceTest::secretStoreFailsWithAReason()
{
    // Caught by hand because the message itself is examined. Two openings are accepted, as the
    // failure can show up either as an error from the keyring or as no keyring at all.
    try {
        waitForTask(m_secrets.write(u"creds::p::h"_s, kPassword));
        QFAIL("Writing succeeded without a secret store.");
    } catch (const SecretStoreError &error) {
        const QString reason = QString::fromUtf8(error.what());
        QVERIFY2(reason.startsWith(u"The system keyring could not be used: "_s)
                || reason.startsWith(u"No system keyring is available"_s),
            qPrintable(reason));
        // The reason is shown to the user, so it must not quote the secret.
        QVERIFY(!reason.contains(kPassword));
    }
    // A read must fail too and not return nullopt, or an unreachable keyring would look like a
    // missing entry.
    QVERIFY_THROWS_EXCEPTION(SecretStoreError, waitForTask(m_secrets.read(u"creds::p::h"_s)));
}

void NoSecretServiceTest::saveWritesNothing()
{
    const QString key = ProfileCredentialStore::key(u"p1"_s, kHost);
    // The password is written before the entry, so when that fails no entry may appear that names
    // a secret which does not exist.
    QVERIFY_THROWS_EXCEPTION(SecretStoreError,
        waitForTask(m_store->save(u"p1"_s, QUrl(u"https://"_s + kHost + u"/"_s), u"anna"_s, kPassword)));
    QVERIFY(!m_preferences->contains(key));
    QVERIFY(!preferencesFilesContain(key.toUtf8()));
    QVERIFY(!preferencesFilesContain(kPassword.toUtf8()));
    // With no entry for the host the answer is a plain "none", even though the keyring cannot be
    // asked.
    QCOMPARE(waitForTask(m_store->read(u"p1"_s, kHost)), std::nullopt);
}

void NoSecretServiceTest::entryWithPasswordStillReadsAndStaysAsItWas()
{
    const QString key = ProfileCredentialStore::key(u"p2"_s, kHost);
    const QString legacy = uR"({"username":"anna","password":"Legacy-Pass","host":"login.example.com"})"_s;
    waitForTask(m_preferences->setString(key, legacy));
    // The failed move must not turn into a failed read: the login is returned from the JSON.
    QCOMPARE(waitForTask(m_store->read(u"p2"_s, kHost)),
        std::optional<SavedCredential>({u"anna"_s, u"Legacy-Pass"_s, kHost}));
    // Nowhere to move the password to: the entry keeps it rather than losing it.
    QCOMPARE(m_preferences->getString(key), std::optional<QString>(legacy));
}

void NoSecretServiceTest::savePromptShowsTheFailure()
{
    QStringList toasts;
    QStringList console;
    // Writes into a local list, so the observer has to be taken off before this function ends.
    DebugConsole::setObserver([&console](const QString &line) { console << line; });

    BrowserScreen *screen = nullptr;
    QHash<QString, Router::Factory> routes;
    // Declared ahead of the factory, which captures it by reference and uses it only when called.
    // By then the router has been created.
    std::unique_ptr<Router> router;
    routes.insert(u"/"_s, [&] { return screen = new BrowserScreen(*m_context, *router); });
    router = std::make_unique<Router>(routes);
    router->resize(900, 700);
    router->start();
    router->show();
    QVERIFY(QTest::qWaitForWindowExposed(router.get()));
    QVERIFY(screen);
    connect(
        &Toaster::of(screen), &Toaster::toastShown, this, [&toasts](const QString &text) { toasts << text; });

    waitForTask(m_context->profiles().add(capturedProfile(u"NL0001"_s)));
    const QString profileId = m_context->profiles().profiles().constLast().id;
    // A login is offered for saving only while a profile is active.
    m_context->activeProfileId().set(profileId);

    // Kept as a running task instead of being waited for: it finishes only after the dialog is
    // answered, so waiting here would never reach the click below.
    QCoro::Task<> submitted = m_context->savedLogins().onCredentialSubmitted(
        u"anna"_s, kPassword, u"http://login.example.com/signin"_s, screen);
    QDialog *dialog = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (dialog = screen->findChild<QDialog *>(u"savePasswordDialog"_s)) && dialog->isVisible(), 10000);
    QTest::mouseClick(dialog->findChild<QPushButton *>(u"savePasswordSave"_s), Qt::LeftButton);
    // Once this returns the save has been tried and the toasts can be checked.
    waitForTask(std::move(submitted));

    const QStringList failures = toasts.filter(u"Could not save password: "_s);
    // One failure gives one message, not one per step.
    QCOMPARE(failures.size(), 1);
    QVERIFY2(failures.first().startsWith(u"Could not save password: The system keyring could not be used: "_s)
            || failures.first().startsWith(u"Could not save password: No system keyring is available"_s),
        qPrintable(failures.first()));
    QVERIFY(!failures.first().contains(kPassword));
    QVERIFY(toasts.filter(u"Saved credentials for"_s).isEmpty());
    const QString key = ProfileCredentialStore::key(profileId, kHost);
    // A failed save from the dialog leaves as little behind as the direct call in
    // saveWritesNothing().
    QVERIFY(!m_preferences->contains(key));
    QVERIFY(!preferencesFilesContain(kPassword.toUtf8()));
    for (const QString &line : std::as_const(console))
        QVERIFY2(!line.contains(kPassword), qPrintable(line));

    // Taken off before the router goes, so that lines printed during its teardown do not reach the
    // list.
    DebugConsole::setObserver(nullptr);
    router.reset();
}

void NoSecretServiceTest::cleanupTestCase()
{
    // A failed check returns from savePromptShowsTheFailure() before its own reset; this clears
    // the observer in that case.
    DebugConsole::setObserver(nullptr);
}

KELMOR_TEST_MAIN(NoSecretServiceTest)
#include "no_secret_service_test.moc"
