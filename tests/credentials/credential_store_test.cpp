// The saved-login store against the real OS secret store (a throwaway gnome-keyring on a private
// session bus) and a real preferences file.

#include "platform/blocking_wait.h"
#include "platform/data_paths.h"
#include "test_main.h"

#include "features/logins/credential_store.h"
#include "platform/preferences_store.h"
#include "platform/secret_store.h"

#include <QCoro/QCoroTask>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>

#include <memory>

using namespace Qt::StringLiterals;

namespace {
// Every character that has broken a hand-made script or JSON text somewhere.
const QString kAwkwardPassword
    = u"q\"uo'te \\back\\slash </script><b> \u2028line\u2029 Grüße Пароль 密码 😀"_s;
} // namespace

// Runs ProfileCredentialStore against both places it writes to. A save puts the password in the
// secret store under a new key and a JSON entry in the preferences that names that key; a read
// joins the two again. The tests look at each side directly, through prefs() and m_secrets, as
// well as through the store. Older entries, which hold the password themselves or keep it under
// the entry's own key, are written by hand with setString().
class CredentialStoreTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void secretStoreRoundTrip_data();
    void secretStoreRoundTrip();
    void secretStoreMissingEntryIsNone();
    void passwordLivesInTheOsSecretStoreOnly();
    void saveReplacesTheEarlierLoginAndItsPassword();
    void failedEntryWriteKeepsTheOldPair();
    void loginsAreKeptPerProfileAndHost();
    void unreadableEntryIsNone_data();
    void unreadableEntryIsNone();
    void damagedEntryFails_data();
    void damagedEntryFails();
    void entryWithPasswordIsReadAndMoved();
    void secretStoreWinsOverPasswordInEntry();

private:
    // A missing entry and an empty one both come back as an empty string.
    QString prefs(const QString &key) const { return m_preferences->getString(key).value_or(QString()); }
    // What the Secret Service itself holds for key, asked with libsecret's own tool.
    QString secretToolLookup(const QString &key);

    // Declared before m_store, which is built on a reference to it, so that it is destroyed after
    // the store.
    std::unique_ptr<PreferencesStore> m_preferences;
    std::unique_ptr<ProfileCredentialStore> m_store;
    SecretStore m_secrets;
    QString m_profile;
};

void CredentialStoreTest::initTestCase()
{
    // Has to be open before the next line hands out a reference to it.
    m_preferences = waitForTask(PreferencesStore::open(dataDir()));
    m_store = std::make_unique<ProfileCredentialStore>(*m_preferences);
    // Fail early and clearly when the test session has no unlocked keyring.
    try {
        // A write shows that the keyring is there and unlocked. If it fails, QFAIL in
        // initTestCase() makes Qt Test skip the test functions instead of failing them one by one.
        waitForTask(m_secrets.write(u"creds::probe"_s, u"probe"_s));
    } catch (const SecretStoreError &error) {
        QFAIL(qPrintable(u"No usable secret store (run the tests through scripts/test): "_s
            + QString::fromUtf8(error.what())));
    }
}

void CredentialStoreTest::init()
{
    // A profile id of its own per test, so tests never see each other's logins.
    static int counter = 0;
    // The process id keeps runs apart, and the counter keeps tests and data rows apart, since
    // init() runs before each row too: profile-4711-1, then profile-4711-2.
    m_profile = u"profile-%1-%2"_s.arg(QCoreApplication::applicationPid()).arg(++counter);
}

// Gives an empty string when the tool is not installed, does not finish within ten seconds or
// finds nothing. A caller that must tell these apart has to check for the tool first.
QString CredentialStoreTest::secretToolLookup(const QString &key)
{
    if (QStandardPaths::findExecutable(u"secret-tool"_s).isEmpty())
        return QString();
    QProcess tool;
    // QtKeychain's libsecret schema: the service as "server", the key as "user".
    tool.start(u"secret-tool"_s, {u"lookup"_s, u"server"_s, m_secrets.service(), u"user"_s, key});
    if (!tool.waitForFinished(10000))
        return QString();
    return QString::fromUtf8(tool.readAllStandardOutput());
}

void CredentialStoreTest::secretStoreRoundTrip_data()
{
    QTest::addColumn<QString>("secret");
    QTest::newRow("plain") << u"hunter2"_s;
    QTest::newRow("awkward characters") << kAwkwardPassword;
    // Shows that a secret of 5000 characters is neither cut nor refused.
    QTest::newRow("long") << QString(5000, u'x');
}

// Goes through the life of one entry: written, read, overwritten, removed. The second write must
// replace the first value under the same key, and after the removal a read gives nullopt, not an
// empty string.
void CredentialStoreTest::secretStoreRoundTrip()
{
    QFETCH(QString, secret);
    const QString key = ProfileCredentialStore::key(m_profile, u"roundtrip.example"_s);
    waitForTask(m_secrets.write(key, secret));
    QCOMPARE(waitForTask(m_secrets.read(key)), std::optional<QString>(secret));
    waitForTask(m_secrets.write(key, u"second"_s));
    QCOMPARE(waitForTask(m_secrets.read(key)), std::optional<QString>(u"second"_s));
    waitForTask(m_secrets.remove(key));
    QCOMPARE(waitForTask(m_secrets.read(key)), std::nullopt);
}

void CredentialStoreTest::secretStoreMissingEntryIsNone()
{
    // Nothing writes under this host, so the key is unknown to the keyring.
    const QString key = ProfileCredentialStore::key(m_profile, u"never.example"_s);
    QCOMPARE(waitForTask(m_secrets.read(key)), std::nullopt);
    waitForTask(m_secrets.remove(key)); // removing nothing is no error
}

void CredentialStoreTest::passwordLivesInTheOsSecretStoreOnly()
{
    const QString host = u"login.example.com"_s;
    const QString key = ProfileCredentialStore::key(m_profile, host);
    // The address carries a path and a query, of which nothing may reach the saved origin.
    waitForTask(m_store->save(
        m_profile, QUrl(u"https://login.example.com/signin?next=%2F"_s), u"alice"_s, kAwkwardPassword));

    const QJsonObject entry = QJsonDocument::fromJson(prefs(key).toUtf8()).object();
    // keys() returns the names sorted, so this checks which members exist, not their order in the
    // text. A password member would make the lists differ.
    QCOMPARE(entry.keys(), (QStringList {u"host"_s, u"origin"_s, u"secret"_s, u"username"_s}));
    QCOMPARE(entry.value(u"username"_s).toString(), u"alice"_s);
    // The default port is written out even though the page address had none.
    QCOMPARE(entry.value(u"origin"_s).toString(), u"https://login.example.com:443"_s);
    const QString secretKey = entry.value(u"secret"_s).toString();
    // The password is filed under the entry's key plus a suffix, not under the key itself, so a
    // later save can write beside it.
    QVERIFY2(secretKey.startsWith(key + u"::"_s), qPrintable(secretKey));
    QCOMPARE(waitForTask(m_secrets.read(secretKey)), std::optional<QString>(kAwkwardPassword));
    // Asks a program outside this code base, which shows that the value really reached the
    // keyring. Skipped where the tool is not installed.
    if (!QStandardPaths::findExecutable(u"secret-tool"_s).isEmpty())
        QCOMPARE(secretToolLookup(secretKey), kAwkwardPassword);

    // Not a byte of it in the preferences files on disk either (the database and its write-ahead log).
    QByteArray disk;
    for (const QString &path : {m_preferences->filePath(), m_preferences->filePath() + u"-wal"_s}) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            disk += file.readAll();
    }
    // The control for the next check: the files were read and do hold this entry. Without it,
    // files that failed to open would pass as free of the password.
    QVERIFY(disk.contains("creds::" + m_profile.toUtf8()));
    // Looks for one plain word of the password, since the quotes and backslashes elsewhere in it
    // would be escaped inside JSON and a search for the whole text could miss a copy.
    QVERIFY(!disk.contains(u"Пароль"_s.toUtf8()));

    // The record read back also carries the origin and the key of its secret.
    const auto read = waitForTask(m_store->read(m_profile, host));
    QCOMPARE(read,
        std::optional<SavedCredential>(
            {u"alice"_s, kAwkwardPassword, host, u"https://login.example.com:443"_s, secretKey}));
}

void CredentialStoreTest::saveReplacesTheEarlierLoginAndItsPassword()
{
    const QString host = u"login.example.com"_s;
    const QString key = ProfileCredentialStore::key(m_profile, host);
    waitForTask(m_store->save(m_profile, QUrl(u"https://login.example.com/"_s), u"alice"_s, u"old"_s));
    // Has to be fetched now: after the next save the entry names another key, and this one could
    // not be looked up any more.
    const QString oldSecret = waitForTask(m_store->read(m_profile, host))->secretKey;
    // Scheme and port differ, but the storage key is made from profile and host only, so this
    // replaces the first login.
    waitForTask(m_store->save(m_profile, QUrl(u"http://login.example.com:8080/"_s), u"bob"_s, u"new"_s));
    const std::optional<SavedCredential> read = waitForTask(m_store->read(m_profile, host));
    QCOMPARE(read->username, u"bob"_s);
    QCOMPARE(read->password, u"new"_s);
    QCOMPARE(read->origin, u"http://login.example.com:8080"_s);
    QVERIFY(read->secretKey != oldSecret);
    // The old password went with the entry that named it.
    QCOMPARE(waitForTask(m_secrets.read(oldSecret)), std::nullopt);
    // Checks the member order in the stored text, which a parsed object would not show. It stops
    // at the origin, as the secret's key differs with each save.
    QVERIFY(prefs(key).startsWith(uR"({"username":"bob","host":"login.example.com","origin":)"_s));
}

// A save has two steps that can fail separately. This test breaks the preferences step and
// requires that the old entry and the old password are both still there, which is why the old
// secret may be removed only after the new entry is committed.
void CredentialStoreTest::failedEntryWriteKeepsTheOldPair()
{
    const QString host = u"login.example.com"_s;
    const QString key = ProfileCredentialStore::key(m_profile, host);
    waitForTask(m_store->save(m_profile, QUrl(u"https://login.example.com/"_s), u"alice"_s, u"old"_s));
    // Both taken before the damage, to compare with afterwards.
    const QString oldEntry = prefs(key);
    const QString oldSecret = waitForTask(m_store->read(m_profile, host))->secretKey;

    {
        // Another connection takes the table away: the store's next commit fails.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"saboteur"_s);
        // A named connection of its own to the same file. The block ends before removeDatabase()
        // because Qt wants no QSqlDatabase or QSqlQuery still using a connection that is removed.
        db.setDatabaseName(m_preferences->filePath());
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(u"DROP TABLE preferences"_s));
        db.close();
    }
    QSqlDatabase::removeDatabase(u"saboteur"_s);

    // The error must reach the caller as PreferencesError and not be swallowed.
    QVERIFY_THROWS_EXCEPTION(PreferencesError,
        waitForTask(m_store->save(m_profile, QUrl(u"https://login.example.com/"_s), u"alice"_s, u"new"_s)));
    // The entry and the password it names are still the old pair.
    QCOMPARE(prefs(key), oldEntry);
    // Proves that the failed save neither overwrote nor removed the secret the old entry names.
    QCOMPARE(waitForTask(m_secrets.read(oldSecret)), std::optional<QString>(u"old"_s));
    QCOMPARE(waitForTask(m_store->read(m_profile, host))->password, u"old"_s);

    // Later tests need the table again.
    m_store.reset();
    // The store goes first, as it refers to the preferences, and both go before the files are
    // deleted, so that no open connection holds them.
    m_preferences.reset();
    QVERIFY(QFile::remove(dataDir() + u"/preferences.sqlite"_s));
    // These two may already be gone, since SQLite removes them on a clean close, so the result is
    // not checked.
    QFile::remove(dataDir() + u"/preferences.sqlite-wal"_s);
    QFile::remove(dataDir() + u"/preferences.sqlite-shm"_s);
    // Opening makes a new database. Logins of earlier tests are lost with the old one, which does
    // no harm as later tests use other profile ids.
    m_preferences = waitForTask(PreferencesStore::open(dataDir()));
    m_store = std::make_unique<ProfileCredentialStore>(*m_preferences);
}

void CredentialStoreTest::loginsAreKeptPerProfileAndHost()
{
    // Built from the test's own profile id, so it is just as unique.
    const QString other = m_profile + u"-other"_s;
    waitForTask(m_store->save(m_profile, QUrl(u"https://login.example.com/"_s), u"alice"_s, u"a"_s));
    waitForTask(m_store->save(other, QUrl(u"https://login.example.com/"_s), u"carol"_s, u"c"_s));

    QCOMPARE(waitForTask(m_store->read(m_profile, u"login.example.com"_s))->username, u"alice"_s);
    QCOMPARE(waitForTask(m_store->read(other, u"login.example.com"_s))->password, u"c"_s);
    // Hosts are matched whole: a login for login.example.com is not offered to a sub-domain.
    QCOMPARE(waitForTask(m_store->read(m_profile, u"sub.login.example.com"_s)), std::nullopt);
    QCOMPARE(waitForTask(m_store->read(m_profile + u"-none"_s, u"login.example.com"_s)), std::nullopt);
}

void CredentialStoreTest::unreadableEntryIsNone_data()
{
    QTest::addColumn<QString>("entry");
    // True puts a password under the entry's plain key, so that in those rows the entry's own
    // fields are the one reason for finding nothing. The last row turns this round: good fields,
    // no password.
    QTest::addColumn<bool>("withSecret");
    QTest::newRow("user name empty") << uR"({"username":"","host":"h.example"})"_s << true;
    QTest::newRow("host missing") << uR"({"username":"u"})"_s << true;
    QTest::newRow("no password anywhere") << uR"({"username":"u","host":"h.example"})"_s << false;
}

void CredentialStoreTest::unreadableEntryIsNone()
{
    QFETCH(QString, entry);
    QFETCH(bool, withSecret);
    const QString key = ProfileCredentialStore::key(m_profile, u"h.example"_s);
    waitForTask(m_preferences->setString(key, entry));
    if (withSecret)
        waitForTask(m_secrets.write(key, u"pw"_s));
    QCOMPARE(waitForTask(m_store->read(m_profile, u"h.example"_s)), std::nullopt);
    // Reading an entry that cannot be used must not change or delete it.
    QCOMPARE(prefs(key), entry);
}

// Text that is no JSON object is an error, in contrast to an object with fields missing, which
// counts as no login. Valid JSON of another kind, an array or a string, belongs here as well.
void CredentialStoreTest::damagedEntryFails_data()
{
    QTest::addColumn<QString>("entry");
    QTest::newRow("not JSON") << u"{username: alice"_s;
    QTest::newRow("array") << uR"(["alice","pw","h.example"])"_s;
    QTest::newRow("text") << uR"("alice")"_s;
}

void CredentialStoreTest::damagedEntryFails()
{
    QFETCH(QString, entry);
    const QString key = ProfileCredentialStore::key(m_profile, u"h.example"_s);
    waitForTask(m_preferences->setString(key, entry));
    QVERIFY_THROWS_EXCEPTION(CredentialFormatError, waitForTask(m_store->read(m_profile, u"h.example"_s)));
    QCOMPARE(prefs(key), entry); // left for the user to look at, not overwritten
}

// Covers the older form of entry, with the password in its JSON. The first read has to return the
// login and move the password in one go.
void CredentialStoreTest::entryWithPasswordIsReadAndMoved()
{
    const QString host = u"legacy.example.com"_s;
    const QString key = ProfileCredentialStore::key(m_profile, host);
    waitForTask(m_preferences->setString(
        key, uR"({"username":"dora","password":"from-json","host":"legacy.example.com"})"_s));

    // Origin and secretKey stay empty in the expected record, as the old entry knew neither.
    QCOMPARE(waitForTask(m_store->read(m_profile, host)),
        std::optional<SavedCredential>({u"dora"_s, u"from-json"_s, host}));
    // Moved at once: the secret store holds it, the preferences entry no longer does.
    QCOMPARE(waitForTask(m_secrets.read(key)), std::optional<QString>(u"from-json"_s));
    // No "secret" member is added: the moved password sits under the entry's own key, where a read
    // looks when the entry names no other.
    QCOMPARE(prefs(key), uR"({"username":"dora","host":"legacy.example.com"})"_s);
    // And it still reads the same afterwards.
    QCOMPARE(waitForTask(m_store->read(m_profile, host))->password, u"from-json"_s);
}

// Both places hold a password for the same entry. The keyring's must be returned and must not be
// overwritten by the copy in the JSON, which is then removed.
void CredentialStoreTest::secretStoreWinsOverPasswordInEntry()
{
    const QString host = u"legacy.example.com"_s;
    const QString key = ProfileCredentialStore::key(m_profile, host);
    waitForTask(m_secrets.write(key, u"from-keyring"_s));
    waitForTask(m_preferences->setString(
        key, uR"({"username":"dora","password":"stale","host":"legacy.example.com"})"_s));

    QCOMPARE(waitForTask(m_store->read(m_profile, host))->password, u"from-keyring"_s);
    QCOMPARE(waitForTask(m_secrets.read(key)), std::optional<QString>(u"from-keyring"_s));
    QCOMPARE(prefs(key), uR"({"username":"dora","host":"legacy.example.com"})"_s); // clear-text copy dropped
}

KELMOR_TEST_MAIN(CredentialStoreTest)
#include "credential_store_test.moc"
