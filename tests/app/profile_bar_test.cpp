/*
 * Drives the browser window's profile bar through real widgets: a harness starts the app on a
 * preferences store that may be seeded with profiles, and the tests click, type or drop files as a
 * user would. An action travels from the bar, often through an editor screen pushed on the router,
 * to the profile list and the active profile id, and comes back as picker text, toasts and page
 * reloads. Seeding has to happen through the harness's constructor callback, because the start-up
 * state is part of what is checked. Screens and dialogs appear from the event loop, so helpers
 * poll for them and give null on timeout.
 */
#include "browser_harness.h"
#include "features/passport_capture/photo_refused_dialog.h"
#include "features/profiles/profile_editor_screen.h"
#include "features/profiles/profile_repository.h"
#include "features/profiles/profiles_controller.h"
#include "passport_generator.h"
#include "platform/blocking_wait.h"
#include "test_main.h"
#include "ui/image_file_picker.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

// Fills the fields these tests compare and leaves the others at their defaults. The picker marks a
// passport past its expiry date, so that date must still lie ahead on the day the tests run. An
// empty id is allowed, for a profile that is handed to add().
PassportProfile profile(const QString &id, const QString &passportNo, const QString &givenName)
{
    PassportProfile p;
    p.id = id;
    p.passportNo = passportNo;
    p.issuingCountry = QStringLiteral("CHN");
    p.nationality = QStringLiteral("CHN");
    p.givenName = givenName;
    p.surname = QStringLiteral("LI");
    p.sex = QStringLiteral("Female");
    p.dateOfBirthIso = QStringLiteral("1990-05-07");
    p.expiryDateIso = QStringLiteral("2031-01-31");
    return p;
}

// Writes the list in the form the repository stores: one compact JSON text per profile, in list
// order. The order matters, since the first entry is expected to be active at start. It blocks
// until the write is done, so the callback does not return with the store half filled.
void seed(PreferencesStore &store, const QList<PassportProfile> &profiles)
{
    QStringList texts;
    for (const PassportProfile &p : profiles)
        texts << QString::fromUtf8(p.toCompactJson());
    waitForTask(store.setStringList(SharedPrefsProfileRepository::storageKey, texts));
}

// The two travellers share a surname and differ in id, passport number and given name, so a mix-up
// between them shows in the picker text.
const PassportProfile kMei
    = profile(QStringLiteral("id-mei"), QStringLiteral("E12345678"), QStringLiteral("MEI"));
const PassportProfile kWei
    = profile(QStringLiteral("id-wei"), QStringLiteral("E87654321"), QStringLiteral("WEI"));

// Looks the action up by object name inside the bar's create menu, without opening the menu. The
// result is null when the menu or the action is not found.
QAction *createAction(BrowserHarness &h, const char *name)
{
    auto *menu = h.screen().findChild<QMenu *>(QStringLiteral("createProfileMenu"));
    return menu ? menu->findChild<QAction *>(QLatin1String(name)) : nullptr;
}

// Polls the router while events run, because the editor may be pushed after the click that asked
// for it has returned. Null means that no editor came to the top before qWaitFor gave up.
ProfileEditorScreen *editorOnTop(BrowserHarness &h)
{
    ProfileEditorScreen *editor = nullptr;
    const bool up = QTest::qWaitFor([&] {
        editor = qobject_cast<ProfileEditorScreen *>(h.router().top());
        return editor != nullptr;
    });
    return up ? editor : nullptr;
}

// Replaces a field's text with mouse and keyboard events, so the field reports edits as it would
// for a user; setText() would not emit textEdited. The check on a missing field returns from this
// helper alone, and the calling test goes on with a failure recorded.
void retype(QWidget *screen, const char *name, const QString &text)
{
    auto *edit = screen->findChild<QLineEdit *>(QLatin1String(name));
    QVERIFY2(edit, name);
    // Eight pixels in from the left edge and half way down lands on the field itself and gives it
    // the focus.
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(8, edit->height() / 2));
    // Selects the old text so that the first key typed replaces it. Without this the new text
    // would be inserted into the old one at the clicked position.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
}

// Drops files on the profile bar as the window system would: enter, move, drop.
void dropFiles(BrowserHarness &h, const QStringList &paths)
{
    QWidget *bar = h.screen().findChild<QWidget *>(QStringLiteral("profileBar"));
    // The three events below carry a pointer to this object and do not own it, so it has to live
    // until the last one has been sent.
    QMimeData data;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    const QPoint at(bar->width() / 3, bar->height() / 2);
    // sendEvent() delivers synchronously, so the bar's answer can be read from the event on the
    // next line. A bar that refuses the enter would get no drop from the window system, which is
    // why acceptance is checked here first.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &enter);
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    // The drop takes a floating point position, unlike enter and move. Its acceptance says the bar
    // took the files, not that they were usable: a PDF is accepted here too and refused afterwards
    // with a toast.
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &drop);
    QVERIFY(drop.isAccepted());
}

// A file dialog is recognised as the active modal widget, so this also waits out the time it takes
// to open. Null when another widget, or none, is modal until the timeout.
QFileDialog *fileDialog()
{
    QFileDialog *dialog = nullptr;
    const bool up = QTest::qWaitFor([&] {
        dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        return dialog != nullptr;
    });
    return up ? dialog : nullptr;
}

} // namespace

// Qt Test runs each private slot as a test and calls the slot with the same name plus _data first
// to get its rows. Each test builds its own harness, so profiles and the active id do not carry
// over from one to the next.
class ProfileBarTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void showsStoredProfilesWithTheFirstActive()
    {
        BrowserHarness h([](PreferencesStore &store) { seed(store, {kMei, kWei}); });
        auto *picker = h.screen().findChild<QComboBox *>(QStringLiteral("profilePicker"));
        // findChild() also returns hidden widgets, so having the picker does not mean it is shown.
        // Its contents are read once it has become visible.
        QVERIFY(QTest::qWaitFor([&] { return picker->isVisible(); }));
        QCOMPARE(picker->count(), 2);
        QCOMPARE(picker->itemText(0), QStringLiteral("E12345678 • MEI LI"));
        QCOMPARE(picker->currentIndex(), 0);
        QVERIFY(h.screen().findChild<QPushButton *>(QStringLiteral("autofillButton"))->isEnabled());

        // A passport that no longer passes a border says so where it is picked.
        PassportProfile expired = kWei;
        // The id stays that of the stored profile, so update() changes the second entry in place
        // and its row number is still 1 below.
        expired.expiryDateIso = QStringLiteral("2012-03-01");
        waitForTask(h.context().profiles().update(expired));
        // A row reads number, given name, surname, and the mark when the date has passed:
        // 2012-03-01 gives "E87654321 • WEI LI • expired". Row 0 must stay as it was.
        QTRY_COMPARE(picker->itemText(1), QStringLiteral("E87654321 • WEI LI • expired"));
        QCOMPARE(
            picker->itemData(1, Qt::ToolTipRole).toString(), QStringLiteral("Passport expired 2012-03-01"));
        QCOMPARE(picker->itemText(0), QStringLiteral("E12345678 • MEI LI"));

        // An active id that names no profile: nothing selected, no autofill.
        h.context().activeProfileId().set(QStringLiteral("gone"));
        // Compared without waiting: the picker has to follow the active id within the call to
        // set(). An index of -1 is how a combo box says that nothing is selected, even though two
        // rows are still there.
        QCOMPARE(picker->currentIndex(), -1);
        QVERIFY(!h.screen().findChild<QPushButton *>(QStringLiteral("autofillButton"))->isEnabled());

        // A profile added elsewhere redraws the picker.
        waitForTask(h.context().profiles().add(
            profile(QString(), QStringLiteral("G11111111"), QStringLiteral("NEW"))));
        // Two seeded profiles and the added one. There is no polling, so the picker must be
        // redrawn by the time the add task has finished.
        QCOMPARE(picker->count(), 3);
    }

    // Checks the switch in both directions of interest: to the profile in use, which must do
    // nothing, and to another one, which must move the active id, tell the user and reload the
    // page.
    void switchingProfile()
    {
        BrowserHarness h([](PreferencesStore &store) { seed(store, {kMei, kWei}); });
        QVERIFY(h.navigate(QStringLiteral("http://kelmor.test/index.html")));
        // The profile that is already active: no restore, no reload, no toast.
        waitForTask(h.screen().switchProfile(kMei.id));
        // The switch task has finished by now, so a toast it raised would already be in the list.
        QVERIFY(!h.toasts().contains(QStringLiteral("Switched profile")));

        int reloads = 0;
        // Connected after the first navigation and the switch that does nothing, so that neither
        // is counted as the reload caused by picking the other profile.
        connect(h.screen().webView(), &WebView::loadStopped, this, [&] { ++reloads; });
        auto *picker = h.screen().findChild<QComboBox *>(QStringLiteral("profilePicker"));
        picker->setCurrentIndex(1);
        // setCurrentIndex() from code does not emit activated(), which is kept for choices made by
        // the user. The test emits it by hand to reach the code that answers a real choice.
        Q_EMIT picker->activated(1);
        // The active id changes before the signal's handler returns. The toast and the reload that
        // follow are waited for.
        QCOMPARE(h.context().activeProfileId().value(), kWei.id);
        QVERIFY(h.waitForToast(QStringLiteral("Switched profile")));
        QVERIFY(QTest::qWaitFor([&] { return reloads >= 1; }));
        QCOMPARE(picker->currentIndex(), 1);
    }

    // With an empty store no profile is active, so the picker and the edit button are taken out of
    // the bar, while Autofill stays in it, disabled.
    void noProfiles()
    {
        BrowserHarness h;
        QVERIFY(h.waitForWebView());
        QVERIFY(!h.context().activeProfileId().value());
        // isHidden() asks whether this widget itself was hidden. !isVisible() would also be true
        // when just a parent is not shown.
        QVERIFY(h.screen().findChild<QComboBox *>(QStringLiteral("profilePicker"))->isHidden());
        QVERIFY(h.screen().findChild<QToolButton *>(QStringLiteral("editProfileButton"))->isHidden());
        QVERIFY(!h.screen().findChild<QPushButton *>(QStringLiteral("autofillButton"))->isEnabled());
    }

    // Follows the by-hand way from the create menu through the editor and Save, then checks the
    // stored profile, the active id, the picker and the page in turn.
    void createProfileByHand()
    {
        BrowserHarness h([](PreferencesStore &store) { seed(store, {kMei}); });
        QVERIFY(h.navigate(QStringLiteral("http://kelmor.test/index.html")));
        auto *create = h.screen().findChild<QToolButton *>(QStringLiteral("createProfileButton"));
        QCOMPARE(create->menu()->actions().size(), 3);
        QCOMPARE(create->accessibleName(), QStringLiteral("Create profile"));
        int reloads = 0;
        connect(h.screen().webView(), &WebView::loadStopped, this, [&] { ++reloads; });

        // Triggering the action does what choosing it in the menu does, with no popup menu to open
        // and steer.
        createAction(h, "byHandAction")->trigger();
        ProfileEditorScreen *editor = editorOnTop(h);
        QVERIFY(editor);
        QVERIFY(editor->isNew());
        // Typed with a small k on purpose: the toast, the stored profile and the picker must all
        // show K1234567.
        retype(editor, "passportNoField", QStringLiteral("k1234567"));
        retype(editor, "issuingCountryField", QStringLiteral("THA"));
        retype(editor, "nationalityField", QStringLiteral("THA"));
        retype(editor, "surnameField", QStringLiteral("Sukprasert"));
        retype(editor, "givenNameField", QStringLiteral("Nok"));
        auto *sex = editor->findChild<QComboBox *>(QStringLiteral("sexField"));
        // The combo box is worked by keyboard: Down moves the selection one entry on. Which sex
        // that gives is not checked below.
        sex->setFocus();
        QTest::keyClick(sex, Qt::Key_Down);
        retype(editor, "dateOfBirthField", QStringLiteral("1995-11-03"));
        retype(editor, "expiryDateField", QStringLiteral("2033-01-15"));
        QTest::mouseClick(editor->findChild<QPushButton *>(QStringLiteral("saveButton")), Qt::LeftButton);

        // Stored, active, shown in the bar; the page reloads under the new profile.
        QVERIFY(h.waitForToast(QStringLiteral("Created profile: K1234567")));
        QCOMPARE(h.router().top(), &h.screen());
        // A new profile goes to the end of the list. Its id was not known to the test beforehand,
        // so it is taken from here and compared with the active id.
        const PassportProfile created = h.context().profiles().profiles().last();
        QCOMPARE(created.passportNo, QStringLiteral("K1234567"));
        QCOMPARE(h.context().activeProfileId().value(), created.id);
        auto *picker = h.screen().findChild<QComboBox *>(QStringLiteral("profilePicker"));
        QCOMPARE(picker->currentText(), QStringLiteral("K1234567 • Nok Sukprasert"));
        // At least one load, not exactly one, since how many times the view reports a stop is not
        // the point here.
        QVERIFY(QTest::qWaitFor([&] { return reloads >= 1; }));
    }

    // The button must open the active profile, not simply the first, and Save must change that
    // profile and no other.
    void editShortcutEditsTheActiveProfile()
    {
        BrowserHarness h([](PreferencesStore &store) { seed(store, {kMei, kWei}); });
        // At start the first profile is active. Moving to the second is what makes an editor that
        // opened the wrong entry visible: it would show E12345678 instead of E87654321.
        h.context().activeProfileId().set(kWei.id);
        auto *edit = h.screen().findChild<QToolButton *>(QStringLiteral("editProfileButton"));
        QVERIFY(QTest::qWaitFor([&] { return edit->isVisible(); }));
        QCOMPARE(edit->accessibleName(), QStringLiteral("Edit profile"));
        QTest::mouseClick(edit, Qt::LeftButton);

        ProfileEditorScreen *editor = editorOnTop(h);
        QVERIFY(editor);
        QCOMPARE(editor->findChild<QLineEdit *>(QStringLiteral("passportNoField"))->text(), kWei.passportNo);
        retype(editor, "givenNameField", QStringLiteral("WEIWEI"));
        retype(editor, "placeOfIssueField", QStringLiteral("Shanghai"));
        QTest::mouseClick(editor->findChild<QPushButton *>(QStringLiteral("saveButton")), Qt::LeftButton);

        QVERIFY(h.waitForToast(QStringLiteral("Profile saved")));
        QCOMPARE(h.router().top(), &h.screen());
        // Looked up by the old id, so this also proves that saving kept the id. The result is
        // dereferenced at once, as a saved profile must still be found.
        const PassportProfile saved = *h.context().profiles().find(kWei.id);
        QCOMPARE(saved.givenName, QStringLiteral("WEIWEI"));
        QCOMPARE(saved.placeOfIssue, QStringLiteral("Shanghai"));
        // Compares the whole neighbouring profile, so a write that touched some other field of it
        // would show.
        QCOMPARE(h.context().profiles().profiles().first(), kMei);
        auto *picker = h.screen().findChild<QComboBox *>(QStringLiteral("profilePicker"));
        QCOMPARE(picker->itemText(1), QStringLiteral("E87654321 • WEIWEI LI"));
        QCOMPARE(picker->currentIndex(), 1);

        // Without an active profile there is nothing to edit.
        h.context().activeProfileId().set(QStringLiteral("gone"));
        QVERIFY(!edit->isEnabled());
    }

    // Walks through two answers to the question asked on closing with unsaved edits: first keep
    // editing, then discard. The order matters, because discarding ends the program.
    void closingTheWindowAsksAboutUnsavedEdits()
    {
        BrowserHarness h([](PreferencesStore &store) { seed(store, {kMei}); });
        h.context().activeProfileId().set(kMei.id);
        auto *edit = h.screen().findChild<QToolButton *>(QStringLiteral("editProfileButton"));
        QVERIFY(QTest::qWaitFor([&] { return edit->isVisible(); }));
        QTest::mouseClick(edit, Qt::LeftButton);
        ProfileEditorScreen *editor = editorOnTop(h);
        QVERIFY(editor);
        // The editor needs a real change, LI to LIU, for there to be something to ask about. It is
        // not saved at any point in this test.
        retype(editor, "surnameField", QStringLiteral("LIU"));

        // Keep editing: the window, the editor and the typed text stay.
        QVERIFY(!h.closeAsUser(300));
        // The question is expected to be still open when closeAsUser() returns false, so it can be
        // fetched here as the active modal widget.
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("Save the changes to this profile before quitting?"));
        QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("keepEditingButton")), Qt::LeftButton);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QVERIFY(h.app().isVisible());
        QCOMPARE(h.router().top(), editor);
        QCOMPARE(
            editor->findChild<QLineEdit *>(QStringLiteral("surnameField"))->text(), QStringLiteral("LIU"));

        // Discard: the program ends and the stored profile is as it was.
        bool closed = false;
        // The signal is used instead of the window's visibility because it tells that the program
        // has really ended its work, and not just that a window went away.
        connect(&h.app(), &KelmorApp::closedForGood, this, [&closed] { closed = true; });
        // The answer "keep editing" reaches the window's close a turn after the question is gone;
        // until then a close is ignored (a question is still being answered).
        QVERIFY(QTest::qWaitFor([&] {
            // Repeated on each poll until a question is up. One call could fall into the turn in
            // which closing is ignored, and the wait would then run out with nothing on the
            // screen.
            h.app().close();
            return qobject_cast<QMessageBox *>(QApplication::activeModalWidget()) != nullptr;
        }));
        QTest::mouseClick(
            QApplication::activeModalWidget()->findChild<QPushButton *>(QStringLiteral("discardButton")),
            Qt::LeftButton);
        QTRY_VERIFY(closed);
        // The typed LIU must not have reached the store: the surname is still LI. The harness
        // keeps its context alive after the window has closed, so it can still be asked.
        QCOMPARE(h.context().profiles().find(kMei.id)->surname, kMei.surname);
    }

    // With no traveller yet the window says what to do first, and the greyed Autofill says why.
    void firstStartSaysWhatToDo()
    {
        // No seeding callback: the empty store is what makes this a first start.
        BrowserHarness h;
        QVERIFY(h.waitForWebView());
        auto *bar = h.screen().findChild<QWidget *>(QStringLiteral("firstStartBar"));
        QVERIFY(bar);
        QTRY_VERIFY(bar->isVisible());
        auto *autofill = h.screen().findChild<QPushButton *>(QStringLiteral("autofillButton"));
        QVERIFY(!autofill->isEnabled());
        QVERIFY(autofill->toolTip().startsWith(QStringLiteral("Add a traveller first")));
        // The description for assistive technology must give the same reason as the tooltip, which
        // a keyboard or screen reader user may not get to see.
        QCOMPARE(autofill->accessibleDescription(), autofill->toolTip());
        // The shortcut cannot grey out: it says the same in a message.
        h.screen().window()->activateWindow();
        // Shortcuts are matched for the active window, so a key sent before the window is active
        // could be lost.
        QVERIFY(QTest::qWaitForWindowActive(h.screen().window()));
        QTest::keyClick(h.screen().window(), Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(h.waitForToast(
            QStringLiteral("Add a traveller first: Autofill fills forms from a passport profile.")));

        // "Add traveller" offers the create menu's ways; one made, the bar goes.
        auto *menu = bar->findChild<QMenu *>(QStringLiteral("addTravellerMenu"));
        QStringList ways;
        // Object names are collected in menu order, so the comparison below checks the order of
        // the three ways as well as their presence.
        for (QAction *action : menu->actions())
            ways << action->objectName();
        QCOMPARE(ways,
            (QStringList {QStringLiteral("fromPhotoAction"), QStringLiteral("byHandAction"),
                QStringLiteral("mrzLinesAction")}));
        menu->findChild<QAction *>(QStringLiteral("byHandAction"))->trigger();
        QVERIFY(editorOnTop(h));
        // Nothing was typed, so going back leaves the editor with no profile made. The profile is
        // then added directly, which shows that the bar reacts to the list and not to the editor.
        h.router().goBack();
        waitForTask(h.context().profiles().add(kMei));
        QTRY_VERIFY(!bar->isVisible());
        // There is a profile now but the active id matches none, so the reason changes from adding
        // a traveller to choosing one.
        h.context().activeProfileId().set(QStringLiteral("gone"));
        QVERIFY(autofill->toolTip().startsWith(QStringLiteral("Choose a traveller first")));
    }

    // Closing the bar is remembered for the running window, even when the list later returns to
    // the state that first showed it.
    void firstStartBarCloses()
    {
        BrowserHarness h;
        QVERIFY(h.waitForWebView());
        auto *bar = h.screen().findChild<QWidget *>(QStringLiteral("firstStartBar"));
        QTRY_VERIFY(bar->isVisible());
        QTest::mouseClick(
            bar->findChild<QToolButton *>(QStringLiteral("closeFirstStartButton")), Qt::LeftButton);
        QVERIFY(!bar->isVisible());
        // A profile list that changes does not bring it back.
        waitForTask(h.context().profiles().add(kMei));
        // The list goes from none to one and back to none. That last state is the one in which a
        // fresh start shows the bar, so it is the one to check after closing.
        waitForTask(h.context().profiles().remove(h.context().profiles().profiles().first().id));
        QVERIFY(!bar->isVisible());
    }

    // Each row gives the file names dropped together and the toasts they must lead to, in order.
    void droppedFiles_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("toasts");
        // The capital extension is deliberate: it must count as an image just as .png does. The
        // reading starts and then fails, because the picture is blank.
        QTest::newRow("one passport image") << QStringList {QStringLiteral("passport.PNG")}
                                            << QStringList {QStringLiteral("Reading passport image..."),
                                                   QStringLiteral("Profile creation failed")};
        QTest::newRow("a document") << QStringList {QStringLiteral("visa.pdf")}
                                    << QStringList {QStringLiteral(
                                           "Only a passport image (JPG, PNG or HEIC) can make a profile.")};
        QTest::newRow("two images") << QStringList {QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}
                                    << QStringList {QStringLiteral("Drop one passport image at a time.")};
    }

    // Makes real files for the row's names, drops them in one go and waits for the row's toasts.
    void droppedFiles()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, toasts);
        QTemporaryDir folder;
        QStringList paths;
        for (const QString &name : names) {
            paths << folder.filePath(name);
            QImage blank(64, 40, QImage::Format_RGB32);
            blank.fill(Qt::white);
            // The format is given outright, so visa.pdf and the .jpg names hold PNG data too. The
            // PDF row is therefore refused although its content is a readable image: the name
            // decides.
            QVERIFY(blank.save(paths.last(), "PNG"));
        }
        BrowserHarness h;
        QVERIFY(h.waitForWebView());
        dropFiles(h, paths);
        for (const QString &toast : toasts)
            QVERIFY2(h.waitForToast(toast), qPrintable(toast));
        // The dropped file is read as it is: no file dialog, no profile from a blank picture.
        QVERIFY(!qobject_cast<QFileDialog *>(QApplication::activeModalWidget()));
        // Holds for the three rows alike, since in none of them was there a passport to read.
        QVERIFY(h.context().profiles().profiles().isEmpty());
    }

    // A photo the reader refuses leaves a way on that stays until closed: another photo, the
    // zone's lines, or the details by hand.
    void refusedPhotoOffersWaysOn_data()
    {
        // The button is an object name in the dialog. The other column says what must open after
        // it: a word the test handles itself, a modal dialog's object name, or empty for nothing.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("opens");
        QTest::newRow("another photo")
            << QStringLiteral("anotherPhotoButton") << QStringLiteral("file dialog");
        QTest::newRow("the zone's lines")
            << QStringLiteral("pasteLinesButton") << QStringLiteral("mrzPasteDialog");
        QTest::newRow("by hand") << QStringLiteral("byHandButton") << QStringLiteral("editor");
        QTest::newRow("closed") << QStringLiteral("closeButton") << QString();
    }

    // Drops a blank picture to get the refusal dialog, presses the row's button and checks where
    // it leads. Whatever opens is dismissed again, so each row ends without a profile.
    void refusedPhotoOffersWaysOn()
    {
        QFETCH(QString, button);
        QFETCH(QString, opens);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("passport.png"));
        QImage blank(64, 40, QImage::Format_RGB32);
        blank.fill(Qt::white);
        QVERIFY(blank.save(path, "PNG"));
        BrowserHarness h;
        QVERIFY(h.waitForWebView());
        dropFiles(h, {path});
        QVERIFY(h.waitForToast(QStringLiteral("Profile creation failed")));
        QDialog *dialog = nullptr;
        // The lookup is part of the polled condition, so it is done anew on each try until the
        // dialog exists. After that the pointer is valid for the checks below.
        QTRY_VERIFY((dialog = h.app().findChild<QDialog *>(QStringLiteral("photoRefusedDialog")))
            && dialog->isVisible());
        // The reader says it found no zone in a blank picture; the dialog says so in words.
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("refusalExplanation"))->text(),
            PhotoRefusedDialog::explanation(QStringLiteral("NoZone")));
        // It does not block the window: the toasts and the page go on behind it.
        QVERIFY(!QApplication::activeModalWidget());

        QTest::mouseClick(dialog->findChild<QPushButton *>(button), Qt::LeftButton);
        // The dialog may be deleted or merely hidden after the click, so it is looked up again
        // instead of using the old pointer, which could be dangling by now.
        QTRY_VERIFY(!h.app().findChild<QDialog *>(QStringLiteral("photoRefusedDialog"))
            || !h.app().findChild<QDialog *>(QStringLiteral("photoRefusedDialog"))->isVisible());
        if (opens == QLatin1String("file dialog")) {
            QFileDialog *files = fileDialog();
            QVERIFY(files);
            // Rejecting stands for the user's Cancel. It ends the modal state, which the check
            // after the branches waits for.
            files->reject();
        } else if (opens == QLatin1String("editor")) {
            ProfileEditorScreen *editor = editorOnTop(h);
            QVERIFY(editor);
            QVERIFY(editor->isNew());
        } else if (!opens.isEmpty()) {
            // The remaining non-empty value is the object name of a modal dialog, here
            // mrzPasteDialog.
            QTRY_VERIFY(QApplication::activeModalWidget()
                && QApplication::activeModalWidget()->objectName() == opens);
            qobject_cast<QDialog *>(QApplication::activeModalWidget())->reject();
        } else {
            // Nothing should open, and there is no event to wait for when nothing happens. The
            // short pause gives a dialog or an editor opened late the chance to show up.
            QTest::qWait(50);
            QVERIFY(!QApplication::activeModalWidget());
            QVERIFY(!qobject_cast<ProfileEditorScreen *>(h.router().top()));
        }
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QVERIFY(h.context().profiles().profiles().isEmpty());
    }

    // A profile read from a photo is stored and active at once; the editor then shows it beside
    // the photo: Save stores the traveller's corrections, Cancel keeps it as read.
    void photoReadingIsReviewed_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("corrections saved") << true;
        QTest::newRow("cancel keeps the reading") << false;
    }

    // Both rows run the same path up to the open editor and part at Save or Cancel. The profile
    // exists before that choice, so the list must hold one entry before and after it.
    void photoReadingIsReviewed()
    {
        QFETCH(bool, save);
        QTemporaryDir folder;
        PassportDistortion clean;
        clean.jpegQuality = 90;
        // Draws a passport picture with known contents. The checks below compare with this object
        // and not with written-out values, so they stay right when the generator's data changes.
        const GeneratedPassport passport = generatePassport(7, mrz::MrzFormat::TD3, clean);
        const QString path = folder.filePath(QStringLiteral("passport.jpg"));
        QVERIFY(savePassportImage(passport, clean, path));
        BrowserHarness h;
        QVERIFY(h.waitForWebView());
        dropFiles(h, {path});
        ProfileEditorScreen *editor = editorOnTop(h);
        QVERIFY(editor);
        // The reading has already been stored, so the editor is editing an existing profile and
        // not making a new one.
        QVERIFY(!editor->isNew());
        QCOMPARE(editor->findChild<QLabel *>(QStringLiteral("readFromHeading"))->text(),
            QStringLiteral("Check the details read from the photo"));
        QCOMPARE(editor->findChild<QLabel *>(QStringLiteral("readFromZone"))->text(),
            passport.mrzLines.join(u'\n'));
        QVERIFY(!editor->findChild<QLabel *>(QStringLiteral("readFromPhoto"))->pixmap().isNull());
        QCOMPARE(h.context().profiles().profiles().size(), 1);
        // A copy taken before anything is typed. It is the yardstick for what Cancel must leave
        // alone and for the id that Save must keep.
        const PassportProfile read = h.context().profiles().profiles().first();
        QCOMPARE(read.passportNo, passport.docNumber);
        QCOMPARE(h.context().activeProfileId().value(), std::optional(read.id));

        if (save) {
            retype(editor, "placeOfBirthField", QStringLiteral("Chiang Mai"));
            QTest::mouseClick(editor->findChild<QPushButton *>(QStringLiteral("saveButton")), Qt::LeftButton);
        } else {
            // Typed so that Cancel has something to throw away; the stored surname is compared
            // with the reading below.
            retype(editor, "surnameField", QStringLiteral("NOT SAVED"));
            QTest::mouseClick(
                editor->findChild<QPushButton *>(QStringLiteral("cancelButton")), Qt::LeftButton);
        }
        // The message is the same after Save and after Cancel, because the profile was created by
        // the reading in either case.
        QVERIFY(h.waitForToast(QStringLiteral("Created profile: ") + passport.docNumber));
        QCOMPARE(h.context().profiles().profiles().size(), 1);
        const PassportProfile stored = h.context().profiles().profiles().first();
        QCOMPARE(stored.id, read.id);
        // Unchanged for two reasons: the saving run did not touch the surname, and the cancelling
        // run typed another one that must not be stored.
        QCOMPARE(stored.surname, read.surname);
        QCOMPARE(stored.placeOfBirth, save ? std::optional(QStringLiteral("Chiang Mai")) : std::nullopt);
    }

    // Opens the picker twice. The first time nothing is remembered and the default folder is
    // expected; the second time the folder must come from the preferences.
    void passportPickerRemembersItsFolder()
    {
        QTemporaryDir folder;
        const QString image = folder.filePath(QStringLiteral("passport.jpg"));
        QImage blank(64, 40, QImage::Format_RGB32);
        blank.fill(Qt::white);
        QVERIFY(blank.save(image, "JPG"));
        BrowserHarness h;
        QVERIFY(h.waitForWebView());
        // Makes sure of the starting point: a key left in the store would change the folder that
        // the first dialog opens in.
        QVERIFY(!h.preferences().contains(kLastImageFolderKey));

        // Nothing remembered yet: the Pictures folder (the home folder when there is none).
        createAction(h, "fromPhotoAction")->trigger();
        QFileDialog *dialog = fileDialog();
        QVERIFY(dialog);
        QStringList pictures = QStandardPaths::standardLocations(QStandardPaths::PicturesLocation);
        // Standard locations may name folders that do not exist. Those are dropped, so the first
        // one left, or the home folder when the list is empty, is what the dialog should show.
        pictures.removeIf([](const QString &path) { return !QFileInfo(path).isDir(); });
        QCOMPARE(dialog->directory().absolutePath(),
            QDir(pictures.isEmpty() ? QDir::homePath() : pictures.first()).absolutePath());
        // The file chosen in the dialog, then "Open" with the keyboard.
        dialog->selectFile(image);
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        QCOMPARE(name->text(), QStringLiteral("passport.jpg"));
        // Return in the name field accepts the dialog, as pressing Open would.
        QTest::keyClick(name, Qt::Key_Return);
        QVERIFY(h.waitForToast(QStringLiteral("Profile creation failed")));
        // The folder is remembered although no profile came of the picture, and the write may
        // finish after the toast, hence the polling. Both paths are absolute, so they can be
        // compared as text.
        QTRY_COMPARE(h.preferences().getString(kLastImageFolderKey), QDir(folder.path()).absolutePath());

        // The folder comes from the preferences, as it will at the next start.
        QTemporaryDir other;
        // A second folder, different from the one just used. A dialog that kept its own last
        // folder in memory would open in the first one and fail the check.
        waitForTask(h.preferences().setString(kLastImageFolderKey, other.path()));
        createAction(h, "fromPhotoAction")->trigger();
        dialog = fileDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->directory().absolutePath(), QDir(other.path()).absolutePath());
        dialog->reject();
        QTRY_VERIFY(!QApplication::activeModalWidget());
    }
};

// Supplies the program's entry point for this class. The moc include after it is needed because a
// class with Q_OBJECT is defined in a .cpp file.
KELMOR_TEST_MAIN(ProfileBarTest)
#include "profile_bar_test.moc"
