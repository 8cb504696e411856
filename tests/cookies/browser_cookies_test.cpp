// Cookies belong to one profile, end to end: the engine holds the active profile's cookies only,
// a switch saves them and puts the other profile's in, and a new run starts with the active
// profile's session before its first request.

#include "test_main.h"

#include "app/app_context.h"
#include "browser_harness.h"
#include "features/cookies/cookie_store.h"
#include "features/profiles/profile_repository.h"
#include "features/profiles/profiles_controller.h"
#include "platform/blocking_wait.h"
#include "travellers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

// Works on its own copy and gives it a fixed id, so that snapshot keys and switchProfile calls can
// name the profile.
PassportProfile withId(PassportProfile profile, const QString &id)
{
    profile.id = id;
    return profile;
}

const PassportProfile kAlice = withId(capturedProfile(u"NL0001"_s, u"ALICE"_s), u"id-alice"_s);
const PassportProfile kBob = withId(capturedProfile(u"NL0002"_s, u"BOB"_s), u"id-bob"_s);

// Both travellers stored, Alice first (so active at start), and whatever snapshots are given.
std::function<void(PreferencesStore &)> seed(const QList<QPair<QString, QString>> &snapshots = {})
{
    // The list is captured by value because the function is called after seed() has returned.
    return [snapshots](PreferencesStore &store) {
        waitForTask(store.setStringList(SharedPrefsProfileRepository::storageKey,
            {QString::fromUtf8(kAlice.toCompactJson()), QString::fromUtf8(kBob.toCompactJson())}));
        // The text goes in unparsed, which lets a test plant a damaged snapshot.
        for (const auto &[key, text] : snapshots)
            waitForTask(store.setString(key, text));
    };
}

// A snapshot of one cookie without an expiry date, a session cookie in other words. It is named
// "sid" because snapshotValue looks for that name. Both placeholders are filled in one pass, so a
// percent sign in the value would not be expanded again.
QString sessionSnapshot(const QString &host, const QString &value)
{
    return uR"([{"name":"sid","value":"%1","domain":"%2","path":"/","expiresDate":null,"isSecure":false,"isHttpOnly":true}])"_s
        .arg(value, host);
}

} // namespace

// Each test starts its own browser, but the test server and its record of requests are shared, as
// is m_setCookies, so init() empties both before each test. The tests choose what /set hands out,
// navigate, and then read from the record what the browser sent.
class BrowserCookiesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void firstRequestCarriesTheActiveProfilesSession();
    void damagedSnapshotIsReportedAndThePageStillLoads();
    void switchingKeepsEachProfilesCookiesApart();
    void aRestartBringsTheSessionBack();

private:
    std::optional<QByteArray> cookieHeaderSentTo(const QString &host) const;
    QString snapshotValue(BrowserHarness &h, const QString &profileId, const QString &host) const;

    // The Set-Cookie lines /set answers with. The route reads them at each request, so a test
    // fills them before navigating there.
    QStringList m_setCookies;
};

void BrowserCookiesTest::initTestCase()
{
    TestServer &server = TestServer::instance();
    server.route(u"/set"_s, [this](const TestServer::Request &) {
        TestServer::Response response;
        // Each cookie needs a header of its own, since several Set-Cookie values cannot be joined
        // into one.
        for (const QString &line : std::as_const(m_setCookies))
            response.headers.append({"Set-Cookie", line.toUtf8()});
        response.body = "<html><body>set</body></html>";
        return response;
    });
    // Sets no cookie, so a visit here shows what the browser already had. The answer is fixed
    // text; the cookies are read from the server's record.
    server.route(u"/echo"_s, [](const TestServer::Request &) {
        TestServer::Response response;
        response.body = "<html><body>echo</body></html>";
        return response;
    });
}

void BrowserCookiesTest::init()
{
    m_setCookies.clear();
    TestServer::instance().clearRequests();
}

// Three results are told apart: nullopt when the host was never asked, an empty value when the
// request had no cookies, and otherwise the header as sent. Tests for missing cookies compare with
// the empty value, so a page that was never requested cannot pass.
std::optional<QByteArray> BrowserCookiesTest::cookieHeaderSentTo(const QString &host) const
{
    const QList<TestServer::Request> &requests = TestServer::instance().requests();
    // Runs from the newest request back, because a host may be visited several times in a test.
    // The browser asks for the favicon by itself, perhaps after the page, so that request is
    // passed over. The signed index lets an empty list start at -1 and end at once.
    for (qsizetype i = requests.size() - 1; i >= 0; --i) {
        if (requests[i].host == host && requests[i].path != QLatin1String("/favicon.ico"))
            return requests[i].headers.value("cookie");
    }
    return std::nullopt;
}

// Reads what is saved in the preferences, not what the engine holds, so it also works for a
// profile that is not active. A missing snapshot and one without "sid" both give an empty string.
QString BrowserCookiesTest::snapshotValue(
    BrowserHarness &h, const QString &profileId, const QString &host) const
{
    const auto text = h.preferences().getString(ProfileCookieStore::key(profileId, host));
    if (!text)
        return {};
    for (const QJsonValue &entry : QJsonDocument::fromJson(text->toUtf8()).array()) {
        if (entry[QLatin1String("name")].toString() == QLatin1String("sid"))
            return entry[QLatin1String("value")].toString();
    }
    return {};
}

void BrowserCookiesTest::firstRequestCarriesTheActiveProfilesSession()
{
    // The homepage is the host the active profile has a session with: its very first request
    // already carries it.
    const QString host = u"tdac.immigration.go.th"_s;
    // Both profiles have a session with the same host, so putting in the wrong one would show as
    // "bob-first".
    BrowserHarness h(
        seed({{ProfileCookieStore::key(kAlice.id, host), sessionSnapshot(host, u"alice-first"_s)},
            {ProfileCookieStore::key(kBob.id, host), sessionSnapshot(host, u"bob-first"_s)}}));
    QVERIFY(h.waitForToast(u"Ready"_s));
    // The toast does not prove that the page request has reached the server, so this waits for it.
    QTRY_VERIFY_WITH_TIMEOUT(cookieHeaderSentTo(host).has_value(), 15000);
    // Looks at the earliest request and not the latest, since a later one with the cookie would
    // hide a first one sent without it.
    QCOMPARE(TestServer::instance().requests().constFirst().host, host);
    QCOMPARE(TestServer::instance().requests().constFirst().headers.value("cookie"), "sid=alice-first");
}

void BrowserCookiesTest::damagedSnapshotIsReportedAndThePageStillLoads()
{
    const QString broken = u"www.kelmor-broken.com"_s;
    const QString fine = u"www.kelmor-fine.com"_s;
    // The broken text is valid JSON, but 42 is no cookie. The good entry before it must not be
    // used either: the header expected below is empty, not "ok=1".
    BrowserHarness h(
        seed({{ProfileCookieStore::key(kAlice.id, broken), uR"([{"name":"ok","value":"1"}, 42])"_s},
            {ProfileCookieStore::key(kAlice.id, fine), sessionSnapshot(fine, u"alice-fine"_s)}}));
    QVERIFY(h.waitForToast(
        u"Saved cookies for www.kelmor-broken.com are damaged; the page was loaded without them"_s));
    QVERIFY(h.navigate(u"http://%1/echo"_s.arg(broken)));
    QCOMPARE(cookieHeaderSentTo(broken), std::optional<QByteArray>(QByteArray()));
    // The other hosts' cookies came in all the same.
    QVERIFY(h.navigate(u"http://%1/echo"_s.arg(fine)));
    QCOMPARE(cookieHeaderSentTo(fine), std::optional<QByteArray>("sid=alice-fine"));
}

void BrowserCookiesTest::switchingKeepsEachProfilesCookiesApart()
{
    const QString host = u"www.kelmor-screen.com"_s;
    const QString other = u"www.kelmor-elsewhere.com"_s;
    BrowserHarness h(seed());
    QVERIFY(h.waitForToast(u"Ready"_s));

    // Alice's visits: the site gives her a session, a script adds a cookie after the page loaded,
    // and another site gives her one too.
    m_setCookies = {u"sid=alice-7e1; Path=/; HttpOnly"_s};
    QVERIFY(h.navigate(u"http://%1/set"_s.arg(other)));
    QVERIFY(h.navigate(u"http://%1/set"_s.arg(host)));
    // Runs in the page of the second site, the last one loaded. No request follows before the
    // switch, so the cookie has to be taken from the engine and not from traffic.
    h.evaluate(u"document.cookie = 'late=alice-script; path=/'"_s);

    // To Bob: nothing of Alice's goes with his requests, to either site.
    m_setCookies.clear();
    // The switch has to be finished before the next visit, or that visit could still go out with
    // Alice's cookies.
    waitForTask(h.screen().switchProfile(kBob.id));
    QVERIFY(h.waitForToast(u"Switched profile"_s));
    QVERIFY(h.navigate(u"http://%1/echo"_s.arg(host)));
    QCOMPARE(cookieHeaderSentTo(host), std::optional<QByteArray>(QByteArray()));
    QVERIFY(h.navigate(u"http://%1/echo"_s.arg(other)));
    QCOMPARE(cookieHeaderSentTo(other), std::optional<QByteArray>(QByteArray()));
    // Bob gets his session only after the checks above have shown that he started with nothing.
    m_setCookies = {u"sid=bob-3c9; Path=/; HttpOnly"_s};
    QVERIFY(h.navigate(u"http://%1/set"_s.arg(host)));
    m_setCookies.clear();

    // Back to Alice: all of hers are back, the script's cookie included, and none of Bob's.
    waitForTask(h.screen().switchProfile(kAlice.id));
    QVERIFY(h.navigate(u"http://%1/echo"_s.arg(host)));
    const QByteArray sent = cookieHeaderSentTo(host).value_or(QByteArray());
    // The two cookies may come in either order, so the parts are looked for singly.
    QVERIFY2(sent.contains("sid=alice-7e1") && sent.contains("late=alice-script") && !sent.contains("bob"),
        sent.constData());
    QVERIFY(h.navigate(u"http://%1/echo"_s.arg(other)));
    // An exact match: the script's cookie belongs to the first host and must not appear here.
    QCOMPARE(cookieHeaderSentTo(other), std::optional<QByteArray>("sid=alice-7e1"));
    // Alice is active again, so Bob's session is looked up in the snapshot saved when he was
    // switched away from.
    QCOMPARE(snapshotValue(h, kBob.id, host), u"bob-3c9"_s);
}

void BrowserCookiesTest::aRestartBringsTheSessionBack()
{
    const QString host = u"www.kelmor-restart.com"_s;
    // Declared outside the block so that the directory outlives the first browser and carries its
    // data to the second.
    QTemporaryDir dir;
    {
        BrowserHarness h(seed(), dir.path());
        QVERIFY(h.waitForToast(u"Ready"_s));
        m_setCookies = {u"sid=alice-session; Path=/; HttpOnly"_s};
        QVERIFY(h.navigate(u"http://%1/set"_s.arg(host)));
        m_setCookies.clear();
        h.evaluate(u"document.cookie = 'late=after-load; path=/'"_s);
        // The script's cookie came after the page had loaded, so it must be saved by the time the
        // browser has closed. The block then ends, and the first browser is gone before another
        // opens the same directory.
        QVERIFY(h.closeAsUser());
    }
    // Otherwise a request of the first run could be taken for one of the second.
    TestServer::instance().clearRequests();
    // Nothing is seeded this time: the profiles and their cookies can only come from the
    // directory.
    BrowserHarness h({}, dir.path());
    QVERIFY(h.waitForToast(u"Ready"_s));
    QVERIFY(h.navigate(u"http://%1/echo"_s.arg(host)));
    const QByteArray sent = cookieHeaderSentTo(host).value_or(QByteArray());
    QVERIFY2(sent.contains("sid=alice-session") && sent.contains("late=after-load"), sent.constData());
}

KELMOR_TEST_MAIN(BrowserCookiesTest)
#include "browser_cookies_test.moc"
