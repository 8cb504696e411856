// Page classification, the site mappings, the script input and the reading of script answers —
// everything of an autofill run that does not need a page.

#include "platform/blocking_wait.h"
#include "test_main.h"

#include "features/autofill/autofill_engine.h"
#include "features/autofill/fill_run_control.h"
#include "features/autofill/fill_script.h"
#include "features/autofill/mappings/choices.h"
#include "features/autofill/mappings/evus_mapping.h"
#include "features/autofill/mappings/tdac_mapping.h"
#include "features/autofill/mappings/tm30_mapping.h"
#include "features/autofill/page_detector.h"
#include "field_values.h"
#include "outcome.h"
#include "platform/web_view_controller.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <QCoro/QCoroTimer>

#include <chrono>

using namespace Qt::StringLiterals;

// Drives the autofill code from address to result without a browser: addresses are classified, a
// passport record is mapped to field values, values become a script, and the script's answer
// becomes result rows. Tables in the slots ending in _data feed the slot of the same name, one
// call per row. Most mapping tests start from the record of profile() and change a copy, while the
// tests of whole runs hand the engine a RecordingWebView with prepared answers and then look at
// what it was asked. The metatype declarations let these types serve as columns of the tables.
Q_DECLARE_METATYPE(SupportedSite)
Q_DECLARE_METATYPE(FieldValues)
Q_DECLARE_METATYPE(Choices::Sex)

namespace {

// Builds the complete record the tests vary. Issuing country CHN and nationality TWN differ, as do
// the places of issue and birth, so an expected value shows which of the two a mapping read.
// Making them equal would let a mix-up pass.
PassportProfile profile()
{
    PassportProfile p;
    p.id = u"p1"_s;
    p.passportNo = u"E12345678"_s;
    p.issuingCountry = u"CHN"_s;
    p.nationality = u"TWN"_s;
    p.givenName = u"WEI"_s;
    p.surname = u"ZHANG"_s;
    p.middleName = u"MING"_s;
    p.sex = u"Female"_s;
    p.dateOfBirthIso = u"1990-05-07"_s;
    p.placeOfBirth = u"SHANGHAI"_s;
    p.placeOfIssue = u"BEIJING"_s;
    p.expiryDateIso = u"2030-01-01"_s;
    p.phone = u"13800000000"_s;
    return p;
}

// Keeps the order and any duplicates, so comparing the result with a list checks the fill order as
// well as the set of keys.
QStringList keysOf(const FieldValues &values)
{
    QStringList keys;
    for (const auto &pair : values)
        keys << pair.first;
    return keys;
}

// Malformed text, or text whose top level is not a list, gives an empty array and no error, so a
// typing slip in a test's JSON shows up as missing rows.
QJsonArray parse(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).array();
}

// Records what an engine asks of the web view; answers as told. Evaluations take their answers
// from evaluateAnswers in turn, then evaluateAnswer. A page that hangs answers nothing, ever.
class RecordingWebView : public WebViewController
{
public:
    bool hangs = false;
    bool asyncThrows = false;
    // Left unset, it stands for a call that came back with neither a value nor an error, which is
    // how a call that gave up is played.
    AsyncCallResult asyncAnswer;
    // Null by default, so an evaluation beyond the prepared answers receives a JSON null.
    QJsonValue evaluateAnswer;
    QList<QJsonValue> evaluateAnswers;
    bool evaluateThrows = false;
    QStringList asyncBodies;
    QStringList evaluated;

    QUrl url() const override { return {}; }
    QCoro::Task<> loadUrl(const QUrl &) override { co_return; }
    QCoro::Task<> reload() override { co_return; }
    void goBack() override { }
    void goForward() override { }
    QCoro::Task<bool> canGoBack() override { co_return false; }
    QCoro::Task<bool> canGoForward() override { co_return false; }
    QCoro::Task<QJsonValue> evaluateJavascript(const QString &source) override
    {
        // Noted before the hang or the throw, so a test can count requests that never got an
        // answer.
        evaluated << source;
        // The hang is a sleep of one hour, far longer than a test should last. Code that waits for
        // the answer instead of giving up would hold the test here.
        if (hangs)
            co_await QCoro::sleepFor(std::chrono::hours(1));
        if (evaluateThrows)
            throw std::runtime_error("The page could not evaluate the script.");
        // Each answer is used up as it is given, so the order of evaluateAnswers must be the order
        // in which the code under test evaluates.
        co_return evaluateAnswers.isEmpty() ? evaluateAnswer : evaluateAnswers.takeFirst();
    }
    QCoro::Task<AsyncCallResult> callAsyncJavaScript(const QString &body) override
    {
        asyncBodies << body;
        if (hangs)
            co_await QCoro::sleepFor(std::chrono::hours(1));
        // A throw stands for a call that could not be made at all. A script that was started and
        // then rejected is played through the error in asyncAnswer instead.
        if (asyncThrows)
            throw std::runtime_error("The page has no bridge.");
        co_return asyncAnswer;
    }
    void addJavaScriptHandler(const QString &, Handler) override { }
    // A reference has to be returned and there is no cookie manager to refer to, so a fill that
    // asked for cookies would end the test program at once.
    CookieManager &cookieManager() override { std::abort(); }
};

} // namespace

// Qt Test runs each private slot as a test of its own and calls the matching _data slot first to
// get its rows. The class has no members, so no test depends on what an earlier one left behind.
class AutofillUnitTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void detect_data();
    void detect();

    void tdacValues_data();
    void tdacValues();
    void tdacKeysAndCountries();
    void tdacPhone_data();
    void tdacPhone();
    void sexOf_data();
    void sexOf();
    void countryChoice();
    void tm30Values_data();
    void tm30Values();
    void evusValues_data();
    void evusValues();

    void inputKeepsOrderAndText();
    void envelopeIsOneExpression();

    void toList_data();
    void toList();
    void badJsonTextThrows();
    void rowsByKeyMergesInPlace();
    void rowsInOrderKeepsEveryEntry();
    void countsIgnoreDebugRows();
    void needsYouNamesEachFieldOnce();

    void runWaitsForTheScriptsEnd();
    void stoppedRunLeavesAHungPage();
    void unsupportedPagesInjectNothing_data();
    void unsupportedPagesInjectNothing();
    void answersBecomeRows_data();
    void answersBecomeRows();
    void unreadableAnswerEndsTheFill();
};

// The rows pin down how strictly each kind is matched. TDAC needs its exact host, TM30 its host
// and its path, EVUS its domain or a sub-domain, and a generic visa page the word in its host. The
// near misses matter as much as the hits, because passport data is filled according to this
// answer.
void AutofillUnitTest::detect_data()
{
    QTest::addColumn<QUrl>("address");
    QTest::addColumn<SupportedSite>("site");
    QTest::newRow("tdac") << QUrl(u"https://tdac.immigration.go.th/arrival-card/#/home"_s)
                          << SupportedSite::tdac;
    // QUrl already lowers the case of scheme and host when it parses an address.
    QTest::newRow("tdac upper case") << QUrl(u"HTTPS://TDAC.IMMIGRATION.GO.TH/"_s) << SupportedSite::tdac;
    QTest::newRow("look-alike tdac host")
        << QUrl(u"https://tdac.evil-example.com/arrival-card/"_s) << SupportedSite::unknown;
    QTest::newRow("tdac host as a prefix")
        << QUrl(u"https://tdac.immigration.go.th.example.com/"_s) << SupportedSite::unknown;
    QTest::newRow("tm30") << QUrl(u"https://tm30.immigration.go.th/tm30/#/login"_s) << SupportedSite::tm30;
    // QUrl leaves the case of a path alone, so here the detector itself has to ignore it.
    QTest::newRow("tm30 path upper case")
        << QUrl(u"https://tm30.immigration.go.th/TM30/x"_s) << SupportedSite::tm30;
    QTest::newRow("tm30 host without its path")
        << QUrl(u"https://tm30.immigration.go.th/home"_s) << SupportedSite::unknown;
    QTest::newRow("tm30 path only in query")
        << QUrl(u"https://tm30.immigration.go.th/?p=/tm30/"_s) << SupportedSite::unknown;
    // Everything after the # is fragment, so the path of this address is just a slash.
    QTest::newRow("tm30 path only in fragment")
        << QUrl(u"https://tm30.immigration.go.th/#/tm30/"_s) << SupportedSite::unknown;
    // The TM30 path counts only on the TM30 host. Here the word visa in the host decides, which
    // gives the generic kind and not unknown.
    QTest::newRow("tm30 path elsewhere")
        << QUrl(u"https://visa.example.com/tm30/"_s) << SupportedSite::genericVisa;
    QTest::newRow("evus") << QUrl(u"https://www.evus.gov/#/enroll"_s) << SupportedSite::evus;
    // The ending evus.gov decides, and a first label of tdac does not turn the page into a TDAC
    // page.
    QTest::newRow("evus sub-domain") << QUrl(u"https://tdac.evus.gov/"_s) << SupportedSite::evus;
    // The domain must begin at a dot or at the start of the host: notevus.gov ends in the same
    // letters but is a different domain.
    QTest::newRow("evus name inside another host")
        << QUrl(u"https://notevus.gov/"_s) << SupportedSite::unknown;
    QTest::newRow("evus domain as a prefix")
        << QUrl(u"https://evus.gov.example.com/"_s) << SupportedSite::unknown;
    QTest::newRow("generic visa") << QUrl(u"https://www.evisa.gov.vn/"_s) << SupportedSite::genericVisa;
    QTest::newRow("visa only in path") << QUrl(u"https://example.com/visa/tdac"_s) << SupportedSite::unknown;
    QTest::newRow("unknown") << QUrl(u"https://example.com/"_s) << SupportedSite::unknown;
    QTest::newRow("empty") << QUrl() << SupportedSite::unknown;
}

void AutofillUnitTest::detect()
{
    QFETCH(QUrl, address);
    QFETCH(SupportedSite, site);
    QCOMPARE(PageDetector::detect(address), site);
}

// Each row stores the record as it is at that moment, so the copies can be changed further between
// rows. Such changes add up: noIssuePlace has lost its place of issue when its place of birth goes
// too, which leaves nothing for the province.
void AutofillUnitTest::tdacValues_data()
{
    QTest::addColumn<PassportProfile>("profile");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    const PassportProfile p = profile();
    QTest::newRow("surname") << p << u"familyName"_s << u"ZHANG"_s;
    QTest::newRow("date parts kept as written") << p << u"birthMonth"_s << u"05"_s;
    QTest::newRow("day") << p << u"birthDay"_s << u"07"_s;
    QTest::newRow("year") << p << u"birthYear"_s << u"1990"_s;
    // A date is used only if splitting at the dashes gives exactly three parts. 1990-05 gives two
    // and 1990-05-07-1 gives four, and then even the year, which could be read, stays empty.
    PassportProfile badDate = p;
    badDate.dateOfBirthIso = u"1990-05"_s;
    QTest::newRow("two date parts") << badDate << u"birthYear"_s << QString();
    badDate.dateOfBirthIso = u"1990-05-07-1"_s;
    QTest::newRow("four date parts") << badDate << u"birthDay"_s << QString();
    PassportProfile noMiddle = p;
    noMiddle.middleName.reset();
    // An empty value would leave the field untouched, so a missing name and one made of blanks
    // both become a dash.
    QTest::newRow("no middle name: the dash the form asks for") << noMiddle << u"middleName"_s << u"-"_s;
    noMiddle.middleName = u"  "_s;
    QTest::newRow("blank middle name") << noMiddle << u"middleName"_s << u"-"_s;
    QTest::newRow("province from place of issue") << p << u"province"_s << u"BEIJING"_s;
    PassportProfile noIssuePlace = p;
    noIssuePlace.placeOfIssue.reset();
    QTest::newRow("province from place of birth") << noIssuePlace << u"province"_s << u"SHANGHAI"_s;
    noIssuePlace.placeOfBirth.reset();
    QTest::newRow("no province") << noIssuePlace << u"province"_s << QString();
    QTest::newRow("phone without list") << p << u"phoneNo"_s << u"13800000000"_s;
    // The number 13800000000 has no international prefix, so the code comes from the issuing
    // country: CHN gives 86.
    QTest::newRow("country code of the issuing state") << p << u"countryCode"_s << u"86"_s;
    PassportProfile captured = p;
    // The last entry of the list wins over the first one and over the phone field, which still
    // holds 13800000000 here.
    captured.phoneNumbers = {u"111"_s, u"  0812345678 "_s};
    QTest::newRow("last captured phone, trimmed") << captured << u"phoneNo"_s << u"0812345678"_s;
    PassportProfile noPhone = p;
    noPhone.phone.reset();
    QTest::newRow("no phone at all") << noPhone << u"phoneNo"_s << QString();
    noPhone.phone = u" 123 "_s;
    QTest::newRow("phone trimmed") << noPhone << u"phoneNo"_s << u"123"_s;
}

// Runs the whole mapping but compares a single key, so a row fails only for the field it is about.
// An expected QString() also accepts an empty string, since the two compare equal.
void AutofillUnitTest::tdacValues()
{
    QFETCH(PassportProfile, profile);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QCOMPARE(valueOf(valuesOf(TdacFieldMapping::rows(profile)), key), value);
}

// Checks the rows as a whole: their order, which country field feeds the lists, and which rows
// carry selectors or choices.
void AutofillUnitTest::tdacKeysAndCountries()
{
    const FieldRows rows = TdacFieldMapping::rows(profile());
    const FieldValues values = valuesOf(rows);
    // In fill order: the country of residence first, the nationality and province last.
    QCOMPARE(keysOf(values),
        QStringList({u"residenceCountry"_s, u"familyName"_s, u"firstName"_s, u"middleName"_s, u"passportNo"_s,
            u"birthYear"_s, u"birthMonth"_s, u"birthDay"_s, u"gender"_s, u"countryCode"_s, u"phoneNo"_s,
            u"nationality"_s, u"province"_s}));
    // Both lists take the issuing state, not the passport's nationality field.
    QCOMPARE(valueOf(values, u"nationality"_s), u"CHN"_s);
    QCOMPARE(valueOf(values, u"residenceCountry"_s), u"CHN"_s);
    // Every key but gender has selectors.
    QStringList selectorKeys;
    for (const FieldRow &row : rows) {
        if (!row.selectors.isEmpty())
            selectorKeys << row.key;
    }
    // Thirteen keys less gender leaves twelve. A new field changes this number along with the list
    // of keys above.
    QCOMPARE(selectorKeys.size(), 12);
    QVERIFY(!selectorKeys.contains(u"gender"_s));
    // The lists are offered the country's codes and names, the province itself, the sex's options.
    FieldChoices choices;
    for (const FieldRow &row : rows) {
        if (row.choice)
            choices.append({row.key, *row.choice});
    }
    // The choices are gathered in row order, so index 0 is the first row, the country of
    // residence, and index 3 is the last, the province.
    QCOMPARE(choices.size(), 4);
    QCOMPARE(choices.at(0).first, u"residenceCountry"_s);
    QCOMPARE(choices.at(0).second.codes, QStringList({u"CHN"_s, u"CN"_s}));
    QCOMPARE(choices.at(3).first, u"province"_s);
    QCOMPARE(choices.at(3).second, Choices::literal(u"BEIJING"_s));
}

// Two forms of number are told apart. One with + or 00 in front brings its own country code and
// loses its separators: +66 81 234 5678 gives 66 and 812345678, whatever the passport says. Any
// other number is only trimmed, keeps its spaces and brackets, and takes the code of the issuing
// state.
void AutofillUnitTest::tdacPhone_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("issuingCountry");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("number");
    QTest::newRow("international, code from the number")
        << u"+66 81 234 5678"_s << u"CHN"_s << u"66"_s << u"812345678"_s;
    QTest::newRow("00 form") << u"0086 138-0000-0000"_s << u"THA"_s << u"86"_s << u"13800000000"_s;
    // Calling codes differ in length: all three digits of 852 must be split off, and the Chinese
    // passport must not turn the code into 86.
    QTest::newRow("Hong Kong number, Chinese passport")
        << u"+852 9123 4567"_s << u"CHN"_s << u"852"_s << u"91234567"_s;
    QTest::newRow("national, code of the issuing state")
        << u" 0812345678 "_s << u"CHN"_s << u"86"_s << u"0812345678"_s;
    QTest::newRow("ICAO code D") << u"030 1234567"_s << u"D"_s << u"49"_s << u"030 1234567"_s;
    QTest::newRow("United States") << u"(202) 555-0100"_s << u"USA"_s << u"1"_s << u"(202) 555-0100"_s;
    // With no code to be had, the number is still filled as it stands. The next row is the
    // reverse: no number, yet the code of the issuing state is given.
    QTest::newRow("unknown issuer") << u"0812345678"_s << u"ZZZ"_s << QString() << u"0812345678"_s;
    QTest::newRow("no phone") << QString() << u"THA"_s << u"66"_s << QString();
}

void AutofillUnitTest::tdacPhone()
{
    QFETCH(QString, phone);
    QFETCH(QString, issuingCountry);
    QFETCH(QString, code);
    QFETCH(QString, number);
    PassportProfile p = profile();
    p.issuingCountry = issuingCountry;
    p.phone.reset();
    // The number under test comes last, behind another one that must not be picked. The phone
    // field is cleared as well, so an empty list really means that there is no phone.
    p.phoneNumbers = phone.isEmpty() ? QStringList() : QStringList {u"0811111111"_s, phone};
    const FieldValues values = valuesOf(TdacFieldMapping::rows(p));
    QCOMPARE(valueOf(values, u"countryCode"_s), code);
    QCOMPARE(valueOf(values, u"phoneNo"_s), number);
}

// Blanks around the text and its case do not matter. Whatever is not one of the two sexes, such as
// the filler < of a passport's machine-readable zone, is unspecified and not guessed.
void AutofillUnitTest::sexOf_data()
{
    QTest::addColumn<QString>("sex");
    QTest::addColumn<Choices::Sex>("expected");
    QTest::newRow("F") << u"F"_s << Choices::Sex::female;
    QTest::newRow("Female") << u" Female "_s << Choices::Sex::female;
    QTest::newRow("m") << u"m"_s << Choices::Sex::male;
    QTest::newRow("MALE") << u"MALE"_s << Choices::Sex::male;
    QTest::newRow("X") << u"X"_s << Choices::Sex::unspecified;
    QTest::newRow("filler") << u"<"_s << Choices::Sex::unspecified;
    QTest::newRow("Unknown") << u"Unknown"_s << Choices::Sex::unspecified;
    QTest::newRow("None") << u"None"_s << Choices::Sex::unspecified;
    QTest::newRow("Unspecified") << u"Unspecified"_s << Choices::Sex::unspecified;
}

void AutofillUnitTest::sexOf()
{
    QFETCH(QString, sex);
    QFETCH(Choices::Sex, expected);
    QCOMPARE(Choices::sexOf(sex), expected);
    // An unspecified sex is never offered as one of the two.
    const FieldChoice choice = Choices::sex(sex);
    const bool unspecified = expected == Choices::Sex::unspecified;
    // The check looks for a whole entry of the list with exact case, so an entry Female does not
    // count as Male.
    QCOMPARE(choice.texts.contains(u"Male"_s), expected == Choices::Sex::male);
    QCOMPARE(choice.texts.contains(u"Female"_s), expected == Choices::Sex::female);
    QCOMPARE(choice.texts.contains(u"Undefined"_s), unspecified);
    // The code M or F must be offered exactly when the sex is known.
    QCOMPARE(choice.codes.contains(u"M"_s) || choice.codes.contains(u"F"_s), !unspecified);
}

void AutofillUnitTest::countryChoice()
{
    const FieldChoice germany = Choices::country(u"D"_s);
    // Germany's passport code D differs from its ISO code DEU, so three codes are offered, with
    // the passport's own first. For CHN the two are the same, which is why the arrival card test
    // expects only CHN and CN.
    QCOMPARE(germany.codes, QStringList({u"D"_s, u"DEU"_s, u"DE"_s}));
    QVERIFY(germany.texts.contains(u"Germany"_s));
    QVERIFY(germany.texts.contains(u"German"_s));
    // Typed as the ISO code first: "D" alone would match half the list.
    QCOMPARE(germany.queries, QStringList({u"DEU"_s, u"Germany"_s, u"German"_s}));
    // A code the table does not know stands for itself.
    QCOMPARE(Choices::country(u"ZZZ"_s), Choices::literal(u"ZZZ"_s));
}

void AutofillUnitTest::tm30Values_data()
{
    QTest::addColumn<PassportProfile>("profile");
    QTest::addColumn<QStringList>("expected"); // the values in the mapping's order

    const PassportProfile p = profile();
    // Nationality is taken from the nationality field here, so TWN is expected where the arrival
    // card gets CHN.
    QTest::newRow("full") << p
                          << QStringList {u"E12345678"_s, u"WEI"_s, u"MING"_s, u"ZHANG"_s, u"07"_s, u"05"_s,
                                 u"1990"_s, u"TWN"_s, u"Female"_s, u"13800000000"_s};
    // A missing middle name stays empty instead of becoming a dash, and 19900507 has no dashes to
    // split at, so day, month and year are all empty.
    PassportProfile other = p;
    other.middleName.reset();
    other.phone.reset();
    other.phoneNumbers = {u"0812345678"_s}; // captured on the arrival card: not used here
    other.dateOfBirthIso = u"19900507"_s;
    QTest::newRow("no middle, no phone, one date part")
        << other
        << QStringList {u"E12345678"_s, u"WEI"_s, QString(), u"ZHANG"_s, QString(), QString(), QString(),
               u"TWN"_s, u"Female"_s, QString()};
}

// The keys are compared first, because the expected values are matched by position alone and would
// mean little if the order had changed.
void AutofillUnitTest::tm30Values()
{
    QFETCH(PassportProfile, profile);
    QFETCH(QStringList, expected);
    const FieldValues values = valuesOf(Tm30FieldMapping::rows(profile));
    QCOMPARE(keysOf(values),
        QStringList({u"passportNo"_s, u"firstName"_s, u"middleName"_s, u"lastName"_s, u"dobDay"_s,
            u"dobMonth"_s, u"dobYear"_s, u"nationality"_s, u"gender"_s, u"phone"_s}));
    QStringList got;
    for (const auto &pair : values)
        got << pair.second;
    QCOMPARE(got, expected);
}

// Day and month are read as numbers and the month is given by its English name, so 1990-05-07
// becomes 7, May and 1990. The year is passed on as written. Each part stands alone: a bad month
// empties only the month.
void AutofillUnitTest::evusValues_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QStringList>("expected"); // day, month, year

    QTest::newRow("leading zeros dropped") << u"1990-05-07"_s << QStringList {u"7"_s, u"May"_s, u"1990"_s};
    QTest::newRow("january") << u"2001-1-31"_s << QStringList {u"31"_s, u"January"_s, u"2001"_s};
    QTest::newRow("december") << u"2001-12-01"_s << QStringList {u"1"_s, u"December"_s, u"2001"_s};
    // Months run from 1 to 12, so 00 and 13 have no name, while the day and the year are still
    // filled.
    QTest::newRow("month 00") << u"1990-00-07"_s << QStringList {u"7"_s, QString(), u"1990"_s};
    QTest::newRow("month 13") << u"1990-13-07"_s << QStringList {u"7"_s, QString(), u"1990"_s};
    QTest::newRow("not numbers") << u"1990-ab-x7"_s << QStringList {QString(), QString(), u"1990"_s};
    // A blank next to a digit makes the part unreadable: neither " 5" nor "7 " is accepted as a
    // number.
    QTest::newRow("blank in number") << u"1990- 5-7 "_s << QStringList {QString(), QString(), u"1990"_s};
    QTest::newRow("no separators") << u"19900507"_s << QStringList {QString(), QString(), QString()};
    QTest::newRow("empty") << QString() << QStringList {QString(), QString(), QString()};
}

void AutofillUnitTest::evusValues()
{
    QFETCH(QString, date);
    QFETCH(QStringList, expected);
    PassportProfile p = profile();
    p.dateOfBirthIso = date;
    const FieldValues values = valuesOf(EvusFieldMapping::rows(p));
    QCOMPARE(keysOf(values),
        QStringList(
            {u"surname"_s, u"givenName"_s, u"birthDay"_s, u"birthMonth"_s, u"birthYear"_s, u"hasVisa"_s}));
    // Reading by position is in bounds because the comparison of the keys above leaves the test on
    // a mismatch, so exactly six values are present here.
    QCOMPARE(QStringList({values[2].second, values[3].second, values[4].second}), expected);
    QCOMPARE(values[0].second, u"ZHANG"_s);
    // The answer about the visa is Yes whatever the date, and nothing in profile() provides it.
    QCOMPARE(values[5].second, u"Yes"_s);
}

void AutofillUnitTest::inputKeepsOrderAndText()
{
    // Rows deliberately out of alphabetical order, and text that needs escaping.
    FieldRow zeta {.key = u"zeta"_s,
        .value = u"Grüße \"q\" \\ </script>"_s,
        .selectors = {u"input[name=\"a\" i]"_s, u"#b"_s},
        .labels = {u"Family Name"_s}};
    // This row sets the optional parts that zeta leaves out and has neither selectors nor labels,
    // so together the two rows cover every part that can be written or omitted.
    FieldRow alpha {.key = u"alpha"_s,
        .value = u"李\n"_s,
        .control = FieldRow::Control::list,
        .part = FieldRow::Part::trip,
        .choice = FieldChoice {{u"CHN"_s}, {u"People's \"China\""_s}, {u"CHN"_s, u"China"_s}},
        .required = false,
        .dependsOn = u"zeta"_s};
    const FillScriptInput input {{zeta, alpha}, true};
    const QString json = input.toJson();
    // The text itself is compared, since a parsed QJsonObject sorts its keys and would hide a
    // change of order. Quotes, backslashes and line breaks are escaped, while letters such as ü
    // and 李 and the sequence </script> are passed through unchanged.
    QCOMPARE(json,
        uR"({"rows":[{"key":"zeta","value":"Grüße \"q\" \\ </script>","control":"text","part":"traveller",)"
        uR"("required":true,"selectors":["input[name=\"a\" i]","#b"],"labels":["Family Name"]},)"
        uR"({"key":"alpha","value":"李\n","control":"list","part":"trip","required":false,)"
        uR"("choice":{"codes":["CHN"],"texts":["People's \"China\""],"queries":["CHN","China"]},"dependsOn":"zeta"}],)"
        uR"("debug":true})"_s);
    // And it is the JSON it claims to be.
    QJsonParseError error {};
    QJsonDocument::fromJson(json.toUtf8(), &error);
    QCOMPARE(error.error, QJsonParseError::NoError);

    // A row with only a key and a value shows the defaults: a text control, the traveller part,
    // and required. Empty lists, a missing choice and an unset debug flag write no key at all.
    const FillScriptInput plain {{FieldRow {.key = u"a"_s, .value = u"b"_s}}, {}};
    QCOMPARE(plain.toJson(),
        uR"({"rows":[{"key":"a","value":"b","control":"text","part":"traveller","required":true}]})"_s);

    // The list of rows is written even when it is empty, unlike the other lists, so a script can
    // always walk through it.
    const FillScriptInput group {{}, {}, GroupCard {1, {u".card"_s}, {u"Add traveller"_s}}};
    QCOMPARE(group.toJson(),
        uR"({"rows":[],"group":{"index":1,"cardSelectors":[".card"],"addTexts":["Add traveller"]}})"_s);
}

// Builds the script for each site from the same input and checks its frame: an async function that
// is called at once, with the input as a literal at its head.
void AutofillUnitTest::envelopeIsOneExpression()
{
    const FillScriptInput input {{FieldRow {.key = u"k"_s, .value = u"v"_s}}, {}};
    for (const QString &body : {u"tdac_fill.js"_s, u"tm30_fill.js"_s, u"evus_fill.js"_s}) {
        const QString script = FillScript::build(input, body, {{u"startMessage"_s, u"tdac:start"_s}});
        // The script starts with blanks and not with a line break. A run puts return in front of
        // it, and JavaScript ends a return statement at a line break, which would lose the answer.
        QVERIFY2(script.startsWith(uR"(      (async () => {
        const input = {"rows":[{"key":"k","value":"v","control":"text","part":"traveller","required":true}]};
)"_s),
            qPrintable(body));
        QVERIFY2(script.trimmed().endsWith(u"})();"_s), qPrintable(body));
        // Double braces left in the text would be a placeholder that got no value. The input must
        // not contain them either, or this check would fail for the wrong reason.
        QVERIFY2(!script.contains(u"{{"_s), qPrintable(body));
        QVERIFY2(script.contains(u"const setNativeValue"_s), qPrintable(body));
    }
    // A named value arrives as a quoted string literal, so the call in the script is complete
    // without quotes of its own.
    const QString tdac
        = FillScript::build(input, u"tdac_fill.js"_s, {{u"startMessage"_s, u"tdac:ios:start"_s}});
    QVERIFY(tdac.contains(u"dbg(\"tdac:ios:start\")"_s));
}

// A real list is taken either way. Text is decoded only if decodeText is set and its first
// character is an opening bracket. Anything else counts as an empty answer and not as an error.
void AutofillUnitTest::toList_data()
{
    QTest::addColumn<QJsonValue>("answer");
    QTest::addColumn<bool>("decodeText");
    QTest::addColumn<int>("size");

    const QJsonArray list = parse(R"([{"key":"a","ok":true}])");
    QTest::newRow("list") << QJsonValue(list) << true << 1;
    QTest::newRow("list, evus") << QJsonValue(list) << false << 1;
    QTest::newRow("json text") << QJsonValue(u"[{\"key\":\"a\"},{\"key\":\"b\"}]"_s) << true << 2;
    QTest::newRow("json text, evus") << QJsonValue(u"[{\"key\":\"a\"}]"_s) << false << 0;
    QTest::newRow("no value") << QJsonValue() << true << 0;
    QTest::newRow("undefined") << QJsonValue(QJsonValue::Undefined) << true << 0;
    QTest::newRow("object") << QJsonValue(QJsonObject {{u"key"_s, u"a"_s}}) << true << 0;
    // An object is accepted if it carries a list under rows, and that list is what counts: one
    // entry here. The object in the row before has no such list and gives none.
    QTest::newRow("answer object") << QJsonValue(
        QJsonObject {{u"rows"_s, list}, {u"requiredLeft"_s, QJsonArray {u"Phone"_s}}})
                                   << false << 1;
    QTest::newRow("other text") << QJsonValue(u"done"_s) << true << 0;
    // The leading blank is enough to keep this text from being taken for a list, although a JSON
    // parser would accept it.
    QTest::newRow("text with leading blank") << QJsonValue(u" [1]"_s) << true << 0;
    QTest::newRow("number") << QJsonValue(3) << true << 0;
}

void AutofillUnitTest::toList()
{
    QFETCH(QJsonValue, answer);
    QFETCH(bool, decodeText);
    QFETCH(int, size);
    QCOMPARE(FillScript::toList(answer, decodeText).size(), size);
}

void AutofillUnitTest::badJsonTextThrows()
{
    // Text that opens a list but breaks off must be reported. Read as an empty list, it would look
    // like a fill that found no fields.
    QVERIFY_THROWS_EXCEPTION(FillAnswerError, FillScript::toList(QJsonValue(u"[{\"key\":"_s), true));
    // Only text that claims to be a list is decoded; for EVUS it is not read at all.
    QCOMPARE(FillScript::toList(QJsonValue(u"[{\"key\":"_s), false).size(), 0);
}

// Ten entries become four rows. The three that are not objects and the two without a usable key
// are dropped, and the second a takes over the place of the first. The numeric key 7 is turned
// into text, while ok must be a real boolean, so both "true" and 1 count as failed.
void AutofillUnitTest::rowsByKeyMergesInPlace()
{
    const QJsonArray list = parse(R"([
        {"key":"a","ok":true,"note":"filled"},
        "junk", 5, null,
        {"ok":true,"note":"no key"},
        {"key":"","ok":true},
        {"key":"b","ok":"true","note":"filled"},
        {"key":"a","ok":false,"note":"not_found"},
        {"key":7,"ok":1},
        {"key":"c","ok":true}
    ])");
    const QList<FillFieldResult> rows = FillScript::rowsByKey(list);
    const QList<FillFieldResult> expected {
        {u"a"_s, false, u"not_found"_s}, // replaced, kept its place
        {u"b"_s, false, u"filled"_s}, // only the boolean true is ok
        {u"7"_s, false, std::nullopt},
        {u"c"_s, true, std::nullopt},
    };
    QCOMPARE(rows, expected);
}

// Four entries give four rows, with nothing merged or dropped. What is missing becomes an empty
// key or a failure, so even "junk" leaves a blank failed row, and a mark that is not text is
// ignored.
void AutofillUnitTest::rowsInOrderKeepsEveryEntry()
{
    const QJsonArray list = parse(R"([
        {"key":"a","ok":true,"note":"filled"},
        {"key":"a","ok":false,"note":"not_found","mark":"f1"},
        {"ok":true,"mark":7},
        "junk"
    ])");
    const QList<FillFieldResult> expected {
        {u"a"_s, true, u"filled"_s},
        {u"a"_s, false, u"not_found"_s, std::nullopt, u"f1"_s},
        {QString(), true, std::nullopt},
        {QString(), false, std::nullopt},
    };
    QCOMPARE(FillScript::rowsInOrder(list), expected);
}

// Rows whose key starts with _debug are kept apart, and that includes _debugger. Of the three
// left, only familyName counts as a success: nationality is noted as filled, but its ok is false,
// and ok decides.
void AutofillUnitTest::countsIgnoreDebugRows()
{
    const FillRunResult result {u"tdac"_s,
        {{u"_debug:1"_s, true, u"tdac:start"_s}, {u"familyName"_s, true, u"filled"_s},
            {u"_debug:2"_s, false, u"odd"_s}, {u"nationality"_s, false, u"filled"_s},
            {u"gender"_s, false, u"radio_not_found"_s}, {u"_debugger"_s, true, {}}}};
    QCOMPARE(result.successCount(), 1);
    QCOMPARE(result.failCount(), 2);
    QCOMPARE(result.dataResults().size(), 3);
    QCOMPARE(result.debugResults().size(), 3);
    QCOMPARE(result.debugResults().first().note, u"tdac:start"_s);
}

void AutofillUnitTest::needsYouNamesEachFieldOnce()
{
    // Two rows drop out, familyName because it succeeded and the debug row although it failed. The
    // page's "country code" matches the label Country Code regardless of case and adds nothing.
    // Month and year share one label and become one entry. birthDay has no label, so its key is
    // turned into words, and Phone No. comes from the page's list alone.
    const FillRunResult result {u"tdac"_s,
        {{u"familyName"_s, true, u"filled"_s, u"Family Name"_s}, {u"_debug:1"_s, false, u"x"_s},
            {u"countryCode"_s, false, u"not_kept"_s, u"Country Code"_s, u"f2"_s},
            {u"birthDay"_s, false, u"not_found"_s},
            {u"birthMonth"_s, false, u"not_found"_s, u"Date of Birth"_s},
            {u"birthYear"_s, false, u"filled"_s, u"Date of Birth"_s}},
        {u"country code"_s, u"Phone No."_s, u"Date of Birth"_s}};
    // By label, else the key in words; a field the page also lists as required only once.
    QCOMPARE(result.needsYou(),
        QStringList({u"Country Code"_s, u"Birth day"_s, u"Date of Birth"_s, u"Phone No."_s}));
    // The way to each: its row's mark, else its name; a field never found has none, unless the
    // page lists it as required after all.
    const QList<NeedsYouField> expected {{u"Country Code"_s, u"f2"_s, true},
        {u"Birth day"_s, std::nullopt, false}, {u"Date of Birth"_s, std::nullopt, true},
        {u"Phone No."_s, std::nullopt, true}};
    QCOMPARE(result.needsYouFields(), expected);
}

void AutofillUnitTest::stoppedRunLeavesAHungPage()
{
    // A page that never answers, neither the script nor the stop: once stopped, the run ends
    // anyway, with nothing counted, and says why.
    RecordingWebView view;
    view.hangs = true;
    FillRunControl control;
    // The timer fires only once the event loop runs, which happens inside waitForTask, so the stop
    // arrives while the fill is already waiting for the page.
    QTimer::singleShot(0, &control, [&control] { control.stop(FillStop::cancelled); });
    // The temporary engine lives until the end of this whole statement, and so for as long as the
    // task is being waited for. Keeping the task and waiting for it in a later statement would
    // leave it with a destroyed engine.
    const FillRunResult result = waitForTask(AutofillEngine().fill(
        &view, false, PassportProfile(), std::nullopt, QUrl(u"https://forms.example.org/apply"_s), &control));
    QCOMPARE(result.stop, FillStop::cancelled);
    QVERIFY(result.dataResults().isEmpty());
    QCOMPARE(view.asyncBodies.size(), 1);
    // The page was told to stop at its next pause.
    QCOMPARE(view.evaluated.size(), 1);
    QVERIFY(view.evaluated.first().contains(u"run.stop = \"cancelled\""_s));
}

// Each block plays one way a script can end, with a fresh view so that the counts start at zero.
// The script text is never executed; it only serves to recognise where it was sent.
void AutofillUnitTest::runWaitsForTheScriptsEnd()
{
    const QString script = u"(async () => { return []; })()"_s;
    const QJsonArray rows = parse(R"([{"key":"a","ok":true}])");
    // The page's note of a run has a state of running, done or gone, and once done it carries
    // either a value or an error.
    const QJsonObject running {{u"state"_s, u"running"_s}};
    const QJsonObject done {{u"state"_s, u"done"_s}, {u"value"_s, rows}};
    {
        // The answer of the call, then the page's note of the run is cleared.
        RecordingWebView view;
        view.asyncAnswer = {QJsonValue(rows), std::nullopt};
        QCOMPARE(waitForTask(FillScript::run(&view, script)), QJsonValue(rows));
        QCOMPARE(view.asyncBodies.size(), 1);
        QVERIFY(view.asyncBodies.first().startsWith(u"return "_s));
        QVERIFY(view.asyncBodies.first().contains(script));
        // The single evaluation is the clearing. It must not contain the script, or the form would
        // be filled a second time.
        QCOMPARE(view.evaluated.size(), 1);
        QVERIFY(!view.evaluated.first().contains(script));
    }
    {
        // A rejection ends the run as a failure, with the page's reason.
        RecordingWebView view;
        view.asyncAnswer = {std::nullopt, u"boom"_s};
        const Failure failure = outcomeOf(FillScript::run(&view, script));
        QVERIFY(failure.threw<FillScriptError>());
        QCOMPARE(failure.error, u"The filling script stopped: boom."_s);
    }
    {
        // No bridge: the script is started by evaluation and the page asked until it has ended.
        RecordingWebView view;
        view.asyncThrows = true;
        // The first answer belongs to the evaluation that starts the script, the other three to
        // the questions that follow, which makes four evaluations in all.
        view.evaluateAnswers = {QJsonValue(), running, running, done};
        QCOMPARE(waitForTask(FillScript::run(&view, script)), QJsonValue(rows));
        QCOMPARE(view.evaluated.size(), 4);
        QVERIFY(view.evaluated.first().contains(script));
    }
    {
        // The call gave up without an answer while the script went on in the same document.
        RecordingWebView view;
        // The answer of the call is left unset here and nothing throws, so the result has to come
        // from the page's note, which is asked until it says done.
        view.evaluateAnswers = {running, done};
        QCOMPARE(waitForTask(FillScript::run(&view, script)), QJsonValue(rows));
    }
    {
        // A script that threw, seen through the page's note.
        RecordingWebView view;
        view.asyncThrows = true;
        view.evaluateAnswers
            = {QJsonValue(), QJsonObject {{u"state"_s, u"done"_s}, {u"error"_s, u"x is null"_s}}};
        QCOMPARE(
            outcomeOf(FillScript::run(&view, script)).error, u"The filling script stopped: x is null."_s);
    }
    {
        // The document went away with the script.
        RecordingWebView view;
        view.evaluateAnswers = {QJsonObject {{u"state"_s, u"gone"_s}}};
        QCOMPARE(outcomeOf(FillScript::run(&view, script)).error,
            u"The page was left before the fill finished."_s);
    }
    {
        // When both ways of reaching the page fail, the caller gets the message of the evaluation,
        // the last one tried, and not the one about the missing bridge.
        RecordingWebView view;
        view.asyncThrows = true;
        view.evaluateThrows = true;
        QCOMPARE(
            outcomeOf(FillScript::run(&view, script)).error, u"The page could not evaluate the script."_s);
    }
}

void AutofillUnitTest::unsupportedPagesInjectNothing_data()
{
    QTest::addColumn<bool>("ios");
    QTest::addColumn<QUrl>("address");
    QTest::addColumn<QString>("site");
    // The apple variant leaves EVUS pages alone, while the default variant fills them, as the rows
    // of answersBecomeRows show.
    QTest::newRow("ios evus") << true << QUrl(u"https://www.evus.gov/"_s) << u"evus"_s;
}

void AutofillUnitTest::unsupportedPagesInjectNothing()
{
    QFETCH(bool, ios);
    QFETCH(QUrl, address);
    QFETCH(QString, site);
    RecordingWebView view;
    const FillRunResult result = ios
        ? waitForTask(AutofillEngine(AutofillEngine::Variant::apple)
                          .fill(&view, true, profile(), std::nullopt, address))
        : waitForTask(AutofillEngine().fill(&view, true, profile(), std::nullopt, address));
    // The site is still named, so the caller can tell a page that is left alone from one that was
    // not recognised.
    QCOMPARE(result.site, site);
    QVERIFY(result.results.isEmpty());
    QVERIFY(view.asyncBodies.isEmpty());
    QVERIFY(view.evaluated.isEmpty());
}

void AutofillUnitTest::answersBecomeRows_data()
{
    QTest::addColumn<QUrl>("address");
    QTest::addColumn<QJsonValue>("answer");
    QTest::addColumn<QString>("site");
    QTest::addColumn<int>("rows");

    // Both entries have the same key, so the number of rows tells how the answer was read: one if
    // merged by key, two if each entry was kept, none if the text was not decoded.
    const QString text = uR"([{"key":"a","ok":true},{"key":"a","ok":false}])"_s;
    // The addresses use plain http, which shows that the kind of page does not depend on the
    // scheme.
    const QUrl tdac(u"http://tdac.immigration.go.th/arrival-card/"_s);
    const QUrl tm30(u"http://tm30.immigration.go.th/tm30/"_s);
    const QUrl evus(u"http://www.evus.gov/"_s);
    QTest::newRow("tdac text, merged by key") << tdac << QJsonValue(text) << u"tdac"_s << 1;
    QTest::newRow("tm30 text, one row per entry") << tm30 << QJsonValue(text) << u"tm30"_s << 2;
    QTest::newRow("evus text is not read") << evus << QJsonValue(text) << u"evus"_s << 0;
    QTest::newRow("evus list") << evus << QJsonValue(parse(text.toUtf8())) << u"evus"_s << 2;
    QTest::newRow("tdac null") << tdac << QJsonValue(QJsonValue::Null) << u"tdac"_s << 0;
    // Every other page gets the generic passport fill, named after the kind of page.
    QTest::newRow("generic visa list")
        << QUrl(u"https://www.evisa.gov.vn/"_s) << QJsonValue(parse(text.toUtf8())) << u"genericVisa"_s << 2;
    QTest::newRow("unknown list") << QUrl(u"https://example.com/"_s) << QJsonValue(parse(text.toUtf8()))
                                  << u"unknown"_s << 2;
}

void AutofillUnitTest::answersBecomeRows()
{
    QFETCH(QUrl, address);
    QFETCH(QJsonValue, answer);
    QFETCH(QString, site);
    QFETCH(int, rows);
    RecordingWebView view;
    // For the null row this holds a JSON null as its value, which is not the same as the missing
    // value of a call that gave up.
    view.asyncAnswer = {answer, std::nullopt};
    const FillRunResult result
        = waitForTask(AutofillEngine().fill(&view, false, profile(), std::nullopt, address));
    QCOMPARE(result.site, site);
    QCOMPARE(result.results.size(), rows);
    // One call per fill, even when the answer gives no rows: an empty result must not lead to a
    // second injection.
    QCOMPARE(view.asyncBodies.size(), 1);
    QVERIFY(view.asyncBodies.first().startsWith(u"return "_s));
    // Sites get their rows, any other page the generic fill's values.
    QVERIFY(view.asyncBodies.first().contains(u"      (async () => {\n        const input = {\"rows\":"_s)
        || view.asyncBodies.first().contains(u"      (async () => {\n        const input = {\"values\":"_s));
}

// Follows the broken text of badJsonTextThrows through the whole engine: the error has to reach
// the caller instead of becoming a result with no rows.
void AutofillUnitTest::unreadableAnswerEndsTheFill()
{
    RecordingWebView view;
    view.asyncAnswer = {QJsonValue(u"[{\"key\":"_s), std::nullopt};
    const QUrl tdac(u"http://tdac.immigration.go.th/arrival-card/"_s);
    const auto error = outcomeOf(AutofillEngine().fill(&view, false, profile(), std::nullopt, tdac)).error;
    // Has to come before the next check, which reads the text inside the optional. A failed check
    // leaves the test here.
    QVERIFY(error.has_value());
    QVERIFY2(error->contains(u"not a JSON list"_s), qPrintable(*error));
}

// The .moc include that follows is needed because the class with Q_OBJECT is defined in a source
// file; without its generated code the program would not link.
KELMOR_TEST_MAIN(AutofillUnitTest)
#include "autofill_unit_test.moc"
