// Prints the medians of ProfileCookieStore::saveFor and restoreFor with 50 cookies, on an empty
// preferences store and on one holding 10,000 snapshot keys, and their ratio.
//
//   kelmor-cookie-store-bench [--runs N] [--no-engine]
//
// The first part uses a cookie manager that answers at once, so it measures the store's own cost
// (encoding, decoding, the preferences write and its commit). The second part uses the real web
// engine's cookie manager, where each restored cookie is a round trip through the engine.

#include "features/cookies/cookie_store.h"
#include "platform/cookie_manager.h"
#include "platform/engine_profiles.h"
#include "platform/preferences_store.h"
#include "platform/web_engine.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <QWebEnginePage>

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Also the number checked after each measurement: the stored snapshot must contain the quoted word
// name exactly this many times, so a cookie lost on the way stops the run.
constexpr int kCookies = 50;
constexpr int kStoredSnapshots = 10'000;

// Answers getCookies with a fixed list and takes every cookie at once.
class InstantCookieManager : public CookieManager
{
public:
    // Handed out whole for every URL, without matching domain or path, so a save through this
    // manager sees the full list.
    QList<WebCookie> cookies;
    int setCount = 0;

    QCoro::Task<QList<WebCookie>> getCookies(const QUrl &) override
    {
        const QList<WebCookie> copy = cookies; // g++ 12 would move a member named in co_return
        co_return copy;
    }
    QCoro::Task<QList<WebCookie>> allCookies() override
    {
        const QList<WebCookie> copy = cookies;
        co_return copy;
    }
    void deleteAllCookies() override { cookies.clear(); }
    // Counts the call and finishes without waiting. The list is left alone, so restoring does not
    // change what the next save reads.
    QCoro::Task<> setCookie(const QUrl &, const QString &, const QString &, const std::optional<QString> &,
        const QString &, qint64, bool, bool) override
    {
        ++setCount;
        co_return;
    }
    void queueCookie(const QUrl &, const QString &, const QString &, const std::optional<QString> &,
        const QString &, qint64, bool, bool) override
    {
        ++setCount;
    }
};

// The index decides each attribute, so every run gets the same mix. Cookie 0 is a domain cookie
// under /account with an expiry and HttpOnly; cookie 1 is a host cookie under / with neither.
QList<WebCookie> sampleCookies(const QString &host, int count)
{
    QList<WebCookie> cookies;
    // The LL suffix makes the product 64-bit: 30 days are 2,592,000,000 ms, more than a 32-bit int
    // holds.
    const qint64 nextMonth = QDateTime::currentMSecsSinceEpoch() + 30LL * 86'400'000;
    for (int i = 0; i < count; ++i) {
        WebCookie c;
        c.name = QStringLiteral("cookie%1").arg(i);
        c.value = QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral("-session-state");
        c.domain = i % 3 == 0 ? QLatin1Char('.') + host.section(QLatin1Char('.'), 1) : host;
        // Both paths cover the benchmark page /account/page, so a real cookie manager returns
        // either kind for it.
        c.path = i % 5 == 0 ? QStringLiteral("/account") : QStringLiteral("/");
        if (i % 2 == 0)
            c.expiresMs = nextMonth + i;
        // The benchmark page is plain http, and browsers keep Secure cookies away from such pages.
        c.isSecure = false;
        c.isHttpOnly = i % 4 == 0;
        cookies.append(c);
    }
    return cookies;
}

// Fills a new preferences file with `count` snapshot keys in one transaction (through the store's
// API this would be `count` separate commits).
void prefill(const QString &dataDir, int count)
{
    // With nothing to add no file is made, and the store starts from an empty directory.
    if (count == 0)
        return;
    const QString connection = QStringLiteral("bench-prefill");
    {
        // The inner block ends the lives of the database handle and the query before
        // removeDatabase; Qt warns that the connection is still in use if either one is alive
        // then.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(QDir(dataDir).filePath(PreferencesStore::fileName()));
        if (!db.open())
            qFatal("cannot create the preferences file: %s", qPrintable(db.lastError().text()));
        QSqlQuery q(db);
        // Written by hand here, while PreferencesStore opens the same file afterwards, so the
        // table has to stay in step with the one the store expects.
        q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS preferences (key TEXT PRIMARY KEY NOT NULL, "
                              "type TEXT NOT NULL CHECK (type IN ('text', 'list')), value TEXT NOT NULL)"));
        db.transaction();
        q.prepare(QStringLiteral("INSERT INTO preferences (key, type, value) VALUES (?, 'text', ?)"));
        const QString value = QStringLiteral(
            R"([{"name":"sid","value":"0123456789abcdef","domain":"www.example.com","path":"/","expiresDate":null,"isSecure":false,"isHttpOnly":true},)"
            R"({"name":"lang","value":"en","domain":".example.com","path":"/","expiresDate":4102444800000,"isSecure":false,"isHttpOnly":false}])");
        for (int i = 0; i < count; ++i) {
            // Values are bound by position, key first. The keys spread over 20 profiles, 500 hosts
            // each for 10,000 keys, and the running host number keeps them distinct, as the
            // primary key demands.
            q.addBindValue(ProfileCookieStore::key(
                QStringLiteral("profile-%1").arg(i % 20), QStringLiteral("host%1.example.com").arg(i)));
            q.addBindValue(value);
            if (!q.exec())
                qFatal("prefill failed: %s", qPrintable(q.lastError().text()));
        }
        db.commit();
    }
    // Frees the connection name, which the next prefill registers again.
    QSqlDatabase::removeDatabase(connection);
}

// Sorts its own copy, so the caller's order stays. An even count averages the middle two: 1, 2, 3,
// 10 gives 2.5. The list must not be empty; main keeps the run count at 1 or more.
double median(QList<double> samples)
{
    std::sort(samples.begin(), samples.end());
    const qsizetype n = samples.size();
    return n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
}

// Takes a function rather than a task because each run needs a new coroutine. The warm-up is not
// counted: 41 runs call the operation 42 times. waitFor runs the event loop until the task is
// done.
double medianMs(int runs, const std::function<QCoro::Task<>()> &operation)
{
    QCoro::waitFor(operation()); // warm-up
    QList<double> samples;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        QCoro::waitFor(operation());
        samples.append(timer.nsecsElapsed() / 1e6);
    }
    return median(samples);
}

// Medians in milliseconds for one cookie manager on one store size.
struct Figures
{
    double save = 0;
    double restore = 0;
};

// Saving comes first because it writes the snapshot that restoreFor then reads. Each call needs a
// directory of its own, or the store would not start with the intended number of keys.
Figures measure(
    const QString &dataDir, int storedSnapshots, CookieManager &manager, const QUrl &page, int runs)
{
    QDir().mkpath(dataDir);
    prefill(dataDir, storedSnapshots);
    const std::unique_ptr<PreferencesStore> preferences = QCoro::waitFor(PreferencesStore::open(dataDir));
    // Shows that the store really reads the prefilled rows; otherwise the ratio would compare two
    // small stores.
    if (preferences->keys().size() < storedSnapshots)
        qFatal("the store holds only %d keys", int(preferences->keys().size()));
    ProfileCookieStore store(*preferences, manager);
    const QString profile = QStringLiteral("bench-profile");
    Figures f;
    f.save = medianMs(runs, [&] { return store.saveFor(profile, page); });
    f.restore = medianMs(runs, [&] { return store.restoreFor(profile, page); });
    // Each stored cookie has one "name" key, so counting that quoted word counts the cookies
    // without decoding the snapshot.
    const auto stored = preferences->getString(ProfileCookieStore::key(profile, page.host()));
    if (!stored || stored->count(QStringLiteral("\"name\"")) != kCookies)
        qFatal("the snapshot does not hold %d cookies: %s", kCookies,
            qPrintable(stored.value_or("none").left(200)));
    return f;
}

// The ratio is full over empty: 0.5 ms against 0.6 ms prints 1.20, and a value near 1 means the
// stored keys cost little.
void printRow(const char *label, const Figures &empty, const Figures &full)
{
    std::printf("%-28s %10.3f %12.3f %8.2f\n", (QByteArray(label) + " saveFor").constData(), empty.save,
        full.save, full.save / empty.save);
    std::printf("%-28s %10.3f %12.3f %8.2f\n", (QByteArray(label) + " restoreFor").constData(), empty.restore,
        full.restore, full.restore / empty.restore);
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir dataDir;
    // Set before the application and the engine profiles exist, so that the engine's data goes
    // into the temporary directory, which is deleted when main returns.
    qputenv("KELMOR_DATA_DIR", QDir(dataDir.path()).filePath(QStringLiteral("engine")).toUtf8());
    // Qt takes this attribute into account only when it is set before the application object is
    // constructed.
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QCommandLineParser parser;
    QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Measured runs per figure."),
        QStringLiteral("N"), QStringLiteral("41"));
    QCommandLineOption noEngine(
        QStringLiteral("no-engine"), QStringLiteral("Skip the run with the web engine."));
    parser.addOptions({runsOption, noEngine});
    parser.addHelpOption();
    parser.process(app);
    // Text that is not a number converts to 0 and is raised to one run, which keeps median from
    // getting an empty list.
    const int runs = std::max(1, parser.value(runsOption).toInt());

    const QUrl page(QStringLiteral("http://www.bench-kelmor.com/account/page"));
    std::printf("%d cookies, medians in ms of %d runs; store: empty vs %d snapshot keys\n", kCookies, runs,
        kStoredSnapshots);
    std::printf("%-28s %10s %12s %8s\n", "operation", "empty", "10k keys", "ratio");

    InstantCookieManager instant;
    instant.cookies = sampleCookies(page.host(), kCookies);
    const Figures instantEmpty
        = measure(dataDir.filePath(QStringLiteral("instant-empty")), 0, instant, page, runs);
    const Figures instantFull
        = measure(dataDir.filePath(QStringLiteral("instant-full")), kStoredSnapshots, instant, page, runs);
    printRow("instant manager", instantEmpty, instantFull);

    if (parser.isSet(noEngine))
        return 0;

    // The engine: cookies go in through restoreFor, so a snapshot of 50 is seeded first.
    // The engine reports cookie changes only once its network side is up, which the first
    // navigation of a page brings about.
    QWebEnginePage enginePage(engineProfiles().profileFor(std::nullopt));
    enginePage.load(QUrl(QStringLiteral("about:blank")));
    if (!QCoro::waitFor(qCoro(&enginePage, &QWebEnginePage::loadFinished)))
        qFatal("the web engine did not load a blank page");
    CookieManager &engine = engineProfiles().cookieManagerFor(std::nullopt);
    // Half the runs, since each restored cookie goes through the engine: 41 becomes 20.
    const int engineRuns = std::max(1, runs / 2);
    // Writes the 50-cookie snapshot through the instant manager, under the same profile name that
    // measureSeeded restores. The store is closed on return, before measureSeeded opens the
    // directory again.
    const auto seed = [&](const QString &dir, int stored) {
        QDir().mkpath(dir);
        prefill(dir, stored);
        std::unique_ptr<PreferencesStore> preferences = QCoro::waitFor(PreferencesStore::open(dir));
        ProfileCookieStore store(*preferences, instant);
        QCoro::waitFor(store.saveFor(QStringLiteral("bench-profile"), page));
    };
    // Host-only entries must name the page's host, domain entries its parent domain.
    seed(dataDir.filePath(QStringLiteral("engine-empty")), 0);
    seed(dataDir.filePath(QStringLiteral("engine-full")), kStoredSnapshots);
    // Restores before saving, the reverse of measure: the engine must hold the cookies before
    // saveFor can read them back.
    const auto measureSeeded = [&](const QString &dir) {
        const std::unique_ptr<PreferencesStore> preferences = QCoro::waitFor(PreferencesStore::open(dir));
        ProfileCookieStore store(*preferences, engine);
        const QString profile = QStringLiteral("bench-profile");
        Figures f;
        f.restore = medianMs(engineRuns, [&] { return store.restoreFor(profile, page); });
        f.save = medianMs(engineRuns, [&] { return store.saveFor(profile, page); });
        // The save has replaced the seeded snapshot with what the engine returned, so this count
        // tests the engine and not the seed.
        const auto stored = preferences->getString(ProfileCookieStore::key(profile, page.host()));
        if (!stored || stored->count(QStringLiteral("\"name\"")) != kCookies)
            qFatal("the engine did not hold all %d cookies", kCookies);
        return f;
    };
    const Figures engineEmpty = measureSeeded(dataDir.filePath(QStringLiteral("engine-empty")));
    const Figures engineFull = measureSeeded(dataDir.filePath(QStringLiteral("engine-full")));
    std::printf("(web engine: %d runs)\n", engineRuns);
    printRow("web engine", engineEmpty, engineFull);
    return 0;
}
