// The trip half of any form, filled by the generic fill from the active trip, in the real web
// engine on fixture forms served at the real host names: a jQuery one with read-only date pickers,
// select2 lists and a state whose cities load after a delay; a React one with a sectioned date,
// radio buttons, react-select and a field that appears once the mode is chosen; a Material UI one
// with framework selects, a province whose cities load late and a picker-only date. Each page
// keeps its own model of what the site would receive and publishes it in <pre id="state">.

#include "json_values.h"
#include "test_main.h"

#include "browser_harness.h"
#include "features/autofill/autofill_engine.h"
#include "features/autofill/form_autofill.h"
#include "features/profiles/profile_repository.h"
#include "features/profiles/profiles_controller.h"
#include "features/trips/trip_store.h"
#include "test_server.h"
#include "ui/ui_task.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Fixture pages are picked by address: open() asks for the text and then compares the browser's
// address with the same text as a QUrl. A constant must therefore be the address the page ends up
// on, not one that redirects.
const QString kMdac = u"https://imigresen-online.imi.gov.my/mdac/registration.html"_s;
const QString kSgac = u"https://eservices.ica.gov.sg/sgarrivalcard/trip.html"_s;
const QString kMui = u"https://etravel.gov.ph/register/trip.html"_s;

// The one profile behind every fill here. initTestCase() stores it for the run through the
// Autofill button, and fill() hands it to the engine directly, so both ways fill the same person.
// The expected passport maps below repeat these values in each form's own codes, for example
// "Female" as "2" on the first form, so a change here has to be made there too.
PassportProfile traveller()
{
    PassportProfile p;
    p.id = u"p-zhang"_s;
    p.passportNo = u"EJ4821937"_s;
    p.issuingCountry = u"CHN"_s;
    p.nationality = u"CHN"_s;
    p.surname = u"ZHANG"_s;
    p.givenName = u"WEI"_s;
    p.sex = u"Female"_s;
    p.dateOfBirthIso = u"1990-05-07"_s;
    p.expiryDateIso = u"2031-03-14"_s;
    p.email = u"zhang.wei@example.cn"_s;
    return p;
}

// A week in Kuala Lumpur, flying in from Guangzhou.
Trip kualaLumpur()
{
    // singapore() and manila() start from a copy of this trip and replace only what differs. The
    // dates, the mode, the boarding place, the purpose and the kind of stay reach their pages from
    // here, so changing one of them affects the expected values of all the pages.
    Trip t;
    t.id = u"t-kl"_s;
    t.name = u"Kuala Lumpur, January"_s;
    t.destinationCountry = u"MYS"_s;
    t.arrivalDate = u"2027-01-20"_s;
    t.departureDate = u"2027-01-27"_s;
    t.travelMode = u"AIR"_s;
    t.transportNo = u"MH377"_s;
    t.boardingCountry = u"CHN"_s;
    // One port, several codes: the first form's list expects "2231" for it, the React and Material
    // UI forms expect "CAN".
    t.boardingPort = u"CAN"_s;
    t.purpose = u"HOLIDAY"_s;
    t.accommodationType = u"HOTEL"_s;
    t.accommodationName = u"Hotel Maya Kuala Lumpur"_s;
    t.address = u"138 Jalan Ampang"_s;
    t.city = u"Kuala Lumpur"_s;
    t.province = u"Kuala Lumpur"_s;
    t.postcode = u"50450"_s;
    return t;
}

} // namespace

// What a page must receive from the traveller and from the trip, and which of its fields the page
// still finds invalid since neither answers them (a captcha).
struct TripPage
{
    // The address that open() loads; it also reaches the engine, read back from the view once the
    // page is loaded.
    QString url;
    // What fill() is given as the trip. It may hold more than the form asks for; the maps below
    // name only what the page takes from it.
    Trip journey;
    // Keyed by the page's own field names, with the values as the page's model holds them after
    // formatting and option lookup. A key may stand in this map or in the trip map but not in
    // both, because fillsThePage() joins the two values.
    QJsonObject passport;
    QJsonObject trip;
    // Compared as a list with the page's "invalid" array, so the order counts as well as the
    // names.
    QStringList othersLeft;
};
// Makes the struct usable as a test data column. The macro specialises a Qt template and has to
// stand at global scope, which is why the struct sits between two unnamed namespaces and not
// inside one.
Q_DECLARE_METATYPE(TripPage)

namespace {

// Built on the first call and shared by the rows that use it. The trip map shows the translation
// into option codes: AIR becomes "1", HOTEL becomes "01" and the state Kuala Lumpur becomes "14".
// The city "1401" can be chosen only after the state, once its list has loaded.
const TripPage &mdacPage()
{
    static const TripPage page {kMdac, kualaLumpur(),
        object({{u"name"_s, u"ZHANG WEI"_s}, {u"passNo"_s, u"EJ4821937"_s}, {u"nationality"_s, u"CHN"_s},
            {u"dob"_s, u"1990-05-07"_s}, {u"sex"_s, u"2"_s}, {u"passExpDte"_s, u"2031-03-14"_s},
            {u"email"_s, u"zhang.wei@example.cn"_s}}),
        object({{u"arrDt"_s, u"2027-01-20"_s}, {u"depDt"_s, u"2027-01-27"_s}, {u"trvlMode"_s, u"1"_s},
            {u"vesselNm"_s, u"MH377"_s}, {u"embark"_s, u"2231"_s}, {u"accommodationStay"_s, u"01"_s},
            {u"accommodationAddress1"_s, u"138 Jalan Ampang"_s}, {u"accommodationState"_s, u"14"_s},
            {u"accommodationCity"_s, u"1401"_s}, {u"accommodationPostcode"_s, u"50450"_s}}),
        {u"captcha"_s}};
    return page;
}

// The Malay form: the trip's arrival, flight, hotel, state and address among its passport fields.
const TripPage &mdacMalayPage()
{
    // The form takes five values of the trip and eight of the passport, the e-mail twice because
    // of its confirmation field. A full fill therefore counts 13 successes.
    static const TripPage page {u"https://imigresen-online.imi.gov.my/mdac/register.html"_s, kualaLumpur(),
        object({{u"name"_s, u"ZHANG WEI"_s}, {u"passNo"_s, u"EJ4821937"_s}, {u"nationality"_s, u"CHN"_s},
            {u"dob"_s, u"1990-05-07"_s}, {u"sex"_s, u"2"_s}, {u"passExpDte"_s, u"2031-03-14"_s},
            {u"email"_s, u"zhang.wei@example.cn"_s}, {u"confirmEmail"_s, u"zhang.wei@example.cn"_s}}),
        object({{u"arrDt"_s, u"2027-01-20"_s}, {u"vesselNm"_s, u"MH377"_s},
            {u"accommodation"_s, u"Hotel Maya Kuala Lumpur"_s}, {u"accommodationState"_s, u"14"_s},
            {u"address"_s, u"138 Jalan Ampang"_s}}),
        // This traveller keeps no phone; the captcha is no one's.
        {u"region"_s, u"mobile"_s, u"captcha"_s}};
    return page;
}

// Three nights at a hotel in Singapore: its post codes have six digits.
Trip singapore()
{
    // The copy brings the Kuala Lumpur values along, so whatever is not overwritten below stays as
    // it was, such as the dates and the boarding port.
    Trip t = kualaLumpur();
    t.destinationCountry = u"SGP"_s;
    t.transportNo = u"CZ351"_s;
    t.accommodationName = u"Marina Bay Sands"_s;
    t.address = u"10 Bayfront Avenue"_s;
    t.city = u"Singapore"_s;
    // Cleared on purpose: left alone, the copy would still say Kuala Lumpur for a stay in
    // Singapore.
    t.province = std::nullopt;
    // Kept as text, since the leading zero has to reach the form: the page must receive "018956",
    // not 18956.
    t.postcode = u"018956"_s;
    return t;
}

// This form writes dates with the day first, so 2027-01-20 is expected as "20/01/2027", and the
// given name before the surname, where the first form has the surname first. The empty last list
// means that the page must find nothing invalid after the fill.
const TripPage &sgacPage()
{
    static const TripPage page {kSgac, singapore(),
        object({{u"fullName"_s, u"WEI ZHANG"_s}, {u"passportNo"_s, u"EJ4821937"_s},
            {u"nationality"_s, u"CHN"_s}}),
        object({{u"arrival"_s, u"20/01/2027"_s}, {u"departure"_s, u"27/01/2027"_s}, {u"mode"_s, u"A"_s},
            {u"transportNo"_s, u"CZ351"_s}, {u"embark"_s, u"CAN"_s}, {u"purpose"_s, u"H"_s},
            {u"stayType"_s, u"HOTEL"_s}, {u"hotel"_s, u"Marina Bay Sands"_s},
            {u"address"_s, u"10 Bayfront Avenue"_s}, {u"postal"_s, u"018956"_s}}),
        {}};
    return page;
}

// A week in Manila.
Trip manila()
{
    // Replaces the place of the stay and the flight and keeps the rest of the copied trip, as
    // singapore() does.
    Trip t = kualaLumpur();
    t.destinationCountry = u"PHL"_s;
    t.transportNo = u"PR359"_s;
    t.accommodationName = u"The Manila Hotel"_s;
    t.address = u"One Rizal Park"_s;
    t.city = u"Manila"_s;
    t.province = u"Metro Manila"_s;
    t.postcode = u"1000"_s;
    return t;
}

// The names of the trip's places must be turned into this form's codes: Metro Manila becomes "MM"
// and Manila "MNL". Four passport values and thirteen trip values make 17 expected successes.
const TripPage &muiPage()
{
    static const TripPage page {kMui, manila(),
        object({{u"firstName"_s, u"WEI"_s}, {u"lastName"_s, u"ZHANG"_s},
            {u"passportNumber"_s, u"EJ4821937"_s}, {u"nationality"_s, u"CHN"_s}}),
        object({{u"purpose"_s, u"HOL"_s}, {u"arrivalDate"_s, u"20/01/2027"_s},
            {u"departureDate"_s, u"27/01/2027"_s}, {u"transport"_s, u"AIR"_s},
            {u"flightNumber"_s, u"PR359"_s}, {u"originCountry"_s, u"CHN"_s}, {u"originAirport"_s, u"CAN"_s},
            {u"stayType"_s, u"HOTEL"_s}, {u"hotelName"_s, u"The Manila Hotel"_s}, {u"province"_s, u"MM"_s},
            {u"city"_s, u"MNL"_s}, {u"street"_s, u"One Rizal Park"_s}, {u"zip"_s, u"1000"_s}}),
        // The traveller's home, never the trip's.
        {u"permanentAddress"_s}};
    return page;
}

} // namespace

// Qt Test calls the private slots in the order of their declaration, with initTestCase() first,
// cleanup() after each row and cleanupTestCase() last. A slot whose name ends in _data supplies
// the rows for the slot of the same name. One browser serves the whole run, so each test has to
// open its page afresh instead of relying on what the last one left.
class TripFillTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void fillsTheTripHalf_data();
    void fillsTheTripHalf();
    void namesAValueTheFormHasNoOptionFor();
    void fillsNothingOfTheTripWithoutOne_data();
    void fillsNothingOfTheTripWithoutOne();
    void autofillTakesTheActiveTrip();
    void classifiesTripFields_data();
    void classifiesTripFields();
    void passportFormsAreFilledAsWithoutATrip_data();
    void passportFormsAreFilledAsWithoutATrip();

private:
    BrowserScreen &browser() { return m_harness->screen(); }
    FormAutofill &autofill() { return m_harness->context().formAutofill(); }
    // Asks the harness again at each call, so that no test keeps a view pointer across a
    // navigation.
    WebView &view() { return *m_harness->waitForWebView(); }
    void open(const QString &url);
    QJsonObject pageReport();
    FillRunResult fill(const std::optional<Trip> &trip);
    void fillsThePage(const TripPage &page);

    // Empty before initTestCase() and after cleanupTestCase(); the accessors above dereference it
    // and work only between the two.
    std::unique_ptr<BrowserHarness> m_harness;
    // The debug lines of one run over the classifier page, made by its first row.
    QStringList m_classified;
};

// The profile goes into the preferences from the callback handed to the harness, as a list with
// one compact JSON text under the repository's storage key. Only the test that presses the
// Autofill button needs this stored copy; the others pass traveller() themselves.
void TripFillTest::initTestCase()
{
    m_harness = std::make_unique<BrowserHarness>([](PreferencesStore &store) {
        waitForTask(store.setStringList(
            SharedPrefsProfileRepository::storageKey, {QString::fromUtf8(traveller().toCompactJson())}));
    });
    QVERIFY(m_harness->waitForWebView());
    // The stored profile is chosen by its id, which is why the id comes from the same function
    // that made the stored text.
    m_harness->context().activeProfileId().set(traveller().id);
}

// Gives a fill that is still running up to 60 seconds to end, so that it does not go on writing
// into the page of the next row. The result of the wait is dropped: running out of time does not
// fail the row at this point.
void TripFillTest::cleanup()
{
    (void)QTest::qWaitFor([&] { return !autofill().isRunning(); }, 60000);
}

void TripFillTest::cleanupTestCase()
{
    m_harness.reset();
}

// Three conditions must hold in turn before a test may fill: the load succeeded, the browser shows
// the address asked for, and the page has published its model. Without the last one a fill could
// start before the page's own script is ready to receive values.
void TripFillTest::open(const QString &url)
{
    QVERIFY2(m_harness->navigate(url), qPrintable(u"The page did not load: "_s + url));
    QVERIFY(QTest::qWaitFor([&] { return browser().currentUrl() == QUrl(url); }, 5000));
    QVERIFY(QTest::qWaitFor([&] { return !pageReport().isEmpty(); }, 5000));
}

// A page without the state element gives an empty text, which does not parse and so becomes an
// empty object. open() polls for exactly that: an empty object means not ready, while
// {"values":{}} already counts as ready.
QJsonObject TripFillTest::pageReport()
{
    const QJsonValue text = m_harness->evaluate(u"(() => { const s = document.getElementById('state');"
                                                " return s ? s.textContent : ''; })()"_s);
    return QJsonDocument::fromJson(text.toString().toUtf8()).object();
}

// Runs the engine directly on the view, past the button, the active profile and the trip store, so
// that a test decides alone which trip is used. No value means a fill without a trip. The second
// argument is false here; classifiesTripFields() passes true to get the debug lines.
FillRunResult TripFillTest::fill(const std::optional<Trip> &trip)
{
    const QUrl address = view().url();
    return waitForTask(AutofillEngine().fill(&view(), false, traveller(), trip, address));
}

void TripFillTest::fillsTheTripHalf_data()
{
    QTest::addColumn<TripPage>("page");
    QTest::newRow("jQuery, pickers, select2, cities loaded late, hidden duplicates") << mdacPage();
    QTest::newRow("jQuery, Malay") << mdacMalayPage();
    QTest::newRow("React, sectioned dates, radios, react-select, fields drawn late") << sgacPage();
    QTest::newRow("Material UI, selects in portals, lists loaded late, home and emergency decoys")
        << muiPage();
}

void TripFillTest::fillsTheTripHalf()
{
    QFETCH(TripPage, page);
    fillsThePage(page);
}

// Fills one page with both halves and holds the page's model against them in both directions: what
// was expected arrived, and nothing else was written.
void TripFillTest::fillsThePage(const TripPage &page)
{
    open(page.url);
    const FillRunResult result = fill(page.journey);
    const QJsonObject report = pageReport();
    const QJsonObject values = report.value(u"values"_s).toObject();
    // Both halves, as the site receives them; nothing else of the page written.
    QJsonObject expected;
    // Goes over the fields that the page reports and not over the expected ones. A key missing
    // from a map reads as empty text, so arrDt becomes "2027-01-20" plus "", and captcha becomes
    // "" plus "". A field in neither map must thus have stayed empty. An expected key that the
    // page does not report is left to the count at the end.
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        expected.insert(
            it.key(), page.trip.value(it.key()).toString() + page.passport.value(it.key()).toString());
    QCOMPARE(values, expected);
    // Valid as the page's own checks see it: only the fields neither half answers are left.
    QCOMPARE(strings(report.value(u"invalid"_s).toArray()), page.othersLeft);
    // Filling must stop short of sending the form.
    QCOMPARE(report.value(u"submitted"_s).toBool(), false);
    // Each expected value counts once, on the first page 7 of the passport and 10 of the trip, so
    // 17.
    QCOMPARE(result.successCount(), int(page.passport.size() + page.trip.size()));
}

// One value without a matching option must fail alone: its list stays unset, its label is handed
// to the traveller, its row carries the reason, and the remaining fields are still filled.
void TripFillTest::namesAValueTheFormHasNoOptionFor()
{
    // The form's places of stay are hotels, friends' homes and "others": a hostel is none of them.
    Trip hostel = kualaLumpur();
    hostel.accommodationType = u"HOSTEL"_s;
    open(kMdac);
    const FillRunResult result = fill(hostel);
    const QJsonObject values = pageReport().value(u"values"_s).toObject();
    QCOMPARE(values.value(u"accommodationStay"_s).toString(), QString());
    // The city needs the state chosen and its list loaded, so it shows that the dependent steps
    // still ran despite the failed list.
    QCOMPARE(values.value(u"accommodationCity"_s).toString(), u"1401"_s);
    QCOMPARE(values.value(u"arrDt"_s).toString(), u"2027-01-20"_s);
    QVERIFY2(
        result.needsYou().contains(u"Accommodation of Stay"_s), qPrintable(result.needsYou().join(u", "_s)));
    // The checks in the loop run only if a row with that label turns up. Without this flag a
    // result that lacks the row would pass unnoticed.
    bool named = false;
    for (const FillFieldResult &row : result.dataResults()) {
        if (row.label == u"Accommodation of Stay"_s) {
            named = true;
            QVERIFY(!row.ok);
            QCOMPARE(row.key, u"accommodationType"_s);
            QCOMPARE(row.note.value_or(QString()), u"no_match"_s);
        }
    }
    QVERIFY(named);
}

void TripFillTest::fillsNothingOfTheTripWithoutOne_data()
{
    QTest::addColumn<TripPage>("page");
    QTest::newRow("jQuery") << mdacPage();
    QTest::newRow("React") << sgacPage();
    QTest::newRow("Material UI") << muiPage();
}

// Without a trip the passport half must come out exactly as before, and the trip's fields must be
// neither written nor counted: on the React page that leaves 3 successes.
void TripFillTest::fillsNothingOfTheTripWithoutOne()
{
    QFETCH(TripPage, page);
    open(page.url);
    const FillRunResult result = fill(std::nullopt);
    const QJsonObject values = pageReport().value(u"values"_s).toObject();
    // The key stands on both sides so that a failed comparison names the field, for example
    // "arrDt=2027-01-20" against "arrDt=".
    for (const QString &key : page.trip.keys())
        QCOMPARE(key + u'=' + values.value(key).toString(), key + u'=');
    for (const QString &key : page.passport.keys())
        QCOMPARE(key + u'=' + values.value(key).toString(), key + u'=' + page.passport.value(key).toString());
    QCOMPARE(result.successCount(), int(page.passport.size()));
}

// The other tests give the engine its trip as an argument. This one checks where the application
// takes it from, using the profile stored in initTestCase().
void TripFillTest::autofillTakesTheActiveTrip()
{
    // Through the Autofill button, as a traveller fills: the active trip, then none.
    TripStore &trips = m_harness->context().trips();
    // The id to activate is taken from what add() answers, not from the trip passed in.
    const Trip stored = waitForTask(trips.add(kualaLumpur()));
    waitForTask(trips.setActive(stored.id));
    const auto pressAutofill = [&] {
        // The spy is connected before the click; wait() then runs the event loop until the signal
        // comes, for 60 seconds at most.
        QSignalSpy finished(&autofill(), &FormAutofill::finished);
        auto *button = browser().findChild<QAbstractButton *>(u"autofillButton"_s);
        // Clicking a disabled button does nothing in Qt, so this check fails at once where the
        // wait would otherwise use up its full minute.
        QVERIFY(button && button->isEnabled());
        button->click();
        QVERIFY(finished.wait(60000));
    };
    open(kMdac);
    pressAutofill();
    QCOMPARE(pageReport().value(u"values"_s).toObject().value(u"arrDt"_s).toString(), u"2027-01-20"_s);

    // Only the choice is cleared and the test removes no trip, so the second run shows that having
    // stored a trip is not enough.
    waitForTask(trips.setActive(std::nullopt));
    open(kMdac);
    pressAutofill();
    const QJsonObject values = pageReport().value(u"values"_s).toObject();
    QCOMPARE(values.value(u"arrDt"_s).toString(), QString());
    // Proves that the second press really filled the page; an empty arrival date alone would also
    // fit a run that did nothing.
    QCOMPARE(values.value(u"passNo"_s).toString(), u"EJ4821937"_s);
}

// One field each, in its own section (or under the heading given), and the line the debug log
// gives for it with a trip. Names are "t" and a number, so that only the words under test speak.
struct TripWordCase
{
    QString name;
    // Markup that begins with a fourth-level heading is put into its section as it stands; other
    // markup is given a neutral heading first.
    QString html;
    // Must equal one debug line completely. The quoted words are the part of the label that
    // matched, in lower case and with punctuation dropped: "No. penerbangan / kapal" gives 'no
    // penerbangan'.
    QString line;
};

// Both the rows and the page are made from this list, so a new case needs just one entry. Its
// input name must be unused, since the expected line begins with it.
const QList<TripWordCase> &tripWordCases()
{
    static const QList<TripWordCase> cases {
        {u"arrival"_s, uR"(<label>Date of arrival <input name="t1"></label>)"_s,
            u"t1 → arrival date: label 'date of arrival'"_s},
        {u"intended departure"_s, uR"(<label>Intended date of departure <input name="t2"></label>)"_s,
            u"t2 → departure date: label 'date of departure'"_s},
        {u"flight alone"_s, uR"(<label>Flight <input name="t3"></label>)"_s,
            u"t3 → flight or vessel number: label 'flight'"_s},
        {u"boarded"_s, uR"(<label>Country/Territory where you boarded <input name="t4"></label>)"_s,
            u"t4 → country of embarkation: label 'country territory where you boarded'"_s},
        {u"home address"_s, uR"(<label>Home address <input name="t5"></label>)"_s,
            u"t5 → not touched, not this trip: label 'home address'"_s},
        {u"second line"_s, uR"(<label>Address line 2 <input name="t6"></label>)"_s,
            u"t6 → not touched, not this trip: label 'address line 2'"_s},
        {u"flight home"_s, uR"(<label>Return flight number <input name="t7"></label>)"_s,
            u"t7 → not touched, not this trip: label 'return flight'"_s},
        {u"hotel's phone"_s, uR"(<label>Hotel phone number <input name="t8"></label>)"_s,
            u"t8 → not touched, about someone else: label 'hotel'"_s},
        {u"emergency contact's address"_s,
            uR"(<h4>Emergency contact</h4><label>Address <input name="t9"></label>)"_s,
            u"t9 → not touched, about someone else: section 'emergency'"_s},
        {u"city of the stay"_s, uR"(<h4>Accommodation</h4><label>City <input name="t10"></label>)"_s,
            u"t10 → city: label 'city'"_s},
        {u"Malay arrival"_s, uR"(<label>Tarikh ketibaan <input name="t11"></label>)"_s,
            u"t11 → arrival date: label 'tarikh ketibaan'"_s},
        {u"Malay flight"_s, uR"(<label>No. penerbangan / kapal <input name="t12"></label>)"_s,
            u"t12 → flight or vessel number: label 'no penerbangan'"_s},
        {u"Malay purpose"_s, uR"(<label>Tujuan lawatan <input name="t13"></label>)"_s,
            u"t13 → purpose of visit: label 'tujuan lawatan'"_s},
        {u"Malay state"_s, uR"(<label>Negeri <input name="t14"></label>)"_s,
            u"t14 → province or state: label 'negeri'"_s},
        {u"Thai arrival"_s, uR"(<label>วันที่เดินทางมาถึง <input name="t15"></label>)"_s,
            u"t15 → arrival date: label 'วันที่เดินทางมาถึง'"_s},
        {u"Thai flight"_s, uR"(<label>เลขที่เที่ยวบิน <input name="t16"></label>)"_s,
            u"t16 → flight or vessel number: label 'เลขที่เที่ยวบิน'"_s},
        {u"Thai province"_s, uR"(<label>จังหวัด <input name="t17"></label>)"_s,
            u"t17 → province or state: label 'จังหวัด'"_s},
        {u"Thai post code"_s, uR"(<label>รหัสไปรษณีย์ <input name="t18"></label>)"_s,
            u"t18 → post code: label 'รหัสไปรษณีย์'"_s},
        {u"Chinese arrival"_s, uR"(<label>入境日期 <input name="t19"></label>)"_s,
            u"t19 → arrival date: label '入境日期'"_s},
        {u"Chinese hotel"_s, uR"(<label>酒店名称 <input name="t20"></label>)"_s,
            u"t20 → name of accommodation: label '酒店名称'"_s},
        {u"Chinese flight"_s, uR"(<label>航班号 <input name="t21"></label>)"_s,
            u"t21 → flight or vessel number: label '航班号'"_s},
        {u"Chinese departure"_s, uR"(<label>离境日期 <input name="t22"></label>)"_s,
            u"t22 → departure date: label '离境日期'"_s},
        {u"name of the stay"_s,
            uR"(<h4>Hotel or place of accommodation</h4><label>Name <input name="t25"></label>)"_s,
            u"t25 → name of accommodation: label 'name' in section 'hotel'"_s},
        {u"phone of the stay"_s, uR"(<h4>Accommodation</h4><label>Phone <input name="t26"></label>)"_s,
            u"t26 → not touched, about someone else: section 'accommodation'"_s},
        // The passport's words keep their fields.
        {u"city of birth"_s, uR"(<label>City of birth <input name="t23"></label>)"_s,
            u"t23 → place of birth: label 'city of birth'"_s},
        {u"e-mail address"_s, uR"(<label>Email address <input name="t24"></label>)"_s,
            u"t24 → e-mail: label 'email address'"_s},
        // Thai writes an e-mail address as an "address" of e-mail: as untouched as without a trip.
        {u"Thai e-mail address"_s, uR"(<label>ที่อยู่อีเมล <input name="t27"></label>)"_s,
            u"t27 → not touched, not this trip: label 'ที่อยู่อีเมล'"_s},
    };
    return cases;
}

// A row carries only its expected line. The markup gets to the engine through the one page that
// classifiesTripFields() builds from the whole list.
void TripFillTest::classifiesTripFields_data()
{
    QTest::addColumn<QString>("line");
    for (const TripWordCase &c : tripWordCases())
        QTest::newRow(qPrintable(c.name)) << c.line;
}

// The first row to run loads the page and keeps the debug lines; the later rows only search them.
// A row picked on its own still works, because it then finds the list empty and does the run
// itself.
void TripFillTest::classifiesTripFields()
{
    QFETCH(QString, line);
    if (m_classified.isEmpty()) {
        // All cases on one page, one run; each row looks for its own line.
        QString page = u"<!DOCTYPE html><html><body><pre id=\"state\" hidden>{\"values\":{}}</pre><form>"_s;
        int n = 0;
        // The neutral heading "Case 1", "Case 2" and so on keeps a section from adding words of
        // its own to the decision. The counter moves only for those cases: t9 and t10 bring their
        // own headings, so t11 becomes "Case 9".
        for (const TripWordCase &c : tripWordCases())
            page += c.html.startsWith(u"<h4>"_s)
                ? u"<section>%1</section>"_s.arg(c.html)
                : u"<section><h4>Case %1</h4>%2</section>"_s.arg(++n).arg(c.html);
        page += u"</form></body></html>"_s;
        // The page text is captured by copy because the route stays registered after this function
        // has returned.
        TestServer::instance().route(u"/trip-words.html"_s, [page](const TestServer::Request &) {
            TestServer::Response r;
            r.body = page.toUtf8();
            return r;
        });
        open(u"http://forms.example.org/trip-words.html"_s);
        const QUrl address = view().url();
        const FillRunResult result
            = waitForTask(AutofillEngine().fill(&view(), true, traveller(), kualaLumpur(), address));
        // The debug line itself is the note of each debug row.
        for (const FillFieldResult &row : result.debugResults())
            m_classified << row.note.value_or(QString());
    }
    QVERIFY2(m_classified.contains(line), qPrintable(m_classified.join(u'\n')));
}

void TripFillTest::passportFormsAreFilledAsWithoutATrip_data()
{
    // Forms that ask nothing of the trip, but name addresses, cities and the like of other people.
    QTest::addColumn<QString>("url");
    QTest::newRow("Material, contacts' addresses") << u"https://esta.cbp.dhs.gov/esta/application.html"_s;
    QTest::newRow("React, sectioned dates")
        << u"https://eservices.ica.gov.sg/sgarrivalcard/particulars.html"_s;
    QTest::newRow("hidden decoys") << u"http://rewards.example.net/join/index.html"_s;
}

// The run without a trip is the yardstick, so no expected values are written down. The page is
// opened again in between, so that the second fill starts from an untouched form.
void TripFillTest::passportFormsAreFilledAsWithoutATrip()
{
    QFETCH(QString, url);
    open(url);
    const FillRunResult without = fill(std::nullopt);
    const QJsonObject withoutValues = pageReport().value(u"values"_s).toObject();
    open(url);
    const FillRunResult with = fill(kualaLumpur());
    QCOMPARE(pageReport().value(u"values"_s).toObject(), withoutValues);
    // Compares the rows as well as the page's values, so a trip field that was merely tried and
    // failed would show up here.
    QCOMPARE(with.dataResults(), without.dataResults());
    QCOMPARE(with.needsYou(), without.needsYou());
}

KELMOR_TEST_MAIN(TripFillTest)
#include "trip_fill_test.moc"
