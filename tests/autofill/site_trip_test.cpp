// The trip half of the site fills, in the real web engine. The Thai arrival card's trip and
// accommodation page as the site builds it (date inputs whose calendar covers the page, a mode of travel
// whose means of transport are fetched before they can be chosen, province, district and sub-district lists
// that each come into the page only after their parent is chosen, a post code the page writes).
// A group's cards, one per traveller. TM30's address of residence. The pages publish what their
// own model holds in <pre id="state">.

#include "test_main.h"

#include "browser_harness.h"
#include "features/autofill/autofill_engine.h"
#include "features/autofill/form_autofill.h"
#include "features/browser/browser_screen.h"
#include "features/profiles/profiles_controller.h"
#include "features/trips/trip.h"
#include "features/trips/trip_store.h"
#include "travellers.h"
#include "ui/ui_task.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString kTripPage = u"http://tdac.immigration.go.th/arrival-card/trip.html"_s;

QString inDays(int days)
{
    return QDate::currentDate().addDays(days).toString(Qt::ISODate);
}

// A week in Bangkok, flying in from Singapore.
Trip bangkokTrip()
{
    Trip t;
    t.id = u"t-bangkok"_s;
    t.name = u"Bangkok"_s;
    t.destinationCountry = u"THA"_s;
    t.arrivalDate = inDays(10);
    t.departureDate = inDays(17);
    t.travelMode = u"AIR"_s;
    t.transportNo = u"SQ 706"_s;
    t.boardingCountry = u"SGP"_s;
    t.boardingPort = u"SIN"_s;
    t.purpose = u"HOLIDAY"_s;
    t.accommodationType = u"HOTEL"_s;
    t.accommodationName = u"Riverside Inn"_s;
    t.address = u"88 Witthayu Road"_s;
    t.city = u"Bangkok"_s;
    t.province = u"Bangkok"_s;
    t.district = u"Khet Pathum Wan"_s;
    t.subDistrict = u"Lumphini"_s;
    t.postcode = u"10330"_s;
    return t;
}

QStringList rowsOf(const QList<FillFieldResult> &rows)
{
    QStringList out;
    for (const FillFieldResult &r : rows)
        out << r.key + u'|' + (r.ok ? u"true"_s : u"false"_s) + u'|' + r.note.value_or(u"<none>"_s);
    return out;
}

// "10/03/2027" for a date in YYYY-MM-DD.
QString shown(const QString &iso)
{
    return QDate::fromString(iso, Qt::ISODate).toString(u"dd/MM/yyyy"_s);
}

} // namespace

class SiteTripTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void tripPageIsFilledAndComplete();
    void tripValuesWithoutAnOptionAreLeftAndNamed_data();
    void tripValuesWithoutAnOptionAreLeftAndNamed();
    void noTripFillsNothingOfTheTrip();
    void groupFillsEachTravellersCard();
    void tm30ResidenceFromTheTrip();

private:
    WebView &view() { return *m_harness->waitForWebView(); }
    void open(const QString &url);
    QJsonObject pageReport();
    QJsonObject pageState() { return pageReport().value(u"values"_s).toObject(); }
    QJsonValue evaluate(const QString &script) { return m_harness->evaluate(script); }
    FillRunResult fill(const PassportProfile &profile, const std::optional<Trip> &trip, bool debug = false);

    std::unique_ptr<BrowserHarness> m_harness;
};

void SiteTripTest::initTestCase()
{
    m_harness = std::make_unique<BrowserHarness>();
    QVERIFY(m_harness->waitForWebView());
}

void SiteTripTest::cleanupTestCase()
{
    m_harness.reset();
}

void SiteTripTest::open(const QString &url)
{
    QVERIFY2(m_harness->navigate(url), qPrintable(u"The page did not load: "_s + url));
    QVERIFY(QTest::qWaitFor([&] { return !pageState().isEmpty(); }, 5000));
}

QJsonObject SiteTripTest::pageReport()
{
    const QJsonValue text = evaluate(u"(() => { const s = document.getElementById('state');"
                                     " return s ? s.textContent : ''; })()"_s);
    return QJsonDocument::fromJson(text.toString().toUtf8()).object();
}

FillRunResult SiteTripTest::fill(const PassportProfile &profile, const std::optional<Trip> &trip, bool debug)
{
    return waitForTask(AutofillEngine().fill(&view(), debug, profile, trip, view().url()));
}

void SiteTripTest::tripPageIsFilledAndComplete()
{
    open(kTripPage);
    const Trip trip = bangkokTrip();
    const FillRunResult result = fill(formTraveller(), trip, true);

    QCOMPARE(result.site, u"tdac"_s);
    // Every trip field, in the page's order; the passport half is on another page and not named.
    QStringList rows;
    for (const QString &key : {u"arrivalDate"_s, u"boardingCountry"_s, u"purpose"_s, u"travelMode"_s,
             u"transportMode"_s, u"transportNo"_s, u"departureDate"_s, u"accommodationType"_s,
             u"stayProvince"_s, u"district"_s, u"subDistrict"_s, u"postcode"_s, u"address"_s})
        rows << key + u"|true|filled"_s;
    QCOMPARE(rowsOf(result.dataResults()), rows);
    QCOMPARE(result.needsYou(), QStringList());

    const QJsonObject want {
        {u"arrivalDate"_s, *trip.arrivalDate},
        {u"departureDate"_s, *trip.departureDate},
        {u"boardingCountry"_s, u"SGP : SINGAPORE"_s},
        {u"purpose"_s, u"1"_s},
        {u"travelMode"_s, u"1"_s},
        {u"transport"_s, u"T1"_s},
        {u"transportNo"_s, u"SQ706"_s},
        {u"accommodationType"_s, u"1"_s},
        {u"province"_s, u"BKK"_s},
        {u"district"_s, u"1003"_s},
        {u"subDistrict"_s, u"100301"_s},
        {u"postcode"_s, u"10330"_s},
        {u"address"_s, u"88 Witthayu Road"_s},
    };
    QCOMPARE(pageState(), want);
    // The form takes all of it, nothing beside the fields' own lists was clicked, the calendars
    // and lists are closed again, and the dates read as the page writes them.
    QCOMPARE(pageReport().value(u"invalid"_s).toArray(), QJsonArray());
    QCOMPARE(pageReport().value(u"strayClicks"_s).toArray(), QJsonArray());
    QCOMPARE(
        evaluate(u"document.querySelectorAll('.cdk-overlay-pane, .cdk-overlay-backdrop').length"_s).toInt(),
        0);
    QCOMPARE(
        evaluate(u"document.getElementById('mat-input-20').value"_s).toString(), shown(*trip.arrivalDate));
}

void SiteTripTest::tripValuesWithoutAnOptionAreLeftAndNamed_data()
{
    QTest::addColumn<Trip>("trip");
    QTest::addColumn<QStringList>("failed"); // rows, "key|note"
    QTest::addColumn<QStringList>("needsYou");
    QTest::addColumn<QStringList>("empty"); // page model keys left empty

    Trip transit = bangkokTrip();
    transit.purpose = u"TRANSIT"_s;
    QTest::newRow("purpose the form does not offer")
        << transit << QStringList {u"purpose|no_match"_s} << QStringList {u"Purpose of Travel"_s}
        << QStringList {u"purpose"_s};
    Trip byLand = bangkokTrip();
    byLand.travelMode = u"LAND"_s;
    byLand.transportNo = u"BKK1234"_s;
    // The mode is chosen; which of car, bus or train the trip does not say.
    QTest::newRow("means of transport not in the trip")
        << byLand << QStringList() << QStringList {u"Mode of Transport"_s} << QStringList {u"transport"_s};
    Trip elsewhere = bangkokTrip();
    elsewhere.district = u"Bang Kapi"_s;
    QTest::newRow("district not in the province's list")
        << elsewhere << QStringList {u"district|no_match"_s, u"subDistrict|parent_not_filled"_s}
        << QStringList {u"District/Area"_s, u"Sub district"_s} << QStringList {u"district"_s};
}

void SiteTripTest::tripValuesWithoutAnOptionAreLeftAndNamed()
{
    QFETCH(Trip, trip);
    QFETCH(QStringList, failed);
    QFETCH(QStringList, needsYou);
    QFETCH(QStringList, empty);
    open(kTripPage);
    const FillRunResult result = fill(formTraveller(), trip);

    QStringList gotFailed;
    for (const FillFieldResult &row : result.dataResults()) {
        if (!row.ok)
            gotFailed << row.key + u'|' + row.note.value_or(QString());
    }
    QCOMPARE(gotFailed.join(u", "_s), failed.join(u", "_s));
    QCOMPARE(result.needsYou(), needsYou);
    const QJsonObject state = pageState();
    for (const QString &key : empty)
        QVERIFY2(state.value(key).toString().isEmpty(), qPrintable(key));
    // Nothing else was chosen in its place, and the rest of the trip is in.
    QCOMPARE(pageReport().value(u"strayClicks"_s).toArray(), QJsonArray());
    QCOMPARE(state.value(u"address"_s).toString(), u"88 Witthayu Road"_s);
    QCOMPARE(state.value(u"arrivalDate"_s).toString(), *trip.arrivalDate);
}

void SiteTripTest::noTripFillsNothingOfTheTrip()
{
    open(kTripPage);
    const FillRunResult result = fill(formTraveller(), std::nullopt);

    // The passport's fields are not on this page; the trip's are left as they were.
    for (const FillFieldResult &row : result.dataResults())
        QVERIFY2(!row.ok, qPrintable(row.key));
    const QJsonObject state = pageState();
    for (auto it = state.constBegin(); it != state.constEnd(); ++it)
        QVERIFY2(it.value().toString().isEmpty(), qPrintable(it.key()));
}

void SiteTripTest::groupFillsEachTravellersCard()
{
    // A couple on one submission: she is the active profile, he travels with her.
    AppContext &context = m_harness->context();
    PassportProfile lead = formTraveller();
    lead = waitForTask(context.profiles().add(lead));
    PassportProfile partner = capturedProfile(u"C01X00T47"_s, u"LUKAS"_s, u"MEIER"_s);
    partner.sex = u"Male"_s;
    partner = waitForTask(context.profiles().add(partner));
    Trip trip = bangkokTrip();
    trip.travellerIds = {lead.id, partner.id};
    trip = waitForTask(context.trips().add(trip));
    waitForTask(context.trips().setActive(trip.id));
    context.activeProfileId().set(lead.id);
    open(u"http://tdac.immigration.go.th/arrival-card/group.html"_s);

    BrowserScreen &screen = m_harness->screen();
    QSignalSpy finished(&context.formAutofill(), &FormAutofill::finished);
    runFromUi(screen.autoFill(), &screen);
    QVERIFY(finished.wait(60000));
    QCOMPARE(pageState().value(u"t1.familyName"_s).toString(), u"ZHANG"_s);
    QCOMPARE(pageState().value(u"t1.phoneNo"_s).toString(), u"0812345678"_s);
    QVERIFY(!pageState().contains(u"t2.familyName"_s));
    QCOMPARE(screen.followUpText(), u"Fill the next traveller (2 of 2)"_s);
    QPushButton *followUp = screen.findChild<QPushButton *>(u"fillFollowUpButton"_s);
    QVERIFY(followUp && followUp->isVisible());

    // The next card comes through the page's own "Add Co-Traveller" and takes the partner; the
    // lead's card keeps hers, and the page stays the lead's.
    followUp->click();
    QVERIFY(finished.wait(60000));
    const QJsonObject state = pageState();
    QCOMPARE(state.value(u"t2.familyName"_s).toString(), u"MEIER"_s);
    QCOMPARE(state.value(u"t2.firstName"_s).toString(), u"LUKAS"_s);
    QCOMPARE(state.value(u"t2.passportNo"_s).toString(), u"C01X00T47"_s);
    QCOMPARE(state.value(u"t2.nationality"_s).toString(), u"DEU : GERMAN"_s);
    QCOMPARE(state.value(u"t2.gender"_s).toString(), u"M"_s);
    QCOMPARE(state.value(u"t2.middleName"_s).toString(), u"-"_s);
    QCOMPARE(state.value(u"t1.familyName"_s).toString(), u"ZHANG"_s);
    QCOMPARE(state.value(u"t1.passportNo"_s).toString(), u"E12345678"_s);
    QCOMPARE(state.value(u"t1.gender"_s).toString(), u"F"_s);
    QCOMPARE(pageReport().value(u"invalid"_s).toArray(), QJsonArray());
    QCOMPARE(context.activeProfileId().value(), std::optional<QString>(lead.id));
    QVERIFY(m_harness->waitForToast(u"Traveller 2 of 2: LUKAS MEIER"_s));
    // Everyone is in: nothing more to offer.
    QCOMPARE(screen.followUpText(), QString());
    QVERIFY(!followUp->isVisible());
}

void SiteTripTest::tm30ResidenceFromTheTrip()
{
    open(u"http://tm30.immigration.go.th/tm30/residence.html"_s);
    const Trip trip = bangkokTrip();
    const FillRunResult result = fill(formTraveller(), trip);

    QCOMPARE(result.site, u"tm30"_s);
    // The passport's fields are on the notification's first step: nothing of them is named here.
    QCOMPARE(rowsOf(result.dataResults()),
        QStringList({u"arrivalDate|true|filled"_s, u"address|true|filled"_s, u"province|true|filled"_s,
            u"district|true|filled"_s, u"subDistrict|true|filled"_s, u"postcode|true|filled"_s}));
    const QJsonObject want {
        {u"arrivalDate"_s, *trip.arrivalDate},
        {u"address"_s, u"88 Witthayu Road"_s},
        {u"province"_s, u"BKK"_s},
        {u"district"_s, u"1003"_s},
        {u"subDistrict"_s, u"100301"_s},
        {u"postcode"_s, u"10330"_s},
    };
    QCOMPARE(pageState(), want);
    QCOMPARE(pageReport().value(u"invalid"_s).toArray(), QJsonArray());
    QCOMPARE(result.needsYou(), QStringList());

    // Without a trip the page is left as it is.
    open(u"http://tm30.immigration.go.th/tm30/residence.html"_s);
    QCOMPARE(fill(formTraveller(), std::nullopt).dataResults().size(), 0);
    QCOMPARE(pageState().value(u"address"_s).toString(), QString());
}

KELMOR_TEST_MAIN(SiteTripTest)
#include "site_trip_test.moc"
