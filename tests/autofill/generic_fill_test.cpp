// The generic passport fill in the real web engine, on fixture forms served at the real host names
// of sites that have no script of their own: a plain form, a jQuery one with a searchable select
// and date pickers (Malay), a React one with autocompletes and date selects, an Angular Material
// one known by its labels only, and a table of captions in a frame (Chinese). Each page keeps its
// own model of what the site would receive and publishes it in <pre id="state">; the tests read
// that, never the fields' DOM values.

#include "json_values.h"
#include "test_main.h"

#include "browser_harness.h"
#include "features/autofill/autofill_engine.h"
#include "features/autofill/form_autofill.h"
#include "page_input.h"
#include "platform/debug_console.h"
#include "ui/ui_task.h"

#include <QDialog>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString kPlain = u"http://www.thaievisa.go.th/apply/personal.html"_s;
const QString kJquery = u"https://imigresen-online.imi.gov.my/mdac/register.html"_s;
const QString kReact = u"https://eservices.ica.gov.sg/sgarrivalcard/index.html"_s;
const QString kPickers = u"https://imigresen-online.imi.gov.my/mdac/main.html"_s;
const QString kSections = u"https://eservices.ica.gov.sg/sgarrivalcard/particulars.html"_s;
const QString kComponents = u"http://apply.evisa.example/"_s;
const QString kOtherOrigins = u"http://apply.evisa.example/partner.html"_s;
const QString kMaterial = u"https://esta.cbp.dhs.gov/esta/application.html"_s;
const QString kFramed = u"http://cova.mfa.gov.cn/apply/index.html"_s;
const QString kNoPassport = u"http://www.immigration.go.th/status.html"_s;
const QString kHidden = u"http://rewards.example.net/join/index.html"_s;
const QString kRedrawn = u"http://bookings.example.com/guest/details.html"_s;

// A traveller whose passport answers every passport question of the pages: a Chinese passport,
// a middle name, a number in international form.
PassportProfile traveller()
{
    PassportProfile p;
    p.id = u"p-zhang"_s;
    p.passportNo = u"EJ4821937"_s;
    // Countries are held as three-letter passport codes, while each page wants its own form: the
    // plain form must receive "CN", the jQuery one "CHN".
    p.issuingCountry = u"CHN"_s;
    p.nationality = u"CHN"_s;
    p.surname = u"ZHANG"_s;
    p.givenName = u"WEI"_s;
    // The pages have no field for a middle name alone, so it must arrive joined to the given name,
    // as "WEI MING".
    p.middleName = u"MING"_s;
    p.sex = u"Female"_s;
    p.dateOfBirthIso = u"1990-05-07"_s; // day and month both possible months: a swapped format shows
    p.placeOfBirth = u"SHANGHAI"_s;
    p.placeOfIssue = u"BEIJING"_s;
    p.issueDateIso = u"2021-03-15"_s;
    p.expiryDateIso = u"2031-03-14"_s;
    // The forms ask for the calling code and the rest separately, so this one string must be split
    // into 86 and 13800138000.
    p.phone = u"+86 138 0013 8000"_s;
    p.email = u"zhang.wei@example.cn"_s;
    return p;
}

// A German passport ("D") that leaves the sex open, without e-mail or middle name, with a phone
// written in international form.
PassportProfile gapsTraveller()
{
    // The places of birth and issue and the issue date are unset as well. A question about a
    // missing value must stay empty, and a required one must turn up in needsYou().
    PassportProfile p;
    p.id = u"p-meier"_s;
    p.passportNo = u"C01X00T47"_s;
    // The one-letter passport code appears in no expected value: pages must receive "DE" or "DEU",
    // which takes a lookup in the country table.
    p.issuingCountry = u"D"_s;
    p.nationality = u"D"_s;
    p.surname = u"MEIER"_s;
    p.givenName = u"ANNA"_s;
    p.sex = u"X"_s;
    p.dateOfBirthIso = u"1985-11-23"_s;
    p.expiryDateIso = u"2030-06-30"_s;
    p.phone = u"+49 30 1234567"_s;
    return p;
}

// An American passport: its calling code "1" is shared with Canada.
PassportProfile usTraveller()
{
    PassportProfile p;
    p.id = u"p-smith"_s;
    p.passportNo = u"568012347"_s;
    p.issuingCountry = u"USA"_s;
    p.nationality = u"USA"_s;
    p.surname = u"SMITH"_s;
    p.givenName = u"JOHN"_s;
    p.sex = u"Male"_s;
    p.dateOfBirthIso = u"1978-11-23"_s;
    p.placeOfBirth = u"BOSTON"_s;
    p.expiryDateIso = u"2029-08-30"_s;
    p.phone = u"+1 415 555 0100"_s;
    p.email = u"john.smith@example.com"_s;
    return p;
}

} // namespace

class GenericFillTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void fillsThePassportFields_data();
    void fillsThePassportFields();
    void travellerWithGaps_data();
    void travellerWithGaps();
    void classifies_data();
    void classifies();
    void writesDatesInTheirFormat_data();
    void writesDatesInTheirFormat();
    void fillsEveryWidget_data();
    void fillsEveryWidget();
    void fillsFramesOfOtherOrigins();
    void summaryAndOutlines();
    void nothingToFillHere();
    void debugReportGivesEveryReason();
    void fillsOnlyWhatAPersonSees_data();
    void fillsOnlyWhatAPersonSees();
    void formRedrawnDuringTheFillIsCountedOnce();
    void namesWhatIsLeft_data();
    void namesWhatIsLeft();

private:
    BrowserScreen &browser() { return m_harness->screen(); }
    FormAutofill &autofill() { return m_harness->context().formAutofill(); }
    // Asks the harness for the view on each call, so no test holds a pointer to it across
    // navigations.
    WebView &view() { return *m_harness->waitForWebView(); }
    QJsonValue evaluate(const QString &script) { return m_harness->evaluate(script); }
    void open(const QString &url);
    QJsonObject pageReport();
    // Reads the page anew on each call. A test that compares several parts of one report should
    // take pageReport() once and pick them from that copy.
    QJsonObject pageValues() { return pageReport().value(u"values"_s).toObject(); }
    FillRunResult fill(bool debug, const PassportProfile &profile);
    bool runAutoFill(const PassportProfile &profile);
    // Elements carrying our outline, as "#id" or "tag[name]".
    QStringList outlined();
    QStringList debugConsoleReport() const;

    std::unique_ptr<BrowserHarness> m_harness;
    QStringList m_console;
    // The debug lines of one run over the classifier page, made by its first row.
    QStringList m_classified;
    // What each widget page received after one run, by page and traveller.
    QHash<QString, QJsonObject> m_widgets;
    // The values of the date page after one run, by field name, made by its first row.
    QJsonObject m_dates;
    // One debug run over the hidden-fields page: what the page received, the log, the result.
    std::optional<QJsonObject> m_hiddenValues;
    QStringList m_hiddenLog;
    FillRunResult m_hiddenResult;
    // The measure over the pages: fields right, fields a person would fill, fields wrong.
    int m_right = 0;
    int m_asked = 0;
    int m_wrong = 0;
};

void GenericFillTest::initTestCase()
{
    m_harness = std::make_unique<BrowserHarness>();
    QVERIFY(m_harness->waitForWebView());
    // The observer captures this and appends to m_console, so it has to be removed before the test
    // object goes away; cleanupTestCase() does that.
    DebugConsole::setObserver([this](const QString &line) { m_console << line; });
}

void GenericFillTest::init()
{
    // Debug mode is put back here rather than at the end of the tests that switch it on, so a test
    // that stops at a failed check cannot pass it on. The emptied console matters too:
    // debugConsoleReport() takes the first markers it finds, which must belong to the current run.
    autofill().setDebugEnabled(false);
    m_console.clear();
}

void GenericFillTest::cleanup()
{
    // A failed test must not leave a run behind for the next one.
    (void)QTest::qWaitFor(
        [&] {
            // The condition is polled, so a debug sheet that appears only during the wait is
            // closed as well. The result of the wait is ignored: after 60 seconds the next test
            // starts regardless.
            if (auto *sheet = m_harness->app().findChild<QDialog *>(u"autofillDebugSheet"_s);
                sheet && sheet->isVisible())
                sheet->reject();
            return !autofill().isRunning();
        },
        60000);
}

void GenericFillTest::cleanupTestCase()
{
    // No field has been asked for when only other tests were selected, and the percentage would
    // then divide by zero. If every row passes, the five pages ask for 14 + 10 + 12 + 17 + 15 = 68
    // fields, two of which are left to the person, so the line reads 66/68 and 97.1%.
    if (m_asked > 0) {
        qInfo().noquote() << u"measure, all pages: %1/%2 passport fields right (%3%), %4 filled wrongly"_s
                                 .arg(m_right)
                                 .arg(m_asked)
                                 .arg(100.0 * m_right / m_asked, 0, 'f', 1)
                                 .arg(m_wrong);
    }
    // Removed before the harness is torn down, so that lines written during the teardown no longer
    // reach m_console.
    DebugConsole::setObserver(nullptr);
    m_harness.reset();
}

void GenericFillTest::open(const QString &url)
{
    QVERIFY2(m_harness->navigate(url), qPrintable(u"The page did not load: "_s + url));
    // Loading, the address shown by the browser and the page's own report are awaited one after
    // the other. The tests need the last: a fill started before the page has published its state
    // could not be measured.
    QVERIFY(QTest::qWaitFor([&] { return browser().currentUrl() == QUrl(url); }, 5000));
    QVERIFY(QTest::qWaitFor([&] { return !pageReport().isEmpty(); }, 5000));
}

QJsonObject GenericFillTest::pageReport()
{
    // A page without the state element gives an empty text, which parses to an empty object.
    // open() relies on this to tell a page that is not ready from one that is.
    const QJsonValue text = evaluate(u"(() => { const s = document.getElementById('state');"
                                     " return s ? s.textContent : ''; })()"_s);
    return QJsonDocument::fromJson(text.toString().toUtf8()).object();
}

FillRunResult GenericFillTest::fill(bool debug, const PassportProfile &profile)
{
    const QUrl address = view().url();
    return waitForTask(AutofillEngine().fill(&view(), debug, profile, std::nullopt, address));
}

bool GenericFillTest::runAutoFill(const PassportProfile &profile)
{
    QSignalSpy finished(&autofill(), &FormAutofill::finished);
    runFromUi(
        autofill().autoFill(&view(), profile, std::nullopt, browser().currentUrl(), &browser()), &browser());
    return QTest::qWaitFor(
        [&] {
            if (auto *sheet = m_harness->app().findChild<QDialog *>(u"autofillDebugSheet"_s);
                sheet && sheet->isVisible())
                sheet->reject();
            return finished.count() > 0;
        },
        60000);
}

// Finds elements by the word "outline" in their inline style attribute, so outlines from a page's
// style sheet do not count. The top document comes first, then its frames, each in document order,
// and the tests compare that order too. Frames whose document cannot be reached give null and are
// filtered out.
QStringList GenericFillTest::outlined()
{
    // Every document of the page, frames included.
    const QJsonArray found = evaluate(
        u"(() => { const docs = [document, ...Array.from(document.querySelectorAll('iframe'))"
        "  .map((f) => f.contentDocument).filter((d) => d)];"
        " return docs.flatMap((d) => Array.from(d.querySelectorAll('[style*=\"outline\"]')))"
        "  .map((el) => el.id ? '#' + el.id : el.tagName.toLowerCase() + '[' + (el.getAttribute('name') || '') + ']'); })()"_s)
                                 .toArray();
    return strings(found);
}

QStringList GenericFillTest::debugConsoleReport() const
{
    const qsizetype start = m_console.indexOf(u"=== Kelmor Autofill Debug Start ==="_s);
    const qsizetype end = m_console.indexOf(u"=== Kelmor Autofill Debug End ==="_s);
    // Without an end marker end is -1, which is below any valid start, so the second test covers
    // that case as well.
    if (start < 0 || end < start)
        return {};
    return m_console.mid(start + 1, end - start - 1);
}

void GenericFillTest::fillsThePassportFields_data()
{
    // answers: every field a person would fill from the passport, with what the site must receive
    // for it. left: those of them the fill leaves to the person (and says so). Every other field of
    // the page (trip questions, decoys) must stay empty. invalid: what the page's own validation
    // still rejects afterwards. needsYou: the names the summary gives.
    QTest::addColumn<QString>("url");
    QTest::addColumn<QJsonObject>("answers");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QStringList>("invalid");
    QTest::addColumn<QStringList>("needsYou");

    QTest::newRow("plain form, English")
        << kPlain
        << object({{u"surname"_s, u"ZHANG"_s}, {u"given_names"_s, u"WEI MING"_s},
               {u"passNo"_s, u"EJ4821937"_s}, {u"nationality"_s, u"CN"_s}, {u"dob"_s, u"07/05/1990"_s},
               {u"sex"_s, u"F"_s}, {u"pob_city"_s, u"SHANGHAI"_s}, {u"issue_date"_s, u"15/03/2021"_s},
               {u"expiry_date"_s, u"14/03/2031"_s}, {u"issue_country"_s, u"CN"_s},
               {u"email"_s, u"zhang.wei@example.cn"_s}, {u"email_repeat"_s, u"zhang.wei@example.cn"_s},
               {u"phone_code"_s, u"86"_s}, {u"mobile"_s, u"13800138000"_s}})
        << QStringList() << QStringList({u"passport_photo"_s, u"hotel"_s, u"arrival"_s})
        << QStringList({u"Name of hotel"_s, u"Date of arrival"_s});

    QTest::newRow("jQuery, searchable selects, read-only date pickers, Malay")
        << kJquery
        << object(
               {{u"name"_s, u"ZHANG WEI MING"_s}, {u"passNo"_s, u"EJ4821937"_s}, {u"nationality"_s, u"CHN"_s},
                   {u"dob"_s, u"1990-05-07"_s}, {u"sex"_s, u"2"_s}, {u"passExpDte"_s, u"2031-03-14"_s},
                   {u"email"_s, u"zhang.wei@example.cn"_s}, {u"confirmEmail"_s, u"zhang.wei@example.cn"_s},
                   {u"region"_s, u"86"_s}, {u"mobile"_s, u"13800138000"_s}})
        << QStringList()
        << QStringList({u"arrDt"_s, u"vesselNm"_s, u"accommodation"_s, u"accommodationState"_s, u"captcha"_s})
        << QStringList({u"Tarikh ketibaan"_s, u"No. penerbangan / kapal"_s,
               u"Nama hotel / tempat penginapan"_s, u"Negeri"_s, u"Kod pengesahan"_s});

    // The country of birth is a list of countries; the passport names a city.
    QTest::newRow("React, autocompletes, date selects")
        << kReact
        << object({{u"fullName"_s, u"WEI MING ZHANG"_s}, {u"passportNo"_s, u"EJ4821937"_s},
               {u"nationality"_s, u"CHN"_s}, {u"dobDay"_s, u"7"_s}, {u"dobMonth"_s, u"5"_s},
               {u"dobYear"_s, u"1990"_s}, {u"sex"_s, u"F"_s}, {u"countryOfBirth"_s, u"CHN"_s},
               {u"passportExpiry"_s, u"14/03/2031"_s}, {u"email"_s, u"zhang.wei@example.cn"_s},
               {u"phoneCountry"_s, u"86"_s}, {u"mobile"_s, u"13800138000"_s}})
        << QStringList({u"countryOfBirth"_s}) << QStringList({u"countryOfBirth"_s, u"hotel"_s, u"arrival"_s})
        << QStringList({u"Country/Place of birth"_s, u"Name of hotel"_s, u"Date of arrival"_s});

    QTest::newRow("Angular Material, labels only")
        << kMaterial
        << object({{u"surname"_s, u"ZHANG"_s}, {u"givenName"_s, u"WEI MING"_s}, {u"sex"_s, u"F"_s},
               {u"dobDay"_s, u"07"_s}, {u"dobMonth"_s, u"05"_s}, {u"dobYear"_s, u"1990"_s},
               {u"cityOfBirth"_s, u"SHANGHAI"_s}, {u"countryOfBirth"_s, u"CHN"_s},
               {u"passportNumber"_s, u"EJ4821937"_s}, {u"issuingCountry"_s, u"CHN"_s},
               {u"issued"_s, u"2021-03-15"_s}, {u"expires"_s, u"2031-03-14"_s}, {u"citizenship"_s, u"CHN"_s},
               {u"email"_s, u"zhang.wei@example.cn"_s}, {u"confirmEmail"_s, u"zhang.wei@example.cn"_s},
               {u"phoneCode"_s, u"86"_s}, {u"phone"_s, u"13800138000"_s}})
        << QStringList({u"countryOfBirth"_s})
        << QStringList({u"emergencySurname"_s, u"emergencyGivenName"_s, u"emergencyPhone"_s, u"pocName"_s,
               u"pocAddress"_s, u"countryOfBirth"_s})
        << QStringList({u"Country of Birth"_s, u"Are you known by any other names or aliases?"_s,
               u"Family Name"_s, u"First (Given) Name"_s, u"Phone Number"_s, u"Name"_s, u"Address Line 1"_s});

    QTest::newRow("table in a frame, captions only, Chinese")
        << kFramed
        << object({{u"f01"_s, u"ZHANG"_s}, {u"f02"_s, u"WEI MING"_s}, {u"f04"_s, u"2"_s},
               {u"f05"_s, u"1990"_s}, {u"f06"_s, u"5"_s}, {u"f07"_s, u"7"_s}, {u"f08"_s, u"SHANGHAI"_s},
               {u"f09"_s, u"CHN"_s}, {u"f10"_s, u"EJ4821937"_s}, {u"f11"_s, u"2021-03-15"_s},
               {u"f12"_s, u"2031-03-14"_s}, {u"f13"_s, u"BEIJING"_s}, {u"f14"_s, u"zhang.wei@example.cn"_s},
               {u"f15"_s, u"+86"_s}, {u"f16"_s, u"13800138000"_s}})
        << QStringList() << QStringList({u"f17"_s, u"f18"_s}) << QStringList({u"入境日期"_s, u"酒店名称"_s});
}

void GenericFillTest::fillsThePassportFields()
{
    QFETCH(QString, url);
    QFETCH(QJsonObject, answers);
    QFETCH(QStringList, left);
    QFETCH(QStringList, invalid);
    QFETCH(QStringList, needsYou);
    open(url);
    const FillRunResult result = fill(false, traveller());
    const QJsonObject report = pageReport();
    const QJsonObject values = report.value(u"values"_s).toObject();

    // The measure: of the fields a person would fill from the passport, how many the site received
    // right; and every field that holds something it should not (a passport field with another
    // value, a trip question or decoy with anything).
    int right = 0;
    QStringList wrong;
    // Sorts each field of the page into right, wrong or neither. A passport field left empty is
    // neither: countryOfBirth on the React page holds nothing where "CHN" was asked, so it lowers
    // the share of right fields without counting as filled wrongly.
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        const QString got = it.value().toString();
        if (answers.contains(it.key()) && got == answers.value(it.key()).toString())
            ++right;
        else if (!got.isEmpty())
            wrong << it.key() + u'=' + got;
    }
    // Added before the first check that can end the test, so a failing row still counts in the
    // totals printed at the end.
    m_right += right;
    m_asked += int(answers.size());
    m_wrong += int(wrong.size());
    qInfo().noquote() << u"measure, %1: %2/%3 passport fields right, %4 filled wrongly"_s
                             .arg(QUrl(url).host())
                             .arg(right)
                             .arg(answers.size())
                             .arg(wrong.size());

    QJsonObject expected;
    // Built from the page's own field names. One that is not in answers yields an empty string, so
    // the comparison below also fails when a trip question or a decoy has received anything.
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        expected.insert(it.key(), left.contains(it.key()) ? QString() : answers.value(it.key()).toString());
    QCOMPARE(values, expected);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u", "_s)));
    // The expected values hold only names the page reported, so an answer for a field the page
    // lacks would pass the comparison unnoticed. This loop catches a renamed field or a misspelt
    // key.
    for (const QString &key : answers.keys())
        QVERIFY2(values.contains(key), qPrintable(u"The page has no field "_s + key));
    QCOMPARE(strings(report.value(u"invalid"_s).toArray()), invalid);
    // Filling must stop short of sending: the form is left for the person to look over and submit.
    QCOMPARE(report.value(u"submitted"_s).toBool(), false);
    // Every row the run reports is a field it filled and read back, but those it leaves.
    QCOMPARE(result.successCount(), int(answers.size() - left.size()));
    // The lists are joined so that a failure prints both in full. The order of the names is part
    // of the check.
    QCOMPARE(result.needsYou().join(u" | "_s), needsYou.join(u" | "_s));
    QVERIFY(result.debugResults().isEmpty());
}

void GenericFillTest::travellerWithGaps_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QJsonObject>("want");
    QTest::addColumn<QStringList>("needsYou");

    // The sex is never Male or Female; the form's lists without an unspecified choice are left.
    QTest::newRow("radio buttons")
        << kPlain
        << object({{u"sex"_s, QString()}, {u"surname"_s, u"MEIER"_s}, {u"given_names"_s, u"ANNA"_s},
               {u"nationality"_s, u"DE"_s}, {u"issue_date"_s, QString()}, {u"email"_s, QString()},
               {u"phone_code"_s, u"49"_s}, {u"mobile"_s, u"301234567"_s}, {u"pob_city"_s, QString()}})
        << QStringList({u"Sex"_s, u"Place of birth"_s, u"Date of issue"_s, u"E-mail address"_s,
               u"Confirm e-mail address"_s, u"Passport No."_s, u"Name of hotel"_s, u"Date of arrival"_s});
    QTest::newRow("select") << kJquery
                            << object({{u"sex"_s, QString()}, {u"name"_s, u"MEIER ANNA"_s},
                                   {u"nationality"_s, QString()}})
                            << QStringList({u"Warganegara"_s, u"Jantina"_s, u"Emel"_s, u"Sahkan emel"_s,
                                   u"Kod negara"_s, u"Tarikh ketibaan"_s, u"No. penerbangan / kapal"_s,
                                   u"Nama hotel / tempat penginapan"_s, u"Negeri"_s, u"Kod pengesahan"_s});
    QTest::newRow("framework select")
        << kMaterial
        << object({{u"sex"_s, QString()}, {u"citizenship"_s, u"DEU"_s}, {u"issuingCountry"_s, u"DEU"_s},
               {u"phoneCode"_s, u"49"_s}, {u"givenName"_s, u"ANNA"_s}})
        << QStringList({u"Sex"_s, u"City of Birth"_s, u"Passport Issuance Date"_s, u"Email"_s,
               u"Confirm Email"_s, u"Country of Birth"_s, u"Are you known by any other names or aliases?"_s,
               u"Family Name"_s, u"First (Given) Name"_s, u"Phone Number"_s, u"Name"_s, u"Address Line 1"_s});
    QTest::newRow("controlled radios, autocomplete")
        << kReact
        << object({{u"sex"_s, QString()}, {u"fullName"_s, u"ANNA MEIER"_s}, {u"nationality"_s, u"DEU"_s},
               {u"phoneCountry"_s, u"49"_s}, {u"mobile"_s, u"301234567"_s}})
        << QStringList({u"Sex"_s, u"Email address"_s, u"Country/Place of birth"_s, u"Name of hotel"_s,
               u"Date of arrival"_s});
}

void GenericFillTest::travellerWithGaps()
{
    QFETCH(QString, url);
    QFETCH(QJsonObject, want);
    QFETCH(QStringList, needsYou);
    open(url);
    const FillRunResult result = fill(false, gapsTraveller());
    const QJsonObject values = pageValues();
    // The key is put in front of both values so that a failed comparison names the field, which
    // the bare values would not.
    for (const QString &key : want.keys())
        QCOMPARE(key + u'=' + values.value(key).toString(), key + u'=' + want.value(key).toString());
    QCOMPARE(result.needsYou().join(u" | "_s), needsYou.join(u" | "_s));
    QCOMPARE(pageReport().value(u"submitted"_s).toBool(), false);
}

// One field each, in its own section, and the debug line the fill gives for it. Names are "c" and
// a number, so that only the evidence under test speaks.
struct ClassifierCase
{
    QString name;
    QString html;
    // The whole line must match: the field's name, the decision and the evidence for it. Rewording
    // a debug message therefore breaks the row even when the field is still classified the same
    // way.
    QString line;
};

const QList<ClassifierCase> &classifierCases()
{
    // Many cases set two kinds of evidence against each other to fix which one wins: autocomplete
    // beats a label, and a label beats the field's name. Others make sure that a reason to keep
    // away beats a passport label, as with the password, payment and read-only fields, which are
    // all labelled "Passport number". A new case needs a field name not used yet, since the
    // expected line is looked up among those of the whole page.
    static const QList<ClassifierCase> cases {
        {u"name token"_s, uR"(<input name="passNo">)"_s,
            u"passNo → passport number: name token 'pass'+'no'"_s},
        {u"autocomplete before label"_s,
            uR"(<input name="c1" autocomplete="family-name" aria-label="Given name">)"_s,
            u"c1 → surname: autocomplete 'family-name'"_s},
        {u"label before name"_s, uR"(<label>Given name <input name="surname"></label>)"_s,
            u"surname → given names: label 'given name'"_s},
        {u"text before"_s, uR"(<span>Passport No.</span> <input name="c2">)"_s,
            u"c2 → passport number: text before 'passport no'"_s},
        {u"passport is context"_s, uR"(<label>Passport expiry date <input name="c3"></label>)"_s,
            u"c3 → expiry date: label 'expiry date'"_s},
        {u"passport alone"_s, uR"(<label>Passport <input name="c4"></label>)"_s,
            u"c4 → passport number: label 'passport'"_s},
        {u"given names first"_s, uR"(<label>First name and last name <input name="c5"></label>)"_s,
            u"c5 → full name, given names first: label 'first name and last name'"_s},
        {u"whole name in its order"_s, uR"(<label>Name (surname, given names) <input name="c6"></label>)"_s,
            u"c6 → full name: label 'name surname given names' (surname first)"_s},
        {u"two concepts"_s, uR"(<label>E-mail or phone number <input name="c7"></label>)"_s,
            u"c7 → refused, matches e-mail and phone number: label 'e mail', label 'phone number'"_s},
        // "phone" alone only names the field when nothing else does: the field takes either.
        {u"context word yields"_s, uR"(<label>E-mail or phone <input name="c29"></label>)"_s,
            u"c29 → e-mail: label 'e mail'"_s},
        {u"confirmation"_s, uR"(<label>Re-enter e-mail <input name="c8"></label>)"_s,
            u"c8 → e-mail (confirmation): label 'e mail'"_s},
        {u"calling code"_s, uR"(<label>Mobile country code <input name="c9"></label>)"_s,
            u"c9 → phone country code: label 'country code'"_s},
        {u"hotel"_s, uR"(<label>Name of hotel <input name="c10"></label>)"_s,
            u"c10 → not touched, about someone else: label 'hotel'"_s},
        {u"at birth"_s, uR"(<label>Surname at birth <input name="c11"></label>)"_s,
            u"c11 → not touched, not in a passport: label 'at birth'"_s},
        {u"previous passport"_s, uR"(<label>Previous passport number <input name="c12"></label>)"_s,
            u"c12 → not touched, not in a passport: label 'previous'"_s},
        {u"passport photo"_s, uR"(<label>Passport photo <input name="c13"></label>)"_s,
            u"c13 → not touched, not in a passport: label 'photo'"_s},
        {u"someone else's section"_s,
            uR"(<h4>Emergency contact</h4><label>Phone <input name="c14"></label>)"_s,
            u"c14 → not touched, about someone else: section 'emergency'"_s},
        {u"search"_s, uR"(<input name="c15" placeholder="Search">)"_s,
            u"c15 → not touched, search: name token 'search'"_s},
        {u"captcha"_s, uR"(<label>Captcha <input name="c16"></label>)"_s,
            u"c16 → not touched, captcha: label 'captcha'"_s},
        {u"password"_s, uR"(<input type="password" name="c17" aria-label="Passport number">)"_s,
            u"c17 → not touched, password: a password field"_s},
        {u"payment"_s, uR"(<input name="c18" autocomplete="cc-number" aria-label="Passport number">)"_s,
            u"c18 → not touched, payment: autocomplete 'cc-'"_s},
        {u"read-only"_s, uR"(<input name="c19" readonly aria-label="Passport number" value="X1">)"_s,
            u"c19 → not touched, read-only: the page keeps it"_s},
        {u"Malay"_s, uR"(<label>Tarikh luput pasport <input name="c20"></label>)"_s,
            u"c20 → expiry date: label 'tarikh luput'"_s},
        {u"Malay full name"_s, uR"(<label>Nama penuh <input name="c21"></label>)"_s,
            u"c21 → full name: label 'nama penuh'"_s},
        {u"Thai surname"_s, uR"(<label>นามสกุล <input name="c22"></label>)"_s,
            u"c22 → surname: label 'นามสกุล'"_s},
        {u"Thai full name"_s, uR"(<label>ชื่อ-นามสกุล <input name="c23"></label>)"_s,
            u"c23 → full name: label 'ชื่อ นามสกุล'"_s},
        {u"Thai passport number"_s, uR"(<label>เลขที่หนังสือเดินทาง <input name="c24"></label>)"_s,
            u"c24 → passport number: label 'เลขที่หนังสือเดินทาง'"_s},
        {u"Chinese full name"_s, uR"(<label>姓名 <input name="c25"></label>)"_s,
            u"c25 → full name: label '姓名'"_s},
        {u"Chinese name in characters"_s, uR"(<label>中文姓名 <input name="c26"></label>)"_s,
            u"c26 → not touched, not in a passport: label '中文姓名'"_s},
        {u"Chinese nationality"_s, uR"(<label>国籍 <input name="c27"></label>)"_s,
            u"c27 → nationality: label '国籍'"_s},
        {u"date part without a date"_s,
            uR"(<label>Day <select name="c28"><option>1</option></select></label>)"_s,
            u"c28 → nothing: no passport words"_s},
    };
    return cases;
}

void GenericFillTest::classifies_data()
{
    QTest::addColumn<QString>("line");
    // The rows come from the same list the page is built from, so a new case needs adding in one
    // place only.
    for (const ClassifierCase &c : classifierCases())
        QTest::newRow(qPrintable(c.name)) << c.line;
}

void GenericFillTest::classifies()
{
    QFETCH(QString, line);
    // Whichever row comes first fills the cache, so a row selected on its own works as well. If a
    // run yields no lines, the list stays empty and the next row tries again.
    if (m_classified.isEmpty()) {
        // All cases on one page, one run; each row looks for its own line.
        QString page = u"<!DOCTYPE html><html><body><pre id=\"state\" hidden>{\"values\":{}}</pre><form>"_s;
        // Numbers the headings from 1. Each case sits in a section under a neutral heading, so
        // that a label or heading of one case does not serve as evidence for the next.
        int n = 0;
        for (const ClassifierCase &c : classifierCases())
            page += u"<section><h4>Case %1</h4>%2</section>"_s.arg(++n).arg(c.html);
        // The state element published above never changes, as the page has no script. It is there
        // because open() waits for a report that is not empty, and {"values":{}} has one key,
        // which is enough.
        page += u"</form></body></html>"_s;
        // The page text is captured by value because the route stays registered after this block
        // has ended.
        TestServer::instance().route(u"/classify.html"_s, [page](const TestServer::Request &) {
            TestServer::Response r;
            r.body = page.toUtf8();
            return r;
        });
        open(u"http://forms.example.org/classify.html"_s);
        // Debug must be on, since the notes that hold the lines come with the debug rows. A row
        // without a note adds an empty string, which matches no expected line.
        for (const FillFieldResult &row : fill(true, traveller()).debugResults())
            m_classified << row.note.value_or(QString());
    }
    // Looks for an exact entry, not a part of one, and prints all lines on failure so that the one
    // actually given can be read there.
    QVERIFY2(m_classified.contains(line), qPrintable(m_classified.join(u'\n')));
}

// Date fields of every kind, each in a section of its own: the field's HTML (empty for the later
// fields of a group already given), the name of the field to read and what it must hold. The date
// of birth is 1990-05-07: day and month could each be the other.
struct DateCase
{
    QString name;
    // Several rows can share one piece of HTML: the first row of a group carries it and the rows
    // after it leave this empty and only name another field to read.
    QString html;
    QString field;
    // An empty value means that the field must be left alone, not that the case goes unchecked.
    QString value;
};

const QList<DateCase> &dateCases()
{
    // The same date must come out differently according to each field's hint: 07/05/1990 for
    // DD/MM/YYYY, 05/07/1990 for MM/DD/YYYY. In the date picker's own notation "yy" is the year
    // with four digits, so "yy-mm-dd" gives 1990-05-07. The Malay month list has the letters a to
    // l as values, so the month can be found only by its text: May is "Mei", whose value is "e".
    static const QList<DateCase> cases {
        {u"type=date"_s, uR"(<label>Date of birth <input type="date" name="d1"></label>)"_s, u"d1"_s,
            u"1990-05-07"_s},
        {u"DD/MM/YYYY"_s, uR"(<label>Date of birth <input name="d2" placeholder="DD/MM/YYYY"></label>)"_s,
            u"d2"_s, u"07/05/1990"_s},
        {u"MM/DD/YYYY"_s, uR"(<label>Date of birth <input name="d3" placeholder="MM/DD/YYYY"></label>)"_s,
            u"d3"_s, u"05/07/1990"_s},
        {u"YYYY-MM-DD"_s, uR"(<label>Date of birth <input name="d4" placeholder="YYYY-MM-DD"></label>)"_s,
            u"d4"_s, u"1990-05-07"_s},
        {u"DD-MMM-YYYY"_s, uR"(<label>Date of birth <input name="d5" placeholder="DD-MMM-YYYY"></label>)"_s,
            u"d5"_s, u"07-May-1990"_s},
        // "MM" is the month's number, as most frameworks write it; a date picker's "M" its short name.
        {u"dd/MM/yyyy"_s,
            uR"(<label>Date of birth <input name="d6" data-date-format="dd/MM/yyyy"></label>)"_s, u"d6"_s,
            u"07/05/1990"_s},
        {u"picker dd-M-yyyy"_s,
            uR"(<label>Date of birth <input name="d7" class="datepicker" data-date-format="dd-M-yyyy"></label>)"_s,
            u"d7"_s, u"07-May-1990"_s},
        {u"hint"_s,
            uR"(<label>Date of birth <input name="d8" aria-describedby="d8-hint"></label><small id="d8-hint">Format: MM/DD/YYYY</small>)"_s,
            u"d8"_s, u"05/07/1990"_s},
        {u"format in the label"_s, uR"(<label>Date of birth (DD.MM.YYYY) <input name="d9"></label>)"_s,
            u"d9"_s, u"07.05.1990"_s},
        {u"pattern, year first"_s,
            uR"(<label>Date of birth <input name="d10" pattern="\d{4}-\d{2}-\d{2}"></label>)"_s, u"d10"_s,
            u"1990-05-07"_s},
        // Day first or month first: the pattern cannot tell, so the field is left.
        {u"pattern, no way to tell"_s,
            uR"(<label>Date of birth <input name="d11" pattern="\d{2}/\d{2}/\d{4}"></label>)"_s, u"d11"_s,
            QString()},
        {u"no format at all"_s, uR"(<label>Date of birth <input name="d12"></label>)"_s, u"d12"_s, QString()},
        {u"read-only, with its picker"_s,
            uR"(<label>Date of birth <input name="d13" readonly class="hasDatepicker" data-date-format="yy-mm-dd"></label>)"_s,
            u"d13"_s, u"1990-05-07"_s},
        {u"part fields: day"_s,
            uR"(<fieldset><legend>Date of birth</legend><input name="d14" placeholder="DD" maxlength="2"> <input name="d15" placeholder="MM" maxlength="2"> <input name="d16" placeholder="YYYY" maxlength="4"></fieldset>)"_s,
            u"d14"_s, u"07"_s},
        {u"part fields: month"_s, QString(), u"d15"_s, u"05"_s},
        {u"part fields: year"_s, QString(), u"d16"_s, u"1990"_s},
        {u"Malay month names: day"_s,
            uR"(<span>Tarikh lahir</span> <select name="d17"><option value=""></option>@DAYS@</select> <select name="d18"><option value=""></option><option value="a">Januari</option><option value="b">Februari</option><option value="c">Mac</option><option value="d">April</option><option value="e">Mei</option><option value="f">Jun</option><option value="g">Julai</option><option value="h">Ogos</option><option value="i">September</option><option value="j">Oktober</option><option value="k">November</option><option value="l">Disember</option></select> <select name="d19"><option value=""></option><option>1989</option><option>1990</option><option>1991</option></select>)"_s,
            u"d17"_s, u"7"_s},
        {u"Malay month names: month"_s, QString(), u"d18"_s, u"e"_s},
        {u"Malay month names: year"_s, QString(), u"d19"_s, u"1990"_s},
        // The expiry date, not the birth date, by the label of its group.
        {u"issue and expiry apart"_s,
            uR"(<label>Date of expiry <input name="d20" placeholder="DD/MM/YYYY"></label> <label>Date of issue <input name="d21" placeholder="DD/MM/YYYY"></label>)"_s,
            u"d20"_s, u"14/03/2031"_s},
        {u"issue and expiry apart: issue"_s, QString(), u"d21"_s, u"15/03/2021"_s},
    };
    return cases;
}

void GenericFillTest::writesDatesInTheirFormat_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    for (const DateCase &c : dateCases())
        QTest::newRow(qPrintable(c.name)) << c.field << c.value;
}

void GenericFillTest::writesDatesInTheirFormat()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    // One fill of one page serves all rows, as in classifies(); the values are kept by field name.
    if (m_dates.isEmpty()) {
        QString days;
        // The options have no value attribute, so each reports its text as its value. That is why
        // the day in the Malay group is expected as "7" and not "07".
        for (int d = 1; d <= 31; ++d)
            days += u"<option>%1</option>"_s.arg(d);
        QString page = u"<!DOCTYPE html><html><body><pre id=\"state\" hidden>{\"values\":{}}</pre><form>"_s;
        int n = 0;
        for (const DateCase &c : dateCases()) {
            // Rows without HTML read a field from an earlier section, so they add neither a
            // section nor a number. The day options are put into a copy, as the list itself is
            // constant.
            if (!c.html.isEmpty())
                page += u"<section><h4>Case %1</h4>%2</section>"_s.arg(++n).arg(
                    QString(c.html).replace(u"@DAYS@"_s, days));
        }
        page += u"</form></body></html>"_s;
        TestServer::instance().route(u"/dates.html"_s, [page](const TestServer::Request &) {
            TestServer::Response r;
            r.body = page.toUtf8();
            return r;
        });
        open(u"http://forms.example.org/dates.html"_s);
        fill(false, traveller());
        // The fields are read from the DOM here, unlike on the fixture sites: this page has no
        // script that would keep a model, and its state element stays as it was served.
        m_dates = evaluate(u"Object.fromEntries(Array.from(document.querySelectorAll('[name]'))"
                           ".map((el) => [el.name, el.value]))"_s)
                      .toObject();
    }
    // A field missing from the page also reads as empty, so in the rows that expect an empty value
    // a misspelt field name would not show.
    QCOMPARE(m_dates.value(field).toString(), value);
}

void GenericFillTest::fillsEveryWidget_data()
{
    // The page, whose passport it is, a field of the page's own model and what it must hold after
    // one run. Trip questions among them must stay empty.
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("american");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    const struct
    {
        const char *name;
        QString url;
        bool american;
        QString field;
        QString value;
    } rows[] = {
        // A read-only input behind a jQuery UI picker whose format only its script knows.
        {"jQuery UI picker, format unknown", kPickers, false, u"dob"_s, u"1990-05-07"_s},
        // A read-only input behind a picker that marks nothing on it; its placeholder has the format.
        {"unmarked read-only picker", kPickers, false, u"passExpDte"_s, u"2031-03-14"_s},
        {"picker of a trip date", kPickers, false, u"arrDt"_s, QString()},
        {"select2 tree, plain text search", kPickers, false, u"nationality"_s, u"CHN"_s},
        // Results only once typed, matched on their text: "(CHN) +86" has no "China" in it.
        {"select2 searched by text", kPickers, false, u"regionText"_s, u"(CHN) +86"_s},
        {"select2, repeated value", kPickers, true, u"regionText"_s, u"(USA) +1"_s},
        {"Chosen, no role at all", kPickers, false, u"issuer"_s, u"CHN"_s},
        {"text after the pickers", kPickers, false, u"mobile"_s, u"13800138000"_s},
        {"sectioned date field", kSections, false, u"dob"_s, u"07/05/1990"_s},
        {"sectioned expiry", kSections, false, u"passportExpiry"_s, u"14/03/2031"_s},
        // Options with no role, shown only once typed.
        {"react-select without roles", kSections, false, u"nationality"_s, u"CHN"_s},
        {"shadow root", kComponents, false, u"surname"_s, u"ZHANG"_s},
        {"shadow root, given names", kComponents, false, u"given"_s, u"WEI MING"_s},
        {"shadow root, passport number", kComponents, false, u"passport"_s, u"EJ4821937"_s},
        {"nested shadow root, type=date", kComponents, false, u"expiry"_s, u"2031-03-14"_s},
        // Its format read off the date its own calendar writes.
        {"Material-like picker, format unknown", kComponents, false, u"issued"_s, u"2021-03-15"_s},
        {"datalist", kComponents, false, u"nationality"_s, u"China"_s},
        {"datalist, American", kComponents, true, u"nationality"_s, u"United States"_s},
        {"select, repeated values", kComponents, false, u"codeText"_s, u"(CHN) +86"_s},
        {"select, repeated value chosen by text", kComponents, true, u"codeText"_s, u"(USA) +1"_s},
        {"contenteditable", kComponents, false, u"placeOfBirth"_s, u"SHANGHAI"_s},
        {"contenteditable trip question", kComponents, false, u"hotel"_s, QString()},
    };
    for (const auto &r : rows)
        QTest::newRow(r.name) << r.url << r.american << r.field << r.value;
}

void GenericFillTest::fillsEveryWidget()
{
    QFETCH(QString, url);
    QFETCH(bool, american);
    QFETCH(QString, field);
    QFETCH(QString, value);
    const QString run = url + (american ? u" us"_s : u" cn"_s);
    if (!m_widgets.contains(run)) {
        open(url);
        // Every field it wrote reads back as written; only answers the passport lacks are missing.
        QStringList failed;
        for (const FillFieldResult &row : fill(false, american ? usTraveller() : traveller()).dataResults()) {
            if (!row.ok && row.note != u"no_value"_s)
                failed << row.key + u": "_s + row.note.value_or(QString());
        }
        QVERIFY2(failed.isEmpty(), qPrintable(failed.join(u", "_s)));
        m_widgets.insert(run, pageReport());
        QCOMPARE(m_widgets.value(run).value(u"submitted"_s).toBool(), false);
    }
    const QJsonObject values = m_widgets.value(run).value(u"values"_s).toObject();
    QVERIFY2(values.contains(field), qPrintable(u"The page has no field "_s + field));
    QCOMPARE(values.value(field).toString(), value);
}

void GenericFillTest::fillsFramesOfOtherOrigins()
{
    // The partner's form is in a frame of its own origin; a one-pixel frame of a third origin
    // holds another passport form. Each frame posts what it holds up to the page.
    open(kOtherOrigins);
    QVERIFY(QTest::qWaitFor(
        [&] {
            return pageValues().contains(u"partner.surname"_s) && pageValues().contains(u"tracker.surname"_s);
        },
        10000));
    const FillRunResult result = fill(true, traveller());
    const QJsonObject want {{u"partner.surname"_s, u"ZHANG"_s}, {u"partner.passportNo"_s, u"EJ4821937"_s},
        {u"partner.dob"_s, u"1990-05-07"_s}, {u"partner.hotel"_s, QString()},
        // The fill's messages never reach the frame's own scripts.
        {u"partner.seen"_s, u"0"_s}, {u"tracker.surname"_s, QString()}, {u"tracker.passportNo"_s, QString()},
        {u"tracker.dob"_s, QString()}, {u"tracker.seen"_s, u"0"_s}};
    QVERIFY(QTest::qWaitFor(
        [&] { return pageValues().value(u"partner.dob"_s).toString() == u"1990-05-07"_s; }, 5000));
    const QJsonObject values = pageValues();
    for (auto it = want.constBegin(); it != want.constEnd(); ++it)
        QCOMPARE(
            it.key() + u'=' + values.value(it.key()).toString(), it.key() + u'=' + it.value().toString());
    // The summary says where each field was.
    QCOMPARE(result.successCount(), 3);
    QStringList labels;
    for (const FillFieldResult &row : result.dataResults())
        labels << row.label.value_or(QString());
    QCOMPARE(labels,
        QStringList(
            {u"Surname (forms.visa-partner.example)"_s, u"Passport number (forms.visa-partner.example)"_s,
                u"Date of birth (forms.visa-partner.example)"_s}));
    QCOMPARE(result.needsYou(), QStringList({u"Name of hotel (forms.visa-partner.example)"_s}));
    // The values go only to the frame that asked for passport fields.
    QStringList log;
    for (const FillFieldResult &row : result.debugResults())
        log << row.note.value_or(QString());
    for (const QString &line :
        {u"forms.visa-partner.example: passportNo → passport number: label 'passport number'"_s,
            u"frame ads.banner.example: no passport fields, sent nothing"_s})
        QVERIFY2(log.contains(line), qPrintable(log.join(u'\n')));
    // The toast names the frame's host too, through the button's path.
    open(kOtherOrigins);
    QVERIFY(QTest::qWaitFor([&] { return pageValues().contains(u"partner.surname"_s); }, 10000));
    QVERIFY(runAutoFill(traveller()));
    QVERIFY(m_harness->waitForToast(
        u"Autofill apply.evisa.example: 3 filled · 1 needs you: Name of hotel (forms.visa-partner.example)"_s));
}

void GenericFillTest::summaryAndOutlines()
{
    open(kPlain);
    // Goes through FormAutofill and not fill(), because the toast and the outlines belong to the
    // whole run and not just to the engine's result.
    QVERIFY(runAutoFill(traveller()));
    QVERIFY(m_harness->waitForToast(
        u"Autofill www.thaievisa.go.th: 14 filled · 2 need you: Name of hotel, Date of arrival"_s));
    // The required questions left are outlined, and only they; editing one takes its outline away.
    QCOMPARE(outlined(), QStringList({u"#hotel"_s, u"#arrival"_s}));
    // Typing stands for the person answering the question. Afterwards only the arrival date may
    // keep its outline, and the page's own model must have received the hotel's name.
    PageInput::typeInto(view(), u"#hotel"_s, u"Riverside Inn"_s);
    QCOMPARE(outlined(), QStringList({u"#arrival"_s}));
    QCOMPARE(pageValues().value(u"hotel"_s).toString(), u"Riverside Inn"_s);
}

void GenericFillTest::nothingToFillHere()
{
    open(kNoPassport);
    // Taken before the run, so the comparison afterwards covers whatever the fixture holds from
    // the start and does not assume that its fields are empty.
    const QJsonObject before = pageValues();
    // Needed for the console report read below, since init() has switched debug mode off.
    autofill().setDebugEnabled(true);
    QVERIFY(runAutoFill(traveller()));
    QVERIFY(m_harness->waitForToast(u"Autofill www.immigration.go.th: nothing to fill here"_s));
    QCOMPARE(pageValues(), before);
    // Its required fields are not ours to point at.
    QCOMPARE(outlined(), QStringList());
    // Every field was looked at, and none is a passport's.
    const QStringList report = debugConsoleReport();
    // The report opens with the fields, then the names for the person; both must be stated as
    // empty and not left out.
    QCOMPARE(report.mid(0, 3), QStringList({u"Fields:"_s, u"  none"_s, u"Needs you: nothing"_s}));
    // The rest of the log is compared as a whole, so one line more, one less or another order
    // fails: six fields and the closing line.
    QCOMPARE(report.mid(report.indexOf(u"Log:"_s) + 1),
        QStringList({u"q → not touched, search: a search box"_s,
            u"reference → not touched, not in a passport: label 'reference'"_s,
            u"captcha → not touched, captcha: label 'verification code'"_s,
            u"hotel → not touched, about someone else: label 'hotel'"_s,
            u"checkin → nothing: no passport words"_s, u"nights → nothing: no passport words"_s,
            u"nothing to fill here"_s}));
}

void GenericFillTest::debugReportGivesEveryReason()
{
    open(kFramed);
    // The run must be in debug mode for its report to reach the console, and runAutoFill()
    // dismisses the sheet that may come with it.
    autofill().setDebugEnabled(true);
    QVERIFY(runAutoFill(traveller()));
    const QStringList report = debugConsoleReport();
    QCOMPARE(report.first(), u"Fields:"_s);
    QVERIFY(report.contains(u"  surname: filled [姓（拼音）]"_s));
    QVERIFY(report.contains(u"Needs you: 入境日期, 酒店名称"_s));
    // One line for every field of the frame, the search box and the decoys included.
    const QStringList log = report.mid(report.indexOf(u"Log:"_s) + 1);
    // These lines are searched for one by one, in no particular order, and other lines may stand
    // between them. The evidence quoted is the word that decided, not the whole caption: the field
    // reported as 姓（拼音） matched on '姓', and 酒店名称 on '酒店'. The field f11 has two lines, one for
    // what it was taken for and one for where its date format came from.
    for (const QString &reason :
        {u"kw → not touched, search: name token '搜索'"_s, u"f01 → surname: text before '姓'"_s,
            u"f03 → not touched, not in a passport: text before '中文姓名'"_s,
            u"f04 → sex: text before '性别'"_s, u"f06 → date of birth (month): text before '出生日期'"_s,
            u"f11 → issue date: text before '签发日期'"_s, u"f11: written as placeholder 'YYYY-MM-DD'"_s,
            u"f15 → phone country code: text before '国际区号'"_s,
            u"f18 → not touched, about someone else: text before '酒店'"_s,
            u"f20 → not touched, about someone else: section '紧急'"_s})
        QVERIFY2(log.contains(reason), qPrintable(reason + u"\n--\n"_s + log.join(u'\n')));
}

void GenericFillTest::fillsOnlyWhatAPersonSees_data()
{
    // hidden: a field a person cannot see or reach, which must receive nothing, and the debug line
    // that names it (a hidden frame is named for its own). shown: its visible twin beside it, which
    // is filled with value.
    QTest::addColumn<QString>("hidden");
    QTest::addColumn<QString>("why");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("value");

    const QString passport = u"EJ4821937"_s;
    const QString email = u"zhang.wei@example.cn"_s;
    const QString surname = u"ZHANG"_s;
    QTest::newRow("opacity 0") << u"h_opacity"_s << u"h_opacity: hidden — transparent"_s << u"v_opacity"_s
                               << passport;
    QTest::newRow("opacity 0 on a wrapper")
        << u"h_wrapper"_s << u"h_wrapper: hidden — transparent (div.faded)"_s << u"v_wrapper"_s << surname;
    QTest::newRow("filter: opacity(0)")
        << u"h_filter"_s << u"h_filter: hidden — transparent (div.filtered)"_s << u"v_filter"_s << email;
    QTest::newRow("2x2 px") << u"h_tiny"_s << u"h_tiny: hidden — too small (2×2 px)"_s << u"v_tiny"_s
                            << passport;
    QTest::newRow("clip-path") << u"h_clippath"_s << u"h_clippath: hidden — clipped (clip-path)"_s
                               << u"v_clippath"_s << passport;
    QTest::newRow("clip rect") << u"h_clip"_s << u"h_clip: hidden — clipped (clip)"_s << u"v_clip"_s
                               << surname;
    QTest::newRow("positioned off-screen")
        << u"h_offscreen"_s << u"h_offscreen: hidden — off the page"_s << u"v_offscreen"_s << passport;
    QTest::newRow("height 0, overflow hidden")
        << u"h_collapsed"_s << u"h_collapsed: hidden — clipped by div.collapsed"_s << u"v_collapsed"_s
        << email;
    QTest::newRow("scrolled out of its container")
        << u"h_scrolled"_s << u"h_scrolled: hidden — clipped by div#scrollbox"_s << u"v_scrolled"_s
        << passport;
    QTest::newRow("covered by a higher z-index")
        << u"h_covered"_s << u"h_covered: hidden — covered by div.overlay"_s << u"v_covered"_s << surname;
    QTest::newRow("fixed behind the body")
        << u"h_behind"_s << u"h_behind: hidden — behind body"_s << u"v_behind"_s << passport;
    QTest::newRow("white on white") << u"h_white"_s
                                    << u"h_white: hidden — text the colour of its background"_s
                                    << u"v_white"_s << email;
    QTest::newRow("closed details") << u"h_details"_s << u"h_details: hidden — inside a closed details"_s
                                    << u"v_details"_s << passport;
    QTest::newRow("hidden=until-found")
        << u"h_until"_s << u"h_until: hidden — hidden until found"_s << u"v_until"_s << surname;
    QTest::newRow("content-visibility: hidden")
        << u"h_lazy"_s << u"h_lazy: hidden — content-visibility hidden (div.lazy)"_s << u"v_lazy"_s
        << passport;
    QTest::newRow("inert") << u"h_inert"_s << u"h_inert: hidden — inert"_s << u"v_inert"_s << email;
    QTest::newRow("off-screen, named by autocomplete only")
        << u"h_ac"_s << u"h_ac: hidden — off the page"_s << u"v_ac"_s << email;
    QTest::newRow("font-size 0") << u"h_font"_s << u"h_font: hidden — text too small (font-size 0px)"_s
                                 << u"v_font"_s << u"07/05/1990"_s;
    QTest::newRow("select, opacity 0")
        << u"h_select"_s << u"h_select: hidden — transparent"_s << u"v_select"_s << u"CN"_s;
    QTest::newRow("display none") << u"h_none"_s << u"h_none: hidden — not displayed"_s << u"v_none"_s
                                  << passport;
    QTest::newRow("visibility hidden")
        << u"h_visibility"_s << u"h_visibility: hidden — visibility hidden"_s << u"v_visibility"_s << surname;
    QTest::newRow("aria-hidden") << u"h_aria"_s << u"h_aria: hidden — hidden from assistive technology"_s
                                 << u"v_aria"_s << email;
    QTest::newRow("frame 0x0") << u"h_frame_zero"_s
                               << u"iframe#frame-zero: hidden frame — too small (0×0 px)"_s
                               << u"v_frame_zero"_s << passport;
    QTest::newRow("frame 1x1") << u"h_frame_pixel"_s
                               << u"iframe#frame-pixel: hidden frame — too small (1×1 px)"_s
                               << u"v_frame_pixel"_s << passport;
    QTest::newRow("frame opacity 0") << u"h_frame_faded"_s
                                     << u"iframe#frame-faded: hidden frame — transparent"_s
                                     << u"v_frame_faded"_s << passport;
    QTest::newRow("frame off-screen")
        << u"h_frame_away"_s << u"iframe#frame-away: hidden frame — off the page"_s << u"v_frame_away"_s
        << passport;
    // Out of view but within reach of scrolling: filled.
    QTest::newRow("in a box the user scrolls") << QString() << QString() << u"v_scrollable"_s << passport;
    QTest::newRow("below the fold") << QString() << QString() << u"v_fold"_s << email;
}

void GenericFillTest::fillsOnlyWhatAPersonSees()
{
    QFETCH(QString, hidden);
    QFETCH(QString, why);
    QFETCH(QString, shown);
    QFETCH(QString, value);
    if (!m_hiddenValues) {
        open(kHidden);
        m_hiddenResult = fill(true, traveller());
        m_hiddenValues = pageValues();
        for (const FillFieldResult &row : m_hiddenResult.debugResults())
            m_hiddenLog << row.note.value_or(QString());
    }
    const QJsonObject &values = *m_hiddenValues;
    QVERIFY2(values.contains(shown), qPrintable(u"The page has no field "_s + shown));
    QCOMPARE(values.value(shown).toString(), value);
    if (!hidden.isEmpty()) {
        QVERIFY2(values.contains(hidden), qPrintable(u"The page has no field "_s + hidden));
        QCOMPARE(values.value(hidden).toString(), QString());
        QVERIFY2(m_hiddenLog.contains(why), qPrintable(m_hiddenLog.join(u'\n')));
    }
    // The summary counts the fields a person sees, each once, and asks nothing about the others.
    int shownFields = 0;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        shownFields += it.key().startsWith(u"v_"_s);
    QCOMPARE(m_hiddenResult.successCount(), shownFields);
    QCOMPARE(m_hiddenResult.needsYou(), QStringList());
}

void GenericFillTest::formRedrawnDuringTheFillIsCountedOnce()
{
    open(kRedrawn);
    const FillRunResult result = fill(false, traveller());
    const QJsonObject report = pageReport();
    QVERIFY2(report.value(u"renders"_s).toInt() >= 2, "The page did not redraw its form during the fill.");
    QCOMPARE(report.value(u"values"_s).toObject(),
        object({{u"surname"_s, u"ZHANG"_s}, {u"given"_s, u"WEI MING"_s}, {u"passport"_s, u"EJ4821937"_s},
            {u"nationality"_s, u"CN"_s}, {u"dob"_s, u"07/05/1990"_s}, {u"expiry"_s, u"14/03/2031"_s},
            {u"phone"_s, u"+86 138 0013 8000"_s}, {u"email"_s, u"zhang.wei@example.cn"_s},
            {u"pob"_s, u"SHANGHAI"_s}}));
    // One row for each field of the form now in the page, each filled.
    QCOMPARE(result.dataResults().size(), 9);
    QCOMPARE(result.successCount(), 9);
    QCOMPARE(result.needsYou(), QStringList());
    // The suggestions that typing the last field opened are closed.
    QCOMPARE(report.value(u"listOpen"_s).toBool(), false);
}

void GenericFillTest::namesWhatIsLeft_data()
{
    // A small form beside a surname field the fill takes, and what the summary then leaves to the
    // person, by name.
    QTest::addColumn<QString>("html");
    QTest::addColumn<QStringList>("needsYou");
    QTest::newRow("required by a star") << uR"(<label>Name of the hotel * <input name="hotel"></label>)"_s
                                        << QStringList({u"Name of the hotel"_s});
    QTest::newRow("read-only passport field left empty")
        << uR"(<label>Passport number <input name="passNo" readonly></label>)"_s
        << QStringList({u"Passport number"_s});
    QTest::newRow("read-only field the page filled")
        << uR"(<label>Passport number <input name="passNo" readonly value="EJ4821937"></label>)"_s
        << QStringList();
    QTest::newRow("required field nobody sees")
        << uR"(<label>Name of the hotel * <input name="hotel" required style="opacity: 0"></label>)"_s
        << QStringList();
}

void GenericFillTest::namesWhatIsLeft()
{
    QFETCH(QString, html);
    QFETCH(QStringList, needsYou);
    const QString page
        = u"<!DOCTYPE html><html><body><pre id=\"state\" hidden>{\"values\":{}}</pre><form>"
          "<p><label>Surname <input name=\"surname\"></label></p><p>%1</p></form></body></html>"_s.arg(html);
    const QString path
        = u"/left-%1.html"_s.arg(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));
    TestServer::instance().route(path, [page](const TestServer::Request &) {
        TestServer::Response r;
        r.body = page.toUtf8();
        return r;
    });
    open(u"http://forms.example.org"_s + path);
    const FillRunResult result = fill(false, traveller());
    QCOMPARE(result.successCount(), 1);
    QCOMPARE(result.needsYou(), needsYou);
}

KELMOR_TEST_MAIN(GenericFillTest)
#include "generic_fill_test.moc"
