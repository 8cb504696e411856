// How long autofill runs take, in the real web engine:
//
// - tdac: the full TDAC fill on the traveller fixture page: per run and as medians, the wall time
//   of AutofillEngine::fill, the time the script spent in its waits (for lists, values and panels;
//   reported in its debug log), the rest, and whether the page's form ended complete (every field
//   holds a value and none is invalid);
// - survey: the generic fill on long forms whose questions name no passport detail (500, 5,000
//   and 20,000 inputs), which is the survey of the page and nothing else: it ends with "nothing
//   to fill here". The time per input should stay flat as the form grows. Then the same on 5,000
//   passport-labelled inputs, which the fill refuses as no traveller's form;
// - mdac: the full generic fill of the Malaysian arrival card fixture;
// - tdac-trip: a whole TDAC card with a trip: the traveller page, then the trip and accommodation
//   page (dependent lists that the page fetches, a post code it writes), each fill's wall time and
//   their sum, and whether both forms ended complete. Target: a median sum of at most 3 s.
//
//   autofill_bench [runs] [--only tdac|tdac-trip|survey|mdac] [--sizes 500,5000,20000] [--passport 5000]
//   (runs: default 5, medians over them; offscreen, no sandbox, pages from tests/fixtures)

#include "features/autofill/autofill_engine.h"
#include "features/autofill/fill_script.h"
#include "features/autofill/mappings/generic_mapping.h"
#include "features/trips/trip.h"
#include "large_form.h"
#include "platform/web_view.h"
#include "test_server.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <QCoro/QCoroTask>

#include <algorithm>
#include <cstdio>

namespace {

PassportProfile traveller()
{
    PassportProfile p;
    p.id = QStringLiteral("bench");
    p.passportNo = QStringLiteral("E12345678");
    p.issuingCountry = QStringLiteral("CHN");
    p.nationality = QStringLiteral("CHN");
    p.givenName = QStringLiteral("WEI");
    p.surname = QStringLiteral("ZHANG");
    p.middleName = QStringLiteral("MING");
    p.sex = QStringLiteral("Female");
    p.dateOfBirthIso = QStringLiteral("1990-05-07");
    p.placeOfIssue = QStringLiteral("BEIJING");
    p.expiryDateIso = QStringLiteral("2031-01-01");
    p.phone = QStringLiteral("0812345678");
    return p;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Waits for the load stop of url and for the page's <pre id="state">.
bool loadAndWait(WebView &view, const QUrl &url)
{
    bool loaded = false;
    const auto connection = QObject::connect(&view, &WebView::loadStopped, [&](const QUrl &u) {
        if (u == url)
            loaded = true;
    });
    QCoro::waitFor(view.loadUrl(url));
    const bool ok = QTest::qWaitFor([&] { return loaded; }, 20000);
    QObject::disconnect(connection);
    // The page's form framework has published its fields.
    return ok
        && QTest::qWaitFor(
            [&] {
                return QCoro::waitFor(
                    view.evaluateJavascript(QStringLiteral("!!document.getElementById('state')")))
                    .toBool();
            },
            5000);
}

// The milliseconds the script reports having waited; -1 when it reports none.
double waitedMs(const FillRunResult &result)
{
    const QString prefix = QStringLiteral("tdac:waited_ms:");
    for (const FillFieldResult &row : result.debugResults()) {
        if (row.note && row.note->startsWith(prefix))
            return row.note->mid(prefix.size()).toDouble();
    }
    return -1;
}

// Whether the page's own model holds every field and marks none invalid.
bool formComplete(WebView &view)
{
    const QJsonObject state = QJsonDocument::fromJson(
        QCoro::waitFor(
            view.evaluateJavascript(QStringLiteral("document.getElementById('state').textContent")))
            .toString()
            .toUtf8())
                                  .object();
    const QJsonObject values = state.value(QStringLiteral("values")).toObject();
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        if (it.value().toString().isEmpty())
            return false;
    }
    return !values.isEmpty() && state.value(QStringLiteral("invalid")).toArray().isEmpty();
}

int benchTdac(WebView &view, int runs)
{
    const QUrl page(QStringLiteral("http://tdac.immigration.go.th/arrival-card/traveller.html"));
    QList<double> walls, waits, rests;
    int complete = 0;
    std::printf("== tdac: full fill of the traveller page\n");
    std::printf("run  wall_ms  waited_ms  rest_ms  ok/failed  form\n");
    for (int i = 0; i < runs; ++i) {
        if (!loadAndWait(view, page)) {
            std::fprintf(stderr, "The fixture page did not load.\n");
            return 1;
        }
        QElapsedTimer timer;
        timer.start();
        const FillRunResult result
            = QCoro::waitFor(AutofillEngine().fill(&view, true, traveller(), std::nullopt, page));
        const double wall = double(timer.nsecsElapsed()) / 1e6;
        const double waited = waitedMs(result);
        if (waited < 0) {
            std::fprintf(stderr, "The script reported no waits.\n");
            return 1;
        }
        const bool done = formComplete(view);
        complete += done;
        walls << wall;
        waits << waited;
        rests << wall - waited;
        std::printf("%3d  %7.0f  %9.0f  %7.0f  %5d/%d  %s\n", i + 1, wall, waited, wall - waited,
            result.successCount(), result.failCount(), done ? "complete" : "INCOMPLETE");
    }
    std::printf("median wall %.0f ms, waited %.0f ms, rest %.0f ms; form complete in %d of %d runs\n",
        median(walls), median(waits), median(rests), complete, runs);
    return complete == runs ? 0 : 1;
}

// A week in Bangkok from Singapore, arriving in ten days.
Trip bangkokTrip()
{
    Trip t;
    t.id = QStringLiteral("bench-trip");
    t.name = QStringLiteral("Bangkok");
    t.arrivalDate = QDate::currentDate().addDays(10).toString(Qt::ISODate);
    t.departureDate = QDate::currentDate().addDays(17).toString(Qt::ISODate);
    t.travelMode = QStringLiteral("AIR");
    t.transportNo = QStringLiteral("SQ706");
    t.boardingCountry = QStringLiteral("SGP");
    t.purpose = QStringLiteral("HOLIDAY");
    t.accommodationType = QStringLiteral("HOTEL");
    t.address = QStringLiteral("88 Witthayu Road");
    t.province = QStringLiteral("Bangkok");
    t.district = QStringLiteral("Pathum Wan");
    t.subDistrict = QStringLiteral("Lumphini");
    t.postcode = QStringLiteral("10330");
    return t;
}

int benchTdacTrip(WebView &view, int runs)
{
    const QUrl travellerPage(QStringLiteral("http://tdac.immigration.go.th/arrival-card/traveller.html"));
    const QUrl tripPage(QStringLiteral("http://tdac.immigration.go.th/arrival-card/trip.html"));
    const Trip trip = bangkokTrip();
    QList<double> travellerWalls, tripWalls, sums;
    int complete = 0;
    std::printf("== tdac-trip: a whole TDAC card with a trip (traveller page, then trip page)\n");
    std::printf("run  traveller_ms  trip_ms  sum_ms  waited_ms  ok/failed  forms\n");
    for (int i = 0; i < runs; ++i) {
        double walls[2] = {0, 0};
        double waited[2] = {0, 0};
        int ok = 0, failed = 0;
        bool done = true;
        for (int page = 0; page < 2; ++page) {
            const QUrl url = page == 0 ? travellerPage : tripPage;
            if (!loadAndWait(view, url)) {
                std::fprintf(stderr, "The fixture page did not load.\n");
                return 1;
            }
            QElapsedTimer timer;
            timer.start();
            const FillRunResult result
                = QCoro::waitFor(AutofillEngine().fill(&view, true, traveller(), trip, url));
            walls[page] = double(timer.nsecsElapsed()) / 1e6;
            waited[page] = waitedMs(result);
            ok += result.successCount();
            failed += result.failCount();
            done = formComplete(view) && done;
        }
        complete += done;
        travellerWalls << walls[0];
        tripWalls << walls[1];
        sums << walls[0] + walls[1];
        std::printf("%3d  %11.0f  %7.0f  %6.0f  %9.0f  %5d/%d  %s\n", i + 1, walls[0], walls[1],
            walls[0] + walls[1], waited[0] + waited[1], ok, failed, done ? "complete" : "INCOMPLETE");
    }
    std::printf(
        "median traveller %.0f ms, trip %.0f ms, sum %.0f ms (target <= 3000); forms complete in %d of "
        "%d runs\n",
        median(travellerWalls), median(tripWalls), median(sums), complete, runs);
    return complete == runs ? 0 : 1;
}

// The generic fill of a long form: the time its script spent reading the page (the survey, as it
// reports it) and the whole run from the call to the answer. The page is loaded afresh each run.
int benchSurvey(WebView &view, TestServer &server, int runs, const QList<int> &sizes, int passportInputs)
{
    std::printf("== survey: generic fill of a long form without passport questions\n");
    std::printf("inputs  survey_ms  us_per_input  fill_ms  runs  answer\n");
    const QString script = FillScript::build(
        GenericFillMapping::input(traveller(), std::nullopt, false), QStringLiteral("generic_fill.js"));
    int failures = 0;
    const auto measure = [&](int inputs, bool passportWords) {
        const QString path
            = QStringLiteral("/long-%1-%2.html").arg(inputs).arg(passportWords ? "passport" : "plain");
        const QByteArray body = largeForm(inputs, passportWords);
        server.route(path, [body](const TestServer::Request &) {
            TestServer::Response r;
            r.body = body;
            return r;
        });
        const QUrl page(QStringLiteral("http://forms.example.org") + path);
        QList<double> walls, surveys;
        QJsonObject answer;
        for (int i = 0; i < runs; ++i) {
            if (!loadAndWait(view, page)) {
                std::fprintf(stderr, "The long form did not load.\n");
                ++failures;
                return;
            }
            QElapsedTimer timer;
            timer.start();
            answer = QCoro::waitFor(FillScript::run(&view, script)).toObject();
            walls << double(timer.nsecsElapsed()) / 1e6;
            surveys << answer.value(QStringLiteral("surveyMs")).toDouble();
        }
        const int rows = int(FillScript::toList(answer, false).size());
        const int refused = answer.value(QStringLiteral("implausible")).toInt();
        const QString said = refused > 0 ? QStringLiteral("refused, %1 passport fields").arg(refused)
                                         : QStringLiteral("%1 rows").arg(rows);
        const double ms = median(surveys);
        std::printf("%6d  %9.0f  %12.1f  %7.0f  %4d  %s%s\n", inputs, ms, 1000.0 * ms / inputs, median(walls),
            runs, passportWords ? "passport-labelled, " : "", qPrintable(said));
        // A form without passport words has nothing to fill; the passport-labelled one is refused.
        if (passportWords ? refused <= 0 : rows != 0)
            ++failures;
    };
    for (const int inputs : sizes)
        measure(inputs, false);
    if (passportInputs > 0)
        measure(passportInputs, true);
    return failures ? 1 : 0;
}

// The full generic fill of the Malaysian arrival card fixture.
int benchMdac(WebView &view, int runs)
{
    const QUrl page(QStringLiteral("https://imigresen-online.imi.gov.my/mdac/register.html"));
    std::printf("== mdac: generic fill of the Malaysian arrival card\n");
    std::printf("run  wall_ms  ok/failed\n");
    QList<double> walls;
    int filled = -1;
    for (int i = 0; i < runs; ++i) {
        if (!loadAndWait(view, page)) {
            std::fprintf(stderr, "The fixture page did not load.\n");
            return 1;
        }
        QElapsedTimer timer;
        timer.start();
        const FillRunResult result
            = QCoro::waitFor(AutofillEngine().fill(&view, false, traveller(), std::nullopt, page));
        const double wall = double(timer.nsecsElapsed()) / 1e6;
        walls << wall;
        filled = std::max(filled, result.successCount());
        std::printf("%3d  %7.0f  %5d/%d\n", i + 1, wall, result.successCount(), result.failCount());
    }
    std::printf("median wall %.0f ms over %d runs\n", median(walls), runs);
    return filled > 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QTemporaryDir dataDir;
    qputenv("KELMOR_DATA_DIR", dataDir.path().toUtf8());
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // Figures appear as they are made, also when the output is a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int runs = 5;
    QString only;
    QList<int> sizes {500, 5000, 20000};
    int passportInputs = 5000;
    const QStringList args = app.arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == u"--only" && i + 1 < args.size()) {
            only = args[++i];
        } else if (args[i] == u"--sizes" && i + 1 < args.size()) {
            sizes.clear();
            for (const QString &n : args[++i].split(QLatin1Char(',')))
                sizes << std::max(1, n.toInt());
        } else if (args[i] == u"--passport" && i + 1 < args.size()) {
            passportInputs = std::max(0, args[++i].toInt());
        } else {
            runs = std::max(1, args[i].toInt());
        }
    }

    TestServer server;
    if (!server.start()) {
        std::fprintf(stderr, "The local test server could not start.\n");
        return 1;
    }
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", server.chromiumFlags());

    WebView view(QUrl(QStringLiteral("about:blank")));
    view.resize(1200, 900);
    view.show();

    int failed = 0;
    if (only.isEmpty() || only == u"tdac")
        failed |= benchTdac(view, runs);
    if (only.isEmpty() || only == u"tdac-trip")
        failed |= benchTdacTrip(view, runs);
    if (only.isEmpty() || only == u"survey")
        failed |= benchSurvey(view, server, runs, sizes, passportInputs);
    if (only.isEmpty() || only == u"mdac")
        failed |= benchMdac(view, runs);
    return failed;
}
