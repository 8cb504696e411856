/*
 * Drives the settings screen through a router and checks what it lists, where its tiles lead and
 * how it follows profile changes. Each test builds a SettingsHarness, whose constructor registers
 * the routes and pushes "/settings", so the screen is on top before the first check. Tests then
 * find widgets by object name or title, click them, and read the result from the router's top, the
 * labels or the launcher's record. Links end in RecordingLauncher, so nothing leaves the test
 * program.
 */
#include "app/router.h"
#include "features/profiles/profile_detail_screen.h"
#include "features/profiles/profile_editor_screen.h"
#include "features/profiles/profiles_controller.h"
#include "features/settings/settings_screen.h"
#include "platform/blocking_wait.h"
#include "platform/toaster.h"
#include "platform/url_launcher.h"
#include "screen_harness.h"
#include "test_main.h"
#include "travellers.h"
#include "ui/list_tile.h"

#include <QCoro/QCoroTimer>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Records what the screen asks; answers canLaunch as told, after a wait like a real platform's.
class RecordingLauncher : public UrlLauncher
{
public:
    // Read only after the wait in canLaunch, so the value at that moment counts; links() sets it
    // before it taps.
    bool can = true;
    // Kept apart from launched so that a refused link (one entry here, none there) differs from a
    // tile that asked nothing at all.
    QList<QUrl> asked;
    QList<QUrl> launched;

    QCoro::Task<bool> canLaunch(QUrl url) override
    {
        // Noted before the wait, so a test sees the question while the answer is still pending.
        asked << url;
        // Suspends the caller, so the screen has to go on from the event loop and cannot get its
        // answer within the click.
        co_await QCoro::sleepFor(std::chrono::milliseconds(20));
        co_return can;
    }
    QCoro::Task<bool> launch(QUrl url) override
    {
        launched << url;
        co_return true;
    }
};

struct SettingsHarness : ScreenHarness
{
    RecordingLauncher launcher;

    explicit SettingsHarness(const QList<PassportProfile> &stored)
        : ScreenHarness(stored, [this](ScreenHarness &h) {
            // The factories only capture the harness here. The launcher is a member and is
            // constructed after the base, so its address is first used by the push in the body
            // below.
            return QHash<QString, Router::Factory> {
                {u"/settings"_s, [this, &h] { return new SettingsScreen(*h.context, *h.router, &launcher); }},
                {u"/profiles"_s, [] {
                     // A bare screen with a name of its own is enough, because the test only asks
                     // which route came up.
                     auto *profiles = new Screen;
                     profiles->setObjectName(u"profilesStandIn"_s);
                     return profiles;
                 }}};
        })
    {
        router->push(u"/settings"_s);
    }

    // Null when another type of screen is on top, so after a navigation it answers a screen only
    // once the router is back on settings.
    SettingsScreen *screen() const { return qobject_cast<SettingsScreen *>(router->top()); }
};

// The ids are fixed so that a test can switch the active profile and compare whole profiles. The
// order matters too: the tests expect the first one to start as active. The second has another
// nationality, so a subtitle taken from the wrong profile shows.
QList<PassportProfile> twoProfiles()
{
    PassportProfile a = capturedProfile(u"A1"_s, u"ANNA"_s, u"MEIER"_s);
    a.id = u"id-a"_s;
    PassportProfile b = capturedProfile(u"B2"_s, u"BORIS"_s, u"NOVAK"_s);
    b.id = u"id-b"_s;
    b.nationality = u"CZE"_s;
    return {a, b};
}

// Compares the whole title, case included, and answers the first match or null. It is for tiles
// with a fixed title; profile items are found by object name instead.
ListTile *tileTitled(QWidget *screen, const QString &title)
{
    for (ListTile *tile : screen->findChildren<ListTile *>()) {
        if (tile->titleLabel()->text() == title)
            return tile;
    }
    return nullptr;
}

// Sends a real left click 30 pixels in from the left edge at half the height: a tile 64 pixels
// high is hit at (30, 32). The tile must be laid out and wider than that for the point to lie
// inside it.
void tap(QWidget *tile)
{
    QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(30, tile->height() / 2));
}

} // namespace

class SettingsScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sectionsAndFixedItems();
    void emptyProfileList();
    void profileItemsOpenTheirDetails();
    void activeProfileIsMarkedAndMoreAreAdded();
    void listFollowsProfilesAddedElsewhere();
    void deletingFromDetailUpdatesList();
    void links_data();
    void links();
    void weChatQrDialog_data();
    void weChatQrDialog();
};

void SettingsScreenTest::sectionsAndFixedItems()
{
    SettingsHarness h({});
    SettingsScreen *screen = h.screen();
    QVERIFY(screen);
    QCOMPARE(h.titleBarText(), u"Settings"_s);
    const auto titleLabels = h.router->currentWidget()->findChildren<QLabel *>(u"titleLabel"_s);
    // Tests the one flag, so the vertical part of the alignment may be anything.
    QVERIFY(titleLabels.first()->alignment() & Qt::AlignHCenter);

    QStringList headers;
    for (QLabel *label : screen->findChildren<QLabel *>(u"sectionHeader"_s))
        headers << label->text();
    // Compared as one list, so a missing, extra or reordered section fails as well as a wrong
    // text.
    QCOMPARE(headers, (QStringList {u"Profile Management"_s, u"Join Community"_s, u"About Kelmor"_s}));
    QVERIFY(screen->findChild<QLabel *>(u"sectionHeader"_s)->font().bold());

    QCOMPARE(tileTitled(screen, u"Telegram Group"_s)->subtitleLabel()->text(), u"@kelmor_travel"_s);
    QCOMPARE(tileTitled(screen, u"WeChat Group"_s)->subtitleLabel()->text(), u"Scan QR code to join"_s);
    QCOMPARE(tileTitled(screen, u"Official Website"_s)->subtitleLabel()->text(), u"https://kelmor.app"_s);
    QCOMPARE(tileTitled(screen, u"Privacy Policy"_s)->subtitleLabel()->text(), u"How we protect your data"_s);
    ListTile *version = tileTitled(screen, u"Version"_s);
    QCOMPARE(qobject_cast<QLabel *>(version->trailing())->text(), u"0.1.2+25"_s);

    // "Version" does nothing when tapped.
    tap(version);
    // Gives a late reaction time to arrive; without the wait the two checks below could pass too
    // early.
    QTest::qWait(50);
    QVERIFY(h.launcher.asked.isEmpty());
    QCOMPARE(h.router->top(), screen);
}

void SettingsScreenTest::emptyProfileList()
{
    SettingsHarness h({});
    SettingsScreen *screen = h.screen();
    // With nothing stored, one placeholder tile under another object name stands in for the items,
    // and tapping it must lead nowhere.
    QVERIFY(screen->findChildren<ListTile *>(u"profileItem"_s).isEmpty());
    auto *empty = screen->findChild<ListTile *>(u"noProfilesItem"_s);
    QVERIFY(empty);
    QCOMPARE(empty->titleLabel()->text(), u"No profiles found"_s);
    QCOMPARE(empty->subtitleLabel()->text(), u"Profiles created via MRZ scanning will appear here."_s);
    tap(empty);
    QTest::qWait(50);
    QCOMPARE(h.router->top(), screen);
}

void SettingsScreenTest::profileItemsOpenTheirDetails()
{
    const QList<PassportProfile> stored = twoProfiles();
    SettingsHarness h(stored);
    SettingsScreen *screen = h.screen();
    QVERIFY(!screen->findChild<ListTile *>(u"noProfilesItem"_s));
    const auto items = screen->findChildren<ListTile *>(u"profileItem"_s);
    QCOMPARE(items.size(), 2);
    // The title joins number and name, the subtitle nationality and number. Only the first profile
    // is active at the start, so only its subtitle has the third part.
    QCOMPARE(items[0]->titleLabel()->text(), u"A1 \u2022 ANNA MEIER"_s);
    QCOMPARE(items[0]->subtitleLabel()->text(), u"DEU \u2022 A1 \u2022 active"_s);
    QCOMPARE(items[1]->titleLabel()->text(), u"B2 \u2022 BORIS NOVAK"_s);
    QCOMPARE(items[1]->subtitleLabel()->text(), u"CZE \u2022 B2"_s);

    // The second item is tapped because a screen that opened the first or the active profile would
    // then fail.
    tap(items[1]);
    auto *detail = qobject_cast<ProfileDetailScreen *>(h.router->top());
    QVERIFY(detail);
    QCOMPARE(detail->profile(), stored[1]);
    QCOMPARE(h.titleBarText(), u"Profile Details"_s);

    h.router->pop();
    QCOMPARE(h.router->top(), screen);
    // The same screen object comes back after the pop, and its list must be neither emptied nor
    // doubled.
    QCOMPARE(screen->findChildren<ListTile *>(u"profileItem"_s).size(), 2);
}

// The list says which traveller is active and follows a switch made elsewhere; from it the
// traveller adds another and reaches the whole list of profiles.
void SettingsScreenTest::activeProfileIsMarkedAndMoreAreAdded()
{
    const QList<PassportProfile> stored = twoProfiles();
    SettingsHarness h(stored);
    // Looks the items up afresh at each call, so it still holds after the list is rebuilt.
    // Comparing all marked ids with a list of one catches both no active item and two of them.
    const auto activeOnes = [&h] {
        QStringList ids;
        for (ListTile *item : h.screen()->findChildren<ListTile *>(u"profileItem"_s)) {
            if (item->property("active").toBool())
                ids << item->property("profileId").toString();
        }
        return ids;
    };
    QCOMPARE(activeOnes(), QStringList {stored[0].id});
    // Set through the context, not through the screen, as a switch made elsewhere would be. The
    // comparison below is retried because the list may follow later.
    h.context->activeProfileId().set(stored[1].id);
    QTRY_COMPARE(activeOnes(), QStringList {stored[1].id});
    QCOMPARE(h.screen()->findChildren<ListTile *>(u"profileItem"_s).last()->subtitleLabel()->text(),
        u"CZE \u2022 B2 \u2022 active"_s);

    tap(h.screen()->findChild<ListTile *>(u"addTravellerItem"_s));
    QMenu *menu = nullptr;
    // The assignment inside the condition keeps the menu found by the last try; while there is
    // none, the left side is false and isVisible() is not called.
    QTRY_VERIFY((menu = h.screen()->findChild<QMenu *>(u"addTravellerMenu"_s)) && menu->isVisible());
    QCOMPARE(menu->actions().size(), 3);
    menu->findChild<QAction *>(u"byHandAction"_s)->trigger();
    QTRY_VERIFY(qobject_cast<ProfileEditorScreen *>(h.router->top()));
    // Back to settings first, or the next h.screen() would be null.
    h.router->pop();

    tap(h.screen()->findChild<ListTile *>(u"manageProfilesItem"_s));
    QCOMPARE(h.router->top()->objectName(), u"profilesStandIn"_s);
}

void SettingsScreenTest::listFollowsProfilesAddedElsewhere()
{
    SettingsHarness h({});
    // Blocks until the add has finished, so the list is read below without a retry: it must be up
    // to date by then.
    waitForTask(h.context->profiles().add(capturedProfile(u"N9"_s)));
    const auto items = h.screen()->findChildren<ListTile *>(u"profileItem"_s);
    QCOMPARE(items.size(), 1);
    QCOMPARE(items[0]->titleLabel()->text(), u"N9 \u2022 ANNA MEIER"_s);
    QVERIFY(!h.screen()->findChild<ListTile *>(u"noProfilesItem"_s));
}

void SettingsScreenTest::deletingFromDetailUpdatesList()
{
    const QList<PassportProfile> stored = twoProfiles();
    SettingsHarness h(stored);
    SettingsScreen *screen = h.screen();
    tap(screen->findChildren<ListTile *>(u"profileItem"_s)[0]);
    auto *detail = qobject_cast<ProfileDetailScreen *>(h.router->top());
    QVERIFY(detail);
    detail->findChild<QPushButton *>(u"deleteProfileButton"_s)->click();
    QMessageBox *box = nullptr;
    // Keeps processing events until the active modal widget is a message box. Any other modal
    // widget casts to null and the wait goes on; the captured pointer then holds the box.
    QVERIFY(QTest::qWaitFor(
        [&box] { return (box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())); }));
    box->findChild<QPushButton *>(u"deleteButton"_s)->click();

    QTRY_COMPARE(h.router->top(), screen);
    // Read without a retry, so the message must already be showing when the router is back on
    // settings.
    QCOMPARE(Toaster::of(screen).current(), u"Profile \"A1 \u2022 ANNA MEIER\" deleted"_s);
    QTRY_COMPARE(screen->findChildren<ListTile *>(u"profileItem"_s).size(), 1);
    QCOMPARE(
        screen->findChild<ListTile *>(u"profileItem"_s)->titleLabel()->text(), u"B2 \u2022 BORIS NOVAK"_s);
    // Loads through a new repository on the same store, which shows that the profile is gone from
    // the stored data and not just from the widgets.
    QCOMPARE(SharedPrefsProfileRepository(*h.store).load(), QList<PassportProfile> {stored[1]});
}

void SettingsScreenTest::links_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<bool>("can");
    QTest::newRow("Telegram") << u"Telegram Group"_s << QUrl(u"https://t.me/kelmor_travel"_s) << true;
    QTest::newRow("website") << u"Official Website"_s << QUrl(u"https://kelmor.app"_s) << true;
    QTest::newRow("privacy") << u"Privacy Policy"_s << QUrl(u"https://kelmor.app/privacy"_s) << true;
    // The rows with false repeat an item and URL from above, so the platform's answer is all that
    // differs.
    QTest::newRow("privacy, platform cannot open")
        << u"Privacy Policy"_s << QUrl(u"https://kelmor.app/privacy"_s) << false;
    QTest::newRow("Telegram, platform cannot open")
        << u"Telegram Group"_s << QUrl(u"https://t.me/kelmor_travel"_s) << false;
}

void SettingsScreenTest::links()
{
    QFETCH(QString, item);
    QFETCH(QUrl, url);
    QFETCH(bool, can);
    SettingsHarness h({});
    h.launcher.can = can;
    SettingsScreen *screen = h.screen();
    const int depth = h.router->depth();

    tap(tileTitled(screen, item));
    // Retried because the question may come only after the click has returned.
    QTRY_COMPARE(h.launcher.asked, QList<QUrl> {url});
    QTest::qWait(100); // past the launcher's answer
    // When can is true, one question leads to one launch of the same URL; when false, the question
    // was asked but launched stays empty.
    QCOMPARE(h.launcher.launched, can ? QList<QUrl> {url} : QList<QUrl>());
    // Nothing visible either way: the link never opens in the program, and failure says nothing.
    QCOMPARE(h.router->depth(), depth);
    QCOMPARE(h.router->top(), screen);
    QVERIFY(h.toasts().isEmpty());
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(!QApplication::activePopupWidget());
}

void SettingsScreenTest::weChatQrDialog_data()
{
    QTest::addColumn<bool>("clickOutside");
    QTest::newRow("Close") << false;
    QTest::newRow("click outside") << true;
}

void SettingsScreenTest::weChatQrDialog()
{
    QFETCH(bool, clickOutside);
    SettingsHarness h(twoProfiles());
    SettingsScreen *screen = h.screen();
    tap(tileTitled(screen, u"WeChat Group"_s));

    // The dialog is looked up as a popup, not as a modal widget. QPointer turns null when the
    // dialog is destroyed, which the end of the test waits for.
    QPointer<QDialog> dialog = qobject_cast<QDialog *>(QApplication::activePopupWidget());
    QVERIFY(dialog);
    QCOMPARE(dialog->objectName(), u"weChatDialog"_s);
    QCOMPARE(dialog->findChild<QLabel *>(u"dialogTitle"_s)->text(), u"WeChat Group"_s);
    QCOMPARE(dialog->findChild<QLabel *>(u"dialogText"_s)->text(),
        u"Scan the QR code to join our WeChat community:"_s);
    const QPixmap code = dialog->findChild<QLabel *>(u"qrImage"_s)->pixmap();
    QVERIFY(!code.isNull()); // the asset is compiled in
    const QSize asset = QPixmap(u":/assets/wechat_qr.jpg"_s).size();
    // Cross-multiplied to compare the ratios in whole numbers: a 300 by 400 asset shown at 150 by
    // 200 gives 150 * 400 = 200 * 300. The equality is exact, so a size rounded by one pixel
    // fails.
    QCOMPARE(code.width() * asset.height(), code.height() * asset.width()); // proportions kept
    QVERIFY(code.width() <= dialog->width() && code.height() <= dialog->height());
    QVERIFY(h.window->geometry().contains(dialog->geometry()));
    QVERIFY(h.launcher.asked.isEmpty());

    if (clickOutside) {
        // A press on the window outside the dialog closes it and reaches nothing underneath.
        QWindow *window = h.window->windowHandle();
        // Five pixels from the left and bottom edges; in a window 800 high, y is 795. The click
        // goes to the native window, not to a widget, so Qt's own popup handling decides who
        // receives it.
        const QPoint outside(5, h.window->height() - 5);
        QTest::mouseClick(window, Qt::LeftButton, {}, outside);
    } else {
        dialog->findChild<QPushButton *>(u"closeButton"_s)->click();
    }
    // Hiding the dialog is not enough: the pointer clears only on destruction.
    QTRY_VERIFY(!dialog);
    QVERIFY(!QApplication::activePopupWidget());
    QCOMPARE(h.router->top(), screen);
}

KELMOR_TEST_MAIN(SettingsScreenTest)
#include "settings_screen_test.moc"
