// Per-profile cookie snapshots against the real web engine and the local test server, which sets
// cookies and echoes the Cookie header it receives.

#include "outcome.h"
#include "platform/blocking_wait.h"
#include "platform/data_paths.h"
#include "test_main.h"

#include "features/cookies/cookie_store.h"
#include "platform/cookie_manager.h"
#include "platform/debug_console.h"
#include "platform/engine_cookie_manager.h"
#include "platform/engine_profiles.h"
#include "platform/preferences_store.h"
#include "platform/web_engine.h"

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrlQuery>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>

using namespace std::chrono_literals;

namespace {

using CookiePairs = QList<QPair<QString, QString>>;

// Keeps the order of the header, since several tests check the order in which the engine sends its
// cookies. Empty parts are dropped, so no header at all gives an empty list.
CookiePairs parseCookieHeader(const QByteArray &header)
{
    CookiePairs pairs;
    for (const QByteArray &part : header.split(';')) {
        const QByteArray item = part.trimmed();
        if (item.isEmpty())
            continue;
        // Only the first equals sign separates name from value: "a=b=c" gives "a" and "b=c".
        const qsizetype eq = item.indexOf('=');
        pairs.append(
            {QString::fromUtf8(item.left(eq)), QString::fromUtf8(eq < 0 ? QByteArray() : item.mid(eq + 1))});
    }
    return pairs;
}

// For the checks where only the selection and the order of the cookies matter.
QStringList names(const CookiePairs &pairs)
{
    QStringList out;
    for (const auto &[name, value] : pairs)
        out << name;
    return out;
}

// Reduces a stored snapshot to the shape that load() answers, in stored order, so that the two can
// be compared directly. Domain, path, expiry and flags are left out.
CookiePairs pairsOf(const QJsonArray &snapshot)
{
    CookiePairs pairs;
    for (const QJsonValue &v : snapshot)
        pairs.append({v[QLatin1String("name")].toString(), v[QLatin1String("value")].toString()});
    return pairs;
}

// Answers the first cookie of that name whatever its domain or path, so a test should use it only
// where a name occurs once.
std::optional<WebCookie> findCookie(const QList<WebCookie> &cookies, const QString &name)
{
    for (const WebCookie &c : cookies) {
        if (c.name == name)
            return c;
    }
    return std::nullopt;
}

} // namespace

// The tests share one page and one engine profile, whose cookie jar lives on from test to test.
// Each test therefore works under host names of its own; a reused name would bring along the
// cookies of an earlier test. restoreAllIsInPlaceForTheVeryNextLoad() empties the whole jar and
// stands last.
class CookieStoreTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void saveHoldsWhatTheEngineSends_data();
    void saveHoldsWhatTheEngineSends();
    void snapshotRecordsTheCookieAsReported();
    void restoredCookiesAreSentWithTheNextLoad();
    void restoreReadsMembersLeniently();
    void emptySnapshotRestoresNothing();
    void hostlessUriDoesNothing();
    void damagedSnapshotFails_data();
    void damagedSnapshotFails();
    void switchingBackRestoresTheFirstProfilesValues();
    void expiredSnapshotCookieDoesNotBlockTheRestore();
    void refusedCookieIsSkippedAndTheRestGoIn();
    void cookieTheEngineRefusesFailsInTime();
    void restoreAllIsInPlaceForTheVeryNextLoad();

private:
    CookiePairs load(const QUrl &url);
    QJsonArray storedSnapshot(const QString &profileId, const QString &host) const;
    void setSnapshot(const QString &profileId, const QString &host, const QByteArray &json);
    void setByServer(const QUrl &url, const QStringList &setCookieLines);

    // Declared before the store, which is built on a reference to it: members are destroyed in
    // reverse order, so the store goes first.
    std::unique_ptr<PreferencesStore> m_preferences;
    std::unique_ptr<ProfileCookieStore> m_store;
    // Loads the addresses in the same engine profile that the store works on; made in
    // initTestCase() and deleted in cleanupTestCase().
    QWebEnginePage *m_page = nullptr;
    QStringList m_setCookies; // what the next /set answers with
    // Lines are gathered here by the observer. Tests that count lines empty the list just before
    // the step they look at.
    QStringList m_console;
    QStringList m_secretValues; // cookie values that must never reach the console
};

void CookieStoreTest::initTestCase()
{
    // Installed before the store exists, so that nothing the store prints is missed.
    DebugConsole::setObserver([this](const QString &line) { m_console << line; });
    m_preferences = waitForTask(PreferencesStore::open(dataDir()));
    // The store's cookie manager and the page below are both asked for with no profile id and so
    // belong to the same engine profile. Otherwise a restored cookie would never be sent by the
    // page.
    m_store = std::make_unique<ProfileCookieStore>(
        *m_preferences, engineProfiles().cookieManagerFor(std::nullopt));
    m_page = new QWebEnginePage(engineProfiles().profileFor(std::nullopt), this);

    TestServer &server = TestServer::instance();
    // Reads the member at the time of the request, so one route serves all tests: setByServer()
    // fills the list, loads the address and empties the list again. Each line becomes a header of
    // its own, as Set-Cookie requires.
    server.route(QStringLiteral("/set"), [this](const TestServer::Request &) {
        TestServer::Response response;
        for (const QString &line : std::as_const(m_setCookies))
            response.headers.append({"Set-Cookie", line.toUtf8()});
        response.body = "<html><body>set</body></html>";
        return response;
    });
    const auto echo = [](const TestServer::Request &request) {
        TestServer::Response response;
        response.body = "<html><body><pre>"
            + QString::fromUtf8(request.headers.value("cookie")).toHtmlEscaped().toUtf8()
            + "</pre></body></html>";
        return response;
    };
    // The paths are chosen for the rules of path matching: /account/echo lies below /account,
    // while /accounting merely begins with the same letters.
    for (const char *path : {"/echo", "/account", "/account/echo", "/accounting", "/shop/echo"})
        server.route(QString::fromLatin1(path), echo);
}

// The observer is removed first because it captures this object. The check for secrets comes at
// the end so that it can look at lines printed by more than one test.
void CookieStoreTest::cleanupTestCase()
{
    DebugConsole::setObserver(nullptr);
    for (const QString &value : std::as_const(m_secretValues)) {
        for (const QString &line : std::as_const(m_console))
            QVERIFY2(
                !line.contains(value), qPrintable(QStringLiteral("a cookie value on the console: ") + line));
    }
    // Deleted by hand although it has a parent: Qt WebEngine wants a page gone before the profile
    // it belongs to.
    delete m_page;
    m_page = nullptr;
}

// Loads url in the engine and answers the cookies that the server received with it.
CookiePairs CookieStoreTest::load(const QUrl &url)
{
    // Forgets earlier requests, so that a previous load of the same address cannot be mistaken for
    // this one.
    TestServer &server = TestServer::instance();
    server.clearRequests();
    m_page->load(url);
    // Runs the event loop until the signal comes. After 20 seconds the optional is empty. Either a
    // timeout or a failed load only prints a warning, since what counts is the request the server
    // saw.
    const auto finished = QCoro::waitFor(qCoro(m_page, &QWebEnginePage::loadFinished, 20s));
    if (!finished || !*finished)
        qWarning() << "load did not finish:" << url;
    // Searched from the newest backwards and by the full address, which passes over requests the
    // engine makes on its own, such as one for an icon.
    for (qsizetype i = server.requests().size() - 1; i >= 0; --i) {
        const TestServer::Request &r = server.requests()[i];
        if (r.url == url)
            return parseCookieHeader(r.headers.value("cookie"));
    }
    qWarning() << "the server saw no request for" << url;
    return {};
}

// Sets cookies the way a site does, through response headers. The list is emptied afterwards so
// that a later visit to the same path does not set them again.
void CookieStoreTest::setByServer(const QUrl &url, const QStringList &setCookieLines)
{
    m_setCookies = setCookieLines;
    load(url);
    m_setCookies.clear();
}

// Reads the stored text past the store under test. A missing snapshot and an empty one both come
// back as an empty array, so tests that must tell them apart read the text itself.
QJsonArray CookieStoreTest::storedSnapshot(const QString &profileId, const QString &host) const
{
    const auto text = m_preferences->getString(ProfileCookieStore::key(profileId, host));
    if (!text)
        return {};
    return QJsonDocument::fromJson(text->toUtf8()).array();
}

// Plants a snapshot directly in the preferences, which lets a test use text that saveFor() did not
// write, damaged text included.
void CookieStoreTest::setSnapshot(const QString &profileId, const QString &host, const QByteArray &json)
{
    // Not a null text: the store keeps empty text, not a missing value.
    QString text = QString::fromUtf8(json);
    if (text.isNull())
        text = QLatin1String("");
    waitForTask(m_preferences->setString(ProfileCookieStore::key(profileId, host), text));
}

void CookieStoreTest::saveHoldsWhatTheEngineSends_data()
{
    QTest::addColumn<QString>("setAt");
    QTest::addColumn<QStringList>("setCookies");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("expected"); // names, in the order the engine sends them

    // One cookie without a Domain attribute, which belongs to the exact host, and one with it,
    // which sub-domains receive too. The row after next to the end of this table builds on what
    // this pair leaves in the jar.
    const QStringList hostAndDomain {"hostonly=h1; Path=/", "dom=d1; Domain=kelmor-c1.com; Path=/"};
    QTest::newRow("host-only and domain cookie, same host")
        << "http://www.kelmor-c1.com/set" << hostAndDomain << "http://www.kelmor-c1.com/echo"
        << QStringList {"hostonly", "dom"};
    QTest::newRow("sibling host gets only the domain cookie")
        << "http://www.kelmor-c2.com/set"
        << QStringList {"hostonly=h2; Path=/", "dom=d2; Domain=kelmor-c2.com; Path=/"}
        << "http://shop.kelmor-c2.com/echo" << QStringList {"dom"};

    // Set from the shortest path to the longest but expected the other way round, since the engine
    // sends longer paths first: for /account/echo that is deep, acct, root.
    const QStringList scoped {"root=r; Path=/", "acct=a; Path=/account", "deep=x; Path=/account/echo"};
    QTest::newRow("path prefix at a slash")
        << "http://www.kelmor-c3.com/set" << scoped << "http://www.kelmor-c3.com/account/echo"
        << QStringList {"deep", "acct", "root"};
    // The cookie for /account/echo stays behind, because its path is longer than the page's.
    QTest::newRow("path equal") << "http://www.kelmor-c4.com/set" << scoped
                                << "http://www.kelmor-c4.com/account" << QStringList {"acct", "root"};
    // After the shared "/account" the next character is "i" and not a slash, so only the root
    // cookie fits.
    QTest::newRow("path prefix not at a slash")
        << "http://www.kelmor-c5.com/set" << scoped << "http://www.kelmor-c5.com/accounting"
        << QStringList {"root"};

    // HttpOnly hides a cookie from scripts but not from the server, so "ho" is expected in both
    // rows below.
    const QStringList flags {"plain=p; Path=/", "sec=s; Secure; Path=/", "ho=o; HttpOnly; Path=/"};
    QTest::newRow("secure over https")
        << "https://www.kelmor-c6.com/set" << flags << "https://www.kelmor-c6.com/echo"
        << QStringList {"plain", "sec", "ho"};
    // The cookies are set over https, where a Secure one is accepted, and the page is then loaded
    // over http, where it must be held back. The snapshot has to leave it out as well.
    QTest::newRow("secure left out over http")
        << "https://www.kelmor-c7.com/set" << flags << "http://www.kelmor-c7.com/echo"
        << QStringList {"plain", "ho"};

    // Max-Age=0 and a date in the past both mean expired on arrival. A cookie with neither
    // attribute lives for the session and is kept.
    QTest::newRow("expired ones left out")
        << "http://www.kelmor-c8.com/set"
        << QStringList {"session=s; Path=/", "lasting=l; Max-Age=3600; Path=/", "zero=z; Max-Age=0; Path=/",
               "past=p; Expires=Thu, 01 Jan 1970 00:00:10 GMT; Path=/"}
        << "http://www.kelmor-c8.com/echo" << QStringList {"session", "lasting"};
    // Needs the first row to have run: that row put "hostonly" and "dom" on this host. The same
    // name, host and path with Max-Age=0 removes the first, and "dom" is left.
    QTest::newRow("a cookie deleted by the server is gone")
        << "http://www.kelmor-c1.com/set" << QStringList {"hostonly=; Max-Age=0; Path=/"}
        << "http://www.kelmor-c1.com/echo" << QStringList {"dom"};
}

// Checks two things in turn: that the engine sends the expected names, then that the snapshot
// holds the same names and values in the same order as the server received them. The second
// comparison uses what was really sent, so it stands for values that the rows do not list.
void CookieStoreTest::saveHoldsWhatTheEngineSends()
{
    QFETCH(QString, setAt);
    QFETCH(QStringList, setCookies);
    QFETCH(QString, page);
    QFETCH(QStringList, expected);

    setByServer(QUrl(setAt), setCookies);
    const QUrl pageUrl(page);
    const CookiePairs sent = load(pageUrl);
    QCOMPARE(names(sent), expected);

    waitForTask(m_store->saveFor(QStringLiteral("matrix"), pageUrl));
    QCOMPARE(pairsOf(storedSnapshot(QStringLiteral("matrix"), pageUrl.host())), sent);
}

void CookieStoreTest::snapshotRecordsTheCookieAsReported()
{
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    // The quote inside the first value shows up escaped in the stored JSON. The two cookies also
    // show both forms of domain: the host-only one is recorded as the plain host, the other with a
    // leading dot. The one without Max-Age has null as its expiry.
    setByServer(QUrl("https://www.kelmor-attrs.com/set"),
        {"hostonly=v\"1; Secure; HttpOnly; Path=/", "dom=v2; Domain=kelmor-attrs.com; Path=/; Max-Age=3600"});
    const QUrl page("https://www.kelmor-attrs.com/echo");
    waitForTask(m_store->saveFor(QStringLiteral("attrs"), page));

    // Looks at the raw text because the order of the members is part of the check, and a parsed
    // QJsonObject would no longer show it.
    const QString text
        = *m_preferences->getString(ProfileCookieStore::key(QStringLiteral("attrs"), page.host()));
    // Members in their fixed order, absent values as null.
    static const QRegularExpression order(
        R"(^\[\{"name":"hostonly","value":"v\\"1","domain":"www\.kelmor-attrs\.com","path":"/","expiresDate":null,)"
        R"("isSecure":true,"isHttpOnly":true\},\{"name":"dom","value":"v2","domain":"\.kelmor-attrs\.com","path":"/",)"
        R"("expiresDate":(\d+),"isSecure":false,"isHttpOnly":false\}\]$)");
    const QRegularExpressionMatch match = order.match(text);
    QVERIFY2(match.hasMatch(), qPrintable(text));
    // Max-Age=3600 must become a time in milliseconds one hour ahead. The lower bound counts from
    // before the cookie was set and the upper one from now, each with two seconds of slack.
    const qint64 expires = match.captured(1).toLongLong();
    QVERIFY(expires >= before + 3600'000 - 2000
        && expires <= QDateTime::currentMSecsSinceEpoch() + 3600'000 + 2000);
}

void CookieStoreTest::restoredCookiesAreSentWithTheNextLoad()
{
    const QString host = QStringLiteral("www.kelmor-restore.com");
    const qint64 inAnHour = QDateTime::currentMSecsSinceEpoch() + 3600'000;
    // Both places marked %1 receive the same expiry, since arg() replaces every occurrence of the
    // lowest marker. A leading dot in the domain marks a domain cookie; a plain host marks a
    // host-only one.
    setSnapshot(QStringLiteral("r"), host,
        QStringLiteral(R"([
        {"name":"hostonly","value":"h","domain":"www.kelmor-restore.com","path":"/","expiresDate":%1,"isSecure":false,"isHttpOnly":true},
        {"name":"dom","value":"d","domain":".kelmor-restore.com","path":"/","expiresDate":%1,"isSecure":false,"isHttpOnly":false},
        {"name":"acct","value":"a","domain":"www.kelmor-restore.com","path":"/account","expiresDate":null,"isSecure":false,"isHttpOnly":false},
        {"name":"sec","value":"s","domain":"www.kelmor-restore.com","path":"/","expiresDate":null,"isSecure":true,"isHttpOnly":false}
    ])")
            .arg(inAnHour)
            .toUtf8());
    // Restored for /echo, although "acct" belongs to /account: a cookie whose path does not match
    // the address given must still go in, as the load below shows.
    waitForTask(m_store->restoreFor(QStringLiteral("r"), QUrl("https://www.kelmor-restore.com/echo")));

    const CookiePairs sent = load(QUrl("https://www.kelmor-restore.com/account/echo"));
    // "acct" has the longest path and goes first. The other three share a path and follow in the
    // order of the snapshot. "sec" is present because the page is loaded over https.
    QCOMPARE(sent, (CookiePairs {{"acct", "a"}, {"hostonly", "h"}, {"dom", "d"}, {"sec", "s"}}));

    // A cookie that was host-only stays host-only: neither a sibling host nor a sub-domain of the
    // host gets it, only the domain cookie.
    QCOMPARE(load(QUrl("https://shop.kelmor-restore.com/shop/echo")), (CookiePairs {{"dom", "d"}}));
    QCOMPARE(load(QUrl("https://cdn.www.kelmor-restore.com/shop/echo")), (CookiePairs {{"dom", "d"}}));

    const QList<WebCookie> held = waitForTask(
        engineProfiles().cookieManagerFor(std::nullopt).getCookies(QUrl("https://www.kelmor-restore.com/")));
    // No leading dot here: the engine itself holds the cookie as host-only, which confirms what
    // the two loads above showed from outside.
    QCOMPARE(findCookie(held, "hostonly")->domain, std::optional<QString>(host));
    QCOMPARE(findCookie(held, "hostonly")->isHttpOnly, std::optional<bool>(true));
    QCOMPARE(findCookie(held, "dom")->domain, std::optional<QString>(".kelmor-restore.com"));
    QVERIFY(qAbs(*findCookie(held, "dom")->expiresMs - inAnHour) < 1000); // the engine keeps whole seconds
}

// Pins down what a snapshot may lack or have wrong. Entries without a usable name are passed over,
// and a missing value becomes empty text. Numbers for name and value are read as text, so 7 and 8
// give "7=8". A flag counts only as a real JSON true: neither "true" nor 1 sets it.
void CookieStoreTest::restoreReadsMembersLeniently()
{
    const QString host = QStringLiteral("www.kelmor-lenient.com");
    setSnapshot(QStringLiteral("l"), host, R"([
        {"value":"no name"},
        {"name":"","value":"empty name"},
        {"name":null,"value":"null name"},
        {"name":"bare"},
        {"name":"textflag","value":"t","isSecure":"true","isHttpOnly":1},
        {"name":"fraction","value":"f","expiresDate":4102444800000.5},
        {"name":"textdate","value":"x","expiresDate":"4102444800000"},
        {"name":7,"value":8,"path":null,"domain":null}
    ])");
    // The times before and after enclose the restore, so the default expiry can be checked without
    // knowing the exact moment it was worked out.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    waitForTask(m_store->restoreFor(QStringLiteral("l"), QUrl("http://www.kelmor-lenient.com/echo")));
    const qint64 after = QDateTime::currentMSecsSinceEpoch();

    QCOMPARE(load(QUrl("http://www.kelmor-lenient.com/echo")),
        (CookiePairs {{"bare", ""}, {"textflag", "t"}, {"fraction", "f"}, {"textdate", "x"}, {"7", "8"}}));
    const QList<WebCookie> held = waitForTask(
        engineProfiles().cookieManagerFor(std::nullopt).getCookies(QUrl("http://www.kelmor-lenient.com/")));
    QCOMPARE(findCookie(held, "textflag")->isSecure, std::optional<bool>(false));
    QCOMPARE(findCookie(held, "textflag")->isHttpOnly, std::optional<bool>(false));
    QCOMPARE(findCookie(held, "7")->domain, std::optional<QString>(host)); // no domain: host-only
    QCOMPARE(findCookie(held, "7")->path, std::optional<QString>("/"));
    // No usable expiry: a day from the restore (the engine keeps whole seconds).
    for (const char *name : {"bare", "fraction", "textdate"}) {
        // A missing expiry, a number with a fraction and a date given as text are treated alike.
        // Only the lower bound has a second of slack, since cutting to whole seconds can only make
        // the time earlier.
        const qint64 expires = *findCookie(held, QString::fromLatin1(name))->expiresMs;
        QVERIFY2(expires >= before + 86'400'000 - 1000 && expires <= after + 86'400'000, name);
    }
}

// An empty snapshot means that there is nothing to put in, not that the host should be cleared:
// the cookie set by the server must survive the restore.
void CookieStoreTest::emptySnapshotRestoresNothing()
{
    const QUrl page("http://www.kelmor-empty.com/echo");
    setByServer(QUrl("http://www.kelmor-empty.com/set"), {"keep=k; Path=/"});
    const QList<WebCookie> before
        = waitForTask(engineProfiles().cookieManagerFor(std::nullopt).getCookies(page));

    // An empty array and an empty text must behave the same. The comparison covers the whole list
    // of held cookies, not just their names.
    for (const QByteArray &empty : {QByteArray("[]"), QByteArray("")}) {
        setSnapshot(QStringLiteral("e"), page.host(), empty);
        waitForTask(m_store->restoreFor(QStringLiteral("e"), page));
        QCOMPARE(waitForTask(engineProfiles().cookieManagerFor(std::nullopt).getCookies(page)), before);
    }
    QCOMPARE(load(page), (CookiePairs {{"keep", "k"}}));

    // Saving an empty list replaces an earlier snapshot too.
    const QUrl bare("http://www.kelmor-nothing.com/echo");
    // The old snapshot has to be replaced by "[]", because otherwise a later restore would bring
    // back a cookie that the site no longer has.
    setSnapshot(QStringLiteral("e"), bare.host(), R"([{"name":"old","value":"o"}])");
    waitForTask(m_store->saveFor(QStringLiteral("e"), bare));
    QCOMPARE(*m_preferences->getString(ProfileCookieStore::key(QStringLiteral("e"), bare.host())),
        QStringLiteral("[]"));
}

void CookieStoreTest::hostlessUriDoesNothing()
{
    // A snapshot under an empty host must not be picked up by a host-less address.
    setSnapshot(QStringLiteral("h"), QString(), R"([{"name":"ghost","value":"g"}])");
    // Counted after the snapshot above was planted, so that one is already included.
    const QStringList keysBefore = m_preferences->keys();
    for (const QUrl &uri : {QUrl("www.kelmor-hostless.com"), QUrl("bareword"), QUrl(), QUrl("about:blank")}) {
        waitForTask(m_store->saveFor(QStringLiteral("h"), uri));
        waitForTask(m_store->restoreFor(QStringLiteral("h"), uri));
    }
    // An empty profile id does nothing either, even with a real host.
    const QUrl page("http://www.kelmor-hostless.com/echo");
    setSnapshot(QString(), page.host(), R"([{"name":"ghost","value":"g"}])");
    waitForTask(m_store->restoreFor(QString(), page));
    waitForTask(m_store->saveFor(QString(), page));

    // The one additional key is the snapshot that this test planted under the empty profile id.
    // Its unchanged text, checked next, shows that saveFor() did not write over it.
    QCOMPARE(m_preferences->keys().size(), keysBefore.size() + 1);
    QCOMPARE(*m_preferences->getString(ProfileCookieStore::key(QString(), page.host())),
        QStringLiteral(R"([{"name":"ghost","value":"g"}])"));
    // The address is a real one here, and neither "ghost" has found its way into the jar.
    QCOMPARE(load(page), CookiePairs {});
}

void CookieStoreTest::damagedSnapshotFails_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QStringList>("setBeforeFailing"); // none: a damaged snapshot restores nothing

    QTest::newRow("not JSON") << QByteArray("[{\"name\":") << QStringList {};
    QTest::newRow("an object") << QByteArray(R"({"name":"a","value":"1"})") << QStringList {};
    // Valid JSON, but the top level is a text that merely contains brackets.
    QTest::newRow("a text") << QByteArray(R"("[]")") << QStringList {};
    // The first element is sound, yet it must not go in either: the snapshot has to be checked as
    // a whole before the first cookie is set.
    QTest::newRow("element not an object")
        << QByteArray(R"([{"name":"first","value":"1"},"second",{"name":"third","value":"3"}])")
        << QStringList {};
    QTest::newRow("null element") << QByteArray(R"([null])") << QStringList {};
}

// Damage must end in an error that names the host and is different from CookieRefusedError, which
// stands for a single cookie that cannot be set. Afterwards the server must see no cookie from the
// snapshot.
void CookieStoreTest::damagedSnapshotFails()
{
    QFETCH(QByteArray, json);
    QFETCH(QStringList, setBeforeFailing);

    // Each row gets a host of its own, made from its name: "not JSON" becomes
    // not-json.kelmor-damaged.com. Row names must therefore stay within letters and spaces to give
    // a valid host.
    const QString host
        = QStringLiteral("%1.kelmor-damaged.com").arg(QTest::currentDataTag()).replace(' ', '-').toLower();
    const QUrl page(QStringLiteral("http://%1/echo").arg(host));
    setSnapshot(QStringLiteral("d"), host, json);
    const Outcome<void> outcome = outcomeOf(m_store->restoreFor(QStringLiteral("d"), page));
    QVERIFY(outcome.error && !outcome.threw<CookieRefusedError>());
    const QString message = outcome.error.value_or(QString());
    QVERIFY2(message.contains(host) && message.contains("damaged"), qPrintable(message));
    QCOMPARE(names(load(page)), setBeforeFailing);
}

// The jar is not emptied between the two profiles here. The switch works because both have cookies
// of the same names, domains and paths, so that each restore writes over the values of the other.
void CookieStoreTest::switchingBackRestoresTheFirstProfilesValues()
{
    const QUrl setAt("http://www.kelmor-switch.com/set");
    const QUrl page("http://www.kelmor-switch.com/echo");
    // Remembered for cleanupTestCase(), which looks for these values in the console lines.
    m_secretValues << QStringLiteral("alice-session-9f2") << QStringLiteral("bob-session-4c7");

    // Alice visits: the site gives her a session; the page load saves it for her.
    setByServer(
        setAt, {"sid=alice-session-9f2; Path=/; HttpOnly", "lang=th; Domain=kelmor-switch.com; Path=/"});
    waitForTask(m_store->saveFor(QStringLiteral("alice"), page));

    // Bob becomes active: he has no snapshot yet, then the site gives him his own session.
    waitForTask(m_store->restoreFor(QStringLiteral("bob"), page));
    setByServer(
        setAt, {"sid=bob-session-4c7; Path=/; HttpOnly", "lang=en; Domain=kelmor-switch.com; Path=/"});
    waitForTask(m_store->saveFor(QStringLiteral("bob"), page));
    QCOMPARE(load(page), (CookiePairs {{"sid", "bob-session-4c7"}, {"lang", "en"}}));

    // Back to Alice: her values go over Bob's.
    waitForTask(m_store->restoreFor(QStringLiteral("alice"), page));
    QCOMPARE(load(page), (CookiePairs {{"sid", "alice-session-9f2"}, {"lang", "th"}}));
    // And again to Bob.
    waitForTask(m_store->restoreFor(QStringLiteral("bob"), page));
    QCOMPARE(load(page), (CookiePairs {{"sid", "bob-session-4c7"}, {"lang", "en"}}));
    // The host-only session did not spread to the sibling host.
    QCOMPARE(names(load(QUrl("http://shop.kelmor-switch.com/shop/echo"))), QStringList {"lang"});
}

// Both expired entries share one date a week ago. "stale" also exists live in the jar and must be
// removed, while "never" does not exist there and must not appear. "other" is not in the snapshot
// and stays.
void CookieStoreTest::expiredSnapshotCookieDoesNotBlockTheRestore()
{
    const QUrl page("http://www.kelmor-stale.com/echo");
    setByServer(QUrl("http://www.kelmor-stale.com/set"), {"stale=live; Path=/", "other=o; Path=/"});
    const qint64 lastWeek = QDateTime::currentMSecsSinceEpoch() - 7 * 86'400'000LL;
    setSnapshot(QStringLiteral("s"), page.host(),
        QStringLiteral(
            R"([{"name":"stale","value":"old","domain":"www.kelmor-stale.com","path":"/","expiresDate":%1},
                                   {"name":"never","value":"n","domain":"www.kelmor-stale.com","path":"/","expiresDate":%1},
                                   {"name":"fresh","value":"f","domain":"www.kelmor-stale.com","path":"/","expiresDate":null}])")
            .arg(lastWeek)
            .toUtf8());
    // That this wait ends is part of the check, since neither expired cookie will ever turn up in
    // the jar.
    waitForTask(m_store->restoreFor(QStringLiteral("s"), page));
    // The expired copy removed the live one, as a server's expired Set-Cookie would.
    QCOMPARE(load(page), (CookiePairs {{"other", "o"}, {"fresh", "f"}}));
}

void CookieStoreTest::refusedCookieIsSkippedAndTheRestGoIn()
{
    // Saved over https, opened over http: the secure-only cookie cannot go in, the others do.
    const QString host = QStringLiteral("www.kelmor-refused.com");
    m_secretValues << QStringLiteral("secret-token-71a");
    // Two of the four cannot be set for a plain http address on this host: "token" is marked
    // secure, and "elsewhere" belongs to a foreign domain. They stand between the good ones, so
    // "after" shows that the restore went on past them.
    setSnapshot(QStringLiteral("x"), host, R"([
        {"name":"before","value":"b","domain":"www.kelmor-refused.com","path":"/"},
        {"name":"token","value":"secret-token-71a","domain":"www.kelmor-refused.com","path":"/","isSecure":true},
        {"name":"elsewhere","value":"e","domain":".kelmor-other.com","path":"/"},
        {"name":"after","value":"a","domain":"www.kelmor-refused.com","path":"/"}
    ])");
    // Emptied here so that the count below covers this restore alone.
    m_console.clear();
    waitForTask(m_store->restoreFor(QStringLiteral("x"), QUrl("http://www.kelmor-refused.com/echo")));
    QCOMPARE(
        load(QUrl("http://www.kelmor-refused.com/echo")), (CookiePairs {{"before", "b"}, {"after", "a"}}));
    // One line for each refused cookie, in the order of the snapshot. The line names the cookie;
    // its value is listed among the secrets above and must not be printed.
    QCOMPARE(m_console.size(), 2);
    QVERIFY(m_console[0].startsWith("Kelmor: ") && m_console[0].contains("\"token\""));
    QVERIFY(m_console[1].contains("\"elsewhere\""));
}

void CookieStoreTest::cookieTheEngineRefusesFailsInTime()
{
    // A manager of its own on the same cookie store, so that the short timeout does not affect the
    // one the other tests share.
    EngineCookieManager manager(engineProfiles().profileFor(std::nullopt)->cookieStore());
    manager.setAcceptTimeout(1500ms);
    const QUrl page("http://www.kelmor-suffix.com/");
    const qint64 tomorrow = QDateTime::currentMSecsSinceEpoch() + 86'400'000;

    // A public suffix as the domain: the address is inside it, but the engine refuses it.
    QElapsedTimer timer;
    timer.start();
    QVERIFY(
        outcomeOf(manager.setCookie(page, "wide", "w", QStringLiteral(".com"), "/", tomorrow, false, false))
            .threw<CookieRefusedError>());
    // The timeout is 1.5 seconds; the wide limit leaves room for a slow machine and still catches
    // a wait that does not end.
    QVERIFY(timer.elapsed() < 10'000);

    // Refused at once, without asking the engine.
    timer.restart();
    // Three cases that can be told from the arguments alone: a secure cookie for an http address,
    // a domain that the address is not in, and a semicolon in the value, which separates cookies
    // in the header.
    QVERIFY(outcomeOf(manager.setCookie(page, "sec", "s", std::nullopt, "/", tomorrow, true, false))
                .threw<CookieRefusedError>());
    QVERIFY(outcomeOf(
        manager.setCookie(page, "d", "x", QStringLiteral("kelmor-other.com"), "/", tomorrow, false, false))
                .threw<CookieRefusedError>());
    QVERIFY(outcomeOf(manager.setCookie(page, "semi", "a;b", std::nullopt, "/", tomorrow, false, false))
                .threw<CookieRefusedError>());
    // All three together must take less than a single 1.5 second timeout, which shows that none of
    // them waited for the engine.
    QVERIFY(timer.elapsed() < 1000);

    // And a good one still goes in afterwards.
    waitForTask(manager.setCookie(page, "fine", "f", std::nullopt, "/", tomorrow, false, false));
    // Only the good cookie is sent, so the refused ones left nothing behind in the jar.
    QCOMPARE(names(load(QUrl("http://www.kelmor-suffix.com/echo"))), QStringList {"fine"});
}

void CookieStoreTest::restoreAllIsInPlaceForTheVeryNextLoad()
{
    // A switch empties the jar and hands every snapshot over without waiting for the engine: the
    // load asked for right after must already go out with the new cookies and none of the old.
    setByServer(QUrl("https://www.kelmor-all.com/set"), {"leftover=old; Path=/", "sid=old; Path=/"});
    // This snapshot and the next both hold "lang" for the same domain and path, so only one value
    // can remain. The expected "child" means that the copy saved for the www host has to go in
    // after the parent's.
    setSnapshot(QStringLiteral("all"), QStringLiteral("kelmor-all.com"),
        R"([{"name":"lang","value":"parent","domain":".kelmor-all.com","path":"/"}])");
    // Holds two cookies that must not arrive: "elsewhere" is outside the host, and "wide" asks for
    // a public suffix, which the engine turns down. The other three belong in the jar.
    setSnapshot(QStringLiteral("all"), QStringLiteral("www.kelmor-all.com"), R"([
        {"name":"lang","value":"child","domain":".kelmor-all.com","path":"/"},
        {"name":"sid","value":"new","domain":"www.kelmor-all.com","path":"/","isSecure":true,"isHttpOnly":true},
        {"name":"elsewhere","value":"e","domain":".kelmor-other.com","path":"/"},
        {"name":"wide","value":"w","domain":".com","path":"/"},
        {"name":"acct","value":"a","domain":"www.kelmor-all.com","path":"/account"}
    ])");
    // The number makes the whole snapshot damaged, so the sound "ok" before it must stay out too.
    setSnapshot(
        QStringLiteral("all"), QStringLiteral("shop.kelmor-all.com"), R"([{"name":"ok","value":"1"}, 42])");
    m_console.clear();

    CookieManager &cookies = engineProfiles().cookieManagerFor(std::nullopt);
    // Not waited for: the restore follows at once, and the new cookies must still come after the
    // deletion and not fall victim to it.
    cookies.deleteAllCookies();
    // Answers directly and not through a task. The result names the hosts whose snapshots are
    // damaged, and such a host does not keep the others from being restored.
    QCOMPARE(m_store->restoreAll(QStringLiteral("all")), QStringList {"shop.kelmor-all.com"});

    const CookiePairs sent = load(QUrl("https://www.kelmor-all.com/account/echo"));
    QCOMPARE(sent.first(), (QPair<QString, QString>("acct", "a"))); // the longer path first
    // Apart from the longer path, the order is left open here, so the rest is compared by name. A
    // map would hide a name sent twice, which is why the number of cookies is checked as well.
    QMap<QString, QString> byName;
    for (const auto &[name, value] : sent)
        byName.insert(name, value);
    QCOMPARE(byName, (QMap<QString, QString> {{"acct", "a"}, {"lang", "child"}, {"sid", "new"}}));
    QCOMPARE(sent.size(), 3);
    // The sibling host gets the domain cookie and nothing from its own damaged snapshot.
    QCOMPARE(load(QUrl("https://shop.kelmor-all.com/shop/echo")), (CookiePairs {{"lang", "child"}}));
    // Exactly two lines: one for "elsewhere" and one for the damaged host. The refusal of "wide"
    // leaves no line on this path.
    QVERIFY2(m_console.size() == 2 && m_console.filter("\"elsewhere\"").size() == 1
            && m_console.filter(QStringLiteral("shop.kelmor-all.com")).size() == 1,
        qPrintable(m_console.join('\n')));

    // The mirror went through the same emptying: it answers what the engine holds.
    QStringList held;
    // The ending matches both the plain www host and the domain with a leading dot. Sorting makes
    // the comparison independent of the order in which the cookies are listed.
    for (const WebCookie &c : waitForTask(cookies.allCookies())) {
        if (c.domain && c.domain->endsWith(QLatin1String("kelmor-all.com")))
            held << c.name + '=' + c.value;
    }
    held.sort();
    QCOMPARE(held, (QStringList {"acct=a", "lang=child", "sid=new"}));
}

KELMOR_TEST_MAIN(CookieStoreTest)
#include "cookie_store_test.moc"
