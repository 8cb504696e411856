// Site data belongs to one passport profile: what a page stores under one is not there under
// another, a deleted profile's storage goes with it, the page keeps its bridge and hooks when it
// moves to another profile's storage, and no page the traveller filled in stays on disk.

#include "browser_harness.h"
#include "features/profiles/profile_repository.h"
#include "features/profiles/profiles_controller.h"
#include "page_input.h"
#include "platform/engine_profiles.h"
#include "platform/web_engine.h"
#include "test_main.h"
#include "travellers.h"

#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QUrlQuery>
#include <QUuid>

#include <csignal>

using namespace Qt::StringLiterals;

namespace {

// The fresh id replaces whatever capturedProfile() set. Storage folders are found by id, so data
// left by one test or run cannot be taken for that of another.
PassportProfile newTraveller(const QString &passportNo)
{
    PassportProfile profile = capturedProfile(passportNo);
    profile.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return profile;
}

// Both stored, the first active at start.
std::function<void(PreferencesStore &)> seed(const PassportProfile &first, const PassportProfile &second)
{
    // Captures both profiles by value, so the function may be called after the arguments are gone.
    // The harness calls it with its store, and the last test calls it directly on a store it
    // opened.
    return [=](PreferencesStore &store) {
        waitForTask(store.setStringList(SharedPrefsProfileRepository::storageKey,
            {QString::fromUtf8(first.toCompactJson()), QString::fromUtf8(second.toCompactJson())}));
    };
}

// All group and other bits. A file is private to its owner when none of them is set, that is when
// permissions & kOthers is zero.
constexpr QFile::Permissions kOthers = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
    | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

// Asks the engine's own profile registry for the path, so the tests look where the program writes
// and do not repeat the folder layout.
QString storageFolder(const QString &profileId)
{
    return engineProfiles().storagePathFor(profileId);
}

// What the fixture page found in its storage when it loaded; empty until it has looked.
QString storedNote(BrowserHarness &h)
{
    // While a page is loading there may be no body, or one the script has not marked yet. Both
    // give an empty text here instead of a script error.
    const QJsonValue ready = h.evaluate(u"document.body ? document.body.dataset.ready || '' : ''"_s);
    // A text of its own for "not loaded" keeps it apart from an empty note. Otherwise a check that
    // nothing is stored would pass before the page had looked into its storage.
    if (ready.toString() != u"yes"_s)
        return u"(not loaded)"_s;
    return h.evaluate(u"document.body.dataset.stored"_s).toString();
}

// True when the view reports that its site data belongs to this profile. The page itself may still
// be loading then, so callers go on to poll for its contents.
bool switchTo(BrowserHarness &h, const QString &profileId)
{
    waitForTask(h.screen().switchProfile(profileId));
    return h.screen().webView()->siteDataOf() == profileId;
}

} // namespace

// Tests that need separate site data use travellers with new ids. The last one starts the real
// program as a process of its own, because what is on disk after the program has ended is what
// counts there.
class ProfileSiteDataTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Three ways a page can store data, each of which the engine keeps separately. The value goes
    // into the page's address to choose one.
    void storageOfOneProfileIsNotSeenUnderAnother_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("local storage") << u"local"_s;
        QTest::newRow("IndexedDB") << u"indexeddb"_s;
        QTest::newRow("cache storage") << u"cache"_s;
    }

    // Goes from A to B and back to A. The way back matters: it tells data that is kept apart from
    // data that was simply wiped on the switch.
    void storageOfOneProfileIsNotSeenUnderAnother()
    {
        QFETCH(QString, kind);
        const PassportProfile a = newTraveller(u"SD0001"_s);
        const PassportProfile b = newTraveller(u"SD0002"_s);
        BrowserHarness h(seed(a, b));
        // Loaded over https because browsers offer cache storage to secure pages only.
        QVERIFY(h.navigate(u"https://kelmor.test/site-data.html?kind="_s + kind));
        QTRY_COMPARE(storedNote(h), QString());
        // keep() is defined by the page, so it has to be called in the page's own script world.
        waitForTask(h.screen().webView()->evaluateInMainWorld(u"keep('visa notes of A')"_s));
        // Storing may be asynchronous, so the page sets a mark when it is done. Switching before
        // that could leave A without the note.
        QTRY_COMPARE(h.evaluate(u"document.body.dataset.kept || ''"_s).toString(), u"yes"_s);

        QVERIFY(switchTo(h, b.id));
        QTRY_COMPARE(storedNote(h), QString());
        // The switch must put the same page up again under the new storage, not an empty one.
        QCOMPARE(h.screen().webView()->url().path(), u"/site-data.html"_s);

        QVERIFY(switchTo(h, a.id));
        QTRY_COMPARE(storedNote(h), u"visa notes of A"_s);
    }

    void deletingAProfileDeletesItsSiteData_data()
    {
        QTest::addColumn<bool>("whileActive");
        QTest::newRow("another profile active") << false;
        QTest::newRow("the deleted one active") << true;
    }

    // Removes A either while its storage is in use by the view or while B is shown, and expects
    // its folder to go in both cases.
    void deletingAProfileDeletesItsSiteData()
    {
        QFETCH(bool, whileActive);
        const PassportProfile a = newTraveller(u"SD0003"_s);
        const PassportProfile b = newTraveller(u"SD0004"_s);
        BrowserHarness h(seed(a, b));
        QVERIFY(h.navigate(u"https://kelmor.test/site-data.html?kind=local"_s));
        waitForTask(h.screen().webView()->evaluateInMainWorld(u"keep('visa notes of A')"_s));
        QTRY_COMPARE(h.evaluate(u"document.body.dataset.kept || ''"_s).toString(), u"yes"_s);
        // The folder must have been there first, otherwise the check after the removal would pass
        // without anything having been deleted.
        QTRY_VERIFY(QFileInfo::exists(storageFolder(a.id)));
        if (!whileActive)
            QVERIFY(switchTo(h, b.id));

        waitForTask(h.context().profiles().remove(a.id));
        // The files may go after the remove task has finished, so this polls.
        QTRY_VERIFY(!QFileInfo::exists(storageFolder(a.id)));
        // The page is on the storage of what is active now, where the note never was.
        QCOMPARE(h.screen().webView()->siteDataOf(), whileActive ? std::nullopt : std::optional(b.id));
        QTRY_COMPARE(storedNote(h), QString());
        // The engine's late writes do not bring it back.
        QTest::qWait(3000);
        QVERIFY(!QFileInfo::exists(storageFolder(a.id)));
    }

    void aProfileThatCannotBeReadKeepsItsSiteData_data()
    {
        // The %1 in each text is replaced by the id of the damaged entry, so one row keeps a
        // readable id and the other is cut off in the middle of a member name.
        QTest::addColumn<QString>("damagedEntry");
        QTest::addColumn<bool>("deletedProfilesFolderGoes");
        // A member of the wrong kind: the entry still names its profile.
        QTest::newRow("entry naming its id") << u"{\"id\":\"%1\",\"lastName\":7}"_s << true;
        // Nothing says whose it is, so no folder on disk can be told to be a deleted profile's.
        QTest::newRow("entry that is not JSON") << u"{\"id\":\"%1\",\"lastN"_s << false;
    }

    // Start-up deletes folders that belong to no stored profile. This checks that an entry which
    // cannot be read still protects its folder, and that cleaning up is given up when the owner
    // cannot be told.
    void aProfileThatCannotBeReadKeepsItsSiteData()
    {
        QFETCH(QString, damagedEntry);
        QFETCH(bool, deletedProfilesFolderGoes);
        const PassportProfile readable = newTraveller(u"SD0011"_s);
        const QString damagedId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const QString deletedId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // Stands in for the engine: a folder with one file in it is enough to see whether it is
        // kept or removed.
        const auto leaveSiteData = [](const QString &id) {
            QVERIFY(QDir().mkpath(storageFolder(id)));
            QFile file(QDir(storageFolder(id)).filePath(u"Local Storage"_s));
            QVERIFY(file.open(QIODevice::WriteOnly));
        };
        // Both folders have to exist before the harness starts the app, since the cleaning up
        // under test happens during the start.
        leaveSiteData(damagedId);
        leaveSiteData(deletedId);

        BrowserHarness h([&](PreferencesStore &store) {
            waitForTask(store.setStringList(SharedPrefsProfileRepository::storageKey,
                {QString::fromUtf8(readable.toCompactJson()), damagedEntry.arg(damagedId)}));
        });
        // Two entries are stored and one can be read, so the damaged one does not appear as a
        // profile.
        QCOMPARE(h.context().profiles().profiles().size(), 1);
        QVERIFY(QFileInfo::exists(storageFolder(damagedId)));
        // The second id is in no entry. Its folder goes when the damaged entry still names its
        // owner, and stays when that entry is not JSON, because it might then be the owner's.
        QCOMPARE(!QFileInfo::exists(storageFolder(deletedId)), deletedProfilesFolderGoes);
        // The damaged entry's text is still there for a later version to read.
        QCOMPARE(h.preferences().getStringList(SharedPrefsProfileRepository::storageKey)->value(1),
            damagedEntry.arg(damagedId));
    }

    void bridgeAndHooksWorkOnThePageOfTheOtherProfile()
    {
        const PassportProfile a = newTraveller(u"SD0005"_s);
        const PassportProfile b = newTraveller(u"SD0006"_s);
        BrowserHarness h(seed(a, b));
        // The page is loaded under A first, so what is checked below is what was set up again for
        // B.
        QVERIFY(h.navigate(u"http://login.example.com/login/"_s));
        QVERIFY(switchTo(h, b.id));
        WebView *view = h.screen().webView();
        QTRY_COMPARE(view->url().path(), u"/login/"_s);
        QTRY_VERIFY(h.evaluate(u"window.__kelmorCredHookInstalled === true"_s).toBool());
        QCOMPARE(h.evaluate(u"typeof window.kelmorBridge.callHandler"_s).toString(), u"function"_s);
        // The bridge is visible to the app's scripts and must not be to the page's own, so the
        // same expression is evaluated in both worlds with opposite results.
        QCOMPARE(waitForTask(view->evaluateInMainWorld(u"typeof window.kelmorBridge"_s)).toString(),
            u"undefined"_s);
        QCOMPARE(h.evaluate(u"navigator.userAgent"_s).toString(), QString::fromLatin1(kUserAgent));

        // A login submitted on the new page reaches the host through the hook and the bridge.
        PageInput::typeInto(*view, u"#user"_s, u"traveller-b"_s);
        PageInput::typeInto(*view, u"#pass"_s, u"not-a-real-password"_s);
        PageInput::click(*view, u"#submit"_s);
        QDialog *prompt = nullptr;
        // The dialog appears after a trip through page script, bridge and host, so it gets a
        // longer limit than the default. The lookup is repeated on each try because the dialog
        // does not exist at first.
        QTRY_VERIFY_WITH_TIMEOUT(
            (prompt = h.screen().findChild<QDialog *>(u"savePasswordDialog"_s)) && prompt->isVisible(),
            15000);
        prompt->reject();
    }

    // A script inserted once must reach a profile already in use as well as one whose engine
    // profile is made later.
    void aScriptForEveryProfileRunsOnEachOfThem()
    {
        const PassportProfile a = newTraveller(u"SD0009"_s);
        const PassportProfile b = newTraveller(u"SD0010"_s);
        BrowserHarness h(seed(a, b));
        QVERIFY(h.navigate(u"http://kelmor.test/index.html"_s));
        // A's engine profile exists by now, B's is made on the switch.
        QWebEngineScript script;
        script.setName(u"kelmor-test-every-profile"_s);
        // At document creation the variable is set before the page's own scripts run, and a page
        // that is already loaded is not affected.
        script.setInjectionPoint(QWebEngineScript::DocumentCreation);
        script.setWorldId(kIsolatedWorld);
        script.setSourceCode(u"window.__everyProfile = 'yes';"_s);
        engineProfiles().insertScript(script);
        // A new page is needed for that reason: index.html was created before the script was
        // inserted.
        QVERIFY(h.navigate(u"http://kelmor.test/second.html"_s));
        QCOMPARE(h.evaluate(u"window.__everyProfile || ''"_s).toString(), u"yes"_s);
        QVERIFY(switchTo(h, b.id));
        QTRY_COMPARE(h.screen().webView()->url().path(), u"/second.html"_s);
        QTRY_COMPARE(h.evaluate(u"window.__everyProfile || ''"_s).toString(), u"yes"_s);
    }

    // Lets the program show a page full of passport data, ends it, and then searches each regular
    // file under its data folder for the values.
    void noPageCarryingPassportDataStaysOnDisk()
    {
        // A confirmation page that shows what the form sent, and lets every cache keep it a day.
        const QStringList values = {u"X7Q4K2M9"_s, u"QUENTINOVA"_s, u"LISELOTTE"_s, u"1987-11-23"_s,
            u"+66 81 555 0199"_s, u"liselotte.q@example.org"_s};
        TestServer &server = TestServer::instance();
        server.route(u"/visa/confirm"_s, [](const TestServer::Request &request) {
            TestServer::Response response;
            // Explicit permission to keep the page for 86400 seconds, one day. Without it the
            // absence from disk could be owed to the headers and not to the program.
            response.headers << qMakePair("Cache-Control"_ba, "public, max-age=86400"_ba);
            QByteArray rows;
            for (const auto &[name, value] : QUrlQuery(request.url).queryItems(QUrl::FullyDecoded))
                rows += "<tr><th>" + name.toUtf8() + "</th><td>" + value.toHtmlEscaped().toUtf8()
                    + "</td></tr>";
            // The picture at the end serves as a signal: it is asked for after the page has
            // arrived and been parsed. That it answers 404 makes no difference.
            response.body = "<!doctype html><html><head><meta charset=\"utf-8\"></head><body><table>" + rows
                + "</table><img src=\"/visa/shown.png\"></body></html>";
            return response;
        });
        server.route(u"/visa/shown.png"_s, [](const TestServer::Request &) {
            TestServer::Response response;
            response.status = 404;
            return response;
        });
        QUrlQuery query;
        const QStringList names
            = {u"passportNo"_s, u"surname"_s, u"givenName"_s, u"dateOfBirth"_s, u"phone"_s, u"email"_s};
        // The values are encoded by hand because a plus sign in a query can be read as a space:
        // "+66 81 555 0199" is sent as "%2B66%2081%20555%200199" and comes back unchanged.
        for (int i = 0; i < names.size(); ++i)
            query.addQueryItem(names[i], QString::fromUtf8(QUrl::toPercentEncoding(values[i])));
        QUrl confirm(u"http://visa.example.org/visa/confirm"_s);
        confirm.setQuery(query);

        QTemporaryDir dir;
        {
            // Browsing under a profile of its own, as a traveller does.
            auto store = waitForTask(PreferencesStore::open(dir.path()));
            // The block closes the store before the program is started on the same folder, so the
            // two do not have it open at once.
            seed(newTraveller(u"SD0007"_s), newTraveller(u"SD0008"_s))(*store);
        }
        {
            // A page an earlier version's shared disk cache kept.
            QVERIFY(QDir().mkpath(dir.filePath(u"webengine/cache/Cache/Cache_Data"_s)));
            // This file holds the first of the values searched for, so the run has to get rid of
            // it for the search below to pass.
            QFile old(dir.filePath(u"webengine/cache/Cache/Cache_Data/5e1f00aa27c1b3d4_0"_s));
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("<td>" + values.first().toUtf8() + "</td>");
        }
        server.clearRequests();
        QProcess kelmor;
        kelmor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Runs the built program on the prepared data folder and gives it the page to open, so the
        // page is shown under the first traveller's profile.
        kelmor.start(QStringLiteral(KELMOR_PROGRAM), {u"--data-dir"_s, dir.path(), confirm.toString()});
        // Requests were cleared before the start, so a match comes from this run.
        const auto served = [&](const QString &path) {
            for (const TestServer::Request &request : server.requests()) {
                if (request.path == path)
                    return true;
            }
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(served(u"/visa/shown.png"_s), 30000);
        QTest::qWait(2000); // what the engine writes after a load, it has written
        ::kill(pid_t(kelmor.processId()), SIGTERM);
        // The search starts once the process has ended, so files written on the way out are
        // included and none changes while it is read.
        QVERIFY(kelmor.waitForFinished(20000));

        QByteArrayList needles;
        for (const QString &value : values) {
            // Both spellings are searched for: the page holds the plain text, the address the
            // encoded one. The e-mail address, for instance, has @ in one and %40 in the other.
            needles << value.toUtf8() << QUrl::toPercentEncoding(value);
        }
        // Everything the run wrote is private to its owner too, the engine's folders included.
        QStringList siteData;
        // Hidden and system entries are included, since a leak there counts as much as in a
        // plainly visible file.
        QDirIterator it(dir.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
            QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString name = QDir(dir.path()).relativeFilePath(path);
            // Permissions and contents read through a link are those of its target, which may lie
            // elsewhere or not exist.
            if (it.fileInfo().isSymLink())
                continue;
            // Checked before folders are skipped, so they have to be private as well as the files.
            QVERIFY2(!(it.fileInfo().permissions() & kOthers), qPrintable(name));
            if (it.fileInfo().isDir())
                continue;
            if (name.startsWith(u"site-data/"_s))
                siteData << name;
            QFile file(path);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(name));
            const QByteArray content = file.readAll();
            for (const QByteArray &needle : std::as_const(needles))
                QVERIFY2(!content.contains(needle),
                    qPrintable(u"%1 holds %2"_s.arg(name, QString::fromUtf8(needle))));
        }
        // Guards against an empty success: if the engine had written nothing under site-data,
        // finding no passport data would prove little.
        QVERIFY(!siteData.isEmpty()); // the engine did keep its storage there
    }
};

// The entry point runs the test class above, whose last test starts the program named by
// KELMOR_PROGRAM as a separate process.
KELMOR_TEST_MAIN(ProfileSiteDataTest)
#include "profile_site_data_test.moc"
