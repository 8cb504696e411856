/*
 * Drives the profile editor in a window with simulated mouse and key events, then checks what the
 * screen shows, which screen the router has on top and what the preferences store holds. Each test
 * builds its own ScreenHarness and activates its window first. The editor then opens directly,
 * through a detail screen's "Edit", or through the passport import's coroutine. Tests with a _data
 * partner run once per row of its table. Results that arrive through the event loop are awaited
 * with QTRY_ macros or qWaitFor. Checks that nothing happened mostly give the loop a short fixed
 * wait first.
 */
#include "app/router.h"
#include "features/passport_capture/mrz_paste_dialog.h"
#include "features/passport_capture/passport_import.h"
#include "features/profiles/date_field.h"
#include "features/profiles/profile_detail_screen.h"
#include "features/profiles/profile_editor_screen.h"
#include "features/profiles/profiles_controller.h"
#include "platform/toaster.h"
#include "screen_harness.h"
#include "test_main.h"
#include "travellers.h"
#include "ui/list_tile.h"
#include "ui/ui_task.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QComboBox>
#include <QCompleter>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The round-trip test seeds and reads the raw strings under this key, because parsed profiles
// would hide a change such as a dropped unknown member.
const QString key = SharedPrefsProfileRepository::storageKey;

// The ICAO 9303 specimen passport's zone: every check digit holds.
const QString kSpecimenLine1 = u"P<UTOERIKSSON<<ANNA<MARIA<<<<<<<<<<<<<<<<<<<"_s;
// In order: document number L898902C3 with check digit 6, state UTO, birth 740812 with check digit
// 2, sex F, expiry 120415 with check digit 9, then the optional data and the closing check digits.
// mrzPaste_data spoils single digits by replacing "C36" and "7408122", so both pieces must stay in
// this line, once each.
const QString kSpecimenLine2 = u"L898902C36UTO7408122F1204159ZE184226B<<<<<10"_s;

// Gives a profile as the one string it takes up in the stored list, so that expected and stored
// entries can be compared character for character.
QString storedText(const PassportProfile &p)
{
    return QString::fromUtf8(p.toCompactJson());
}

// The profile being edited: every field set, two numbers collected from forms.
PassportProfile editedTraveller()
{
    // The id "target" also appears in the damaged entry of editEveryFieldRoundTrip, so a save that
    // looked for the id in raw text would hit the wrong entry. The phone number is kept without
    // its calling code: 49 and 301234567 are two values, shown in two fields.
    PassportProfile p = fullProfile();
    p.id = u"target"_s;
    p.phone = u"301234567"_s;
    p.phoneCountryCode = u"49"_s;
    return p;
}

// The tests put their screens on the router themselves, so the harness gets an empty route table.
// The parameter is unused and is there to fit the type of function the harness takes.
QHash<QString, Router::Factory> noRoutes(ScreenHarness &)
{
    return {};
}

// Keyboard shortcuts and focus need the window to be the active one.
bool activate(ScreenHarness &h)
{
    h.window->resize(1000, 860);
    h.window->activateWindow();
    // False if the window does not become active in time. The result is returned rather than
    // checked here because a QVERIFY inside a helper would leave just the helper; callers wrap the
    // call in QVERIFY and so stop the test itself.
    return QTest::qWaitForWindowActive(h.window.get());
}

// Finds a descendant by object name and type together, so the right name with the wrong W gives
// null as well. Most callers use the result at once; the warning puts the name that was not found
// in the log before that.
template<class W = QLineEdit> W *field(QWidget *screen, const QString &name)
{
    W *widget = screen->findChild<W *>(name);
    if (!widget)
        qWarning("No field %s", qPrintable(name));
    return widget;
}

// Key presses for each character; letters beyond ASCII come as a keyboard layout sends them, as
// text without a key code of their own.
void type(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        // keyClick takes a plain char, so it serves ASCII alone. In "Müller" the "ü" (0xFC) goes
        // through sendKeyEvent as text and the other five letters through keyClick. The loop steps
        // through UTF-16 units, so a character outside the basic plane would arrive as two halves.
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Replaces a field's text as a person does: click into it, select everything, type.
void retype(QLineEdit *edit, const QString &text)
{
    // The click moves the focus here, which also takes it from the field edited before, so that
    // field goes through its own leaving steps as it would for a person.
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(8, edit->height() / 2));
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    // With everything selected, the first typed character replaces the old text. An empty text has
    // no such character and would leave the old one standing, hence the Backspace.
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        type(edit, text);
}

// A null button fails the test but returns from this helper alone: the caller goes on with its
// next line.
void click(QAbstractButton *button)
{
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

// The dialog that is up now, once it is.
template<class D> D *modalDialog()
{
    D *dialog = nullptr;
    // Runs the event loop until the dialog appears, since it may be opened by a coroutine that has
    // not got that far yet. A modal widget of another type casts to null and the wait goes on;
    // after the timeout the result is null.
    const bool up = QTest::qWaitFor([&dialog] {
        dialog = qobject_cast<D *>(QApplication::activeModalWidget());
        return dialog != nullptr;
    });
    return up ? dialog : nullptr;
}

// Waits because the editor may be opened from a coroutine or a queued call. An editor that is on
// top already is returned at once; null means none came up in time.
ProfileEditorScreen *topEditor(ScreenHarness &h)
{
    ProfileEditorScreen *editor = nullptr;
    const bool up = QTest::qWaitFor([&] {
        editor = qobject_cast<ProfileEditorScreen *>(h.router->top());
        return editor != nullptr;
    });
    return up ? editor : nullptr;
}

// Opens the detail screen of profile and, through its "Edit", the editor.
ProfileEditorScreen *openEditorFromDetail(ScreenHarness &h, const PassportProfile &profile)
{
    auto *detail = new ProfileDetailScreen(*h.context, *h.router, profile);
    h.router->open(detail);
    // The result is null if the detail screen offers no such button or no editor follows the
    // click, so callers check it before use.
    auto *edit = h.router->currentWidget()->findChild<QPushButton *>(u"editProfileButton"_s);
    if (!edit)
        return nullptr;
    QTest::mouseClick(edit, Qt::LeftButton);
    return topEditor(h);
}

// Joins label and value, as in "Phone=+66 812345678", so that one contains() proves that the value
// stands under the right label.
QStringList detailValues(QWidget *detail)
{
    QStringList values;
    for (ListTile *item : detail->findChildren<ListTile *>(u"detailItem"_s))
        values << item->titleLabel()->text() + u'=' + item->subtitleLabel()->text();
    return values;
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot whose name ends in _data fills the
// table for the slot of the same name without the ending. Renaming one of such a pair means
// renaming both.
class ProfileEditorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void editEveryFieldRoundTrip();
    void fieldMessages_data();
    void fieldMessages();
    void countryCompleterPutsTheCode();
    void countryNameBecomesItsCode_data();
    void countryNameBecomesItsCode();
    void countryNameOfSeveralStatesAsks();
    void enterSavesAValidForm();
    void calendarOpensWhereTheDateIs();
    void expiryWarningDoesNotStopSave();
    void cancelChangesNothing();
    void leavingWithChanges_data();
    void leavingWithChanges();
    void mrzPaste_data();
    void mrzPaste();
    void handMadeProfileIsStoredAndActive();
};

// Edits the profile between two neighbours through the screens and checks the outcome on the
// detail screen, in the raw stored strings and in the controller's list. The raw strings are what
// proves the neighbours untouched.
void ProfileEditorTest::editEveryFieldRoundTrip()
{
    // Neighbours: one written by an older version (no phoneCountryCode, an unknown member), one
    // that cannot be read at all. Neither may change when the profile between them is saved.
    PassportProfile before = capturedProfile(u"A1"_s);
    before.id = u"a"_s;
    // The first replace needs a profile without a calling code, as just then the text holds the
    // null member to cut out. The second one acts on every closing brace and so relies on the JSON
    // being one flat object: {"id":"a",…} ends as {"id":"a",…,"visaNote":"ED"}.
    const QString olderText = storedText(before)
                                  .replace(u",\"phoneCountryCode\":null"_s, QString())
                                  .replace(u"}"_s, u",\"visaNote\":\"ED\"}"_s);
    // Cut off in the middle, yet it names the id of the profile being edited: saving must replace
    // the readable entry behind it and leave this one alone.
    const QString unreadable = u"{\"id\":\"target\",\"passportNo\":"_s;
    const PassportProfile target = editedTraveller();
    PassportProfile after = capturedProfile(u"C3"_s);
    after.id = u"c"_s;
    ScreenHarness h({}, noRoutes);
    QVERIFY(activate(h));
    // Written straight to the store because the harness takes profiles, and neither the older text
    // nor the broken one can be expressed as a profile.
    waitForTask(h.store->setStringList(key, {olderText, unreadable, storedText(target), storedText(after)}));
    // The context has to be made anew once the strings are in the store, so that its profiles come
    // from them, and before a screen is opened, because screens are given a reference to it.
    h.context = std::make_unique<AppContext>(*h.store);

    ProfileEditorScreen *editor = openEditorFromDetail(h, target);
    QVERIFY(editor);
    QCOMPARE(h.titleBarText(), u"Edit Profile"_s);
    QCOMPARE(field(editor, u"phoneCountryCodeField"_s)->text(), u"49"_s);
    QCOMPARE(field<QComboBox>(editor, u"sexField"_s)->currentText(), u"Female"_s);
    // Filling the widgets from the profile must not count as editing, or leaving an untouched form
    // would raise the question about unsaved changes.
    QVERIFY(!editor->hasChanges());

    retype(field(editor, u"passportNoField"_s), u"x98765432"_s);
    QCOMPARE(field(editor, u"passportNoField"_s)->text(), u"X98765432"_s); // upper case as typed
    retype(field(editor, u"issuingCountryField"_s), u"aut"_s);
    retype(field(editor, u"nationalityField"_s), u"CHE"_s);
    retype(field(editor, u"surnameField"_s), u"Müller"_s);
    // The blanks around the name are there to be trimmed: the expected profile holds plain "José".
    retype(field(editor, u"givenNameField"_s), u"  José  "_s);
    retype(field(editor, u"middleNameField"_s), u"Karl"_s);
    auto *sex = field<QComboBox>(editor, u"sexField"_s);
    sex->setFocus();
    // The list has Male above Female, so one step up from the stored Female gives Male.
    QTest::keyClick(sex, Qt::Key_Up);
    QCOMPARE(sex->currentText(), u"Male"_s);
    retype(field(editor, u"dateOfBirthField"_s), u"1980-02-29"_s);
    retype(field(editor, u"placeOfBirthField"_s), u"Wien"_s);
    retype(field(editor, u"issueDateField"_s), u"2024-03-01"_s);
    retype(field(editor, u"placeOfIssueField"_s), u"Bangkok"_s);
    retype(field(editor, u"expiryDateField"_s), u"2034-02-28"_s);
    // The plus sign is typed but not kept, since the calling code is stored as bare digits.
    retype(field(editor, u"phoneCountryCodeField"_s), u"+66"_s);
    QCOMPARE(field(editor, u"phoneCountryCodeField"_s)->text(), u"66"_s);
    // Dash and blank are accepted while typing and dropped on saving: "81-234 5678" is stored as
    // "812345678".
    retype(field(editor, u"phoneField"_s), u"81-234 5678"_s);
    retype(field(editor, u"emailField"_s), QString());
    // The first of the two collected numbers goes; the other stays.
    QList<QToolButton *> deletes = editor->findChildren<QToolButton *>(u"deletePhoneNumberButton"_s);
    QCOMPARE(deletes.size(), 2);
    // The accessible name pins down which number the first button belongs to before it is pressed;
    // the one that must survive is 0812345678.
    QCOMPARE(deletes[0]->accessibleName(), u"Delete +66 81 234 5678"_s);
    click(deletes[0]);
    QVERIFY(editor->hasChanges());
    QVERIFY(editor->isValid());

    // Built from an empty profile rather than from a copy of target, so that a field the editor
    // failed to write shows up as a difference instead of matching by its old value.
    PassportProfile expected;
    expected.id = target.id;
    expected.passportNo = u"X98765432"_s;
    expected.issuingCountry = u"AUT"_s;
    expected.nationality = u"CHE"_s;
    expected.givenName = u"José"_s;
    expected.surname = u"Müller"_s;
    expected.middleName = u"Karl"_s;
    expected.sex = u"Male"_s;
    expected.dateOfBirthIso = u"1980-02-29"_s;
    expected.placeOfBirth = u"Wien"_s;
    expected.placeOfIssue = u"Bangkok"_s;
    expected.issueDateIso = u"2024-03-01"_s;
    expected.expiryDateIso = u"2034-02-28"_s;
    expected.phone = u"812345678"_s;
    expected.phoneNumbers = {u"0812345678"_s};
    // A cleared e-mail field is stored as no value, not as an empty string.
    expected.email = std::nullopt;
    expected.phoneCountryCode = u"66"_s;

    click(field<QPushButton>(editor, u"saveButton"_s));
    // Saving finishes through the event loop; the detail screen comes back on top once it is done,
    // and it must then show the saved values rather than those it was opened with.
    QTRY_VERIFY(qobject_cast<ProfileDetailScreen *>(h.router->top()));
    auto *shown = qobject_cast<ProfileDetailScreen *>(h.router->top());
    QCOMPARE(shown->profile(), expected);
    QVERIFY(detailValues(shown).contains(u"Middle name=Karl"_s));
    QVERIFY(detailValues(shown).contains(u"Phone=+66 812345678"_s));
    QVERIFY(detailValues(shown).contains(u"Place of issue=Bangkok"_s));
    QCOMPARE(Toaster::of(shown).current(), u"Profile saved"_s);

    // Same four entries in the same order: the edited one is replaced in place, and the older and
    // the unreadable text come back character for character.
    const QStringList stored {olderText, unreadable, storedText(expected), storedText(after)};
    QCOMPARE(h.store->getStringList(key), stored);
    // Three profiles for four stored strings: the unreadable entry is kept in the store but does
    // not appear in the list.
    QCOMPARE(h.context->profiles().profiles(),
        (QList<PassportProfile> {
            PassportProfile::fromJson(QJsonDocument::fromJson(olderText.toUtf8()).object()), expected,
            after}));
}

// Each row changes one field of an otherwise valid profile, so the message and the state of Save
// can be put down to that field alone.
void ProfileEditorTest::fieldMessages_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message"); // empty: accepted, Save stays enabled

    const QString required = u"Required"_s;
    const QString letters = u"Three letters, such as THA"_s;
    const QString format = u"Write the date as YYYY-MM-DD"_s;
    const QString noSuchDate = u"There is no such date"_s;
    const QString digits = u"Digits only (blanks and dashes are fine)"_s;
    QTest::newRow("passport number empty") << u"passportNo"_s << QString() << required;
    QTest::newRow("passport number with a dash")
        << u"passportNo"_s << u"AB-123"_s << u"Letters A–Z and digits only"_s;
    QTest::newRow("passport number of 16")
        << u"passportNo"_s << u"A234567890123456"_s << u"At most 15 letters and digits"_s;
    // Together with the row above this fixes the limit: 15 characters pass, 16 do not.
    QTest::newRow("passport number of 15") << u"passportNo"_s << u"A23456789012345"_s << QString();
    QTest::newRow("issuing country of two") << u"issuingCountry"_s << u"TH"_s << letters;
    QTest::newRow("issuing country with a digit") << u"issuingCountry"_s << u"TH4"_s << letters;
    QTest::newRow("issuing country empty") << u"issuingCountry"_s << QString() << required;
    // A single letter passes here although "TH" does not: D is a code in its own right and not a
    // shortened one.
    QTest::newRow("Germany's passport code") << u"issuingCountry"_s << u"D"_s << QString();
    QTest::newRow("no such country") << u"issuingCountry"_s << u"XYZ"_s << u"No country has the code XYZ"_s;
    QTest::newRow("specimen state") << u"issuingCountry"_s << u"UTO"_s << QString();
    // The row stays in the field after typing, so the name is still judged as a code. Turning a
    // name into its code happens on leaving the field, which countryNameBecomesItsCode covers.
    QTest::newRow("nationality as a name") << u"nationality"_s << u"Thailand"_s << letters;
    QTest::newRow("nationality in lower case") << u"nationality"_s << u"tha"_s << QString();
    QTest::newRow("surname blank") << u"surname"_s << u"   "_s << required;
    // Dates are judged in two steps. Text of the wrong shape, such as 1990-4-12, gets the format
    // message; text of the right shape that is on no calendar, such as 1990-02-30, gets the other
    // one.
    QTest::newRow("birth without padding") << u"dateOfBirth"_s << u"1990-4-12"_s << format;
    QTest::newRow("birth day first") << u"dateOfBirth"_s << u"12.04.1990"_s << format;
    QTest::newRow("birth on 30 February") << u"dateOfBirth"_s << u"1990-02-30"_s << noSuchDate;
    // Worked out from today's date so that the row stays in the future whenever the test runs.
    QTest::newRow("birth in the future")
        << u"dateOfBirth"_s << QDate::currentDate().addDays(1).toString(Qt::ISODate)
        << u"The date of birth is in the future"_s;
    QTest::newRow("birth empty") << u"dateOfBirth"_s << QString() << required;
    QTest::newRow("birth on a leap day") << u"dateOfBirth"_s << u"1992-02-29"_s << QString();
    QTest::newRow("issue in month 13") << u"issueDate"_s << u"2021-13-01"_s << noSuchDate;
    QTest::newRow("issue empty is fine") << u"issueDate"_s << QString() << QString();
    // The stored issue date is 2021-02-01.
    QTest::newRow("expiry before issue")
        << u"expiryDate"_s << u"2020-01-01"_s << u"Must come after the date of issue"_s;
    // The same day is refused too: expiry has to be strictly later than issue.
    QTest::newRow("expiry on the issue day")
        << u"expiryDate"_s << u"2021-02-01"_s << u"Must come after the date of issue"_s;
    QTest::newRow("expiry empty") << u"expiryDate"_s << QString() << required;
    QTest::newRow("e-mail without domain")
        << u"email"_s << u"anna@"_s << u"An address such as name@example.org"_s;
    QTest::newRow("e-mail with a blank")
        << u"email"_s << u"anna meier@example.org"_s << u"An address such as name@example.org"_s;
    // A leading plus gets advice of its own instead of the general message about digits, because
    // the number has a separate box for that part.
    QTest::newRow("phone with its calling code")
        << u"phone"_s << u"+49 30 1234"_s << u"Put the country calling code in the + box"_s;
    QTest::newRow("phone with brackets") << u"phone"_s << u"(030) 1234"_s << digits;
    QTest::newRow("phone with blanks and dashes") << u"phone"_s << u"081-234 5678"_s << QString();
    QTest::newRow("calling code of four")
        << u"phoneCountryCode"_s << u"1234"_s << u"One to three digits, such as 66"_s;
    QTest::newRow("calling code with a letter")
        << u"phoneCountryCode"_s << u"6a"_s << u"One to three digits, such as 66"_s;
}

void ProfileEditorTest::fieldMessages()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    const PassportProfile target = editedTraveller();
    ScreenHarness h({target}, noRoutes);
    QVERIFY(activate(h));
    auto *editor = new ProfileEditorScreen(h.context->profiles(), target);
    h.router->open(editor);
    // Created after the screen is open, so that the harness's own seeding of the store is not
    // counted.
    QSignalSpy writes(h.store.get(), &PreferencesStore::changed);

    // The leading :: is needed because QFETCH has declared a local string called field, which
    // hides the helper function.
    retype(::field(editor, field + u"Field"_s), text);
    QCOMPARE(editor->messageFor(field), message);
    // Number and calling code share one label: "phone" and "phoneCountryCode" both lead to
    // "phoneMessage", while "email" leads to "emailMessage".
    const QString shownBeside = field.startsWith(u"phone"_s) ? u"phoneMessage"_s : field + u"Message"_s;
    QCOMPARE(::field<QLabel>(editor, shownBeside)->text(), message);
    auto *save = ::field<QPushButton>(editor, u"saveButton"_s);
    QCOMPARE(save->isEnabled(), message.isEmpty());
    // Accepted rows end here; the rest shows that a form with a mistake cannot be saved.
    if (message.isEmpty())
        return;
    QVERIFY(!editor->findChild<QLabel *>(u"editorStatus"_s)->text().isEmpty());
    // Neither the button nor the keyboard shortcut saves.
    click(save);
    QTest::keyClick(::field(editor, field + u"Field"_s), Qt::Key_S, Qt::ControlModifier);
    // There is no event to wait for when nothing should happen, so a save that had started wrongly
    // gets 50 ms to show itself.
    QTest::qWait(50);
    QCOMPARE(h.router->top(), editor);
    QCOMPARE(writes.count(), 0);
}

// Choosing from the completion list must put the bare code in the field, although the rows of the
// list show code and name.
void ProfileEditorTest::countryCompleterPutsTheCode()
{
    ScreenHarness h({}, noRoutes);
    QVERIFY(activate(h));
    auto *editor = new ProfileEditorScreen(h.context->profiles(), PassportProfile());
    h.router->open(editor);
    QLineEdit *nationality = field(editor, u"nationalityField"_s);
    QTest::mouseClick(nationality, Qt::LeftButton);
    QTest::keyClicks(nationality, u"thai"_s);
    QAbstractItemView *popup = nationality->completer()->popup();
    QTRY_VERIFY(popup->isVisible());
    // The list is narrowed to the rows that match: "thai" leaves Thailand alone.
    QCOMPARE(popup->model()->rowCount(), 1);
    QCOMPARE(popup->model()->index(0, 0).data().toString(), u"THA  Thailand"_s);
    // The list takes the keys while it is open. Down marks its first row and Return accepts it.
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
    QTRY_COMPARE(nationality->text(), u"THA"_s);
    QCOMPARE(editor->messageFor(u"nationality"_s), QString());
}

// The column called stored is compared with the field's text after Tab; this test saves nothing.
void ProfileEditorTest::countryNameBecomesItsCode_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("message");
    QTest::newRow("name in lower case") << u"spain"_s << u"ESP"_s << QString();
    QTest::newRow("nationality word") << u"Spanish"_s << u"ESP"_s << QString();
    QTest::newRow("without its accent") << u"turkiye"_s << u"TUR"_s << QString();
    QTest::newRow("official name") << u"Republic of Korea"_s << u"KOR"_s << QString();
    // Part of a name is enough as long as it is the beginning of a single country's name.
    QTest::newRow("beginning of one name") << u"Thail"_s << u"THA"_s << QString();
    // A typed name gives the three-letter DEU, although the field also accepts D, as
    // fieldMessages_data shows.
    QTest::newRow("state with a passport code of its own") << u"Germany"_s << u"DEU"_s << QString();
    QTest::newRow("code in lower case") << u"tha"_s << u"THA"_s << QString();
    // Three letters are taken as an attempt at a code and put in upper case even if no country has
    // it. Longer text that matches nothing, as in the next row, stays exactly as typed.
    QTest::newRow("made-up code stays and says so")
        << u"xyz"_s << u"XYZ"_s << u"No country has the code XYZ"_s;
    QTest::newRow("no such name stays and says so")
        << u"Atlantis"_s << u"Atlantis"_s << u"Three letters, such as THA"_s;
}

// Typed as a person does: the name, then Tab to the next field.
void ProfileEditorTest::countryNameBecomesItsCode()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, message);
    ScreenHarness h({}, noRoutes);
    QVERIFY(activate(h));
    auto *editor = new ProfileEditorScreen(h.context->profiles(), PassportProfile());
    h.router->open(editor);
    QLineEdit *nationality = field(editor, u"nationalityField"_s);
    nationality->setFocus();
    // Keys typed before the focus has arrived would not be handled as input to the active field,
    // so the test waits for it.
    QTRY_VERIFY(nationality->hasFocus());
    type(nationality, typed);
    // The key goes where a keyboard's would: to the completion list while it is open.
    QWidget *list = QApplication::activePopupWidget();
    QTest::keyClick(list ? list : QApplication::focusWidget(), Qt::Key_Tab);
    QTRY_COMPARE(nationality->text(), stored);
    QCOMPARE(editor->messageFor(u"nationality"_s), message);
}

// "Congolese" fits two states, so leaving the field must not pick one: it opens a menu of the
// candidates, and the text changes once one is chosen.
void ProfileEditorTest::countryNameOfSeveralStatesAsks()
{
    ScreenHarness h({}, noRoutes);
    QVERIFY(activate(h));
    auto *editor = new ProfileEditorScreen(h.context->profiles(), PassportProfile());
    h.router->open(editor);
    QLineEdit *nationality = field(editor, u"nationalityField"_s);
    nationality->setFocus();
    QTRY_VERIFY(nationality->hasFocus());
    type(nationality, u"congolese"_s);
    QWidget *list = QApplication::activePopupWidget();
    QTest::keyClick(list ? list : QApplication::focusWidget(), Qt::Key_Tab);
    QMenu *menu = nullptr;
    // The menu is looked up again on each try, because it may not exist yet when the wait begins.
    QTRY_VERIFY((menu = nationality->findChild<QMenu *>(u"countryChoices"_s)) && menu->isVisible());
    QStringList choices;
    for (QAction *action : menu->actions())
        choices << action->text().section(u' ', 0, 0);
    QCOMPARE(choices, (QStringList {u"COD"_s, u"COG"_s}));
    QCOMPARE(nationality->text(), u"congolese"_s);
    // The second entry is taken on purpose: code that simply fell back to the first candidate
    // would put COD and fail.
    menu->actions().at(1)->trigger();
    QTRY_COMPARE(nationality->text(), u"COG"_s);
    QCOMPARE(editor->messageFor(u"nationality"_s), QString());
}

void ProfileEditorTest::enterSavesAValidForm()
{
    const PassportProfile target = editedTraveller();
    ScreenHarness h({target}, noRoutes);
    QVERIFY(activate(h));
    auto *editor = new ProfileEditorScreen(h.context->profiles(), target);
    // The editor may be deleted once the save has closed it. The guarded pointer turns null then,
    // and the wait below accepts either that or another screen on top.
    QPointer<ProfileEditorScreen> watch(editor);
    h.router->open(editor);
    // Not while a field needs correcting...
    QLineEdit *passportNo = field(editor, u"passportNoField"_s);
    retype(passportNo, u"AB-1"_s);
    QTest::keyClick(passportNo, Qt::Key_Return);
    QTest::qWait(50);
    QCOMPARE(h.router->top(), editor);
    QCOMPARE(h.context->profiles().profiles().first().passportNo, target.passportNo);
    // ...and once it is valid, Enter in any field stores it.
    retype(passportNo, u"AB1"_s);
    QLineEdit *surname = field(editor, u"surnameField"_s);
    surname->setFocus();
    // Enter is pressed in a field that was not edited, which shows that it saves the whole form
    // and not just the field it is pressed in.
    QTest::keyClick(surname, Qt::Key_Return);
    QTRY_VERIFY(!watch || h.router->top() != editor);
    QTRY_COMPARE(h.context->profiles().profiles().first().passportNo, u"AB1"_s);
}

void ProfileEditorTest::calendarOpensWhereTheDateIs()
{
    ScreenHarness h({}, noRoutes);
    QVERIFY(activate(h));
    auto *editor = new ProfileEditorScreen(h.context->profiles(), PassportProfile());
    h.router->open(editor);
    const QDate today = QDate::currentDate();
    auto *birth = field<DateField>(editor, u"dateOfBirthField"_s);
    birth->showCalendar();
    // With no date entered, the birth calendar opens thirty years back; on a run on 10 May 2030
    // that would be 10 May 2000. The expiry calendar below starts from today instead.
    QCOMPARE(birth->calendar()->selectedDate(), today.addYears(-30));
    // The calendar sits inside a popup, its parent widget, which is hidden so that the next
    // showCalendar() opens it afresh and picks the date anew.
    birth->calendar()->parentWidget()->hide();
    birth->setText(u"1987-05-06"_s);
    birth->showCalendar();
    QCOMPARE(birth->calendar()->selectedDate(), QDate(1987, 5, 6));
    birth->calendar()->parentWidget()->hide();
    auto *expiry = field<DateField>(editor, u"expiryDateField"_s);
    expiry->showCalendar();
    QCOMPARE(expiry->calendar()->selectedDate(), today);
    expiry->calendar()->parentWidget()->hide();
}

void ProfileEditorTest::expiryWarningDoesNotStopSave()
{
    const PassportProfile target = editedTraveller();
    ScreenHarness h({target}, noRoutes);
    QVERIFY(activate(h));
    auto *editor = new ProfileEditorScreen(h.context->profiles(), target);
    h.router->open(editor);
    QCOMPARE(editor->expiryWarning(), QString());
    // Two months ahead is inside the six months the warning speaks of, and counting from today
    // keeps it so on later runs.
    const QString soon = QDate::currentDate().addMonths(2).toString(Qt::ISODate);
    retype(field(editor, u"expiryDateField"_s), soon);
    const QString warning = u"Passport expires %1: many countries need six months"_s.arg(soon);
    QCOMPARE(editor->expiryWarning(), warning);
    QCOMPARE(field<QLabel>(editor, u"expiryDateMessage"_s)->text(), warning);
    // The warning shares the label with the field's mistakes but is not one of them: messageFor()
    // stays empty, and that is why Save remains enabled.
    QCOMPARE(editor->messageFor(u"expiryDate"_s), QString());
    QVERIFY(field<QPushButton>(editor, u"saveButton"_s)->isEnabled());
    // A mistake in the date is said first; the warning waits for a real date.
    retype(field(editor, u"expiryDateField"_s), u"2030-02-30"_s);
    QCOMPARE(editor->expiryWarning(), QString());
    QCOMPARE(field<QLabel>(editor, u"expiryDateMessage"_s)->text(), u"There is no such date"_s);
}

// Makes two kinds of change, a typed field and a deleted number, and checks that Cancel drops both
// from the screen, the controller and the store.
void ProfileEditorTest::cancelChangesNothing()
{
    const PassportProfile target = editedTraveller();
    ScreenHarness h({target}, noRoutes);
    QVERIFY(activate(h));
    ProfileEditorScreen *editor = openEditorFromDetail(h, target);
    QVERIFY(editor);
    QSignalSpy writes(h.store.get(), &PreferencesStore::changed);
    retype(field(editor, u"surnameField"_s), u"OTHER"_s);
    click(editor->findChildren<QToolButton *>(u"deletePhoneNumberButton"_s).first());
    click(field<QPushButton>(editor, u"cancelButton"_s));

    // No question: Cancel is the answer already.
    QTRY_VERIFY(qobject_cast<ProfileDetailScreen *>(h.router->top()));
    QVERIFY(!QApplication::activeModalWidget());
    QTest::qWait(50);
    QCOMPARE(writes.count(), 0);
    QCOMPARE(qobject_cast<ProfileDetailScreen *>(h.router->top())->profile(), target);
    QCOMPARE(h.context->profiles().profiles(), QList<PassportProfile> {target});
    // A finished save announces itself with a toast, so an empty list is one more sign that none
    // took place.
    QVERIFY(h.toasts().isEmpty());
}

// Besides the three ways named below, how can be "quit", which asks the router whether the program
// may close. MEIER is the surname the profile starts with, so a row that ends with it expects
// nothing to have been written.
void ProfileEditorTest::leavingWithChanges_data()
{
    QTest::addColumn<QString>("surname"); // typed before leaving; empty: nothing changed
    QTest::addColumn<QString>("how"); // back button, Escape, Alt+Left
    QTest::addColumn<QString>("answer"); // the button pressed in the question; empty: none asked
    QTest::addColumn<bool>("stays");
    QTest::addColumn<QString>("storedSurname");

    QTest::newRow("no changes: no question") << QString() << u"back"_s << QString() << false << u"MEIER"_s;
    QTest::newRow("keep editing") << u"NEU"_s << u"back"_s << u"keepEditingButton"_s << true << u"MEIER"_s;
    QTest::newRow("discard") << u"NEU"_s << u"escape"_s << u"discardButton"_s << false << u"MEIER"_s;
    QTest::newRow("save") << u"NEU"_s << u"alt+left"_s << u"saveButton"_s << false << u"NEU"_s;
    // Closing the window asks the same question; keeping the edits keeps the window.
    QTest::newRow("quit, no changes") << QString() << u"quit"_s << QString() << false << u"MEIER"_s;
    QTest::newRow("quit, keep editing")
        << u"NEU"_s << u"quit"_s << u"keepEditingButton"_s << true << u"MEIER"_s;
    QTest::newRow("quit, discard") << u"NEU"_s << u"quit"_s << u"discardButton"_s << false << u"MEIER"_s;
    QTest::newRow("quit, save") << u"NEU"_s << u"quit"_s << u"saveButton"_s << false << u"NEU"_s;
}

void ProfileEditorTest::leavingWithChanges()
{
    QFETCH(QString, surname);
    QFETCH(QString, how);
    QFETCH(QString, answer);
    QFETCH(bool, stays);
    QFETCH(QString, storedSurname);
    const PassportProfile target = editedTraveller();
    ScreenHarness h({target}, noRoutes);
    QVERIFY(activate(h));
    ProfileEditorScreen *editor = openEditorFromDetail(h, target);
    QVERIFY(editor);
    // Leaving may delete the editor, after which the plain pointer must not be followed; this one
    // turns null and can be asked safely.
    QPointer<ProfileEditorScreen> alive(editor);
    if (!surname.isEmpty())
        retype(field(editor, u"surnameField"_s), surname);

    // Empty while the router is still waiting for an answer, which sets "not decided yet" apart
    // from a decided no.
    std::optional<bool> mayQuit;
    QCoro::Task<> quitting;
    if (how == u"quit") {
        // Router and result are passed as parameters and not captured: parameters are copied into
        // the coroutine's frame, whereas captures live in the lambda object, a temporary that is
        // gone at the end of this statement, while the coroutine may still be waiting for the
        // dialog.
        quitting = [](Router *router, std::optional<bool> *answer) -> QCoro::Task<> {
            *answer = co_await router->mayQuit();
        }(h.router, &mayQuit);
    } else if (how == u"back")
        click(h.router->currentWidget()->findChild<QToolButton *>(u"backButton"_s));
    else if (how == u"escape")
        QTest::keyClick(field(editor, u"surnameField"_s), Qt::Key_Escape);
    else
        QTest::keyClick(field(editor, u"surnameField"_s), Qt::Key_Left, Qt::AltModifier);

    if (!answer.isEmpty()) {
        auto *box = modalDialog<QMessageBox>();
        QVERIFY(box);
        QCOMPARE(box->text(),
            how == u"quit" ? u"Save the changes to this profile before quitting?"_s
                           : u"Save the changes to this profile before leaving?"_s);
        // Enter pressed by habit must neither save nor throw away anything, so the harmless choice
        // is the default.
        QCOMPARE(box->defaultButton()->objectName(), u"keepEditingButton"_s);
        click(box->findChild<QPushButton *>(answer));
    }
    if (how == u"quit") {
        QTRY_VERIFY(mayQuit.has_value());
        // Staying and being allowed to quit are opposites: "keep editing" must give false, and
        // each other row true.
        QCOMPARE(*mayQuit, !stays);
        if (!stays) {
            // The window goes with the editor in it: nothing more to check on screen.
            QTRY_COMPARE(SharedPrefsProfileRepository(*h.store).load().first().surname, storedSurname);
            return;
        }
    }
    if (stays) {
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QTest::qWait(50);
        QCOMPARE(h.router->top(), editor);
        // Staying must also keep what was typed: the field still shows the new surname while the
        // store has the old one.
        QCOMPARE(field(editor, u"surnameField"_s)->text(), surname);
    } else {
        // The editor may be deleted already or just hidden. The order of the test matters, as
        // isShown() can be asked only of an editor that still exists.
        QTRY_VERIFY(!alive || !alive->isShown());
        QVERIFY(qobject_cast<ProfileDetailScreen *>(h.router->top()));
    }
    // Loaded through a new repository, so it reads what was written to the store and not what the
    // controller holds in memory.
    QTRY_COMPARE(SharedPrefsProfileRepository(*h.store).load().first().surname, storedSurname);
}

void ProfileEditorTest::mrzPaste_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("problem"); // empty: the editor opens filled

    QTest::newRow("passport zone") << kSpecimenLine1 + u'\n' + kSpecimenLine2 << QString();
    // Blanks at the ends and inside a line, lower case and an empty line between the two are what
    // pasted text may bring along; the result must equal that of the first row.
    QTest::newRow("lower case, blanks and an empty line")
        << u"  p<utoeriksson<<anna<maria<<<<<<<<<<<<<<<<<<<\n\n"_s
            + u"L898902C36UTO 7408122F1204159ZE184226B<<<<<10 "_s
        << QString();
    // One wrong check digit breaks two checks, because the digit for the whole zone also covers
    // the document number and its check digit. The message therefore names both.
    QTest::newRow("document number mistyped")
        << kSpecimenLine1 + u'\n' + QString(kSpecimenLine2).replace(u"C36"_s, u"C37"_s)
        << u"The check digits of the document number and the whole zone do not match. A character is "
           "probably mistyped: compare the lines with the passport."_s;
    QTest::newRow("birth date mistyped")
        << kSpecimenLine1 + u'\n' + QString(kSpecimenLine2).replace(u"7408122"_s, u"7408123"_s)
        << u"The check digits of the date of birth and the whole zone do not match. "
           "A character is probably mistyped: compare the lines with the passport."_s;
    QTest::newRow("one line only")
        << kSpecimenLine1
        << u"These lines are not a machine-readable zone: a passport has two lines of 44 "
           "characters, an ID card two of 36 or three of 30, made of A–Z, 0–9 and <."_s;
}

void ProfileEditorTest::mrzPaste()
{
    QFETCH(QString, typed);
    QFETCH(QString, problem);
    ScreenHarness h({}, noRoutes);
    QVERIFY(activate(h));
    // Two levels: the outer one is empty until createProfile() has finished, the inner one is
    // empty if it finished without a profile. The coroutine writes through a reference, so this
    // variable has to outlive it.
    std::optional<std::optional<PassportProfile>> created;
    runFromUi(
        [](PassportImport &import, QWidget *window, Router &router,
            std::optional<std::optional<PassportProfile>> &created) -> QCoro::Task<> {
            created = co_await import.createProfile(ProfileSource::MrzLines, window, router);
        }(h.context->passportImport(), h.window.get(), *h.router, created),
        h.window.get());

    auto *dialog = modalDialog<MrzPasteDialog>();
    QVERIFY(dialog);
    QPlainTextEdit *text = dialog->textBox();
    text->setFocus();
    // An empty line becomes an empty string in the list, for which the loop below presses Return
    // and types nothing. "a\n\nb" gives "a", "" and "b": two Returns, none after the last line.
    const QStringList lines = typed.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            QTest::keyClick(text, Qt::Key_Return);
        QTest::keyClicks(text, lines[i]);
    }
    click(dialog->findChild<QPushButton *>(u"fillButton"_s));

    if (!problem.isEmpty()) {
        // With a problem the dialog stays open and says what is wrong, so the lines can be
        // corrected without typing them again.
        QCOMPARE(dialog->messageLabel()->text(), problem);
        QVERIFY(dialog->messageLabel()->isVisible());
        QVERIFY(dialog->isVisible());
        QCOMPARE(QApplication::activeModalWidget(), dialog);
        click(dialog->findChild<QPushButton *>(u"cancelButton"_s));
        QTRY_VERIFY(created.has_value());
        // Cancelling ends the import with no profile, and the depth of 1 shows that no editor was
        // opened on the way.
        QCOMPARE(*created, std::nullopt);
        QCOMPARE(h.router->depth(), 1);
        return;
    }
    ProfileEditorScreen *editor = topEditor(h);
    QVERIFY(editor);
    QCOMPARE(h.titleBarText(), u"New Profile"_s);
    // The number comes without its check digit: "L898902C36" in the zone, L898902C3 in the field.
    // In the same way the filler in "ANNA<MARIA" becomes a blank.
    QCOMPARE(field(editor, u"passportNoField"_s)->text(), u"L898902C3"_s);
    QCOMPARE(field(editor, u"issuingCountryField"_s)->text(), u"UTO"_s);
    QCOMPARE(field(editor, u"nationalityField"_s)->text(), u"UTO"_s);
    QCOMPARE(field(editor, u"surnameField"_s)->text(), u"ERIKSSON"_s);
    QCOMPARE(field(editor, u"givenNameField"_s)->text(), u"ANNA MARIA"_s);
    QCOMPARE(field<QComboBox>(editor, u"sexField"_s)->currentText(), u"Female"_s);
    // The zone has two-digit years: 740812 is read as 1974 and 120415 as 2012. An expiry that lies
    // in the past is accepted, as the isValid() check below shows.
    QCOMPARE(field(editor, u"dateOfBirthField"_s)->text(), u"1974-08-12"_s);
    QCOMPARE(field(editor, u"expiryDateField"_s)->text(), u"2012-04-15"_s);
    // Unsaved from the start: leaving asks.
    QVERIFY(editor->hasChanges());
    QVERIFY(editor->isValid());
    click(field<QPushButton>(editor, u"saveButton"_s));
    QTRY_VERIFY(created.has_value());
    QVERIFY(created->has_value());
    QCOMPARE((*created)->passportNo, u"L898902C3"_s);
    QCOMPARE((*created)->sex, u"Female"_s);
    // A new profile becomes the active one as soon as it is saved, without being chosen.
    QCOMPARE(h.context->activeProfileId().value(), (*created)->id);
}

// Fills in a new profile with the keyboard alone. Because the text goes to whatever has the focus,
// the test checks the tab order of the whole form along the way.
void ProfileEditorTest::handMadeProfileIsStoredAndActive()
{
    PassportProfile other = capturedProfile(u"A1"_s);
    other.id = u"a"_s;
    // One profile is there already, so the test can tell that the new one is added behind it and
    // takes over as the active one.
    ScreenHarness h({other}, noRoutes);
    QVERIFY(activate(h));
    std::optional<std::optional<PassportProfile>> created;
    runFromUi(
        [](PassportImport &import, QWidget *window, Router &router,
            std::optional<std::optional<PassportProfile>> &created) -> QCoro::Task<> {
            created = co_await import.createProfile(ProfileSource::ByHand, window, router);
        }(h.context->passportImport(), h.window.get(), *h.router, created),
        h.window.get());
    ProfileEditorScreen *editor = topEditor(h);
    QVERIFY(editor);
    // An empty form has nothing to lose, unlike one filled from the pasted lines, which counts as
    // changed from the start.
    QVERIFY(!editor->hasChanges());
    // An empty form: the required fields say so, and Save waits for them.
    QCOMPARE(editor->messageFor(u"passportNo"_s), u"Required"_s);
    QCOMPARE(editor->messageFor(u"sex"_s), u"Required"_s);
    QVERIFY(!field<QPushButton>(editor, u"saveButton"_s)->isEnabled());

    // Typed as a person does: Tab from field to field, from the passport number on.
    QLineEdit *first = field(editor, u"passportNoField"_s);
    // The form must open with the focus here: no click comes before the typing.
    QCOMPARE(QApplication::focusWidget(), first);
    QTest::keyClicks(first, u"k1234567"_s);
    // Presses Tab first and then types into the field that has the focus after it, so the widget
    // is asked for again after the key. An empty text just steps onto a field. A field added to
    // the form or moved within it needs the same change in the calls below.
    const auto typeAndTab = [](const QString &text) {
        QWidget *focused = QApplication::focusWidget();
        QTest::keyClick(focused, Qt::Key_Tab);
        if (!text.isEmpty())
            QTest::keyClicks(QApplication::focusWidget(), text);
    };
    typeAndTab(u"THA"_s); // issuing country
    typeAndTab(u"THA"_s); // nationality
    typeAndTab(u"Sukprasert"_s); // surname
    typeAndTab(u"Nok"_s); // given names
    typeAndTab(QString()); // middle name
    typeAndTab(QString()); // sex: nothing chosen yet, so Male, then Female
    // The two Down presses start from an empty choice: the first selects Male, the second Female.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(field<QComboBox>(editor, u"sexField"_s)->currentText(), u"Female"_s);
    typeAndTab(u"1995-11-03"_s); // date of birth
    typeAndTab(u"Chiang Mai"_s); // place of birth
    typeAndTab(QString()); // date of issue
    typeAndTab(u"Bangkok"_s); // place of issue
    typeAndTab(u"2033-01-15"_s); // date of expiry
    typeAndTab(u"66"_s); // calling code
    typeAndTab(u"81 234 5678"_s); // phone
    typeAndTab(u"nok@example.org"_s); // e-mail
    // After the last field come Cancel and then Save, which is then pressed with Space, so the
    // mouse is not needed at any point.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), field<QPushButton>(editor, u"cancelButton"_s));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), field<QPushButton>(editor, u"saveButton"_s));
    QVERIFY(editor->isValid());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);

    QTRY_VERIFY(created.has_value());
    QVERIFY(created->has_value());
    const PassportProfile stored = **created;
    QCOMPARE(h.context->activeProfileId().value(), stored.id);
    QCOMPARE(h.context->profiles().profiles().size(), 2);
    QCOMPARE(h.context->profiles().profiles().last(), stored);
    PassportProfile expected;
    // The id is made during creation and cannot be known beforehand, so it is taken from the
    // result. The fields left out here, middle name and date of issue, were skipped in the form
    // and must equal those of an untouched profile.
    expected.id = stored.id;
    expected.passportNo = u"K1234567"_s;
    expected.issuingCountry = u"THA"_s;
    expected.nationality = u"THA"_s;
    expected.givenName = u"Nok"_s;
    expected.surname = u"Sukprasert"_s;
    expected.sex = u"Female"_s;
    expected.dateOfBirthIso = u"1995-11-03"_s;
    expected.placeOfBirth = u"Chiang Mai"_s;
    expected.placeOfIssue = u"Bangkok"_s;
    expected.expiryDateIso = u"2033-01-15"_s;
    expected.phone = u"812345678"_s;
    expected.email = u"nok@example.org"_s;
    expected.phoneCountryCode = u"66"_s;
    QCOMPARE(stored, expected);
    // The comparison above used the profile handed back; this one reads the store again to show
    // that the same values were written.
    QCOMPARE(SharedPrefsProfileRepository(*h.store).load().last(), expected);
}

// The include that follows brings in the meta-object code for the test class. It is needed because
// a class with Q_OBJECT is declared in a source file here, not in a header.
KELMOR_TEST_MAIN(ProfileEditorTest)
#include "profile_editor_test.moc"
