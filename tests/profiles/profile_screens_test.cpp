/*
 * Drives the profile list and the profile detail screen through their widgets and checks what is
 * shown, what the context holds and what the store has kept. A test builds a ScreenHarness with
 * some profiles, brings up a screen through its router, clicks, and compares. The list deletes at
 * once, while the detail screen asks first and then closes with a toast. Effects that may arrive
 * later are awaited with the QTRY macros; a plain QCOMPARE straight after a click demands that the
 * effect is already there, so the two are not interchangeable.
 */
#include "app/router.h"
#include "features/profiles/profile_detail_screen.h"
#include "features/profiles/profiles_controller.h"
#include "features/profiles/profiles_screen.h"
#include "features/settings/settings_screen.h"
#include "features/trips/trip_store.h"
#include "platform/toaster.h"
#include "screen_harness.h"
#include "test_main.h"
#include "travellers.h"
#include "ui/list_tile.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

// Needed for the column of profiles in detailItems_data.
Q_DECLARE_METATYPE(PassportProfile)

namespace {

// For "B2" this gives the id "id-B2" and the name "GIVENB2 SURB2", so a mixed-up profile shows in
// any compared text. The id is set by hand because a captured profile has an empty one, and the
// tests tell profiles apart by id.
QList<PassportProfile> threeProfiles()
{
    QList<PassportProfile> list;
    for (const QString &no : {u"A1"_s, u"B2"_s, u"C3"_s}) {
        PassportProfile p = capturedProfile(no, u"GIVEN"_s + no, u"SUR"_s + no);
        p.id = u"id-"_s + no;
        list << p;
    }
    return list;
}

// The factory keeps a reference to the harness and reads its context and router only when the
// route is pushed, so the harness must outlive the routes.
QHash<QString, Router::Factory> profileRoutes(ScreenHarness &h)
{
    return {{u"/profiles"_s, [&h] { return new ProfilesScreen(*h.context, *h.router); }}};
}

// Searches the whole widget tree below the screen by object name, anew on every call, so a
// repeated call sees tiles that have gone in the meantime.
QList<ListTile *> itemsOf(QWidget *screen, const QString &name)
{
    return screen->findChildren<ListTile *>(name);
}

QList<ListTile *> profileItems(QWidget *screen)
{
    // Children come in creation order, which is list order.
    return itemsOf(screen, u"profileItem"_s);
}

// Returns a list and not a single id, so that no marked tile and two marked tiles can both be told
// from the right state. A property that does not exist reads as false, so renaming "active" would
// look like nothing being marked.
QStringList activeIds(QWidget *screen)
{
    QStringList ids;
    for (ListTile *item : profileItems(screen)) {
        if (item->property("active").toBool())
            ids << item->property("profileId").toString();
    }
    return ids;
}

// Opens the screen directly, without a route, because it needs a profile to show. The pointer
// returned is valid only until the screen is closed and released.
ProfileDetailScreen *openDetail(ScreenHarness &h, const PassportProfile &p)
{
    auto *detail = new ProfileDetailScreen(*h.context, *h.router, p);
    h.router->open(detail);
    return detail;
}

// The open delete confirmation, once it is up.
QMessageBox *deleteDialog()
{
    // Waiting runs the event loop, so the dialog may come up after the click has returned. The
    // click has to return while the dialog is open; a blocking exec() in its handler would hold up
    // the test before it got here. If no message box appears in time the result is null, which
    // callers check.
    QMessageBox *box = nullptr;
    const bool up = QTest::qWaitFor([&box] {
        box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        return box != nullptr;
    });
    return up ? box : nullptr;
}

} // namespace

class ProfileScreensTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void profilesScreenEmpty();
    void profilesScreenMarksAndSwitchesActive();
    void profilesScreenDeletesWithoutAsking();
    void deletedProfileLeavesItsTrips();
    void openBrowserPushesRoot();

    void detailItems_data();
    void detailItems();
    void declinedDeleteChangesNothing_data();
    void declinedDeleteChangesNothing();
    void confirmedDeleteClosesAndToasts();
};

void ProfileScreensTest::profilesScreenEmpty()
{
    ScreenHarness h({}, profileRoutes);
    h.router->push(u"/profiles"_s);
    auto *screen = qobject_cast<ProfilesScreen *>(h.router->top());
    QVERIFY(screen);
    QCOMPARE(h.titleBarText(), u"Kelmor \u2022 Profiles"_s);
    // An empty store is a normal state: no tiles, but the browser button is still offered.
    QVERIFY(profileItems(screen).isEmpty());
    QVERIFY(screen->openBrowserButton()->isVisible());
    QCOMPARE(screen->openBrowserButton()->text(), u"Open Browser"_s);
}

void ProfileScreensTest::profilesScreenMarksAndSwitchesActive()
{
    const QList<PassportProfile> stored = threeProfiles();
    ScreenHarness h(stored, profileRoutes);
    h.router->push(u"/profiles"_s);
    Screen *screen = h.router->top();

    const QList<ListTile *> items = profileItems(screen);
    QCOMPARE(items.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(items[i]->titleLabel()->text(), stored[i].displayName());
        QCOMPARE(items[i]->subtitleLabel()->text(),
            stored[i].givenName + u' ' + stored[i].surname + u" \u2022 "_s + stored[i].nationality);
    }
    QCOMPARE(activeIds(screen), QStringList {u"id-A1"_s}); // the first stored profile at start

    // The click goes to the tile itself, 40 pixels from its left edge and halfway down; without a
    // point it would land in the centre.
    QTest::mouseClick(items[2], Qt::LeftButton, {}, QPoint(40, items[2]->height() / 2));
    QCOMPARE(h.context->activeProfileId().value(), std::optional<QString>(u"id-C3"_s));
    QCOMPARE(activeIds(screen), QStringList {u"id-C3"_s}); // at once, no wait
}

void ProfileScreensTest::profilesScreenDeletesWithoutAsking()
{
    ScreenHarness h(threeProfiles(), profileRoutes);
    h.router->push(u"/profiles"_s);
    Screen *screen = h.router->top();
    // Looked up inside the first tile and not in the whole screen, so the button is certain to
    // belong to A1, the active profile.
    auto *remove = profileItems(screen)[0]->findChild<QToolButton *>(u"deleteProfileButton"_s);
    QVERIFY(remove);
    remove->click();
    // In contrast to the detail screen, the list shows neither a question nor a toast.
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(h.toasts().isEmpty());

    // The item goes once the store has written; the active id stays, so no item is marked.
    QTRY_COMPARE(profileItems(screen).size(), 2);
    QCOMPARE(activeIds(screen), QStringList());
    // The active id may thus name a profile that no longer exists: here "id-A1", with only B2 and
    // C3 left. Code that looks up the active profile has to cope with finding none.
    QCOMPARE(h.context->activeProfileId().value(), std::optional<QString>(u"id-A1"_s));
    // A new repository reads from the store itself, so this proves that the deletion was written
    // and not just made in memory.
    QCOMPARE(SharedPrefsProfileRepository(*h.store).load().size(), 2);
}

// A deleted traveller is no longer one of a trip's travellers; the others keep their order.
void ProfileScreensTest::deletedProfileLeavesItsTrips()
{
    ScreenHarness h(threeProfiles(), profileRoutes);
    Trip trip;
    trip.name = u"Bangkok, March"_s;
    // Deliberately not the order of the profile list. After A1 goes, C3 and B2 must remain in this
    // order; a list rebuilt from the profiles would give B2, C3.
    trip.travellerIds = {u"id-C3"_s, u"id-A1"_s, u"id-B2"_s};
    // The trip is replaced by the one the finished task returns, whose id is used for the lookup
    // below.
    trip = waitForTask(h.context->trips().add(trip));
    h.router->push(u"/profiles"_s);
    auto *remove = profileItems(h.router->top())[0]->findChild<QToolButton *>(u"deleteProfileButton"_s);
    QVERIFY(remove);
    remove->click();
    // The trip is looked up again at every try, so a later update is seen. The trip itself must
    // stay; only the traveller leaves it.
    QTRY_COMPARE(h.context->trips().find(trip.id)->travellerIds, QStringList({u"id-C3"_s, u"id-B2"_s}));
}

void ProfileScreensTest::openBrowserPushesRoot()
{
    ScreenHarness h({}, profileRoutes);
    h.router->push(u"/profiles"_s);
    auto *screen = qobject_cast<ProfilesScreen *>(h.router->top());
    QTest::mouseClick(screen->openBrowserButton(), Qt::LeftButton);
    // The harness's own bottom screen, the profile list and the new screen make three. Going back
    // to a screen already open would not raise the depth.
    QCOMPARE(h.router->depth(), 3);
    QCOMPARE(h.router->top()->objectName(), u"browserStandIn"_s);
}

void ProfileScreensTest::detailItems_data()
{
    // Labels and values are parallel lists: the entry at one index in both describes one tile.
    QTest::addColumn<PassportProfile>("profile");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QStringList>("values");

    const PassportProfile captured = capturedProfile(u"X1"_s);
    // The editor's fields in its order and words, after the name the lists show.
    const QStringList nine {u"Display Name"_s, u"Passport number"_s, u"Issuing country"_s, u"Nationality"_s,
        u"Surname"_s, u"Given names"_s, u"Sex"_s, u"Date of birth"_s, u"Date of expiry"_s};
    // Must follow the order of the labels above, since later rows change single entries by
    // position.
    const QStringList capturedValues {captured.displayName(), u"X1"_s, u"DEU"_s, u"DEU"_s, u"MEIER"_s,
        u"ANNA"_s, u"Female"_s, u"1990-04-12"_s, u"2031-01-31"_s};
    QTest::newRow("without optional fields") << captured << nine << capturedValues;

    // Optional fields holding empty text get no tile, just like unset ones. The entry in
    // phoneNumbers must not show up either, so the expected lists are the same as in the row
    // before.
    PassportProfile emptyOptionals = captured;
    emptyOptionals.middleName = QString();
    emptyOptionals.placeOfBirth = QString();
    emptyOptionals.issueDateIso = QString();
    emptyOptionals.phone = QString();
    emptyOptionals.email = QString();
    emptyOptionals.phoneNumbers = {u"0812"_s};
    QTest::newRow("empty optionals and numbers not shown") << emptyOptionals << nine << capturedValues;

    const PassportProfile full = fullProfile();
    // Six optional fields join the nine, making fifteen tiles. Four of them belong between the
    // others, so order matters here and not just presence.
    QTest::newRow("every field") << full
                                 << QStringList {u"Display Name"_s, u"Passport number"_s,
                                        u"Issuing country"_s, u"Nationality"_s, u"Surname"_s,
                                        u"Given names"_s, u"Middle name"_s, u"Sex"_s, u"Date of birth"_s,
                                        u"Place of birth"_s, u"Date of issue"_s, u"Place of issue"_s,
                                        u"Date of expiry"_s, u"Phone"_s, u"E-mail"_s}
                                 << QStringList {full.displayName(), u"C01X00T47"_s, u"DEU"_s, u"DEU"_s,
                                        u"MEIER"_s, u"ANNA"_s, u"LUISE"_s, u"Female"_s, u"1990-04-12"_s,
                                        u"BERLIN"_s, u"2021-02-01"_s, u"MUENCHEN"_s, u"2031-01-31"_s,
                                        u"+49 30 1234567"_s, u"anna@example.org"_s};

    PassportProfile expired = captured;
    // A date this far back has passed whatever day the test runs on.
    expired.expiryDateIso = u"2012-03-01"_s;
    QStringList expiredLabels = nine, expiredValues = capturedValues;
    expiredLabels << u"Validity"_s;
    // Has to come before the next line: last() is still the expiry date here, but would be the
    // validity text once that is appended.
    expiredValues.last() = u"2012-03-01"_s;
    expiredValues << u"Passport expired 2012-03-01"_s;
    QTest::newRow("an expired passport says so") << expired << expiredLabels << expiredValues;

    PassportProfile blankRequired = captured;
    blankRequired.givenName = QString();
    QStringList blankValues = capturedValues;
    // Leaving out the given name touches two tiles: the display name at index 0, which then holds
    // two blanks in a row, and the given names at index 5, which stay with an empty value.
    blankValues[0] = blankRequired.displayName();
    blankValues[5] = QString();
    QTest::newRow("required field shown even when empty") << blankRequired << nine << blankValues;
}

void ProfileScreensTest::detailItems()
{
    QFETCH(PassportProfile, profile);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, values);
    ScreenHarness h({profile}, profileRoutes);
    ProfileDetailScreen *detail = openDetail(h, profile);
    QCOMPARE(h.titleBarText(), u"Profile Details"_s);

    QStringList shownLabels;
    QStringList shownValues;
    for (ListTile *item : itemsOf(detail, u"detailItem"_s)) {
        shownLabels << item->titleLabel()->text();
        shownValues << item->subtitleLabel()->text();
    }
    // Labels are compared first, so a missing or surplus tile is reported by its label before the
    // values are looked at.
    QCOMPARE(shownLabels, labels);
    QCOMPARE(shownValues, values);
    auto *remove = detail->findChild<QPushButton *>(u"deleteProfileButton"_s);
    QVERIFY(remove && remove->isEnabled());
    QCOMPARE(remove->text(), u"Delete Profile"_s);
}

void ProfileScreensTest::declinedDeleteChangesNothing_data()
{
    // Both ways of saying no must leave the same state behind, so they share one test.
    QTest::addColumn<bool>("escape");
    QTest::newRow("Cancel") << false;
    QTest::newRow("dismissed with Escape") << true;
}

void ProfileScreensTest::declinedDeleteChangesNothing()
{
    QFETCH(bool, escape);
    const PassportProfile p = threeProfiles()[1];
    ScreenHarness h({p}, profileRoutes);
    ProfileDetailScreen *detail = openDetail(h, p);
    detail->findChild<QPushButton *>(u"deleteProfileButton"_s)->click();

    QMessageBox *box = deleteDialog();
    QVERIFY(box);
    QCOMPARE(box->windowTitle(), u"Delete Profile?"_s);
    // The quoted part is the profile's displayName(), so the question names the passport number as
    // well as the person.
    QCOMPARE(box->text(),
        u"Are you sure you want to delete the profile for \"B2 \u2022 GIVENB2 SURB2\"? This action "
        "cannot be undone."_s);
    QCOMPARE(box->findChild<QPushButton *>(u"cancelButton"_s)->text(), u"Cancel"_s);
    QCOMPARE(box->findChild<QPushButton *>(u"deleteButton"_s)->text(), u"Delete"_s);
    if (escape)
        QTest::keyClick(box, Qt::Key_Escape);
    else
        box->findChild<QPushButton *>(u"cancelButton"_s)->click();

    QTRY_VERIFY(!QApplication::activeModalWidget());
    // There is no signal for something that does not happen. The pause gives a wrongly started
    // deletion, closing or toast time to show before the checks below.
    QTest::qWait(50);
    QCOMPARE(h.router->top(), detail);
    QVERIFY(detail->isShown());
    QVERIFY(h.toasts().isEmpty());
    // Both the list in memory and the one in the store are compared, since a deletion could reach
    // just one of them.
    QCOMPARE(h.context->profiles().profiles(), QList<PassportProfile> {p});
    QCOMPARE(SharedPrefsProfileRepository(*h.store).load(), QList<PassportProfile> {p});
}

void ProfileScreensTest::confirmedDeleteClosesAndToasts()
{
    const QList<PassportProfile> stored = threeProfiles();
    ScreenHarness h(stored, profileRoutes);
    h.router->push(u"/profiles"_s);
    // The list screen stays on the stack beneath the detail screen, so this pointer is still good
    // after that one closes.
    Screen *below = h.router->top();
    // A QPointer turns null when its object is destroyed, which the last check waits for; a plain
    // pointer would dangle and could not show it.
    QPointer<ProfileDetailScreen> detail = openDetail(h, stored[1]);
    QCOMPARE(h.router->depth(), 3);
    detail->findChild<QPushButton *>(u"deleteProfileButton"_s)->click();
    QMessageBox *box = deleteDialog();
    QVERIFY(box);
    box->findChild<QPushButton *>(u"deleteButton"_s)->click();

    // Closed and toasted at once, without waiting for the store.
    QTRY_COMPARE(h.router->top(), below);
    // Asked for through the list screen, because the detail screen that started the deletion is no
    // longer the one on top.
    QCOMPARE(Toaster::of(below).current(), u"Profile \"B2 \u2022 GIVENB2 SURB2\" deleted"_s);
    QTRY_COMPARE(profileItems(below).size(), 2);
    // The outer parentheses keep the comma inside the braces from splitting the macro's argument.
    // The two left over must keep their order.
    QCOMPARE(h.context->profiles().profiles(), (QList<PassportProfile> {stored[0], stored[2]}));
    QTRY_VERIFY(!detail); // and the closed screen is released
}

KELMOR_TEST_MAIN(ProfileScreensTest)
#include "profile_screens_test.moc"
