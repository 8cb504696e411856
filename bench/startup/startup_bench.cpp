// Start-up of the real kelmor program beside a bare Qt WebEngine window (startup_bare_view), in one
// run: the two start in turn, each on a fresh data folder, on an X display of the bench's own
// (Xvfb) when there is one, with every host name sent to a local TLS server. For each start it
// takes the time until the window is mapped, the time until the page's first request reaches the
// server, and the resident memory of the whole process tree a few seconds after the start; it
// prints the medians and the ratios kelmor / bare. Absolute figures depend on the machine; the
// ratios are what to compare.
//
// Usage: startup_bench [ROUNDS] [--settle SECONDS] [--no-warm-up] [--no-xvfb]
//                      [--kelmor PATH] [--bare PATH] [--logs FOLDER]
#include "process_tree.h"
#include "test_server.h"
#include "window_watch.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <optional>
#include <unistd.h>

namespace {

// Both the page address and the request filter in launch() use this name, so they have to stay the
// same.
constexpr auto kHost = "start.kelmor-bench.test";

// A page like the forms Kelmor opens: some text, a few fields, a little style.
constexpr auto kPage = R"HTML(<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>Arrival card</title>
<style>body{font-family:sans-serif;margin:2em auto;max-width:40em;color:#222}
label{display:block;margin-top:1em}input,select{width:100%;padding:.4em}</style></head>
<body><h1>Arrival card</h1>
<p>Fill in the card within three days before you arrive. Have your passport at hand.</p>
<form><label>Family name <input name="surname"></label>
<label>Given names <input name="given"></label>
<label>Passport number <input name="passport"></label>
<label>Nationality <select name="nationality"><option>Germany</option><option>Thailand</option>
<option>United States</option></select></label>
<label>Date of arrival <input name="arrival" type="date"></label>
<button type="submit">Continue</button></form></body></html>
)HTML";

// The name is more than a label: it is the key of the results and part of the log file names, so
// the two contenders need different ones.
struct Contender
{
    QString name;
    QString program;
    bool takesDataDir; // kelmor's --data-dir
};

// An empty optional means that the event was never seen during the start. Such a start is left out
// of that row's median instead of counting as 0 ms.
struct Figures
{
    std::optional<qint64> windowMs;
    std::optional<qint64> requestMs;
    TreeMemory memory;
};

// The two program paths default to values set at build time, so the bench runs without arguments.
struct Options
{
    int rounds = 7;
    int settleMs = 8000;
    bool warmUp = true;
    bool xvfb = true;
    QString kelmor = QStringLiteral(KELMOR_PROGRAM);
    QString bare = QStringLiteral(BARE_VIEW_PROGRAM);
    QString logs; // a folder to keep each start's output in
};

// Waits by running an event loop, not by sleeping: the test server and the window watch work in
// this same thread and could not answer or report otherwise. A negative time is taken as 0, and
// the wait ends sooner when the given process finishes.
void wait(int ms, QProcess *endsEarly = nullptr)
{
    QEventLoop loop;
    QTimer::singleShot(std::max(ms, 0), &loop, &QEventLoop::quit);
    if (endsEarly)
        QObject::connect(endsEarly, &QProcess::finished, &loop, &QEventLoop::quit);
    loop.exec();
}

// Returns nothing for arguments it does not know, and main() then prints the usage. An option that
// lacks its value ends there too: a trailing "--settle" fails the hasValue test, reaches the
// number test as 0 and is refused.
std::optional<Options> parse(const QStringList &arguments)
{
    Options options;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (a == QLatin1String("--settle") && hasValue)
            options.settleMs = int(arguments[++i].toDouble() * 1000);
        else if (a == QLatin1String("--kelmor") && hasValue)
            options.kelmor = arguments[++i];
        else if (a == QLatin1String("--bare") && hasValue)
            options.bare = arguments[++i];
        else if (a == QLatin1String("--logs") && hasValue)
            options.logs = arguments[++i];
        else if (a == QLatin1String("--no-warm-up"))
            options.warmUp = false;
        else if (a == QLatin1String("--no-xvfb"))
            options.xvfb = false;
        else if (a.toInt() > 0)
            options.rounds = a.toInt();
        else
            return std::nullopt;
    }
    if (options.settleMs <= 0)
        return std::nullopt;
    return options;
}

QString describe(const Figures &f)
{
    const auto ms = [](const std::optional<qint64> &value) {
        // Both forms are eight characters wide, so the columns line up whether or not there is a
        // value.
        return value ? QStringLiteral("%1 ms").arg(*value, 5) : QStringLiteral("    –   ");
    };
    return QStringLiteral("window %1   first request %2   memory %3 MiB (private %4 MiB)")
        .arg(ms(f.windowMs), ms(f.requestMs))
        .arg(f.memory.rssKiB / 1024.0, 6, 'f', 1)
        .arg(f.memory.privateKiB / 1024.0, 6, 'f', 1);
}

// An X server of the bench's own, so that nothing else draws while it measures.
class OwnDisplay
{
public:
    ~OwnDisplay()
    {
        // Asks first and kills only after five seconds. The last wait collects the process, so
        // that QProcess is not destroyed while its program still runs.
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            if (!m_server.waitForFinished(5000))
                m_server.kill();
            m_server.waitForFinished(5000);
        }
    }

    // ":N" once Xvfb has said which display it took; empty when it cannot start.
    QString start()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return {};
        m_server.setStandardErrorFile(QProcess::nullDevice());
        // With -displayfd 1 Xvfb picks a free display itself and writes its number to standard
        // output, which is the pipe read below. No display number has to be agreed beforehand.
        m_server.start(xvfb,
            {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                QStringLiteral("0"), QStringLiteral("1600x1200x24"), QStringLiteral("-nolisten"),
                QStringLiteral("tcp")});
        QElapsedTimer clock;
        clock.start();
        // Ends when a whole line is there, when ten seconds are over, or when the server has died;
        // the short steps let all three be checked.
        while (!m_server.canReadLine() && clock.elapsed() < 10000 && m_server.state() != QProcess::NotRunning)
            m_server.waitForReadyRead(100);
        const QByteArray number = m_server.readLine().trimmed();
        // A line "99" becomes ":99". Without a number the result is empty, and main() falls back
        // to the DISPLAY variable.
        return number.isEmpty() ? QString() : QLatin1Char(':') + QString::fromLatin1(number);
    }

private:
    QProcess m_server;
};

// Runs one program at a time and measures it. The server and the watch are only referred to, so
// both must outlive the bench.
class Bench
{
public:
    Bench(TestServer &server, WindowWatch *watch, QString display, int settleMs, QString logs)
        : m_server(server)
        , m_watch(watch)
        , m_display(std::move(display))
        , m_settleMs(settleMs)
        , m_logs(std::move(logs))
    {
    }

    // label names the start's output file in the logs folder.
    Figures launch(const Contender &contender, const QUrl &page, const QString &label);

private:
    static void stop(QProcess &process);

    TestServer &m_server;
    // Null when there is no display to watch; window times then stay empty and are not reported as
    // missing.
    WindowWatch *m_watch;
    QString m_display;
    int m_settleMs;
    QString m_logs;
};

// The order matters here: listeners are connected before the start so that no event is missed,
// memory is read while the program still runs, and the program is stopped before its output is
// copied and the temporary folder goes away.
Figures Bench::launch(const Contender &contender, const QUrl &page, const QString &label)
{
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Only the address routing and the test certificate: each program adds what it adds itself.
    env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"),
        QStringLiteral("--host-resolver-rules=\"MAP * 127.0.0.1:%1\" --ignore-certificate-errors")
            .arg(m_server.port()));
    // The three folders become, for instance, xdg_cache_home inside the temporary folder, so a
    // start finds no cache or settings left by an earlier one.
    for (const char *name : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"})
        env.insert(QLatin1String(name), dir.filePath(QLatin1String(name).toString().toLower()));
    // The bench's own environment is passed on, so an inherited value would otherwise reach the
    // program beside --data-dir.
    env.remove(QStringLiteral("KELMOR_DATA_DIR"));
    // Chromium's sandbox refuses to run as root; both programs then run without it.
    if (::geteuid() == 0)
        env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    if (m_display.isEmpty()) {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    } else {
        env.insert(QStringLiteral("DISPLAY"), m_display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    }

    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    // Output goes to a file instead of a pipe, so nothing has to be drained while measuring, and
    // it can be read again after the program has ended.
    process.setStandardOutputFile(dir.filePath(QStringLiteral("output.log")));
    QStringList arguments;
    if (contender.takesDataDir)
        arguments << QStringLiteral("--data-dir") << dir.filePath(QStringLiteral("data"));
    arguments << page.toString();

    Figures figures;
    QElapsedTimer clock;
    pid_t pid = 0;
    const QMetaObject::Connection served
        = QObject::connect(&m_server, &TestServer::requestServed, [&](const TestServer::Request &request) {
              // The routing rule sends every host name to this server, so requests for other hosts
              // may arrive as well. Only the first one for the page's host is timed.
              if (!figures.requestMs && request.host == QLatin1String(kHost))
                  figures.requestMs = clock.elapsed();
          });
    QMetaObject::Connection mapped;
    if (m_watch)
        mapped = QObject::connect(m_watch, &WindowWatch::windowMapped, [&](pid_t owner) {
            // The pid is 0 until the start below has returned, and the watch reports 0 for a
            // window that names no process. Testing pid first keeps these two zeros from matching.
            if (!figures.windowMs && pid && owner == pid)
                figures.windowMs = clock.elapsed();
        });

    clock.start();
    process.start(contender.program, arguments);
    pid = pid_t(process.processId());
    // The time the start itself took is taken off: with 8000 ms to settle and 30 ms spent, it
    // waits 7970 ms. Memory is thus read at about the same age in every start.
    wait(m_settleMs - int(clock.elapsed()), &process);
    if (process.state() == QProcess::Running)
        figures.memory = memoryOf(processTree(pid));
    // The handlers refer to local variables of this call. stop() runs the event loop again, and
    // the server and watch live on after the return, so both must be disconnected first.
    QObject::disconnect(served);
    QObject::disconnect(mapped);
    // Has to be noted before stop(), after which the program is not running in any case.
    const bool endedEarly = process.state() != QProcess::Running;
    stop(process);

    const QString output = dir.filePath(QStringLiteral("output.log"));
    if (!m_logs.isEmpty()) {
        // The program's output, and what was measured, to set beside any timings it printed.
        const QString kept = QStringLiteral("%1/%2-%3.log").arg(m_logs, label, contender.name);
        // QFile::copy does not overwrite, so a log kept from an earlier run has to go first.
        QFile::remove(kept);
        QFile::copy(output, kept);
        QFile log(kept);
        if (log.open(QIODevice::Append))
            log.write(QStringLiteral("startup_bench: %1\n").arg(describe(figures)).toUtf8());
    }
    // A start that lacks a figure is explained on standard error with the last 4000 bytes of its
    // output, but its figures are still returned and the run goes on.
    if (endedEarly || !figures.requestMs || (m_watch && !figures.windowMs)) {
        QFile log(output);
        std::fprintf(stderr, "%s: %s; its output:\n%s\n", qPrintable(contender.name),
            endedEarly ? "ended before the measurement" : "no window or no request",
            log.open(QIODevice::ReadOnly) ? log.readAll().right(4000).constData() : "(none)");
    }
    return figures;
}

// Ends the program as the desktop would (SIGTERM), then whatever of its tree is left.
void Bench::stop(QProcess &process)
{
    const pid_t pid = pid_t(process.processId());
    // Listed before the signal: once the parent has ended, its children are handed to another
    // process and can no longer be found through it.
    QList<pid_t> tree = processTree(pid);
    if (process.state() == QProcess::Running) {
        ::kill(pid, SIGTERM);
        // The program has ten seconds to shut down by itself before it is killed.
        if (!process.waitForFinished(10000))
            process.kill();
        process.waitForFinished(5000);
    }
    QElapsedTimer clock;
    clock.start();
    // Checks every 50 ms which processes of the tree are left, and after five seconds kills those
    // on every pass. It returns only when none is alive, so the next start does not share the
    // machine with leftovers of this one.
    for (;;) {
        QList<pid_t> alive;
        for (const pid_t child : std::as_const(tree)) {
            if (processAlive(child))
                alive << child;
        }
        if (alive.isEmpty())
            return;
        if (clock.elapsed() > 5000) {
            for (const pid_t child : std::as_const(alive))
                ::kill(child, SIGKILL);
        }
        wait(50);
        tree = alive;
    }
}

// Takes a copy because it sorts. An even count gives the mean of the two middle values: 10, 20,
// 40, 50 gives 30. An empty list gives 0.
double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    // Keeps the first three fields, the averages over 1, 5 and 15 minutes: "0.42 0.35 0.30 1/512
    // 4321" becomes "0.42 0.35 0.30".
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const std::optional<Options> options = parse(app.arguments());
    if (!options) {
        std::fputs("usage: startup_bench [ROUNDS] [--settle SECONDS] [--no-warm-up] [--no-xvfb] "
                   "[--kelmor PATH] [--bare PATH] [--logs FOLDER]\n",
            stderr);
        return 2;
    }

    TestServer server;
    if (!server.start()) {
        std::fputs("startup_bench: the local server could not start\n", stderr);
        return 1;
    }
    server.route(QStringLiteral("/"), [](const TestServer::Request &) {
        TestServer::Response response;
        response.body = kPage;
        return response;
    });
    // The address carries no port: the resolver rule given to both programs replaces host and port
    // with those of the local server.
    const QUrl page(QStringLiteral("https://%1/").arg(QLatin1String(kHost)));

    // Declared before the watch, so that on leaving main() the watch disconnects first and the X
    // server is ended afterwards.
    OwnDisplay ownDisplay;
    QString display = options->xvfb ? ownDisplay.start() : QString();
    if (display.isEmpty())
        display = qEnvironmentVariable("DISPLAY");
    WindowWatch watch;
    const bool watching = !display.isEmpty() && watch.open(display);
    if (!watching) {
        std::fputs("startup_bench: no X display (Xvfb or DISPLAY): the programs run offscreen and the "
                   "window is not timed\n",
            stderr);
        // An empty display makes launch() choose the offscreen platform, in step with the null
        // watch passed to the bench.
        display.clear();
    }

    const Contender kelmor {QStringLiteral("kelmor"), options->kelmor, true};
    const Contender bare {QStringLiteral("bare"), options->bare, false};
    if (!options->logs.isEmpty())
        QDir().mkpath(options->logs);
    Bench bench(server, watching ? &watch : nullptr, display, options->settleMs, options->logs);

    std::printf("Start-up of kelmor and of a bare web view, %d rounds in turn, on %s; page %s from a local "
                "TLS server; memory %.0f s after the start\n",
        options->rounds,
        display.isEmpty() ? "no display" : qPrintable(QStringLiteral("X display ") + display),
        qPrintable(page.toString()), options->settleMs / 1000.0);
    std::printf("load average at start: %s\n", qPrintable(loadAverage()));
    std::fflush(stdout);

    if (options->warmUp) {
        // The first start of each reads its libraries from disk; that is not what is compared.
        for (const Contender &c : {kelmor, bare}) {
            // These figures are printed but not added to the results, so they do not touch the
            // medians.
            const Figures f = bench.launch(c, page, QStringLiteral("warm-up"));
            std::printf("warm-up  %-6s %s\n", qPrintable(c.name), qPrintable(describe(f)));
            std::fflush(stdout);
        }
    }

    QHash<QString, QList<Figures>> results;
    for (int round = 1; round <= options->rounds; ++round) {
        // Each goes first every other round, so that neither profits from the other's leftovers.
        const QList<Contender> order
            = round % 2 ? QList<Contender> {kelmor, bare} : QList<Contender> {bare, kelmor};
        for (const Contender &c : order) {
            const Figures f = bench.launch(c, page, QStringLiteral("round-%1").arg(round));
            results[c.name].append(f);
            std::printf("round %-2d %-6s %s\n", round, qPrintable(c.name), qPrintable(describe(f)));
            std::fflush(stdout);
        }
    }

    // Gathers one figure over all rounds of a contender. Starts where it is missing are skipped,
    // so a median may rest on fewer values than there were rounds.
    const auto medianOf = [&](const QString &name, auto field) {
        QList<double> values;
        for (const Figures &f : results.value(name)) {
            if (const std::optional<double> v = field(f))
                values << *v;
        }
        return median(values);
    };
    // One line of the closing table. The goal is only printed beside the ratio; nothing compares
    // the two, and the exit code does not depend on it.
    struct Row
    {
        const char *label;
        const char *goal;
        std::function<std::optional<double>(const Figures &)> field;
        // Each format must take the label, two numbers, the ratio and the goal, in that order;
        // they differ only in decimals.
        const char *format;
    };
    const Row rows[] = {
        {"window shown (ms)", "<= 1.20",
            [](const Figures &f) { return f.windowMs ? std::optional<double>(*f.windowMs) : std::nullopt; },
            "%-26s %9.0f %9.0f %7.2f   %s\n"},
        {"first page request (ms)", "<= 1.10",
            [](const Figures &f) { return f.requestMs ? std::optional<double>(*f.requestMs) : std::nullopt; },
            "%-26s %9.0f %9.0f %7.2f   %s\n"},
        {"resident memory (MiB, RSS)", "<= 1.05",
            [](const Figures &f) { return std::optional<double>(f.memory.rssKiB / 1024.0); },
            "%-26s %9.1f %9.1f %7.2f   %s\n"},
        {"  of it private (MiB)", "",
            [](const Figures &f) { return std::optional<double>(f.memory.privateKiB / 1024.0); },
            "%-26s %9.1f %9.1f %7.2f   %s\n"},
    };
    std::printf("\nmedians of %d rounds           kelmor      bare   ratio   goal\n", options->rounds);
    for (const Row &row : rows) {
        const double k = medianOf(kelmor.name, row.field);
        const double b = medianOf(bare.name, row.field);
        // The ratio is kelmor over bare: 600 ms against 500 ms prints 1.20. When bare has no
        // median the ratio is printed as 0 instead of dividing by zero.
        std::printf(row.format, row.label, k, b, b > 0 ? k / b : 0.0, row.goal);
    }
    std::printf("load average at end: %s\n", qPrintable(loadAverage()));
    return 0;
}
