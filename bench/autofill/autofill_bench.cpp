// How much a TDAC autofill run costs beyond the pauses its script takes on purpose.
//
// Runs the full TDAC fill on the traveller fixture page in the real web engine several times and
// prints, per run and as medians: the wall time of AutofillEngine::fill, the sum of the waits the
// script drew (kept on the page in debug mode), and the overhead (wall time minus waits) as a
// share of the waits.
//
//   autofill_bench [runs]     (default 5; offscreen, no sandbox, pages from tests/fixtures)

#include "features/autofill/autofill_engine.h"
#include "platform/web_view.h"
#include "test_server.h"

#include <QApplication>
#include <QElapsedTimer>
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

    QList<double> walls, waits, overheads;
    std::printf("run  wall_ms  waited_ms  overhead_ms  overhead_pct  ok/failed\n");
    for (int i = 0; i < runs; ++i) {
        if (!loadAndWait(view, page)) {
            std::fprintf(stderr, "The fixture page did not load.\n");
            return 1;
        }
        QElapsedTimer timer;
        timer.start();
        const FillRunResult result = QCoro::waitFor(AutofillEngine().fill(&view, true, traveller(), page));
        const double wall = double(timer.nsecsElapsed()) / 1e6;
        const double waited = QCoro::waitFor(
            view.evaluateJavascript(
                QStringLiteral("Number(document.documentElement.getAttribute('data-kelmor-waited-ms'))")))
                                  .toDouble();
        if (waited <= 0) {
            std::fprintf(stderr, "The script reported no waits.\n");
            return 1;
        }
        const double overhead = wall - waited;
        walls << wall;
        waits << waited;
        overheads << overhead / waited * 100.0;
        std::printf("%3d  %7.0f  %9.0f  %11.0f  %11.1f%%  %d/%d\n", i + 1, wall, waited, overhead,
            overhead / waited * 100.0, result.successCount(), result.failCount());
    }
    std::printf("median wall %.0f ms, waited %.0f ms, overhead %.1f%% of the waits (%d runs)\n",
        median(walls), median(waits), median(overheads), runs);
    return 0;
}
