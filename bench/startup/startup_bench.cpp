// Start-up time: from an empty process to the launcher's "Ready" toast, over several fresh starts
// (new preferences store, new window each time; the web engine starts once per process, so the
// first figure includes Chromium's own start). Prints each run and the median.
#include "app/app_context.h"
#include "app/kelmor_app.h"
#include "app/router.h"
#include "platform/blocking_wait.h"
#include "platform/preferences_store.h"
#include "platform/toaster.h"
#include "test_server.h"
#include "ui/screen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>

int main(int argc, char **argv)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    QTemporaryDir dataDir;
    qputenv("KELMOR_DATA_DIR", dataDir.path().toUtf8());
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestServer server;
    if (!server.start())
        return 1;
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", server.chromiumFlags());
    KelmorApp::applyTheme();

    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QList<qint64> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        QTemporaryDir storeDir;
        auto store = waitForTask(PreferencesStore::open(storeDir.path()));
        AppContext context(*store);
        KelmorApp window(context);
        window.show();
        Toaster &toaster = Toaster::of(window.router().root());
        bool ready = false;
        QObject::connect(&toaster, &Toaster::toastShown, [&ready](const QString &text) {
            if (text == QLatin1String("Ready"))
                ready = true;
        });
        if (!QTest::qWaitFor([&] { return ready; }, 60000)) {
            std::fprintf(stderr, "run %d: no \"Ready\" toast within 60 s\n", i + 1);
            return 1;
        }
        const qint64 ms = (i == 0 ? sinceStart.elapsed() : timer.elapsed());
        times << ms;
        std::printf("run %d: %lld ms to \"Ready\"%s\n", i + 1, static_cast<long long>(ms),
            i == 0 ? " (process start, includes the web engine's start)" : "");
    }
    QList<qint64> warm = times.mid(1);
    std::sort(warm.begin(), warm.end());
    std::printf("first start: %lld ms; median of later starts: %lld ms\n",
        static_cast<long long>(times.first()),
        warm.isEmpty() ? 0LL : static_cast<long long>(warm[warm.size() / 2]));
    return 0;
}
