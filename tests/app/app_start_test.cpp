// Starting Kelmor: the command line, the private data folder, one running instance per folder
// with the hand-off of addresses, and an orderly end on SIGTERM. The last ones run the real
// program.

#include "app/command_line.h"
#include "app/single_instance.h"
#include "kelmor_version.h"
#include "platform/blocking_wait.h"
#include "platform/data_paths.h"
#include "platform/preferences_store.h"
#include "test_main.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>

#include <atomic>
#include <csignal>
#include <sys/stat.h>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

mode_t modeOf(const QString &path)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & 0777;
}

bool makeFile(const QString &path, mode_t mode)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("x");
    file.close();
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// The real program on a data folder of its own, headless, every host sent to the test server.
class Kelmor : public QProcess
{
public:
    Kelmor() { setProcessChannelMode(QProcess::MergedChannels); }
    ~Kelmor() override
    {
        if (state() != QProcess::NotRunning) {
            kill();
            waitForFinished(5000);
        }
    }
    void begin(const QStringList &arguments) { start(QStringLiteral(KELMOR_PROGRAM), arguments); }
    // Runs to its end and answers the exit code, or -1 when it did not end within the time.
    int run(const QStringList &arguments, int timeoutMs = 30000)
    {
        begin(arguments);
        if (!waitForFinished(timeoutMs))
            return -1;
        return exitStatus() == QProcess::NormalExit ? exitCode() : -1;
    }
};

bool requested(const QString &path)
{
    for (const TestServer::Request &request : TestServer::instance().requests()) {
        if (request.path == path)
            return true;
    }
    return false;
}

} // namespace

class AppStartTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode"); // -1: the program goes on
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("dataDir");
        QTest::addColumn<QString>("output");
        QTest::newRow("nothing") << QStringList {} << -1 << QString() << QString() << QString();
        QTest::newRow("https address") << QStringList {u"https://example.org/a?b=c"_s} << -1
                                       << u"https://example.org/a?b=c"_s << QString() << QString();
        QTest::newRow("bare host name")
            << QStringList {u"example.org"_s} << -1 << u"http://example.org"_s << QString() << QString();
        QTest::newRow("data folder and address")
            << QStringList {u"--data-dir"_s, u"/tmp/kelmor-x"_s, u"http://example.org/"_s} << -1
            << u"http://example.org/"_s << u"/tmp/kelmor-x"_s << QString();
        QTest::newRow("file address") << QStringList {u"file:///etc/passwd"_s} << 2 << QString() << QString()
                                      << u"only http and https addresses can be opened"_s;
        QTest::newRow("script address") << QStringList {u"javascript:alert(1)"_s} << 2 << QString()
                                        << QString() << u"only http and https addresses can be opened"_s;
        QTest::newRow("two addresses") << QStringList {u"https://a.org/"_s, u"https://b.org/"_s} << 2
                                       << QString() << QString() << u"one address at a time"_s;
        QTest::newRow("unknown option")
            << QStringList {u"--frobnicate"_s} << 2 << QString() << QString() << u"frobnicate"_s;
        QTest::newRow("version") << QStringList {u"--version"_s} << 0 << QString() << QString()
                                 << u"kelmor "_s + kelmorVersionText;
        QTest::newRow("help") << QStringList {u"--help"_s} << 0 << QString() << QString() << u"--data-dir"_s;
    }

    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, url);
        QFETCH(QString, dataDir);
        QFETCH(QString, output);
        const CommandLine parsed = CommandLine::parse(QStringList {u"kelmor"_s} + arguments);
        QCOMPARE(parsed.exitCode.value_or(-1), exitCode);
        QCOMPARE(parsed.url, QUrl(url));
        QCOMPARE(parsed.dataDir.value_or(QString()), dataDir);
        QVERIFY2(parsed.output.contains(output), qPrintable(parsed.output));
    }

    void dataFolderIsPrivateToItsOwner()
    {
        ::umask(022);
        QTemporaryDir parent;
        const QString dir = parent.filePath(u"data"_s);
        QVERIFY(QDir().mkpath(dir + u"/webengine"_s));
        QVERIFY(::chmod(QFile::encodeName(dir).constData(), 0755) == 0);
        QVERIFY(makeFile(dir + u"/old.txt"_s, 0644));
        QVERIFY(makeFile(dir + u"/webengine/state"_s, 0664));

        makeDataDirPrivate(dir);
        QCOMPARE(modeOf(dir), mode_t(0700));
        QCOMPARE(modeOf(dir + u"/webengine"_s), mode_t(0700));
        QCOMPARE(modeOf(dir + u"/old.txt"_s), mode_t(0600));
        QCOMPARE(modeOf(dir + u"/webengine/state"_s), mode_t(0600));

        // What is made from now on starts private: the store and its write-ahead files.
        {
            auto store = waitForTask(PreferencesStore::open(dir));
            waitForTask(store->setString(u"k"_s, u"v"_s));
            for (const QString &name :
                {u"preferences.sqlite"_s, u"preferences.sqlite-wal"_s, u"preferences.sqlite-shm"_s})
                QCOMPARE(modeOf(dir + u'/' + name), mode_t(0600));
        }
        // A folder made from nothing is private too.
        makeDataDirPrivate(parent.filePath(u"fresh/inner"_s));
        QCOMPARE(modeOf(parent.filePath(u"fresh/inner"_s)), mode_t(0700));
    }

    void oneInstancePerDataFolder()
    {
        QTemporaryDir dir;
        SingleInstance first(dir.path());
        QVERIFY(first.tryLock());
        QVERIFY(first.listen());
        SingleInstance second(dir.path());
        QVERIFY(!second.tryLock());

        QSignalSpy urls(&first, &SingleInstance::urlReceived);
        QSignalSpy raises(&first, &SingleInstance::raiseRequested);
        // handOff blocks until the answer comes, and the first one answers from this thread's
        // event loop: the second one asks from a thread of its own.
        std::atomic<bool> delivered = false;
        std::thread asking([&] { delivered = second.handOff(QUrl(u"https://example.org/x"_s), 5000); });
        QTRY_COMPARE(urls.count(), 1);
        asking.join();
        QVERIFY(delivered);
        QCOMPARE(urls.first().first().toUrl(), QUrl(u"https://example.org/x"_s));

        // Another folder is another instance.
        QTemporaryDir elsewhere;
        SingleInstance third(elsewhere.path());
        QVERIFY(third.tryLock());
        QCOMPARE(raises.count(), 0);
    }

    void lockOfAProcessThatIsGoneIsTakenOver()
    {
        QTemporaryDir dir;
        // A lock file as a crashed Kelmor leaves it: its process no longer exists.
        QProcess gone;
        gone.start(u"true"_s, {});
        QVERIFY(gone.waitForFinished());
        const qint64 deadPid = gone.processId() > 0 ? gone.processId() : 999999;
        QFile lock(dir.filePath(u"kelmor.lock"_s));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write(QByteArray::number(deadPid) + "\nkelmor\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        lock.close();
        SingleInstance instance(dir.path());
        QVERIFY(instance.tryLock());
    }

    void programPrintsItsVersionWithoutADisplay()
    {
        Kelmor kelmor;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(u"QT_QPA_PLATFORM"_s);
        env.remove(u"DISPLAY"_s);
        env.remove(u"WAYLAND_DISPLAY"_s);
        kelmor.setProcessEnvironment(env);
        QCOMPARE(kelmor.run({u"--version"_s}), 0);
        QCOMPARE(kelmor.readAll().trimmed(), (u"kelmor "_s + kelmorVersionText).toUtf8());
        QCOMPARE(kelmor.run({u"ftp://example.org/"_s}), 2);
        QVERIFY(kelmor.readAll().contains("only http and https addresses can be opened"));
    }

    void theScanMachineryIsNotLoadedAtStart()
    {
        // Tesseract, Qt Multimedia and what they link weigh megabytes and slow the start: the
        // program loads them when the scan path first needs them, never for a window and a page.
        QTemporaryDir dir;
        TestServer::instance().clearRequests();
        Kelmor kelmor;
        kelmor.begin({u"--data-dir"_s, dir.path(), u"http://kelmor.test/index.html?reader"_s});
        QTRY_VERIFY_WITH_TIMEOUT(requested(u"/index.html"_s), 30000);
        QFile maps(u"/proc/%1/maps"_s.arg(kelmor.processId()));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QByteArray mapped = maps.readAll();
        QVERIFY(mapped.contains("libQt6WebEngineCore")); // the right process, well started
        for (const char *library :
            {"libtesseract", "liblept", "kelmor-tesseract", "libQt6Multimedia", "libpulse", "kelmor-camera"})
            QVERIFY2(!mapped.contains(library), library);
    }

    void secondStartHandsItsAddressToTheFirst()
    {
        QTemporaryDir dir;
        TestServer::instance().clearRequests();
        Kelmor first;
        first.begin({u"--data-dir"_s, dir.path(), u"http://kelmor.test/index.html?first"_s});
        QTRY_VERIFY_WITH_TIMEOUT(requested(u"/index.html"_s), 30000);
        QVERIFY(first.state() == QProcess::Running);

        // With an address: the running window opens it, the second start ends at once with 0.
        Kelmor second;
        QCOMPARE(second.run({u"--data-dir"_s, dir.path(), u"http://kelmor.test/second.html?handed"_s}), 0);
        QTRY_VERIFY_WITH_TIMEOUT(requested(u"/second.html"_s), 20000);
        // Without one: it only brings the window forward, and touches no file.
        const QByteArray before = [&] {
            QFile f(dir.filePath(u"preferences.sqlite"_s));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        QCOMPARE(second.run({u"--data-dir"_s, dir.path()}), 0);
        QFile after(dir.filePath(u"preferences.sqlite"_s));
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), before);

        // SIGTERM ends the first as closing its window does: at once, with exit code 0.
        ::kill(pid_t(first.processId()), SIGTERM);
        QVERIFY(first.waitForFinished(15000));
        QCOMPARE(first.exitStatus(), QProcess::NormalExit);
        QCOMPARE(first.exitCode(), 0);
        QVERIFY(!QFile::exists(dir.filePath(u"kelmor.lock"_s)));
    }
};

KELMOR_TEST_MAIN(AppStartTest)
#include "app_start_test.moc"
