// Autofill runs in the real web engine, on fixture pages served at the forms' real host names.
// The pages keep their own model of every field (like the sites' frameworks) and publish it in
// <pre id="state">, so each test checks what the form itself accepted, not what the DOM shows.

#include "test_main.h"

#include "browser_harness.h"
#include "features/autofill/autofill_engine.h"
#include "features/autofill/form_autofill.h"
#include "page_input.h"
#include "platform/debug_console.h"
#include "travellers.h"
#include "ui/ui_task.h"

#include <QDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString kTdac = u"http://tdac.immigration.go.th/arrival-card/"_s;

// The rows a run reports, as "key|ok|note" texts, easy to compare and to read in a failure.
QStringList rowsOf(const QList<FillFieldResult> &rows)
{
    QStringList out;
    for (const FillFieldResult &r : rows)
        out << r.key + u'|' + (r.ok ? u"true"_s : u"false"_s) + u'|' + r.note.value_or(u"<none>"_s);
    return out;
}

QStringList notesOf(const QList<FillFieldResult> &rows)
{
    QStringList out;
    for (const FillFieldResult &r : rows)
        out << r.note.value_or(QString());
    return out;
}

// The debug lines of a field found through its validation container.
QStringList byContainer(const QString &container, const QString &key)
{
    return {u"tdac:found_field_by_attr:"_s + container + u" for:"_s + key, u"tdac:found_field_for: "_s + key};
}

// The form traveller with the sex left open, as passports write it.
PassportProfile unspecifiedTraveller()
{
    PassportProfile p = formTraveller();
    p.sex = u"X"_s;
    return p;
}

// The summary of a run on the gender page, where only the gender field exists.
const QString kGenderPageSummary
    = u"TDAC: 1 filled · 12 need you: Residence country, Family name, First name,"
      u" Middle name and 8 more"_s;

} // namespace

class AutofillWebTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    // The engines on their own.
    void tdacFillsEveryField();
    void tdacFormIsValidWithoutMiddleName();
    void tdacCountryCodeFromInternationalNumber();
    void tdacWithoutChinaOption();
    void tdacChoosesOnlyFromTheFieldsOwnList();
    void tdacFindsFieldsByTheirLabels();
    void tdacPassesOverFieldsNobodySees();
    void tdacGender_data();
    void tdacGender();
    void tm30();
    void tm30WithoutUnspecifiedSex();
    void evus();
    void evusIsNotFilledOnApplePlatforms();

    // The run as the browser screen drives it.
    void unknownPageGetsTheGenericFill();
    void debugReport();
    void debugReportWithoutDebugLines();
    void noReportWithDebugOff();
    void secondRunIsRefused();
    void summaryNamesTheFieldsLeft();
    void throwingScriptIsAFailure();
    void navigationEndsTheRunAsAFailure();
    void sameDocumentNavigationKeepsTheRun();
    void withoutBridgeTheRunStillWaitsForTheScript();
    void unreadableAnswerEndsTheRunAsAFailure();

private:
    BrowserScreen &browser() { return m_harness->screen(); }
    FormAutofill &autofill() { return m_harness->context().formAutofill(); }
    // Starts a run as the Autofill button does, without waiting for it.
    void startAutoFill(const PassportProfile &profile, WebViewController *webView = nullptr)
    {
        runFromUi(autofill().autoFill(
                      webView ? webView : &view(), profile, std::nullopt, browser().currentUrl(), &browser()),
            &browser());
    }
    WebView &view() { return *m_harness->waitForWebView(); }
    // Loads url and, for a fixture form, waits until its framework has published its fields.
    void open(const QString &url, bool fixtureForm = true);
    QJsonObject pageState();
    // The whole published state: "values", "invalid" (fields the form rejects), "strayClicks"
    // (list items clicked outside the list of the field being filled).
    QJsonObject pageReport();
    // What of ours is in the page's DOM besides the fields' values: attributes named after the
    // program and inline styles, as "selector: text" lines.
    QStringList ourTraces();
    bool waitForToastStartingWith(const QString &prefix, int timeoutMs = 15000);
    QJsonValue evaluate(const QString &script) { return m_harness->evaluate(script); }
    FillRunResult fill(bool debug, const PassportProfile &profile, bool ios = false);
    // Starts autoFill as the Autofill button does and waits until it ends; closes the debug
    // sheet when one opens.
    bool runAutoFill(const PassportProfile &profile, int timeoutMs = 60000);
    // The console lines between the banners of the debug report.
    QStringList debugConsoleReport() const;
    QDialog *debugSheet() { return m_harness->app().findChild<QDialog *>(u"autofillDebugSheet"_s); }

    std::unique_ptr<BrowserHarness> m_harness;
    QStringList m_console;
};

void AutofillWebTest::initTestCase()
{
    m_harness = std::make_unique<BrowserHarness>();
    QVERIFY(m_harness->waitForWebView());
    DebugConsole::setObserver([this](const QString &line) { m_console << line; });
    // A page at a host none of the forms lives on, with a field any of the scripts would take.
    TestServer::instance().route(u"/forms/unknown.html"_s, [](const TestServer::Request &) {
        TestServer::Response r;
        r.body = R"(<!DOCTYPE html><html><body><form>
            <input name="familyName" placeholder="Family Name" aria-label="Surname">
            <select aria-label="Day"><option value="">Day</option><option>7</option></select>
            </form></body></html>)";
        return r;
    });
}

void AutofillWebTest::init()
{
    autofill().setDebugEnabled(false);
    m_console.clear();
}

void AutofillWebTest::cleanup()
{
    // A failed test must not leave a run behind for the next one.
    (void)QTest::qWaitFor(
        [&] {
            if (QDialog *sheet = debugSheet(); sheet && sheet->isVisible())
                sheet->reject();
            return !autofill().isRunning();
        },
        60000);
}

void AutofillWebTest::cleanupTestCase()
{
    DebugConsole::setObserver(nullptr);
    m_harness.reset();
}

void AutofillWebTest::open(const QString &url, bool fixtureForm)
{
    QVERIFY2(m_harness->navigate(url), qPrintable(u"The page did not load: "_s + url));
    QVERIFY(QTest::qWaitFor([&] { return browser().currentUrl() == QUrl(url); }, 5000));
    if (fixtureForm)
        QVERIFY(QTest::qWaitFor([&] { return !pageState().isEmpty(); }, 5000));
}

QStringList AutofillWebTest::debugConsoleReport() const
{
    const qsizetype start = m_console.indexOf(u"=== Kelmor Autofill Debug Start ==="_s);
    const qsizetype end = m_console.indexOf(u"=== Kelmor Autofill Debug End ==="_s);
    if (start < 0 || end < start)
        return {};
    return m_console.mid(start + 1, end - start - 1);
}

QJsonObject AutofillWebTest::pageReport()
{
    const QJsonValue text = evaluate(u"(() => { const s = document.getElementById('state');"
                                     " return s ? s.textContent : ''; })()"_s);
    return QJsonDocument::fromJson(text.toString().toUtf8()).object();
}

QJsonObject AutofillWebTest::pageState()
{
    return pageReport().value(u"values"_s).toObject();
}

QStringList AutofillWebTest::ourTraces()
{
    const QJsonArray traces
        = evaluate(u"Array.from(document.querySelectorAll('*')).flatMap((el) => {"
                   "  const found = Array.from(el.attributes).filter((a) => /kelmor/i.test(a.name) || "
                   "/kelmor/i.test(a.value))"
                   "    .map((a) => a.name + '=' + a.value);"
                   "  if (el.getAttribute('style') && /outline/.test(el.getAttribute('style'))) "
                   "found.push('style=' + el.getAttribute('style'));"
                   "  return found.map((f) => (el.id ? '#' + el.id : el.tagName.toLowerCase()) + ': ' + f);"
                   "})"_s)
              .toArray();
    QStringList out;
    for (const QJsonValue &t : traces)
        out << t.toString();
    return out;
}

bool AutofillWebTest::waitForToastStartingWith(const QString &prefix, int timeoutMs)
{
    return QTest::qWaitFor(
        [&] {
            const QStringList &shown = m_harness->toasts();
            return std::any_of(
                shown.cbegin(), shown.cend(), [&](const QString &t) { return t.startsWith(prefix); });
        },
        timeoutMs);
}

FillRunResult AutofillWebTest::fill(bool debug, const PassportProfile &profile, bool ios)
{
    const QUrl address = view().url();
    const AutofillEngine engine(ios ? AutofillEngine::Variant::apple : AutofillEngine::Variant::desktop);
    return waitForTask(engine.fill(&view(), debug, profile, std::nullopt, address));
}

bool AutofillWebTest::runAutoFill(const PassportProfile &profile, int timeoutMs)
{
    QSignalSpy finished(&autofill(), &FormAutofill::finished);
    startAutoFill(profile);
    return QTest::qWaitFor(
        [&] {
            if (QDialog *sheet = debugSheet(); sheet && sheet->isVisible())
                sheet->reject();
            return finished.count() > 0;
        },
        timeoutMs);
}

void AutofillWebTest::tdacFillsEveryField()
{
    open(kTdac + u"traveller.html"_s);
    evaluate(u"window.scrollTo(0, 400)"_s);
    const FillRunResult result = fill(true, formTraveller());

    QCOMPARE(result.site, u"tdac"_s);
    // Every row and debug line, in the order of events: the country of residence first, the
    // nationality late, each field found through its validation container where it has one.
    QStringList expected {u"tdac:start"_s, u"tdac:starting_fill_sequence"_s};
    expected << byContainer(u"countryResDesc"_s, u"residenceCountry"_s)
             << u"tdac:fillComboLike:residenceCountry"_s << u"tdac:filled: residenceCountry ok=true"_s;
    for (const QString &key : {u"familyName"_s, u"firstName"_s, u"middleName"_s, u"passportNo"_s})
        expected << byContainer(key, key) << u"tdac:filled: "_s + key + u" ok=true"_s;
    for (const QString &key : {u"birthYear"_s, u"birthMonth"_s, u"birthDay"_s})
        expected << u"tdac:found_field_for: "_s + key << u"tdac:filled: "_s + key + u" ok=true"_s;
    expected << u"tdac:gender:looking_for:female"_s
             << u"tdac:gender:found_clicking:MAT-RADIO-BUTTON id=mat-radio-3"_s
             << u"tdac:filled:gender ok=true"_s;
    expected << u"tdac:found_field_for: countryCode"_s << u"tdac:filled: countryCode ok=true"_s;
    expected << u"tdac:found_field_for: phoneNo"_s << u"tdac:filled: phoneNo ok=true"_s;
    expected << byContainer(u"nationalityDesc"_s, u"nationality"_s) << u"tdac:fillComboLike:nationality"_s
             << u"tdac:filled: nationality ok=true"_s;
    expected << u"tdac:found_field_for: province"_s << u"tdac:fillComboLike:province"_s
             << u"tdac:filled: province ok=true"_s << u"tdac:waited_ms"_s << u"tdac:fill_sequence_complete"_s;
    QStringList notes = notesOf(result.debugResults());
    // The time spent waiting varies from run to run.
    QVERIFY(notes.size() > 2 && notes.at(notes.size() - 2).startsWith(u"tdac:waited_ms:"_s));
    notes[notes.size() - 2] = u"tdac:waited_ms"_s;
    QCOMPARE(notes, expected);
    for (int i = 0; i < result.debugResults().size(); ++i)
        QCOMPARE(result.debugResults().at(i).key, u"_debug:%1"_s.arg(i + 1));

    QStringList rows;
    for (const QString &key : {u"residenceCountry"_s, u"familyName"_s, u"firstName"_s, u"middleName"_s,
             u"passportNo"_s, u"birthYear"_s, u"birthMonth"_s, u"birthDay"_s, u"gender"_s, u"countryCode"_s,
             u"phoneNo"_s, u"nationality"_s, u"province"_s})
        rows << key + u"|true|filled"_s;
    QCOMPARE(rowsOf(result.dataResults()), rows);
    QCOMPARE(result.successCount(), 13);
    QCOMPARE(result.failCount(), 0);
    QCOMPARE(result.requiredLeft, QStringList());
    QCOMPARE(result.dataResults().at(0).label, u"Country/Territory of Residence"_s);

    const QJsonObject state = pageState();
    const QJsonObject want {
        {u"familyName"_s, u"ZHANG"_s},
        {u"firstName"_s, u"WEI"_s},
        {u"middleName"_s, u"MING"_s},
        {u"passportNo"_s, u"E12345678"_s},
        {u"nationality"_s, u"CHN : CHINESE"_s},
        {u"birthDay"_s, u"07"_s},
        {u"birthMonth"_s, u"05"_s},
        {u"birthYear"_s, u"1990"_s},
        {u"gender"_s, u"F"_s},
        {u"residenceCountry"_s, u"CHN : CHINA"_s},
        {u"province"_s, u"BEIJING"_s},
        {u"countryCode"_s, u"86"_s},
        {u"phoneNo"_s, u"0812345678"_s},
    };
    QCOMPARE(state, want);
    // The form accepts all of it; nothing outside the fields' own lists was clicked, and nothing
    // of ours stays in the page.
    QCOMPARE(pageReport().value(u"invalid"_s).toArray(), QJsonArray());
    QCOMPARE(pageReport().value(u"strayClicks"_s).toArray(), QJsonArray());
    QCOMPARE(ourTraces(), QStringList());
    QCOMPARE(evaluate(u"document.getElementById('mat-radio-3-input').checked"_s), QJsonValue(true));
    QCOMPARE(evaluate(u"document.getElementById('mat-radio-2-input').checked"_s), QJsonValue(false));
    // The hidden date decoy stays empty; the window ends at the top.
    QCOMPARE(evaluate(u"document.getElementById('mat-input-90').value"_s), QJsonValue(u""_s));
    QCOMPARE(evaluate(u"window.scrollY"_s).toDouble(), 0.0);
}

void AutofillWebTest::tdacFormIsValidWithoutMiddleName()
{
    open(kTdac + u"traveller.html"_s);
    PassportProfile p = formTraveller();
    p.middleName.reset();
    const FillRunResult result = fill(false, p);

    // The form asks for "-" when there is none; with it the form is complete.
    QVERIFY(rowsOf(result.dataResults()).contains(u"middleName|true|filled"_s));
    QCOMPARE(pageState().value(u"middleName"_s).toString(), u"-"_s);
    QCOMPARE(pageReport().value(u"invalid"_s).toArray(), QJsonArray());
    QCOMPARE(result.needsYou(), QStringList());
}

void AutofillWebTest::tdacCountryCodeFromInternationalNumber()
{
    open(kTdac + u"traveller.html"_s);
    PassportProfile p = formTraveller();
    p.phoneNumbers.append(u"+66 81 234 5678"_s);
    const FillRunResult result = fill(false, p);

    QCOMPARE(pageState().value(u"countryCode"_s).toString(), u"66"_s);
    QCOMPARE(pageState().value(u"phoneNo"_s).toString(), u"812345678"_s);
    QCOMPARE(result.failCount(), 0);
}

void AutofillWebTest::tdacWithoutChinaOption()
{
    open(kTdac + u"traveller-no-china.html"_s);
    const FillRunResult result = fill(true, formTraveller());

    QCOMPARE(result.site, u"tdac"_s);
    // The code, the name and the demonym were each typed; the lists offered none of them.
    const QStringList rows = rowsOf(result.dataResults());
    QCOMPARE(rows.first(), u"residenceCountry|false|empty_list"_s);
    QVERIFY2(rows.contains(u"nationality|false|empty_list"_s), qPrintable(rows.join(u", "_s)));
    QCOMPARE(result.failCount(), 2);
    QCOMPARE(result.successCount(), 11);
    const QStringList notes = notesOf(result.debugResults());
    QVERIFY2(notes.contains(u"tdac:nationality:no_option:empty_list"_s), qPrintable(notes.join(u'\n')));
    QVERIFY(notes.contains(u"tdac:filled: nationality ok=false"_s));
    // Nothing was chosen, what was typed is gone, and the language switcher's "Chinese" was left alone.
    const QJsonObject state = pageState();
    QCOMPARE(state.value(u"nationality"_s).toString(), QString());
    QCOMPARE(state.value(u"residenceCountry"_s).toString(), QString());
    QCOMPARE(state.value(u"familyName"_s).toString(), u"ZHANG"_s);
    QCOMPARE(pageReport().value(u"strayClicks"_s).toArray(), QJsonArray());
    QCOMPARE(
        result.needsYou(), QStringList({u"Country/Territory of Residence"_s, u"Nationality/Citizenship"_s}));
}

void AutofillWebTest::tdacChoosesOnlyFromTheFieldsOwnList()
{
    open(kTdac + u"traveller.html"_s);
    // A province the list does not have: the first list item of the page is the navigation's "Home".
    PassportProfile p = formTraveller();
    p.placeOfIssue = u"GUANGZHOU"_s;
    const FillRunResult result = fill(false, p);

    QVERIFY2(rowsOf(result.dataResults()).contains(u"province|false|empty_list"_s),
        qPrintable(rowsOf(result.dataResults()).join(u", "_s)));
    QCOMPARE(pageReport().value(u"strayClicks"_s).toArray(), QJsonArray());
    QCOMPARE(pageState().value(u"province"_s).toString(), QString());
    QCOMPARE(result.needsYou(), QStringList {u"City/State of Residence"_s});
}

void AutofillWebTest::tdacFindsFieldsByTheirLabels()
{
    open(kTdac + u"traveller-labels.html"_s);
    const FillRunResult result = fill(false, formTraveller());

    QVERIFY(result.debugResults().isEmpty());
    const QJsonObject want {
        {u"firstName"_s, u"WEI"_s},
        {u"middleName"_s, u"MING"_s},
        {u"familyName"_s, u"ZHANG"_s},
        {u"phoneNo"_s, u"0812345678"_s},
        {u"passportNo"_s, u"E12345678"_s},
        {u"residenceCountry"_s, u"CHN : CHINA"_s},
    };
    QCOMPARE(pageState(), want);
    const QStringList rows = rowsOf(result.dataResults());
    for (const QString &key : want.keys())
        QVERIFY2(rows.contains(key + u"|true|filled"_s), qPrintable(key));
    // The page has no date, gender, nationality or province fields left to take.
    for (const QString &key : {u"birthYear"_s, u"nationality"_s, u"province"_s, u"countryCode"_s})
        QVERIFY2(rows.contains(key + u"|false|not_found"_s), qPrintable(key));
    QVERIFY(rows.contains(u"gender|false|radio_not_found"_s));
}

void AutofillWebTest::tdacPassesOverFieldsNobodySees()
{
    open(kTdac + u"traveller-decoys.html"_s);
    const FillRunResult result = fill(false, formTraveller());
    const QJsonObject want {
        {u"trapPassportNo"_s, u""_s},
        {u"trapFamilyName"_s, u""_s},
        {u"familyName"_s, u"ZHANG"_s},
        {u"passportNo"_s, u"E12345678"_s},
    };
    QCOMPARE(pageState(), want);
    const QStringList rows = rowsOf(result.dataResults());
    for (const QString &key : {u"familyName"_s, u"passportNo"_s})
        QVERIFY2(rows.contains(key + u"|true|filled"_s), qPrintable(rows.join(u", "_s)));
}

void AutofillWebTest::tdacGender_data()
{
    QTest::addColumn<QString>("sex");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("ios");
    QTest::addColumn<bool>("debug");
    QTest::newRow("Female") << u"Female"_s << u"F"_s << false << true;
    QTest::newRow("f, ios") << u"f"_s << u"F"_s << true << true;
    QTest::newRow("FEMALE") << u"FEMALE"_s << u"F"_s << false << false;
    QTest::newRow("Male") << u"Male"_s << u"M"_s << false << false;
    // Never one of the two for a sex the passport leaves open.
    QTest::newRow("X") << u"X"_s << u"U"_s << false << true;
    QTest::newRow("Unknown") << u"Unknown"_s << u"U"_s << true << false;
    QTest::newRow("None") << u"None"_s << u"U"_s << false << true;
}

void AutofillWebTest::tdacGender()
{
    QFETCH(QString, sex);
    QFETCH(QString, expected);
    QFETCH(bool, ios);
    QFETCH(bool, debug);
    open(kTdac + u"traveller-gender.html"_s);
    PassportProfile p = formTraveller();
    p.sex = sex;
    const FillRunResult result = fill(debug, p, ios);

    QVERIFY(rowsOf(result.dataResults()).contains(u"gender|true|filled"_s));
    QCOMPARE(pageState().value(u"gender"_s).toString(), expected);
    const QString checked = expected == u"F"_s ? u"mat-radio-3-input"_s
        : expected == u"M"_s                   ? u"mat-radio-2-input"_s
                                               : u"mat-radio-4-input"_s;
    QCOMPARE(evaluate(u"document.getElementById('%1').checked"_s.arg(checked)), QJsonValue(true));
    const QStringList notes = notesOf(result.debugResults());
    if (!debug) {
        QVERIFY(notes.isEmpty());
        return;
    }
    QCOMPARE(notes.first(), ios ? u"tdac:ios:start"_s : u"tdac:start"_s);
    QCOMPARE(notes.last(), u"tdac:fill_sequence_complete"_s);
    const QString sought = expected == u"F"_s ? u"female"_s
        : expected == u"M"_s                  ? u"male"_s
                                              : u"unspecified"_s;
    QVERIFY(notes.contains(u"tdac:gender:looking_for:"_s + sought));
}

void AutofillWebTest::tm30()
{
    open(u"http://tm30.immigration.go.th/tm30/notification.html"_s);
    QVERIFY(QTest::qWaitFor([&] { return evaluate(u"window.scrollY"_s).toDouble() > 0; }, 5000));
    PassportProfile p = formTraveller();
    p.nationality = u"CHN"_s;
    const FillRunResult result = fill(true, p);

    QCOMPARE(result.site, u"tm30"_s);
    // The locked passport field leaves no row; nationality and gender are Material selects.
    QCOMPARE(rowsOf(result.results),
        QStringList({u"firstName|true|filled"_s, u"middleName|true|filled"_s, u"lastName|true|filled"_s,
            u"dobDay|true|filled"_s, u"dobMonth|true|filled"_s, u"dobYear|true|filled"_s,
            u"nationality|true|filled"_s, u"gender|true|filled"_s, u"phone|true|filled"_s}));
    QCOMPARE(result.failCount(), 0);

    const QJsonObject want {
        {u"passportNo"_s, u""_s}, {u"firstName"_s, u"WEI"_s}, {u"middleName"_s, u"MING"_s},
        {u"lastName"_s, u"ZHANG"_s}, {u"birthDay"_s, u"07"_s}, {u"birthMonth"_s, u"05"_s},
        {u"birthYear"_s, u"1990"_s}, {u"nationality"_s, u"CHN"_s}, {u"gender"_s, u"F"_s}, {u"phone"_s, u""_s},
        {u"mobile"_s, u"13800000000"_s}, // the profile's own phone, not the captured numbers
    };
    QCOMPARE(pageState(), want);
    // Chosen from their own overlays only, closed again, and the form is complete.
    QCOMPARE(pageReport().value(u"invalid"_s).toArray(), QJsonArray());
    QCOMPARE(pageReport().value(u"strayClicks"_s).toArray(), QJsonArray());
    QCOMPARE(evaluate(u"document.querySelectorAll('.cdk-overlay-pane').length"_s).toInt(), 0);
    QCOMPARE(evaluate(u"document.querySelector('[formcontrolname=\"nationality\"]').textContent.trim()"_s),
        QJsonValue(u"CHINESE"_s));
    QCOMPARE(result.needsYou(), QStringList());
    QCOMPARE(evaluate(u"document.querySelector('input[name=\"firstName\"]').value"_s), QJsonValue(u""_s));
    // Day, month and year are typed in that order.
    const QJsonArray order = QJsonDocument::fromJson(
        evaluate(u"document.getElementById('state').textContent"_s).toString().toUtf8())
                                 .object()
                                 .value(u"inputOrder"_s)
                                 .toArray();
    QStringList dates;
    for (const QJsonValue &name : order) {
        if (name.toString().startsWith(u"birth"_s))
            dates << name.toString();
    }
    QCOMPARE(dates, QStringList({u"birthDay"_s, u"birthMonth"_s, u"birthYear"_s}));
    QCOMPARE(evaluate(u"window.scrollY"_s).toDouble(), 0.0);
}

void AutofillWebTest::tm30WithoutUnspecifiedSex()
{
    // The form offers Male and Female only: the gender is left, said so and outlined.
    open(u"http://tm30.immigration.go.th/tm30/notification.html"_s);
    PassportProfile p = unspecifiedTraveller();
    p.nationality = u"CHN"_s;
    QVERIFY(runAutoFill(p));
    QVERIFY(m_harness->waitForToast(u"TM30: 8 filled · 1 needs you: Gender"_s));
    QCOMPARE(pageState().value(u"gender"_s).toString(), QString());
    QCOMPARE(pageState().value(u"nationality"_s).toString(), u"CHN"_s);
    QCOMPARE(ourTraces(),
        QStringList {u"mat-select: style=outline: rgb(217, 48, 37) solid 2px; outline-offset: 2px;"_s});
    QCOMPARE(evaluate(u"document.querySelectorAll('.cdk-overlay-pane').length"_s).toInt(), 0);
}

void AutofillWebTest::evus()
{
    open(u"http://www.evus.gov/enroll/"_s);
    const FillRunResult result = fill(true, formTraveller());

    QCOMPARE(result.site, u"evus"_s);
    QCOMPARE(rowsOf(result.results),
        QStringList({u"surname|true|filled"_s, u"givenName|true|filled"_s, u"birthDay|true|filled"_s,
            u"birthMonth|true|filled"_s, u"birthYear|true|filled"_s, u"hasVisa|true|filled"_s}));
    const QJsonObject want {
        {u"surname"_s, u"ZHANG"_s}, {u"givenName"_s, u"WEI"_s},
        {u"birthDay"_s, u"07"_s}, // "7", not "17" or "27"
        {u"birthMonth"_s, u"05"_s}, // "May"
        {u"birthYear"_s, u"1990"_s}, {u"hasVisa"_s, u"Y"_s}, // "Yes, I do"
    };
    QCOMPARE(pageState(), want);
}

void AutofillWebTest::evusIsNotFilledOnApplePlatforms()
{
    open(u"http://www.evus.gov/enroll/"_s);
    const FillRunResult result = fill(true, formTraveller(), true);
    QCOMPARE(result.site, u"evus"_s);
    QVERIFY(result.results.isEmpty());
    QCOMPARE(pageState().value(u"surname"_s).toString(), QString());
}

void AutofillWebTest::unknownPageGetsTheGenericFill()
{
    // No site script here: the generic passport fill takes the surname and leaves the lone "Day"
    // list, which belongs to no date it can name.
    open(u"http://forms.example.com/forms/unknown.html"_s, false);
    autofill().setDebugEnabled(true);
    QVERIFY(runAutoFill(formTraveller()));
    QVERIFY(m_harness->waitForToast(u"Autofill forms.example.com: 1 filled"_s));
    QVERIFY(m_harness->toasts().contains(u"Autofilling forms.example.com..."_s));
    QCOMPARE(evaluate(u"document.querySelector('input').value"_s), QJsonValue(u"ZHANG"_s));
    QCOMPARE(evaluate(u"document.querySelector('select').value"_s), QJsonValue(u""_s));
    QCOMPARE(
        evaluate(u"document.documentElement.hasAttribute('data-kelmor-waited-ms')"_s), QJsonValue(false));
    QCOMPARE(debugConsoleReport(),
        QStringList({u"Fields:"_s, u"  surname: filled [Surname]"_s, u"Needs you: nothing"_s, u"Log:"_s,
            u"familyName → surname: label 'surname'"_s, u"Day → nothing: no passport words"_s}));
}

void AutofillWebTest::debugReport()
{
    open(kTdac + u"traveller-gender.html"_s);
    autofill().setDebugEnabled(true);
    PassportProfile p = formTraveller();
    p.sex = u"Male"_s;
    QSignalSpy finished(&autofill(), &FormAutofill::finished);
    startAutoFill(p);

    // The run waits for the sheet to be closed.
    QVERIFY(QTest::qWaitFor([&] { return debugSheet() && debugSheet()->isVisible(); }, 30000));
    QVERIFY(m_harness->waitForToast(kGenderPageSummary));
    QCOMPARE(finished.count(), 0);
    QDialog *sheet = debugSheet();
    QVERIFY(sheet->isModal());
    const QRect window = m_harness->app().geometry();
    QCOMPARE(sheet->geometry().height(), qRound(window.height() * 0.65));
    QCOMPARE(sheet->geometry().width(), window.width());
    QCOMPARE(sheet->geometry().bottom(), window.bottom());
    QVERIFY(sheet->findChild<QLabel *>(u"autofillDebugTitle"_s));
    QCOMPARE(sheet->findChild<QLabel *>(u"autofillDebugTitle"_s)->text(), u"Autofill Debug Log"_s);
    const auto *log = sheet->findChild<QPlainTextEdit *>(u"autofillDebugLog"_s);
    QVERIFY(log);
    QVERIFY(log->isReadOnly());
    QVERIFY(log->textInteractionFlags() & Qt::TextSelectableByMouse);

    // Every field with its outcome, what is left, then the script's log. The host id of the chosen
    // radio holds a line break: one message, two console lines.
    const QStringList lines = log->toPlainText().split(u'\n');
    QCOMPARE(lines.first(), u"Fields:"_s);
    QVERIFY(lines.contains(u"  gender: filled [Gender]"_s));
    QVERIFY(lines.contains(u"  countryCode: not filled (not_found)"_s));
    QVERIFY(lines.contains(
        u"Needs you: Residence country, Family name, First name, Middle name, Passport no,"
        u" Birth year, Birth month, Birth day, Country code, Phone no, Nationality, Province"_s));
    QCOMPARE(lines.at(lines.indexOf(u"Log:"_s) + 1), u"tdac:start"_s);
    QCOMPARE(lines.last(), u"tdac:fill_sequence_complete"_s);
    QVERIFY(lines.contains(u"tdac:gender:found_clicking:MAT-RADIO-BUTTON id=mat-radio-2"_s));
    QCOMPARE(lines.at(lines.indexOf(u"tdac:gender:found_clicking:MAT-RADIO-BUTTON id=mat-radio-2"_s) + 1),
        u"male"_s);
    QCOMPARE(debugConsoleReport(), lines);

    sheet->reject();
    QVERIFY(QTest::qWaitFor([&] { return finished.count() == 1; }, 5000));
    QVERIFY(!autofill().isRunning());
}

void AutofillWebTest::debugReportWithoutDebugLines()
{
    open(u"http://tm30.immigration.go.th/tm30/notification.html"_s);
    autofill().setDebugEnabled(true);
    QVERIFY(runAutoFill(formTraveller()));
    QVERIFY(m_harness->waitForToast(u"TM30: 9 filled"_s));
    const QStringList report = debugConsoleReport();
    QCOMPARE(report.first(), u"Fields:"_s);
    QVERIFY(report.contains(u"  nationality: filled [Nationality]"_s));
    QVERIFY(report.contains(u"Needs you: nothing"_s));
    QCOMPARE(report.mid(report.size() - 2), QStringList({u"Log:"_s, u"No debug log generated."_s}));
}

void AutofillWebTest::noReportWithDebugOff()
{
    open(u"http://www.evus.gov/enroll/"_s);
    QSignalSpy finished(&autofill(), &FormAutofill::finished);
    startAutoFill(formTraveller());
    QVERIFY(QTest::qWaitFor([&] { return finished.count() > 0; }, 30000));
    QVERIFY(m_harness->waitForToast(u"EVUS: 6 filled"_s));
    QVERIFY(!m_console.contains(u"=== Kelmor Autofill Debug Start ==="_s));
    QVERIFY(!debugSheet());
}

void AutofillWebTest::secondRunIsRefused()
{
    open(kTdac + u"traveller-gender.html"_s);
    QSignalSpy finished(&autofill(), &FormAutofill::finished);
    startAutoFill(formTraveller());
    startAutoFill(formTraveller());
    QCOMPARE(finished.count(), 1); // the refused one, at once
    QCOMPARE(m_harness->toaster().current(), u"Autofill is already running"_s);
    QVERIFY(QTest::qWaitFor([&] { return finished.count() == 2; }, 30000));
    QVERIFY(m_harness->waitForToast(kGenderPageSummary));
    // Once a run has ended the next one goes ahead.
    QVERIFY(runAutoFill(formTraveller()));
    QVERIFY(QTest::qWaitFor([&] { return m_harness->toasts().count(kGenderPageSummary) == 2; }, 15000));
}

void AutofillWebTest::summaryNamesTheFieldsLeft()
{
    open(kTdac + u"traveller.html"_s);
    // No phone at all: the number is the one required field the profile cannot answer.
    PassportProfile p = formTraveller();
    p.phone.reset();
    p.phoneNumbers.clear();
    QVERIFY(runAutoFill(p));
    QVERIFY(m_harness->waitForToast(u"TDAC: 12 filled · 1 needs you: Phone No."_s));

    // Outlined until the user edits it; then nothing of ours is left.
    QCOMPARE(ourTraces(),
        QStringList {u"#mat-input-10: style=outline: rgb(217, 48, 37) solid 2px; outline-offset: 2px;"_s});
    PageInput::typeInto(view(), u"#mat-input-10"_s, u"0812345678"_s);
    QCOMPARE(ourTraces(), QStringList());
    QCOMPARE(evaluate(u"document.getElementById('mat-input-10').hasAttribute('style')"_s), QJsonValue(false));
    QCOMPARE(pageReport().value(u"invalid"_s).toArray(), QJsonArray());
}

void AutofillWebTest::throwingScriptIsAFailure()
{
    // The family name "field" is an element the script cannot type into: the script throws.
    open(kTdac + u"traveller-foreign-widget.html"_s, false);
    QVERIFY(runAutoFill(formTraveller()));
    QVERIFY(waitForToastStartingWith(u"Autofill tdac failed: The filling script stopped: "_s));
    const QStringList shown = m_harness->toasts();
    QVERIFY(shown.mid(shown.lastIndexOf(u"Autofilling tdac.immigration.go.th..."_s))
                .filter(u"TDAC: "_s)
                .isEmpty());
    QVERIFY(!autofill().isRunning());
}

void AutofillWebTest::navigationEndsTheRunAsAFailure()
{
    // The country lists of this page offer nothing, so the script spends seconds on them.
    open(kTdac + u"traveller-no-china.html"_s);
    QSignalSpy finished(&autofill(), &FormAutofill::finished);
    startAutoFill(formTraveller());
    // Leave while the script is still at the first list.
    QVERIFY(QTest::qWaitFor(
        [&] { return !pageState().value(u"residenceCountry"_s).toString().isEmpty(); }, 20000));
    QCOMPARE(finished.count(), 0);
    waitForTask(view().loadUrl(QUrl(kTdac + u"traveller-gender.html"_s)));
    QVERIFY(QTest::qWaitFor([&] { return finished.count() > 0; }, 20000));
    QVERIFY(m_harness->waitForToast(u"Autofill tdac failed: The page was left before the fill finished."_s));
    QVERIFY(!autofill().isRunning());
}

void AutofillWebTest::sameDocumentNavigationKeepsTheRun()
{
    // A single-page application changes its address while the fill waits for a list: same
    // document, same script, and the run goes on to its end.
    open(kTdac + u"traveller-no-china.html"_s);
    QSignalSpy finished(&autofill(), &FormAutofill::finished);
    startAutoFill(formTraveller());
    QVERIFY(QTest::qWaitFor(
        [&] { return !pageState().value(u"residenceCountry"_s).toString().isEmpty(); }, 20000));
    evaluate(u"history.pushState({}, '', location.pathname + '#/step-2'); location.hash = '#/step-3'"_s);
    QCOMPARE(finished.count(), 0);
    QVERIFY(QTest::qWaitFor([&] { return finished.count() > 0; }, 30000));
    QCOMPARE(finished.at(0).at(0).value<FillRunResult>().successCount(), 11);
    QCOMPARE(pageState().value(u"province"_s).toString(), u"BEIJING"_s);
}

namespace {
// A web view without the script bridge: the asynchronous call cannot be made, everything else goes
// to the real web view.
class NoBridgeView : public WebViewController
{
public:
    explicit NoBridgeView(WebViewController &real)
        : m_real(real)
    {
    }
    QUrl url() const override { return m_real.url(); }
    QCoro::Task<> loadUrl(const QUrl &url) override { return m_real.loadUrl(url); }
    QCoro::Task<> reload() override { return m_real.reload(); }
    void goBack() override { m_real.goBack(); }
    void goForward() override { m_real.goForward(); }
    QCoro::Task<bool> canGoBack() override { return m_real.canGoBack(); }
    QCoro::Task<bool> canGoForward() override { return m_real.canGoForward(); }
    QCoro::Task<QJsonValue> evaluateJavascript(const QString &source) override
    {
        return m_real.evaluateJavascript(source);
    }
    QCoro::Task<AsyncCallResult> callAsyncJavaScript(const QString &) override
    {
        throw std::runtime_error("The page has no script bridge to run the script in.");
        co_return AsyncCallResult {};
    }
    void addJavaScriptHandler(const QString &name, Handler handler) override
    {
        m_real.addJavaScriptHandler(name, std::move(handler));
    }
    CookieManager &cookieManager() override { return m_real.cookieManager(); }

private:
    WebViewController &m_real;
};
} // namespace

void AutofillWebTest::withoutBridgeTheRunStillWaitsForTheScript()
{
    // The country lists of this page offer nothing, so the script spends seconds on them.
    open(kTdac + u"traveller-no-china.html"_s);
    NoBridgeView noBridge(view());
    QSignalSpy finished(&autofill(), &FormAutofill::finished);
    startAutoFill(formTraveller(), &noBridge);
    // While the script is at work, the run holds: a second one is refused.
    QVERIFY(QTest::qWaitFor(
        [&] { return !pageState().value(u"residenceCountry"_s).toString().isEmpty(); }, 20000));
    QCOMPARE(finished.count(), 0);
    startAutoFill(formTraveller(), &noBridge);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(m_harness->toaster().current(), u"Autofill is already running"_s);
    // It ends when the script has, with the script's own answer.
    QVERIFY(QTest::qWaitFor([&] { return finished.count() == 2; }, 30000));
    const FillRunResult result = finished.at(1).at(0).value<FillRunResult>();
    QCOMPARE(result.successCount(), 11);
    QVERIFY(rowsOf(result.dataResults()).contains(u"nationality|false|empty_list"_s));
    QCOMPARE(pageState().value(u"province"_s).toString(), u"BEIJING"_s);
}

namespace {
// Stands in for the page's answer only; everything else goes to the real web view.
class GarbledAnswerView : public WebViewController
{
public:
    explicit GarbledAnswerView(WebViewController &real)
        : m_real(real)
    {
    }
    QUrl url() const override { return m_real.url(); }
    QCoro::Task<> loadUrl(const QUrl &url) override { return m_real.loadUrl(url); }
    QCoro::Task<> reload() override { return m_real.reload(); }
    void goBack() override { m_real.goBack(); }
    void goForward() override { m_real.goForward(); }
    QCoro::Task<bool> canGoBack() override { return m_real.canGoBack(); }
    QCoro::Task<bool> canGoForward() override { return m_real.canGoForward(); }
    QCoro::Task<QJsonValue> evaluateJavascript(const QString &source) override
    {
        return m_real.evaluateJavascript(source);
    }
    QCoro::Task<AsyncCallResult> callAsyncJavaScript(const QString &) override
    {
        co_return AsyncCallResult {QJsonValue(u"[{\"key\":\"familyName\""_s), std::nullopt};
    }
    void addJavaScriptHandler(const QString &name, Handler handler) override
    {
        m_real.addJavaScriptHandler(name, std::move(handler));
    }
    CookieManager &cookieManager() override { return m_real.cookieManager(); }

private:
    WebViewController &m_real;
};
} // namespace

void AutofillWebTest::unreadableAnswerEndsTheRunAsAFailure()
{
    open(kTdac + u"traveller-gender.html"_s);
    GarbledAnswerView garbled(view());
    autofill().setDebugEnabled(true);
    QSignalSpy finished(&autofill(), &FormAutofill::finished);
    startAutoFill(formTraveller(), &garbled);
    QVERIFY(QTest::qWaitFor([&] { return finished.count() > 0; }, 10000));

    // The failure with its reason instead of a count, no report, and the next run may start.
    const QString failure
        = u"Autofill tdac failed: The filling script answered with text that is not a JSON list"_s;
    QTRY_VERIFY_WITH_TIMEOUT(std::any_of(m_harness->toasts().cbegin(), m_harness->toasts().cend(),
                                 [&](const QString &t) { return t.startsWith(failure); }),
        15000);
    const QStringList shown = m_harness->toasts();
    const QStringList sinceAnnounced
        = shown.mid(shown.lastIndexOf(u"Autofilling tdac.immigration.go.th..."_s));
    QVERIFY(sinceAnnounced.filter(u"Autofill tdac: "_s).isEmpty());
    QVERIFY(!m_console.contains(u"=== Kelmor Autofill Debug Start ==="_s));
    QVERIFY(!debugSheet());
    QVERIFY(!autofill().isRunning());
}

KELMOR_TEST_MAIN(AutofillWebTest)
#include "autofill_web_test.moc"
