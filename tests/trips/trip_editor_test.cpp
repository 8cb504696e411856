/*
 * Drives the trip editor form and the trip and profile bars through their widgets, found by object
 * name, over a ScreenHarness that holds the stores. The editor tests type into fields and then
 * compare the message, its label and the save button, or follow a save through the router's result
 * into the trip store. The bar test changes the active trip and the active profile in the harness
 * context and reads what the bars answer. Store calls return tasks, and waitForTask finishes them
 * before the next step reads their effect.
 */
#include "app/router.h"
#include "features/browser/profile_bar.h"
#include "features/profiles/profiles_controller.h"
#include "features/trips/trip_bar.h"
#include "features/trips/trip_editor_screen.h"
#include "features/trips/trip_field_rules.h"
#include "features/trips/trip_store.h"
#include "platform/blocking_wait.h"
#include "screen_harness.h"
#include "test_main.h"
#include "travellers.h"
#include "ui/ui_task.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// An empty route table is enough, because the editor tests build their screen themselves and hand
// it to the router.
QHash<QString, Router::Factory> noRoutes(ScreenHarness &)
{
    return {};
}

// Finds the line edit by the naming rule field name plus "Field", so "name" looks for "nameField".
// Text goes in as key events, because setText() would not emit textEdited as typing does.
void retype(QWidget *screen, const QString &field, const QString &text)
{
    auto *edit = screen->findChild<QLineEdit *>(field + u"Field"_s);
    // A failed check returns from this helper only. The calling test runs on with the field
    // unchanged.
    QVERIFY2(edit, qPrintable(field));
    edit->selectAll();
    edit->clear();
    QTest::keyClicks(edit, text);
}

} // namespace

class TripEditorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fieldChecks_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("mode"); // travel mode chosen first, or empty
        QTest::addColumn<QString>("message"); // empty: accepted
        // Rows about the past are reckoned from the clock, since a fixed date would change its
        // meaning as time goes on.
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        const QString yesterday = QDate::currentDate().addDays(-1).toString(Qt::ISODate);
        const QString lastWeek = QDate::currentDate().addDays(-7).toString(Qt::ISODate);
        QTest::newRow("arrival today") << u"arrivalDate"_s << today << QString() << QString();
        QTest::newRow("arrival yesterday, landing after midnight")
            << u"arrivalDate"_s << yesterday << QString() << QString();
        QTest::newRow("arrival last week")
            << u"arrivalDate"_s << lastWeek << QString() << u"The arrival is in the past"_s;
        QTest::newRow("arrival on 30 February")
            << u"arrivalDate"_s << u"2031-02-30"_s << QString() << u"There is no such date"_s;
        // The stored arrival is 2031-03-10.
        QTest::newRow("departure before arrival") << u"departureDate"_s << u"2031-03-09"_s << QString()
                                                  << u"The departure comes before the arrival"_s;
        // Together with the row above this fixes the boundary: 2031-03-09 is refused and
        // 2031-03-10, equal to the arrival, is accepted.
        QTest::newRow("departure on the arrival day")
            << u"departureDate"_s << u"2031-03-10"_s << QString() << QString();
        QTest::newRow("flight number") << u"transportNo"_s << u"TG 931"_s << u"AIR"_s << QString();
        QTest::newRow("flight number with a digit airline")
            << u"transportNo"_s << u"3K521"_s << u"AIR"_s << QString();
        QTest::newRow("not a flight number")
            << u"transportNo"_s << u"THAI AIRWAYS"_s << u"AIR"_s << u"A flight number such as TG 931"_s;
        // The same field takes free text here, while under AIR "THAI AIRWAYS" is refused. The rule
        // depends on the travel mode.
        QTest::newRow("a vessel's name by sea")
            << u"transportNo"_s << u"STAR OF PHUKET"_s << u"SEA"_s << QString();
        // Three capital letters are not enough to pass as a code; it has to be a known one.
        QTest::newRow("country by name is a name, not a code")
            << u"destinationCountry"_s << u"XYZ"_s << QString()
            << u"A country code such as THA, or its name"_s;
        // A code may be a single letter, so a rule that demands three would break this row.
        QTest::newRow("country code") << u"boardingCountry"_s << u"D"_s << QString() << QString();
        // One bad entry refuses the whole list, even beside a good one.
        QTest::newRow("visited, one unknown") << u"visitedCountries"_s << u"VNM, QQQ"_s << QString()
                                              << u"A country code such as THA, or its name"_s;
    }

    void fieldChecks()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, mode);
        QFETCH(QString, message);
        ScreenHarness h({}, noRoutes);
        Trip trip;
        trip.id = u"t1"_s;
        trip.name = u"Bangkok"_s;
        trip.arrivalDate = u"2031-03-10"_s;
        waitForTask(h.context->trips().add(trip));
        // The store may file the trip under an id other than "t1", so the editor gets the stored
        // copy and not the local one.
        trip = h.context->trips().trips().first();
        auto *editor = new TripEditorScreen(h.context->trips(), h.context->profiles(), trip);
        h.router->open(editor);
        // The mode is set before typing so that the text is checked under the rule the row is
        // about.
        if (!mode.isEmpty()) {
            auto *modes = editor->findChild<QComboBox *>(u"travelModeField"_s);
            // findData() looks up the item's data, not its visible label. It gives -1 when nothing
            // matches, which would leave the box with no choice.
            modes->setCurrentIndex(modes->findData(mode));
        }
        retype(editor, field, text);
        QCOMPARE(editor->messageFor(field), message);
        QCOMPARE(editor->findChild<QLabel *>(field + u"Message"_s)->text(), message);
        // The rest of the trip is valid, with a name and an arrival in 2031, so this one field
        // decides whether saving is possible.
        QCOMPARE(editor->findChild<QPushButton *>(u"saveButton"_s)->isEnabled(), message.isEmpty());
    }

    // A new trip is stored with what the form holds, its travellers in the order they travel.
    void newTripIsStored()
    {
        PassportProfile anna = capturedProfile(u"A1"_s);
        anna.id = u"p1"_s;
        PassportProfile boris = capturedProfile(u"B2"_s);
        boris.id = u"p2"_s;
        ScreenHarness h({anna, boris}, noRoutes);
        QVERIFY(h.window->isVisible());
        Trip start;
        // Begins with the second stored profile, so that the order of travel differs from the
        // order of the profiles.
        start.travellerIds = {h.context->profiles().profiles().at(1).id};
        auto *editor = new TripEditorScreen(h.context->trips(), h.context->profiles(), start);
        // The result is held from here but waited for only after the click on save, which is what
        // completes it.
        auto result = h.router->open(editor);
        auto *save = editor->findChild<QPushButton *>(u"saveButton"_s);
        // The buttons stay in view below the scrolling form.
        QVERIFY(save->isVisible());
        // Maps the button's bottom edge into window coordinates; it must not lie below the
        // window's height.
        QVERIFY(save->mapTo(h.window.get(), QPoint(0, save->height())).y() <= h.window->height());
        QVERIFY(!save->isEnabled()); // a trip needs a name
        retype(editor, u"name"_s, u"Bangkok, March"_s);
        // Codes and the flight number are typed in lower case on purpose; the stored trip is
        // expected to hold them in capitals.
        retype(editor, u"destinationCountry"_s, u"tha"_s);
        auto *modes = editor->findChild<QComboBox *>(u"travelModeField"_s);
        modes->setCurrentIndex(modes->findData(u"AIR"_s));
        retype(editor, u"transportNo"_s, u"tg 931"_s);
        retype(editor, u"visitedCountries"_s, u"vnm, khm"_s);
        auto *travellers = editor->findChild<QListWidget *>(u"travellersList"_s);
        QCOMPARE(travellers->count(), 2);
        QCOMPARE(travellers->item(0)->checkState(), Qt::Checked); // the one the trip began with, first
        // Ticking the second row puts that traveller after the first, which gives the order
        // profiles[1], profiles[0] checked below.
        travellers->item(1)->setCheckState(Qt::Checked);
        QVERIFY(save->isEnabled());
        QTest::mouseClick(save, Qt::LeftButton);
        const QVariant saved = waitForTask(std::move(result));
        // Checked first because value<Trip>() on an invalid QVariant would quietly give a default
        // Trip.
        QVERIFY(saved.isValid());
        const Trip stored = saved.value<Trip>();
        QCOMPARE(h.context->trips().trips(), QList<Trip> {stored});
        QCOMPARE(stored.name, u"Bangkok, March"_s);
        QCOMPARE(stored.destinationCountry, std::optional(u"THA"_s));
        QCOMPARE(stored.transportNo, std::optional(u"TG 931"_s));
        QCOMPARE(stored.visitedCountries, (QStringList {u"VNM"_s, u"KHM"_s}));
        const QList<PassportProfile> &profiles = h.context->profiles().profiles();
        QCOMPARE(stored.travellerIds, (QStringList {profiles[1].id, profiles[0].id}));
        // A field left blank is stored as absent, not as an empty string.
        QVERIFY(!stored.departureDate);
    }

    // "Next traveller" walks the active trip's travellers in their order and wraps round; the
    // profile picker lists them first.
    void nextTravellerWalksTheTrip()
    {
        QList<PassportProfile> stored;
        for (const QString &no : {u"A1"_s, u"B2"_s, u"C3"_s}) {
            PassportProfile p = capturedProfile(no);
            p.id = no;
            stored << p;
        }
        ScreenHarness h(stored, noRoutes);
        auto *bar = new TripBar(h.context->trips(), h.context->activeProfileId(), h.window.get());
        auto *next = bar->findChild<QToolButton *>(u"nextTravellerButton"_s);
        auto *picker = bar->findChild<QComboBox *>(u"tripPicker"_s);
        // With no trips stored the picker still has its "No trip" entry, so the first trip lands
        // at index 1.
        QCOMPARE(picker->count(), 1);
        QCOMPARE(picker->itemText(0), u"No trip"_s);
        QCOMPARE(bar->nextTraveller(), std::nullopt);

        Trip trip;
        trip.name = u"Family, March"_s;
        trip.travellerIds = {u"C3"_s, u"A1"_s, u"B2"_s};
        trip = waitForTask(h.context->trips().add(trip));
        QCOMPARE(picker->count(), 2);
        QSignalSpy chosen(bar, &TripBar::tripChosen);
        picker->setCurrentIndex(1);
        // QComboBox emits activated only when a user picks an item, not on setCurrentIndex(), so
        // the test emits it by hand.
        Q_EMIT picker->activated(1);
        QCOMPARE(chosen.count(), 1);
        waitForTask(h.context->trips().setActive(trip.id));
        QCOMPARE(picker->currentIndex(), 1);

        // The trip's order is C3, A1, B2. From B2, the last, the walk wraps to C3, the first.
        for (const auto &[active, following] :
            {std::pair {u"A1"_s, u"B2"_s}, std::pair {u"B2"_s, u"C3"_s}, std::pair {u"C3"_s, u"A1"_s}}) {
            h.context->activeProfileId().set(active);
            QCOMPARE(bar->nextTraveller(), std::optional(following));
        }
        QSignalSpy travellers(bar, &TripBar::travellerChosen);
        // The loop left C3 active, so the click has to announce A1.
        next->click();
        QCOMPARE(travellers.count(), 1);
        QCOMPARE(travellers.first().first().toString(), u"A1"_s);

        // A traveller who is not on the trip goes to its first.
        PassportProfile other = capturedProfile(u"D4"_s);
        other = waitForTask(h.context->profiles().add(other));
        h.context->activeProfileId().set(other.id);
        QCOMPARE(bar->nextTraveller(), std::optional(u"C3"_s));

        ProfileBar profiles(h.context->profiles(), h.context->activeProfileId(), h.context->formAutofill(),
            h.context->passportImport());
        profiles.setTravellerOrder(trip.travellerIds);
        auto *profilePicker = profiles.findChild<QComboBox *>(u"profilePicker"_s);
        QStringList order;
        for (int i = 0; i < profilePicker->count(); ++i)
            order << profilePicker->itemData(i).toString();
        // The trip's travellers come first in trip order. D4, who is not among them, is still
        // listed, after them.
        QCOMPARE(order, (QStringList {u"C3"_s, u"A1"_s, u"B2"_s, other.id}));
    }
};

KELMOR_TEST_MAIN(TripEditorTest)
#include "trip_editor_test.moc"
