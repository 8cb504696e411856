/*
 * Exercises profile storage from ProfilesController through SharedPrefsProfileRepository down to a
 * PreferencesStore on disk. Before a test runs, init() opens a new store; the test then seeds raw
 * JSON texts or adds profiles, and in most cases builds an AppContext on that store to reach the
 * controller. Results are compared at up to three levels: the controller's list, a repository load
 * and the raw texts under the key. Several tests also close and reopen the store, so that they
 * read what was really written. Signal spies count writes and list replacements, and an observer
 * collects console lines.
 */
#include "app/app_context.h"
#include "features/profiles/profile_repository.h"
#include "features/profiles/profiles_controller.h"
#include "outcome.h"
#include "platform/blocking_wait.h"
#include "platform/data_paths.h"
#include "platform/debug_console.h"
#include "platform/preferences_store.h"
#include "test_main.h"
#include "travellers.h"

#include <QDir>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

// The tests seed and read under the repository's own key, so they see exactly the list it works
// on.
const QString key = SharedPrefsProfileRepository::storageKey;

// Gives the text expected in the store for one profile. Comparing texts is stricter than comparing
// profiles, as it also catches members that were added, dropped or written in another form.
QString storedText(const PassportProfile &p)
{
    return QString::fromUtf8(p.toCompactJson());
}

} // namespace

// Qt Test finds its tests among the private slots. init() and cleanup() surround each test, and
// addPhoneNumber_data() supplies the rows for addPhoneNumber().
class ProfileStoreTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each data row too, so the rows of addPhoneNumber() cannot see one another's
    // writes.
    void init();
    void cleanup();

    void emptyStore();
    void addStoresCopiesUnderNewIds();
    void quickSuccessiveOperationsLoseNothing();
    void removeKeepsOrderAndRewritesUnknownIds();
    void addPhoneNumber_data();
    void addPhoneNumber();
    void updateReplacesInPlaceAndLeavesNeighbours();
    void updateOfMissingProfileWritesNothing();
    void unreadableElementsSurviveWrites();
    void unreadableValueSurvivesWrites();
    void writeErrorReachesCallerAndKeepsState();
    void activeIdStartsWithFirstStoredProfile();
    void activeIdOutlivesItsProfile();

private:
    // A store of its own for each test, in the test process's data folder.
    std::unique_ptr<PreferencesStore> openStore();
    // Replaces the whole list without going through the repository, so a test can store broken
    // texts as well. Call it before building the AppContext that is to read them.
    void seed(const QStringList &texts);

    // Stays set after the store is closed, so that openStore() can open the same folder again.
    QString m_dir;
    std::unique_ptr<PreferencesStore> m_store;
    QStringList m_console;
};

// Blocks until the asynchronous open has finished. The folder comes from m_dir, so init() has to
// set that first, and a second call within a test finds the data written before.
std::unique_ptr<PreferencesStore> ProfileStoreTest::openStore()
{
    return waitForTask(PreferencesStore::open(m_dir));
}

void ProfileStoreTest::seed(const QStringList &texts)
{
    waitForTask(m_store->setStringList(key, texts));
}

void ProfileStoreTest::init()
{
    // Static, so the count goes on from test to test: the folders become store-1, store-2 and so
    // on, and no test starts with another's data.
    static int counter = 0;
    m_dir = QDir(dataDir()).filePath(u"store-%1"_s.arg(++counter));
    m_store = openStore();
    m_console.clear();
    // Set last, so that nothing printed while the store opens is counted by the tests that check
    // m_console.
    DebugConsole::setObserver([this](const QString &line) { m_console << line; });
}

void ProfileStoreTest::cleanup()
{
    // Removed before the store closes, so lines printed during closing are not collected, and the
    // lambda holding this cannot be called after the test object is gone.
    DebugConsole::setObserver(nullptr);
    m_store.reset();
}

void ProfileStoreTest::emptyStore()
{
    AppContext state(*m_store);
    QVERIFY(state.profiles().profiles().isEmpty());
    QCOMPARE(state.activeProfileId().value(), std::nullopt);
    QCOMPARE(state.activeProfile(), std::nullopt);
    // Reading must not write: the key stays absent instead of appearing with an empty list.
    QVERIFY(!m_store->contains(key));
}

void ProfileStoreTest::addStoresCopiesUnderNewIds()
{
    SharedPrefsProfileRepository repository(*m_store);
    PassportProfile given = fullProfile(); // carries an id of its own, which must not be kept
    const PassportProfile first = waitForTask(repository.add(given));
    // The same profile is added twice on purpose: equal content is not treated as a duplicate, and
    // only the id tells the two apart.
    const PassportProfile second = waitForTask(repository.add(given));

    for (const PassportProfile &added : {first, second}) {
        // 36 characters are 32 hex digits and 4 hyphens, so the id is stored without the braces
        // QUuid::toString() adds by default.
        QCOMPARE(added.id.size(), 36);
        QCOMPARE(QUuid(added.id).version(), QUuid::Random);
        QVERIFY(added.id != given.id);
        // With the given id put back, one comparison covers the whole profile, so no field has to
        // be listed here.
        PassportProfile sameButId = added;
        sameButId.id = given.id;
        QCOMPARE(sameButId, given); // every other field copied, phone list included
    }
    QVERIFY(first.id != second.id);
    QCOMPARE(repository.load(), (QList<PassportProfile> {first, second}));
    QCOMPARE(m_store->getStringList(key), (QStringList {storedText(first), storedText(second)}));

    // On disk too, not only in the store's memory.
    m_store.reset();
    // The old store is destroyed first; a plain assignment would open the new one while the old
    // one was still alive.
    m_store = openStore();
    QCOMPARE(SharedPrefsProfileRepository(*m_store).load(), (QList<PassportProfile> {first, second}));
}

void ProfileStoreTest::quickSuccessiveOperationsLoseNothing()
{
    AppContext state(*m_store);
    ProfilesController &controller = state.profiles();
    QSignalSpy changed(&controller, &ProfilesController::profilesChanged);

    // Started back to back; neither waits for the other's write.
    auto a = controller.add(capturedProfile(u"A1"_s));
    auto b = controller.add(capturedProfile(u"B2"_s));
    waitForTask(std::move(a));
    waitForTask(std::move(b));
    // One signal for each add, even though the two overlapped.
    QCOMPARE(changed.count(), 2);
    QCOMPARE(controller.profiles().size(), 2);
    QCOMPARE(controller.profiles()[0].passportNo, u"A1"_s);
    QCOMPARE(controller.profiles()[1].passportNo, u"B2"_s);

    // A phone number and a deletion, again without waiting in between.
    const QString firstId = controller.profiles()[0].id;
    // The ids are copied out before the next operations start, because the removal moves B2 from
    // index 1 to index 0.
    const QString secondId = controller.profiles()[1].id;
    // All three operations rewrite the same list. If each worked from the list as it was when
    // called, the last write would bring A1 back and lose the phone number. Worked one on top of
    // the other, 2 profiles minus 1 plus 1 leave B2 with its number, then C3.
    auto phone = controller.addPhoneNumber(secondId, u"0812345678"_s);
    auto gone = controller.remove(firstId);
    auto third = controller.add(capturedProfile(u"C3"_s));
    waitForTask(std::move(phone));
    waitForTask(std::move(gone));
    waitForTask(std::move(third));
    QCOMPARE(controller.profiles().size(), 2);
    QCOMPARE(controller.profiles()[0].id, secondId);
    QCOMPARE(controller.profiles()[0].phoneNumbers, QStringList {u"0812345678"_s});
    QCOMPARE(controller.profiles()[1].passportNo, u"C3"_s);

    m_store.reset();
    m_store = openStore();
    QCOMPARE(SharedPrefsProfileRepository(*m_store).load(), controller.profiles());
}

void ProfileStoreTest::removeKeepsOrderAndRewritesUnknownIds()
{
    AppContext state(*m_store);
    ProfilesController &controller = state.profiles();
    for (const QString &no : {u"A"_s, u"B"_s, u"C"_s})
        waitForTask(controller.add(capturedProfile(no)));
    // The controller's add leaves the new profile last: the add-profile flow relies on it.
    QCOMPARE(controller.profiles().last().passportNo, u"C"_s);
    const QList<PassportProfile> before = controller.profiles();

    // The middle profile is removed, so that both a wrong index and a changed order would show.
    waitForTask(controller.remove(before[1].id));
    QCOMPARE(controller.profiles(), (QList<PassportProfile> {before[0], before[2]}));

    // Created only now, so that the adds and the first removal are not counted.
    QSignalSpy writes(m_store.get(), &PreferencesStore::changed);
    QSignalSpy changed(&controller, &ProfilesController::profilesChanged);
    // Removing an unknown id is not skipped: the unchanged list is written once and announced
    // once. This differs from update(), which writes nothing when the id is missing.
    waitForTask(controller.remove(u"no-such-id"_s));
    QCOMPARE(writes.count(), 1);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(controller.profiles(), (QList<PassportProfile> {before[0], before[2]}));
}

void ProfileStoreTest::addPhoneNumber_data()
{
    // "stored" holds the target's numbers before the call and "expected" those after it; "written"
    // tells whether the store may change at all.
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<bool>("knownProfile");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("written");

    QTest::newRow("first number") << QStringList() << true << u"0812345678"_s << QStringList {u"0812345678"_s}
                                  << true;
    QTest::newRow("appended after the others")
        << QStringList {u"111"_s} << true << u"222"_s << QStringList {u"111"_s, u"222"_s} << true;
    QTest::newRow("trimmed before storing")
        << QStringList() << true << u"  333 \t"_s << QStringList {u"333"_s} << true;
    // The two blank entries are dropped and " 111 " is trimmed, so four stored entries become two
    // before "333" is appended.
    QTest::newRow("stored numbers cleaned on write")
        << QStringList {u" 111 "_s, u""_s, u"   "_s, u"222"_s} << true << u"333"_s
        << QStringList {u"111"_s, u"222"_s, u"333"_s} << true;
    // Cleaning happens only along with a real addition: here nothing is added, so " 111 " keeps
    // its blanks.
    QTest::newRow("blank-only number")
        << QStringList {u" 111 "_s} << true << u" \t "_s << QStringList {u" 111 "_s} << false;
    QTest::newRow("empty number") << QStringList() << true << QString() << QStringList() << false;
    QTest::newRow("unknown profile") << QStringList {u"111"_s} << false << u"222"_s << QStringList {u"111"_s}
                                     << false;
    // Both sides trim to "111", so the number counts as present. Nothing is written, and even the
    // empty entry stays.
    QTest::newRow("duplicate after trimming both keeps stored form")
        << QStringList {u" 111 "_s, u""_s} << true << u"111  "_s << QStringList {u" 111 "_s, u""_s} << false;
}

void ProfileStoreTest::addPhoneNumber()
{
    QFETCH(QStringList, stored);
    QFETCH(bool, knownProfile);
    QFETCH(QString, number);
    QFETCH(QStringList, expected);
    QFETCH(bool, written);

    // The neighbour has an untrimmed number of its own, which would change if the cleaning reached
    // beyond the addressed profile.
    PassportProfile other = capturedProfile(u"OTHER"_s);
    other.id = u"other"_s;
    other.phoneNumbers = {u" 111 "_s};
    PassportProfile target = capturedProfile(u"TARGET"_s);
    target.id = u"target"_s;
    // A separate field from phoneNumbers; it is filled so that the comparison below shows it is
    // left alone.
    target.phone = u"+49 30 1"_s;
    target.phoneNumbers = stored;
    seed({storedText(other), storedText(target)});

    AppContext state(*m_store);
    ProfilesController &controller = state.profiles();
    QSignalSpy writes(m_store.get(), &PreferencesStore::changed);
    QSignalSpy changed(&controller, &ProfilesController::profilesChanged);
    waitForTask(controller.addPhoneNumber(knownProfile ? target.id : u"missing"_s, number));

    QCOMPARE(writes.count(), written ? 1 : 0);
    QCOMPARE(changed.count(), 1); // replaced also when nothing changed
    PassportProfile updated = target;
    updated.phoneNumbers = expected;
    QCOMPARE(controller.profiles(), (QList<PassportProfile> {other, updated})); // phone untouched, order kept
    // A fresh load has to agree with the controller, also in the rows where nothing was written.
    QCOMPARE(SharedPrefsProfileRepository(*m_store).load(), controller.profiles());
}

void ProfileStoreTest::updateReplacesInPlaceAndLeavesNeighbours()
{
    PassportProfile a = capturedProfile(u"A"_s);
    a.id = u"a"_s;
    // Written by an older version (no phoneCountryCode) and by a newer one (a member this one does
    // not know): neither text may change when another profile is edited.
    const QString older = uR"({"id":"b","passportNo":"B","issuingCountry":"DEU","nationality":"DEU",)"
                          uR"("givenName":"BEN","surname":"ROTH","middleName":null,"sex":"Male",)"
                          uR"("dateOfBirthIso":"1970-01-02","placeOfBirth":null,"placeOfIssue":null,)"
                          uR"("issueDateIso":null,"expiryDateIso":"2030-01-01","phone":null,)"
                          uR"("phoneNumbers":["0811"],"email":null})"_s;
    // The new profile's id is empty, which gives the first replacement its match. The second
    // replaces every closing brace, so it relies on the text being one flat object.
    const QString newer = storedText(capturedProfile(u"C"_s))
                              .replace(u"\"id\":\"\""_s, u"\"id\":\"c\""_s)
                              .replace(u"}"_s, u",\"visaNote\":{\"kind\":\"ED\"}}"_s);
    // Contains the target's id but cannot be parsed, so a search in the raw text would pick the
    // wrong element.
    const QString notJson = u"{\"id\":\"target\", PASSPORT"_s;
    PassportProfile target = fullProfile();
    target.id = u"target"_s;
    seed({storedText(a), older, notJson, storedText(target), newer});

    AppContext state(*m_store);
    ProfilesController &controller = state.profiles();
    // Five texts give four profiles, so positions differ: the target is at index 2 here but at
    // index 3 in the store. An update that used the controller's index for the store would
    // overwrite notJson.
    QCOMPARE(controller.profiles().size(), 4);
    const PassportProfile b = controller.profiles()[1];
    const PassportProfile c = controller.profiles()[3];

    // Every field changed but the id.
    PassportProfile edited;
    edited.id = target.id;
    edited.passportNo = u"X98765432"_s;
    edited.issuingCountry = u"AUT"_s;
    edited.nationality = u"CHE"_s;
    edited.givenName = u"JOS\u00c9"_s;
    edited.surname = u"M\u00fcller"_s;
    edited.middleName = u"Karl"_s;
    edited.sex = u"Male"_s;
    edited.dateOfBirthIso = u"1980-02-29"_s;
    edited.placeOfBirth = u"Wien"_s;
    edited.placeOfIssue = u"Bangkok"_s;
    edited.issueDateIso = u"2024-03-01"_s;
    edited.expiryDateIso = u"2034-02-28"_s;
    edited.phone = u"812345678"_s;
    edited.phoneNumbers = {u"0812345678"_s}; // one of the two collected numbers deleted
    edited.email = std::nullopt;
    edited.phoneCountryCode = u"66"_s;
    // Makes sure that each member but the id really differs, since an update that forgot an equal
    // one would pass unnoticed. A member added to jsonMembers() later fails here until the edit
    // above changes it.
    for (const QString &member : PassportProfile::jsonMembers()) {
        if (member != u"id"_s)
            QVERIFY2(edited.toJson().value(member) != target.toJson().value(member), qPrintable(member));
    }

    QSignalSpy changed(&controller, &ProfilesController::profilesChanged);
    QVERIFY(waitForTask(controller.update(edited)));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(controller.profiles(), (QList<PassportProfile> {a, b, edited, c}));
    // Compares raw texts, because b and c would still load as equal profiles if their texts had
    // been rewritten.
    QCOMPARE(m_store->getStringList(key),
        (QStringList {storedText(a), older, notJson, storedText(edited), newer}));

    m_store.reset();
    m_store = openStore();
    QCOMPARE(SharedPrefsProfileRepository(*m_store).load(), (QList<PassportProfile> {a, b, edited, c}));
}

void ProfileStoreTest::updateOfMissingProfileWritesNothing()
{
    PassportProfile a = capturedProfile(u"A"_s);
    a.id = u"a"_s;
    seed({storedText(a)});
    AppContext state(*m_store);
    ProfilesController &controller = state.profiles();

    PassportProfile gone = capturedProfile(u"GONE"_s);
    gone.id = u"deleted-meanwhile"_s;
    QSignalSpy writes(m_store.get(), &PreferencesStore::changed);
    // A missing id is reported by a false result, not by an error, and the profile is not added
    // instead.
    QVERIFY(!waitForTask(controller.update(gone)));
    PassportProfile fresh = capturedProfile(u"NEW"_s); // not stored yet: no id to find
    QVERIFY(!waitForTask(controller.update(fresh)));
    QCOMPARE(writes.count(), 0);
    QCOMPARE(controller.profiles(), QList<PassportProfile> {a});
}

void ProfileStoreTest::unreadableElementsSurviveWrites()
{
    PassportProfile a = capturedProfile(u"A"_s);
    a.id = u"a"_s;
    PassportProfile b = capturedProfile(u"B"_s);
    b.id = u"b"_s;
    // Three kinds of unreadable element: text that is no JSON, JSON that is no object, and an
    // object that lacks required members.
    const QString notJson = u"{\"id\":\"x\", PASSPORT-SECRET"_s;
    const QString notObject = u"[\"PASSPORT-SECRET\"]"_s;
    const QString notProfile = u"{\"id\":\"c\",\"passportNo\":\"PASSPORT-SECRET\"}"_s;
    seed({storedText(a), notJson, notObject, storedText(b), notProfile});

    AppContext state(*m_store);
    ProfilesController &controller = state.profiles();
    QCOMPARE(controller.profiles(), (QList<PassportProfile> {a, b}));
    // One line for each unreadable element, naming its place and never its content.
    QCOMPARE(m_console.size(), 3);
    // Places count from 1 over all stored elements, readable or not: notJson at index 1 is
    // reported as "2 of 5".
    QVERIFY2(m_console[0].contains(u"2 of 5"_s), qPrintable(m_console[0]));
    QVERIFY2(m_console[1].contains(u"3 of 5"_s), qPrintable(m_console[1]));
    QVERIFY2(m_console[2].contains(u"5 of 5"_s), qPrintable(m_console[2]));
    // For an incomplete object the line also names a missing member, which helps the search
    // without revealing a value.
    QVERIFY2(m_console[2].contains(u"\"issuingCountry\""_s), qPrintable(m_console[2]));
    for (const QString &line : std::as_const(m_console))
        QVERIFY2(!line.contains(u"SECRET"_s), qPrintable(line));

    waitForTask(controller.add(capturedProfile(u"C"_s)));
    const PassportProfile c = controller.profiles().last();
    waitForTask(controller.remove(a.id));
    waitForTask(controller.addPhoneNumber(b.id, u"0812"_s));
    PassportProfile bWithPhone = b;
    bWithPhone.phoneNumbers = {u"0812"_s};
    QCOMPARE(controller.profiles(), (QList<PassportProfile> {bWithPhone, c}));

    // The unreadable elements keep their order while a goes, b is rewritten where it stands and c
    // is appended after notProfile.
    const QStringList expected {notJson, notObject, storedText(bWithPhone), notProfile, storedText(c)};
    QCOMPARE(m_store->getStringList(key), expected);
    // save() with a whole list keeps them too.
    waitForTask(state.profileRepository().save({c, bWithPhone}));
    // The saved profiles fill the readable places in the order given: index 2 takes c and index 4
    // takes bWithPhone, while indexes 0, 1 and 3 stay as they were.
    QCOMPARE(m_store->getStringList(key),
        (QStringList {notJson, notObject, storedText(c), notProfile, storedText(bWithPhone)}));
    m_store.reset();
    m_store = openStore();
    QCOMPARE(m_store->getStringList(key)->size(), 5);
}

void ProfileStoreTest::unreadableValueSurvivesWrites()
{
    // A plain text where the list belongs is not dropped by the next write either.
    waitForTask(m_store->setString(key, u"legacy value"_s));
    AppContext state(*m_store);
    ProfilesController &controller = state.profiles();
    QVERIFY(controller.profiles().isEmpty());
    QCOMPARE(m_console.size(), 1);
    waitForTask(controller.add(capturedProfile(u"A"_s)));
    QCOMPARE(controller.profiles().size(), 1);
    // The first write turns the single value into a list and keeps the old text as its first
    // element.
    QCOMPARE(m_store->getStringList(key)->first(), u"legacy value"_s);
}

void ProfileStoreTest::writeErrorReachesCallerAndKeepsState()
{
    AppContext state(*m_store);
    ProfilesController &controller = state.profiles();
    waitForTask(controller.add(capturedProfile(u"A"_s)));
    const QList<PassportProfile> before = controller.profiles();

    {
        // Another connection takes the table away: the store's next commit fails.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"saboteur"_s);
        // The same file the store has open, reached through a connection of its own.
        db.setDatabaseName(m_store->filePath());
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(u"DROP TABLE preferences"_s));
        db.close();
    }
    // Stands outside the block because db and q must be destroyed first; Qt warns about a
    // connection that is still in use.
    QSqlDatabase::removeDatabase(u"saboteur"_s);

    QSignalSpy changed(&controller, &ProfilesController::profilesChanged);
    // This has to be an existing id: addPhoneNumber() writes nothing for an unknown profile, so it
    // would have no write to fail.
    const QString id = before[0].id;
    // One after another: each fails on its own write.
    const QStringList errors {
        outcomeOf(controller.add(capturedProfile(u"B"_s))).error.value_or(QString()),
        outcomeOf(controller.remove(id)).error.value_or(QString()),
        outcomeOf(controller.addPhoneNumber(id, u"0812"_s)).error.value_or(QString()),
    };
    // An operation that succeeded would leave an empty string here and fail the check.
    for (const QString &error : errors)
        QVERIFY2(error.startsWith(u"Could not save your settings"_s), qPrintable(error));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(controller.profiles(), before);
    // The store's view went back to what the disk holds.
    QCOMPARE(SharedPrefsProfileRepository(*m_store).load(), before);
}

void ProfileStoreTest::activeIdStartsWithFirstStoredProfile()
{
    PassportProfile a = capturedProfile(u"A"_s);
    a.id = u"a"_s;
    PassportProfile b = capturedProfile(u"B"_s);
    b.id = u"b"_s;
    seed({storedText(a), storedText(b)});

    // The first pass ends with "b" active, yet the second starts with "a" again: the choice lives
    // only as long as its AppContext.
    for (int start = 0; start < 2; ++start) { // at every start, not only the first
        AppContext state(*m_store);
        QCOMPARE(state.activeProfileId().value(), std::optional<QString>(u"a"_s));
        QCOMPARE(state.activeProfile(), a);
        state.activeProfileId().set(u"b"_s);
        QCOMPARE(state.activeProfile(), b);
    }
    // The blank between the keys prevents a match made up of the end of one key and the start of
    // the next.
    QVERIFY(!m_store->keys().join(u' ').contains(u"active"_s, Qt::CaseInsensitive));
}

void ProfileStoreTest::activeIdOutlivesItsProfile()
{
    AppContext state(*m_store);
    // Fixed at first use: a profile added later does not become active by itself.
    QCOMPARE(state.activeProfileId().value(), std::nullopt);
    ProfilesController &controller = state.profiles();
    waitForTask(controller.add(capturedProfile(u"A"_s)));
    QCOMPARE(state.activeProfileId().value(), std::nullopt);

    const QString id = controller.profiles().first().id;
    state.activeProfileId().set(id);
    QCOMPARE(state.activeProfile()->id, id);
    waitForTask(controller.remove(id));
    // The id is kept as set, and activeProfile() finds nothing for it. Callers must therefore
    // expect an id without a profile.
    QCOMPARE(state.activeProfileId().value(), std::optional<QString>(id));
    QCOMPARE(state.activeProfile(), std::nullopt);
}

KELMOR_TEST_MAIN(ProfileStoreTest)
#include "profile_store_test.moc"
