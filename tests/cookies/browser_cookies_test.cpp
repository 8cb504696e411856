// The cookie steps of the browser screen end to end: restore before a typed address is loaded,
// snapshot at each load stop, restore on a profile switch.

#include "test_main.h"

#include "app/app_context.h"
#include "browser_harness.h"
#include "features/cookies/cookie_store.h"
#include "features/profiles/profiles_controller.h"
#include "platform/blocking_wait.h"
#include "travellers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace std::chrono_literals;

namespace {

} // namespace

class BrowserCookiesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void damagedSnapshotStopsGoBeforeAnyLoad();
    void goSendsTheActiveProfilesCookies();
    void loadStopSavesAndSwitchingRestores();

private:
    std::optional<QByteArray> cookieHeaderSentTo(const QString &host) const;
    QString snapshotValue(const QString &profileId, const QString &host, const QString &name) const;

    std::unique_ptr<BrowserHarness> m_harness;
    QString m_alice;
    QString m_bob;
    QStringList m_setCookies;
};

void BrowserCookiesTest::initTestCase()
{
    TestServer &server = TestServer::instance();
    server.route(QStringLiteral("/set"), [this](const TestServer::Request &) {
        TestServer::Response response;
        for (const QString &line : std::as_const(m_setCookies))
            response.headers.append({"Set-Cookie", line.toUtf8()});
        response.body = "<html><body>set</body></html>";
        return response;
    });
    server.route(QStringLiteral("/echo"), [](const TestServer::Request &) {
        TestServer::Response response;
        response.body = "<html><body>echo</body></html>";
        return response;
    });

    m_harness = std::make_unique<BrowserHarness>();
    QVERIFY(m_harness->waitForWebView());
    m_harness->waitForLoadStop(); // the launcher's first page, if it has not stopped already
    AppContext &state = m_harness->context();
    waitForTask(state.profiles().add(capturedProfile(QStringLiteral("NL0001"), QStringLiteral("ALICE"))));
    waitForTask(state.profiles().add(capturedProfile(QStringLiteral("NL0002"), QStringLiteral("BOB"))));
    m_alice = state.profiles().profiles().at(0).id;
    m_bob = state.profiles().profiles().at(1).id;
    state.activeProfileId().set(m_alice);
}

void BrowserCookiesTest::cleanupTestCase()
{
    m_harness.reset();
}

std::optional<QByteArray> BrowserCookiesTest::cookieHeaderSentTo(const QString &host) const
{
    const QList<TestServer::Request> &requests = TestServer::instance().requests();
    for (qsizetype i = requests.size() - 1; i >= 0; --i) {
        if (requests[i].host == host && requests[i].path != QLatin1String("/favicon.ico"))
            return requests[i].headers.value("cookie");
    }
    return std::nullopt;
}

QString BrowserCookiesTest::snapshotValue(
    const QString &profileId, const QString &host, const QString &name) const
{
    const auto text = m_harness->preferences().getString(ProfileCookieStore::key(profileId, host));
    if (!text)
        return {};
    for (const QJsonValue &entry : QJsonDocument::fromJson(text->toUtf8()).array()) {
        if (entry[QLatin1String("name")].toString() == name)
            return entry[QLatin1String("value")].toString();
    }
    return {};
}

void BrowserCookiesTest::damagedSnapshotStopsGoBeforeAnyLoad()
{
    const QString host = QStringLiteral("www.kelmor-broken.com");
    waitForTask(m_harness->preferences().setString(
        ProfileCookieStore::key(m_alice, host), QStringLiteral(R"([{"name":"ok","value":"1"}, 42])")));
    BrowserScreen &browser = m_harness->screen();
    const QUrl before = browser.currentUrl();
    TestServer::instance().clearRequests();

    QVERIFY_THROWS_EXCEPTION(
        std::runtime_error, waitForTask(browser.openAddress(QStringLiteral("http://%1/echo").arg(host))));
    QTest::qWait(1000);
    QCOMPARE(cookieHeaderSentTo(host), std::nullopt);
    QCOMPARE(browser.currentUrl(), before);
}

void BrowserCookiesTest::goSendsTheActiveProfilesCookies()
{
    const QString host = QStringLiteral("www.kelmor-go.com");
    waitForTask(m_harness->preferences().setString(ProfileCookieStore::key(m_alice, host),
        QStringLiteral(R"([{"name":"sid","value":"alice-go","domain":"www.kelmor-go.com","path":"/",)"
                       R"("expiresDate":null,"isSecure":false,"isHttpOnly":true}])")));
    QVERIFY(m_harness->navigate(QStringLiteral("http://%1/echo").arg(host)));
    QCOMPARE(cookieHeaderSentTo(host), std::optional<QByteArray>("sid=alice-go"));
}

void BrowserCookiesTest::loadStopSavesAndSwitchingRestores()
{
    const QString host = QStringLiteral("www.kelmor-screen.com");
    BrowserScreen &browser = m_harness->screen();

    // Alice's visit: the load stop stores what the site gave her.
    m_setCookies = {QStringLiteral("sid=alice-7e1; Path=/; HttpOnly")};
    QVERIFY(m_harness->navigate(QStringLiteral("http://%1/set").arg(host)));
    QTRY_COMPARE_WITH_TIMEOUT(
        snapshotValue(m_alice, host, QStringLiteral("sid")), QStringLiteral("alice-7e1"), 10000);

    // Switching to Bob reloads the page; the site now gives Bob his own session.
    m_setCookies = {QStringLiteral("sid=bob-3c9; Path=/; HttpOnly")};
    QSignalSpy stops(browser.webView(), &WebView::loadStopped);
    waitForTask(browser.switchProfile(m_bob));
    QTRY_VERIFY_WITH_TIMEOUT(stops.count() >= 1, 15000);
    QTRY_COMPARE_WITH_TIMEOUT(
        snapshotValue(m_bob, host, QStringLiteral("sid")), QStringLiteral("bob-3c9"), 10000);
    QCOMPARE(snapshotValue(m_alice, host, QStringLiteral("sid")), QStringLiteral("alice-7e1"));

    // Back to Alice: the reload carries her session, not Bob's.
    m_setCookies.clear();
    TestServer::instance().clearRequests();
    stops.clear();
    waitForTask(browser.switchProfile(m_alice));
    QTRY_VERIFY_WITH_TIMEOUT(stops.count() >= 1, 15000);
    QCOMPARE(cookieHeaderSentTo(host), std::optional<QByteArray>("sid=alice-7e1"));
    QVERIFY(m_harness->waitForToast(QStringLiteral("Switched profile")));
}

KELMOR_TEST_MAIN(BrowserCookiesTest)
#include "browser_cookies_test.moc"
