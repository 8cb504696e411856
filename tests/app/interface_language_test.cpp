/*
 * Checks that the interface speaks the chosen language and that nothing else changes with it. The
 * main test installs a language, opens the screens one by one, gathers their visible texts and
 * reports those that still hold an English word. Others switch the language in an open window,
 * look at Qt's own texts, compare the values meant for forms, and work out the choice from store
 * and desktop. The installed language is shared by the whole application, so it is put back after
 * a test, and posted events must be delivered before texts are read.
 */
#include "app/interface_language.h"
#include "browser_harness.h"
#include "features/autofill/mappings/evus_mapping.h"
#include "features/autofill/mappings/generic_mapping.h"
#include "features/profiles/profile_editor_screen.h"
#include "features/profiles/profile_repository.h"
#include "field_values.h"
#include "platform/blocking_wait.h"
#include "test_main.h"
#include "travellers.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

using namespace Qt::StringLiterals;
using Choice = InterfaceLanguage::Choice;

// Lets a Choice travel in a QVariant, which the test tables and the picker's findData need. It has
// to stand at global scope, before the first such use.
Q_DECLARE_METATYPE(InterfaceLanguage::Choice)

namespace {

// Every text a person can see or hear in the visible part of root: labels, buttons and their
// menus, pickers, placeholders, tooltips and accessible names.
QStringList shownTexts(QWidget *root)
{
    QStringList texts;
    // Accepts null, since most buttons have no menu and menu() then returns null.
    const auto addMenu = [&texts](const QMenu *menu) {
        if (menu) {
            for (const QAction *action : menu->actions())
                texts << action->text();
        }
    };
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        // Asks whether the widget would be seen if root were shown, so what the screen hides on
        // purpose is not judged.
        if (!widget->isVisibleTo(root))
            continue;
        texts << widget->toolTip() << widget->accessibleName() << widget->accessibleDescription();
        if (const auto *label = qobject_cast<QLabel *>(widget))
            texts << label->text();
        if (const auto *button = qobject_cast<QAbstractButton *>(widget))
            texts << button->text();
        // menu() is not part of QAbstractButton, so the two button classes that have one are tried
        // separately.
        if (const auto *button = qobject_cast<QToolButton *>(widget))
            addMenu(button->menu());
        if (const auto *button = qobject_cast<QPushButton *>(widget))
            addMenu(button->menu());
        if (const auto *edit = qobject_cast<QLineEdit *>(widget))
            texts << edit->placeholderText();
        // Takes all entries, not just the current one, as the traveller sees them once the list
        // opens.
        if (const auto *picker = qobject_cast<QComboBox *>(widget)) {
            texts << picker->placeholderText();
            for (int i = 0; i < picker->count(); ++i)
                texts << picker->itemText(i);
        }
    }
    // Many widgets have no tooltip or description. Dropping the empty texts makes the size a count
    // of real ones, which expectTranslated relies on.
    texts.removeAll(QString());
    return texts;
}

// The texts that still hold an English word. Names and codes stay as they are: the program's,
// sites' and messengers' names, the codes of forms and countries, keys, and what the traveller typed.
QStringList englishLeft(const QStringList &texts, const QStringList &typed)
{
    static const QStringList names {u"Kelmor"_s, u"TDAC"_s, u"TM"_s, u"EVUS"_s, u"ESTA"_s, u"DTV"_s, u"ICA"_s,
        u"SGAC"_s, u"MDAC"_s, u"MRZ"_s, u"Thailand"_s, u"Privilege"_s, u"Elite"_s, u"Visa"_s, u"Telegram"_s,
        u"WeChat"_s, u"English"_s, u"Ctrl"_s, u"Shift"_s, u"Esc"_s, u"THA"_s, u"DEU"_s, u"YYYY"_s, u"MM"_s,
        u"DD"_s, u"https"_s, u"kelmor"_s, u"travel"_s, u"app"_s, u"name"_s, u"example"_s, u"org"_s};
    // Two or more Latin letters in a row count as a word. Chinese and Thai script does not match,
    // nor do single letters: "C01X00T47" holds none.
    static const QRegularExpression word(u"[A-Za-z]{2,}"_s);
    QStringList left;
    for (const QString &text : texts) {
        for (const QRegularExpressionMatch &match : word.globalMatch(text)) {
            // A word is excused only if it equals an entry exactly, case included: "Visa" is
            // allowed, "visa" is not. One bad word is enough to report the whole text.
            if (!names.contains(match.captured()) && !typed.contains(match.captured())) {
                left << text;
                break;
            }
        }
    }
    left.removeDuplicates();
    return left;
}

// A macro because QVERIFY returns from the function it stands in; inside a helper it would leave
// only the helper and the test would go on. Asking for more than 10 texts keeps an empty screen
// from passing.
#define expectTranslated(texts, typed)                                                                       \
    do {                                                                                                     \
        const QStringList shown = texts;                                                                     \
        QVERIFY(shown.size() > 10);                                                                          \
        const QStringList left = englishLeft(shown, typed);                                                  \
        QVERIFY2(left.isEmpty(), qPrintable(u"still in English: "_s + left.join(u" | "_s)));                 \
    } while (false)

// Waits until the language change has reached every widget (it is posted, then handed on).
void settle()
{
    // Handling one event can post others, so a single round would stop halfway; a later round
    // delivers what an earlier one posted.
    for (int round = 0; round < 3; ++round)
        QCoreApplication::sendPostedEvents();
}

PassportProfile expiringTraveller()
{
    PassportProfile p = capturedProfile(u"C01X00T47"_s);
    p.id = u"id-anna"_s;
    // Counted from today, so the passport is two months from its end on whatever day the test
    // runs.
    p.expiryDateIso = QDate::currentDate().addMonths(2).toString(Qt::ISODate);
    return p;
}

} // namespace

class InterfaceLanguageTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QTest calls cleanup() after each test function and each data row, also after a failed one.
    void cleanup()
    {
        // The language is the application's: the next test starts in English.
        InterfaceLanguage::install(Choice::English);
        settle();
    }

    void noEnglishLeft_data()
    {
        QTest::addColumn<Choice>("language");
        QTest::addColumn<bool>("withTraveller");
        // Every language is tried with and without a traveller, because the screens show different
        // texts once a profile exists.
        QTest::newRow("Chinese, first start") << Choice::SimplifiedChinese << false;
        QTest::newRow("Chinese, a traveller") << Choice::SimplifiedChinese << true;
        QTest::newRow("Thai, first start") << Choice::Thai << false;
        QTest::newRow("Thai, a traveller") << Choice::Thai << true;
    }

    void noEnglishLeft()
    {
        QFETCH(Choice, language);
        QFETCH(bool, withTraveller);
        // As at start: the language is installed before the window is built.
        InterfaceLanguage::install(language);
        const PassportProfile traveller = expiringTraveller();
        BrowserHarness h([&](PreferencesStore &store) {
            if (withTraveller)
                waitForTask(store.setStringList(SharedPrefsProfileRepository::storageKey,
                    {QString::fromUtf8(traveller.toCompactJson())}));
        });
        QVERIFY(h.waitForWebView());
        // Sites are asked for in English whatever the interface speaks: the fill reads their labels.
        QVERIFY(h.waitForLoadStop());
        QCOMPARE(h.evaluate(u"navigator.language"_s).toString(), u"en-US"_s);
        // These come from the profile and show up on the screens as they are, so they must not be
        // taken for untranslated words.
        const QStringList typed {traveller.givenName, traveller.surname, traveller.passportNo};

        expectTranslated(shownTexts(&h.app()), typed);

        h.router().push(u"/settings"_s);
        // Only the screen on top is looked at here; the browser screen under it was covered by the
        // check before.
        expectTranslated(shownTexts(h.router().currentWidget()), typed);

        // Without a traveller the editor opens on an empty profile, which brings out the
        // placeholders of its fields.
        h.router().open(
            new ProfileEditorScreen(h.context().profiles(), withTraveller ? traveller : PassportProfile {}));
        expectTranslated(shownTexts(h.router().currentWidget()), typed);
    }

    // The window that is open when the language is picked follows it: the settings screen, the
    // browser screen under it, and back.
    void switchingInSettingsRetranslatesTheOpenWindow()
    {
        BrowserHarness h;
        QVERIFY(h.waitForWebView());
        h.router().push(u"/settings"_s);
        auto *picker = h.router().currentWidget()->findChild<QComboBox *>(u"languagePicker"_s);
        QVERIFY(picker);
        QCOMPARE(picker->currentText(), u"System"_s);
        // The widgets are fetched once, before any switch, and used to the end. The test therefore
        // also needs them to be relabelled in place and not replaced.
        auto *titleLabel = h.router().currentWidget()->findChild<QLabel *>(u"titleLabel"_s);
        auto *reload = h.screen().findChild<QToolButton *>(u"reloadButton"_s);
        auto *address = h.screen().findChild<QLineEdit *>(u"addressField"_s);
        auto *country = h.screen().findChild<QComboBox *>(u"countryPicker"_s);
        // The choice is still System at this point, so the English title means that System comes
        // out as English where the test runs.
        QCOMPARE(titleLabel->text(), u"Settings"_s);

        // Setting the index from code does not emit activated(), which Qt keeps for picks made by
        // a person, so the signal is sent by hand.
        const auto pick = [picker](Choice choice) {
            const int index = picker->findData(QVariant::fromValue(choice));
            picker->setCurrentIndex(index);
            Q_EMIT picker->activated(index);
        };
        pick(Choice::SimplifiedChinese);
        // The change is delivered through posted events, so the title is polled for; the texts
        // after it are then compared at once.
        QTRY_COMPARE(titleLabel->text(), u"设置"_s);
        QCOMPARE(reload->toolTip(), u"刷新"_s);
        QCOMPARE(address->placeholderText(), u"搜索或输入网址"_s);
        QCOMPARE(country->currentText(), u"🇹🇭 泰国"_s);
        // The entry for the system's language is itself translated, while the picker stays open on
        // the same screen.
        QCOMPARE(picker->itemText(0), u"跟随系统"_s);
        // Saving ends some time after the pick, so the stored code is polled for too.
        QTRY_COMPARE(
            h.preferences().getString(InterfaceLanguage::preferenceKey()), std::optional(u"zh_CN"_s));
        // Dates and numbers shown follow the language; what is stored does not.
        QCOMPARE(QLocale().language(), QLocale::Chinese);
        QCOMPARE(h.app().locale().language(), QLocale::Chinese);

        pick(Choice::English);
        QTRY_COMPARE(titleLabel->text(), u"Settings"_s);
        QCOMPARE(reload->toolTip(), u"Reload"_s);
        QCOMPARE(country->currentText(), u"🇹🇭 Thailand"_s);
        QCOMPARE(QLocale(), QLocale(QLocale::English, QLocale::UnitedStates));
        QTRY_COMPARE(h.preferences().getString(InterfaceLanguage::preferenceKey()), std::optional(u"en"_s));
    }

    // Qt's own texts that the program shows: the edit menu of a text field, standard buttons.
    void qtOwnTexts_data()
    {
        QTest::addColumn<Choice>("language");
        QTest::newRow("Chinese") << Choice::SimplifiedChinese;
        QTest::newRow("Thai") << Choice::Thai;
    }

    void qtOwnTexts()
    {
        QFETCH(Choice, language);
        InterfaceLanguage::install(language);
        settle();
        QLineEdit field;
        field.setText(u"ANNA"_s);
        // The menu belongs to the caller, hence the unique_ptr. Being declared after the field, it
        // is destroyed before it.
        const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
        QStringList texts;
        for (const QAction *action : menu->actions()) {
            // Separators carry no text. The & that marks a shortcut letter is removed because it
            // could split a word: "O&K" would read as two single letters and go unnoticed.
            if (!action->isSeparator())
                texts << action->text().remove(u'&');
        }
        QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        for (const QAbstractButton *button : buttons.buttons())
            texts << button->text().remove(u'&');
        // Seven actions of the edit menu (undo, redo, cut, copy, paste, delete, select all) and
        // two buttons. The exact count shows that no text was missed.
        QCOMPARE(texts.size(), 9);
        const QStringList left = englishLeft(texts, QStringList());
        QVERIFY2(left.isEmpty(), qPrintable(u"still in English: "_s + left.join(u" | "_s)));
    }

    // What the fill types into forms is the same in every interface language: dates as the form

    // writes them, English month names where a form asks for them, codes and names as stored.
    void whatFormsGetDoesNotFollowTheLanguage()
    {
        const PassportProfile traveller = fullProfile();
        InterfaceLanguage::install(Choice::English);
        settle();
        const FieldValues evus = valuesOf(EvusFieldMapping::rows(traveller));
        const FieldValues generic = GenericFillMapping::values(traveller);
        // Makes sure the reference holds an English month name; without it, the comparisons below
        // could agree on lists that say nothing about the language.
        QVERIFY(evus.contains(qMakePair(u"birthMonth"_s, u"April"_s)));
        for (const Choice language : {Choice::SimplifiedChinese, Choice::Thai}) {
            InterfaceLanguage::install(language);
            settle();
            // The rows are built anew under each language, so any text that went through the
            // translator would differ from the English reference.
            QCOMPARE(valuesOf(EvusFieldMapping::rows(traveller)), evus);
            QCOMPARE(GenericFillMapping::values(traveller), generic);
        }
    }

    // A stored choice is what the next start shows; "System" follows the desktop's languages.

    void storedChoiceAndSystem_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("system");
        QTest::addColumn<Choice>("choice");
        QTest::addColumn<Choice>("shown");
        QTest::newRow("nothing stored, Chinese desktop")
            << QString() << u"zh_CN"_s << Choice::System << Choice::SimplifiedChinese;
        // There is one Chinese interface, in simplified script, so desktops set to traditional
        // Chinese get it as well.
        QTest::newRow("nothing stored, Taiwanese desktop")
            << QString() << u"zh_TW"_s << Choice::System << Choice::SimplifiedChinese;
        QTest::newRow("nothing stored, Thai desktop")
            << QString() << u"th_TH"_s << Choice::System << Choice::Thai;
        // A desktop language the interface does not offer ends in English.
        QTest::newRow("nothing stored, German desktop")
            << QString() << u"de_DE"_s << Choice::System << Choice::English;
        // A stored language wins over the desktop, here and in the next row.
        QTest::newRow("English on a Thai desktop")
            << u"en"_s << u"th_TH"_s << Choice::English << Choice::English;
        QTest::newRow("Thai on a Chinese desktop") << u"th"_s << u"zh_CN"_s << Choice::Thai << Choice::Thai;
        // A code that stands for no choice is treated as System, and the German desktop then leads
        // to English.
        QTest::newRow("an unknown value") << u"klingon"_s << u"de_DE"_s << Choice::System << Choice::English;
    }

    void storedChoiceAndSystem()
    {
        QFETCH(QString, stored);
        QFETCH(QString, system);
        QFETCH(Choice, choice);
        QFETCH(Choice, shown);
        QTemporaryDir dir;
        // Declared after the folder, so the store is closed before the folder is deleted.
        const std::unique_ptr<PreferencesStore> store = waitForTask(PreferencesStore::open(dir.path()));
        // With nothing to store the key is not written at all, as on a first start.
        if (!stored.isEmpty())
            waitForTask(store->setString(InterfaceLanguage::preferenceKey(), stored));
        const InterfaceLanguage language(*store);
        QCOMPARE(language.choice(), choice);
        // resolve() is handed the desktop's locale, so the rows can pretend any desktop without
        // touching the machine's settings.
        QCOMPARE(InterfaceLanguage::resolve(language.choice(), QLocale(system)), shown);
    }
};

KELMOR_TEST_MAIN(InterfaceLanguageTest)
#include "interface_language_test.moc"
