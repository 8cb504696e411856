/*
 * Checks how a Trip is written to and read from JSON, and how TripStore keeps trips as a list of
 * strings in a PreferencesStore. Before each test function or data row, init() opens a store under
 * a new name and starts collecting debug console lines; cleanup() ends both. The store tests build
 * a TripStore on m_store and then read both its answers and the raw preferences, so the saved form
 * is checked too.
 */
#include "features/trips/trip.h"
#include "features/trips/trip_store.h"
#include "platform/blocking_wait.h"
#include "platform/data_paths.h"
#include "platform/debug_console.h"
#include "platform/preferences_store.h"
#include "test_main.h"

#include <QDir>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

// Tests below rely on its exact values: the JSON text at both ends, the id "t1" and the travellers
// "p1" and "p2".
Trip bangkok()
{
    Trip t;
    t.id = u"t1"_s;
    t.name = u"Bangkok, March"_s;
    t.destinationCountry = u"THA"_s;
    t.arrivalDate = u"2027-03-10"_s;
    t.departureDate = u"2027-03-24"_s;
    t.travelMode = u"AIR"_s;
    t.transportNo = u"TG 931"_s;
    t.boardingCountry = u"D"_s;
    t.boardingPort = u"FRA"_s;
    t.purpose = u"HOLIDAY"_s;
    t.accommodationType = u"HOTEL"_s;
    t.accommodationName = u"Riverside Hotel"_s;
    t.address = u"12 Charoen Krung Road"_s;
    t.city = u"Bangkok"_s;
    t.district = u"Bang Rak"_s;
    t.subDistrict = u"Si Phraya"_s;
    t.province = u"Bangkok"_s;
    t.postcode = u"10500"_s;
    t.travellerIds = {u"p1"_s, u"p2"_s};
    t.visitedCountries = {u"VNM"_s};
    return t;
}

} // namespace

class TripStoreTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // The counter gives each run its own name, trips-1, trips-2 and so on, so no test reads
        // what an earlier one saved.
        static int counter = 0;
        m_store = waitForTask(PreferencesStore::open(QDir(dataDir()).filePath(u"trips-%1"_s.arg(++counter))));
        m_console.clear();
        DebugConsole::setObserver([this](const QString &line) { m_console << line; });
    }
    void cleanup()
    {
        // The observer captures this and is set through a static call, so it must be removed
        // before the test object goes away.
        DebugConsole::setObserver(nullptr);
        m_store.reset();
    }

    void compactJsonHasEveryMemberInOrder()
    {
        const QByteArray text = bangkok().toCompactJson();
        // Order is checked on the raw text, because QJsonObject sorts its keys and would lose it.
        QVERIFY(text.startsWith(R"({"id":"t1","name":"Bangkok, March","destinationCountry":"THA",)"));
        QVERIFY(text.endsWith(R"("travellerIds":["p1","p2"],"visitedCountries":["VNM"]})"));
        Trip bare;
        bare.id = u"t2"_s;
        bare.name = u"Somewhere"_s;
        const QJsonObject json = QJsonDocument::fromJson(bare.toCompactJson()).object();
        QCOMPARE(json.keys().size(), Trip::jsonMembers().size());
        // Absent values are written as null, not left out. A missing key would read as undefined,
        // for which isNull() is false.
        QVERIFY(json.value(u"departureDate"_s).isNull());
    }

    void roundTrip_data()
    {
        QTest::addColumn<Trip>("trip");
        QTest::newRow("every member") << bangkok();
        Trip bare;
        bare.id = u"t2"_s;
        bare.name = u"Kuala Lumpur"_s;
        QTest::newRow("only id and name") << bare;
    }
    void roundTrip()
    {
        QFETCH(Trip, trip);
        QCOMPARE(Trip::fromJson(QJsonDocument::fromJson(trip.toCompactJson()).object()), trip);
    }

    void fromJsonReadsAndRejects_data()
    {
        QTest::addColumn<QByteArray>("json");
        // For a refused row this is the member's name in quotes, which the exception's text must
        // contain.
        QTest::addColumn<QString>("error"); // empty: reads
        QTest::newRow("unknown member ignored")
            << R"({"id":"a","name":"n","cabinClass":"F"})"_ba << QString();
        QTest::newRow("missing optionals absent") << R"({"id":"a","name":"n"})"_ba << QString();
        QTest::newRow("id missing") << R"({"name":"n"})"_ba << u"\"id\""_s;
        QTest::newRow("mode not a mode")
            << R"({"id":"a","name":"n","travelMode":"CAR"})"_ba << u"\"travelMode\""_s;
        // Values are matched by case: "HOLIDAY" is accepted in the round trip, "holiday" is not.
        QTest::newRow("purpose in lower case")
            << R"({"id":"a","name":"n","purpose":"holiday"})"_ba << u"\"purpose\""_s;
        QTest::newRow("stay not a kind of stay")
            << R"({"id":"a","name":"n","accommodationType":"TENT"})"_ba << u"\"accommodationType\""_s;
        QTest::newRow("traveller id a number")
            << R"({"id":"a","name":"n","travellerIds":[1]})"_ba << u"\"travellerIds\""_s;
        QTest::newRow("arrival a number")
            << R"({"id":"a","name":"n","arrivalDate":20270310})"_ba << u"\"arrivalDate\""_s;
    }
    void fromJsonReadsAndRejects()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, error);
        try {
            const Trip t = Trip::fromJson(QJsonDocument::fromJson(json).object());
            // Reached only when fromJson() did not throw, so a row that expects an error fails
            // here.
            QVERIFY2(error.isEmpty(), "read what should be refused");
            QCOMPARE(t.id, u"a"_s);
            QVERIFY(!t.departureDate && t.travellerIds.isEmpty());
        } catch (const TripFormatError &e) {
            QVERIFY2(!error.isEmpty() && QString::fromUtf8(e.what()).contains(error), e.what());
        }
    }

    // What cannot be read is kept byte for byte through every write, and named once.
    void damagedEntriesSurviveWrites()
    {
        // Two kinds of damage: this one parses as JSON but has a bad travel mode, the next does
        // not parse at all.
        const QString damaged = uR"({"id":"x","name":"n","travelMode":"CAR"})"_s;
        const QString notJson = u"{broken"_s;
        waitForTask(m_store->setStringList(
            TripStore::storageKey, {damaged, QString::fromUtf8(bangkok().toCompactJson()), notJson}));
        TripStore trips(*m_store);
        QCOMPARE(trips.trips(), QList<Trip> {bangkok()});
        QCOMPARE(m_console.size(), 2);
        // The position counts from one and includes damaged entries, hence "1 of 3".
        QVERIFY(m_console[0].contains(u"trip 1 of 3"_s) && m_console[0].contains(u"travelMode"_s));
        // The readable trip's contents must not appear in the console.
        QVERIFY(!m_console.join(u' ').contains(u"Bangkok"_s));

        Trip added = bangkok();
        added.name = u"Phuket"_s;
        added = waitForTask(trips.add(added));
        // The copy still carried "t1"; add() gives it a random UUID, so the two trips stay apart.
        QCOMPARE(QUuid(added.id).version(), QUuid::Random);
        Trip edited = bangkok();
        edited.transportNo = u"TG 925"_s;
        QVERIFY(waitForTask(trips.update(edited)));
        const QStringList stored = *m_store->getStringList(TripStore::storageKey);
        // Three entries plus the added one make four. The update replaces index 1 in place, so the
        // damaged entries keep positions 0 and 2.
        QCOMPARE(stored.size(), 4);
        QCOMPARE(stored[0], damaged);
        QCOMPARE(stored[2], notJson);
        QCOMPARE(Trip::fromJson(QJsonDocument::fromJson(stored[1].toUtf8()).object()), edited);
        QCOMPARE(trips.trips().size(), 2);
    }

    void activeTripFollowsChoiceAndRemoval()
    {
        TripStore trips(*m_store);
        QSignalSpy active(&trips, &TripStore::activeTripChanged);
        const Trip stored = waitForTask(trips.add(bangkok()));
        // Adding a trip does not make it the active one.
        QCOMPARE(trips.activeTrip(), std::nullopt);
        waitForTask(trips.setActive(stored.id));
        QCOMPARE(trips.activeTrip(), std::optional(stored));
        QCOMPARE(m_store->getString(TripStore::activeKey), std::optional(stored.id));
        // A later start finds it again.
        TripStore again(*m_store);
        QCOMPARE(again.activeTrip(), std::optional(stored));

        waitForTask(trips.forgetTraveller(u"p1"_s));
        QCOMPARE(trips.activeTrip()->travellerIds, QStringList {u"p2"_s});
        waitForTask(trips.remove(stored.id));
        QCOMPARE(trips.activeTrip(), std::nullopt);
        // Removing the active trip also clears its saved key, so a later start would not look for
        // a trip that is gone.
        QVERIFY(!m_store->contains(TripStore::activeKey));
        // One for setActive() and one for remove(). A further signal from add() or
        // forgetTraveller() would raise the count.
        QCOMPARE(active.count(), 2);
    }

private:
    // Must outlive the TripStore objects built on it, which are locals of the test functions.
    std::unique_ptr<PreferencesStore> m_store;
    QStringList m_console;
};

KELMOR_TEST_MAIN(TripStoreTest)
#include "trip_store_test.moc"
