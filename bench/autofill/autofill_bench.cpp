// How long a full TDAC autofill run takes, and how much of it is waiting.
//
// Runs the full TDAC fill on the traveller fixture page in the real web engine several times and
// prints, per run and as medians: the wall time of AutofillEngine::fill, the time the script spent
// in its waits (for lists, values and panels; reported in its debug log), the rest, and whether
// the page's form ended complete (every field holds a value and none is invalid).
//
//   autofill_bench [runs]     (default 5; offscreen, no sandbox, pages from tests/fixtures)

#include "features/autofill/autofill_engine.h"
#include "platform/web_view.h"
#include "test_server.h"

#include <QApplication>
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
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    TestServer server;
    if (!server.start()) {
        std::fprintf(stderr, "The local test server could not start.\n");
        return 1;
    }
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", server.chromiumFlags());

    const QUrl page(QStringLiteral("http://tdac.immigration.go.th/arrival-card/traveller.html"));
    WebView view(QUrl(QStringLiteral("about:blank")));
    view.resize(1200, 900);
    view.show();

    QList<double> walls, waits, rests;
    int complete = 0;
    std::printf("run  wall_ms  waited_ms  rest_ms  ok/failed  form\n");
    for (int i = 0; i < runs; ++i) {
        if (!loadAndWait(view, page)) {
            std::fprintf(stderr, "The fixture page did not load.\n");
            return 1;
        }
        QElapsedTimer timer;
        timer.start();
        const FillRunResult result = QCoro::waitFor(AutofillEngine().fill(&view, true, traveller(), page));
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
