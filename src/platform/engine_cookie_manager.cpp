#include "engine_cookie_manager.h"

#include <QCoreApplication>
#include <QCoro/QCoroSignal>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QUuid>
#include <QWebEngineCookieStore>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

// A host-only cookie on a host that no site can have, set only to see the engine report it.
constexpr auto kSyncCookieName = "kelmor-mirror-sync";
constexpr auto kSyncOrigin = "http://kelmor-cookie-sync.invalid/";
constexpr auto kSyncTimeout = 15s;

// The domain of a cookie as it is compared: lower case, without the leading dot of a domain cookie.
QString domainKey(const QString &domain)
{
    const QString lower = domain.toLower();
    return lower.startsWith(QLatin1Char('.')) ? lower.mid(1) : lower;
}

bool isMarker(const QNetworkCookie &cookie)
{
    return cookie.name() == kSyncCookieName
        && domainKey(cookie.domain()) == QUrl(QString::fromLatin1(kSyncOrigin)).host();
}

bool isIpAddress(const QString &host)
{
    return !QHostAddress(host).isNull();
}

// RFC 6265 5.1.3. Qt reports a domain cookie with a leading dot and a host-only cookie with the
// bare host.
bool domainMatches(const QString &host, const QString &cookieDomain)
{
    if (!cookieDomain.startsWith(QLatin1Char('.')))
        return host == cookieDomain.toLower();
    const QString domain = cookieDomain.mid(1).toLower();
    if (host == domain)
        return true;
    return !isIpAddress(host) && host.endsWith(QLatin1Char('.') + domain);
}

// RFC 6265 5.1.4.
bool pathMatches(const QString &requestPath, const QString &cookiePath)
{
    if (requestPath == cookiePath)
        return true;
    if (!requestPath.startsWith(cookiePath))
        return false;
    return cookiePath.endsWith(QLatin1Char('/')) || requestPath.at(cookiePath.size()) == QLatin1Char('/');
}

QString requestPath(const QUrl &url)
{
    const QString path = url.path(QUrl::FullyEncoded);
    return path.isEmpty() ? QStringLiteral("/") : path;
}

// The path that the engine gives a cookie whose path attribute is missing or not absolute.
QString defaultPath(const QUrl &url)
{
    const QString path = url.path(QUrl::FullyEncoded);
    if (!path.startsWith(QLatin1Char('/')))
        return QStringLiteral("/");
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

bool hasForbiddenCharacter(const QString &text, bool isName)
{
    return std::any_of(text.cbegin(), text.cend(), [isName](QChar c) {
        return (c.unicode() < 0x20 && c != QLatin1Char('\t')) || c.unicode() == 0x7f || c == QLatin1Char(';')
            || (isName && c == QLatin1Char('='));
    });
}

CookieRefusedError refusal(const QUrl &url, const QString &name, const QString &why)
{
    const QString host = url.host().toLower();
    return CookieRefusedError(QStringLiteral("The cookie \"%1\" cannot be set for %2: %3.")
                                  .arg(name, host.isEmpty() ? url.toString() : host, why)
                                  .toStdString());
}

WebCookie toWebCookie(const QNetworkCookie &cookie)
{
    WebCookie out;
    out.name = QString::fromUtf8(cookie.name());
    out.value = QString::fromUtf8(cookie.value());
    out.domain = cookie.domain();
    out.path = cookie.path();
    if (!cookie.isSessionCookie())
        out.expiresMs = cookie.expirationDate().toMSecsSinceEpoch();
    out.isSecure = cookie.isSecure();
    out.isHttpOnly = cookie.isHttpOnly();
    return out;
}

} // namespace

// A cookie change that a caller waits for: the engine adding (or removing) a cookie with this name,
// domain and path.
struct EngineCookieManager::Expectation
{
    QByteArray name;
    QString domain; // as domainKey() gives it
    QString path;
    std::optional<QByteArray> value; // when only this value will do
    bool removal = false;
    bool met = false;

    bool matches(const QNetworkCookie &cookie) const
    {
        return cookie.name() == name && domainKey(cookie.domain()) == domain && cookie.path() == path
            && (!value || cookie.value() == *value);
    }
};

EngineCookieManager::EngineCookieManager(QWebEngineCookieStore *store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
    connect(m_store, &QWebEngineCookieStore::cookieAdded, this, &EngineCookieManager::onCookieAdded);
    connect(m_store, &QWebEngineCookieStore::cookieRemoved, this, &EngineCookieManager::onCookieRemoved);
}

EngineCookieManager::~EngineCookieManager() = default;

void EngineCookieManager::onCookieAdded(const QNetworkCookie &cookie)
{
    if (isMarker(cookie)) {
        // Markers are ours alone: the mirror never holds them, so no snapshot ever does.
        if (m_emptying && cookie.value() == m_emptying->marker) {
            // What the mirror got before the emptying was asked for is gone; what came later (a
            // response that arrived meanwhile) was set after it and stays.
            const quint64 before = m_emptying->nextOrder;
            m_cookies.removeIf([&](const HeldCookie &h) { return h.creationOrder < before; });
            m_lastRemoved.reset();
            m_emptying.reset();
            m_store->deleteCookie(cookie, QUrl(QString::fromLatin1(kSyncOrigin)));
        }
    } else {
        quint64 order = m_nextCreationOrder++;
        const auto held = std::find_if(m_cookies.begin(), m_cookies.end(),
            [&](const HeldCookie &h) { return h.cookie.hasSameIdentifier(cookie); });
        if (held != m_cookies.end()) {
            // Reported again by loadAllCookies: the engine's copy is the newer truth, its place stays.
            order = held->creationOrder;
            m_cookies.erase(held);
        } else if (m_lastRemoved && m_lastRemoved->cookie.hasSameIdentifier(cookie)
            && m_lastRemoved->cookie.value() == cookie.value()) {
            order = m_lastRemoved->creationOrder;
        }
        m_lastRemoved.reset();
        m_cookies.append({cookie, order});
    }

    bool met = false;
    for (const auto &e : m_expectations) {
        if (!e->met && !e->removal && e->matches(cookie))
            e->met = met = true;
    }
    if (met)
        Q_EMIT expectationMet();
}

void EngineCookieManager::onCookieRemoved(const QNetworkCookie &cookie)
{
    const auto held = std::find_if(m_cookies.begin(), m_cookies.end(),
        [&](const HeldCookie &h) { return h.cookie.hasSameIdentifier(cookie); });
    if (held != m_cookies.end()) {
        m_lastRemoved = *held;
        m_cookies.erase(held);
    }
    bool met = false;
    for (const auto &e : m_expectations) {
        if (!e->met && e->removal && e->matches(cookie))
            e->met = met = true;
    }
    if (met)
        Q_EMIT expectationMet();
}

std::shared_ptr<EngineCookieManager::Expectation> EngineCookieManager::expect(
    const QNetworkCookie &cookie, bool removal)
{
    auto e = std::make_shared<Expectation>();
    e->name = cookie.name();
    e->domain = domainKey(cookie.domain());
    e->path = cookie.path();
    e->removal = removal;
    m_expectations.push_back(e);
    return e;
}

QCoro::Task<bool> EngineCookieManager::waitFor(
    std::shared_ptr<Expectation> expectation, std::chrono::milliseconds timeout)
{
    // The flag is set synchronously by the store's signal; the wake-up below is queued, so the
    // flag, not the wake-up, is what counts.
    const QDeadlineTimer deadline(timeout);
    while (!expectation->met && !deadline.hasExpired())
        co_await qCoro(
            this, &EngineCookieManager::expectationMet, std::chrono::milliseconds(deadline.remainingTime()));
    std::erase(m_expectations, expectation);
    co_return expectation->met;
}

QNetworkCookie EngineCookieManager::setMarker()
{
    const QUrl origin(QString::fromLatin1(kSyncOrigin));
    QNetworkCookie marker(kSyncCookieName, QUuid::createUuid().toByteArray(QUuid::WithoutBraces));
    marker.setPath(QStringLiteral("/"));
    m_store->setCookie(marker, origin);
    marker.setDomain(origin.host());
    return marker;
}

QCoro::Task<> EngineCookieManager::sync()
{
    if (!m_loadRequested) {
        m_loadRequested = true;
        m_store->loadAllCookies();
    }
    // The engine reports changes in the order they happen: once it has reported a marker cookie
    // set now, every change made before (a response's Set-Cookie, say) has been reported too. The
    // expectation is in place before the marker goes out: the report may come at once.
    QNetworkCookie marker(kSyncCookieName, QByteArray());
    marker.setPath(QStringLiteral("/"));
    marker.setDomain(QUrl(QString::fromLatin1(kSyncOrigin)).host());
    const auto stored = expect(marker, false);
    marker = setMarker();
    stored->value = marker.value();
    const bool ok = co_await waitFor(stored, kSyncTimeout);
    m_store->deleteCookie(marker, QUrl(QString::fromLatin1(kSyncOrigin)));
    if (!ok)
        throw std::runtime_error(QCoreApplication::translate(
            "CookieManager", "The web engine's cookie store did not answer. Try again.")
                                     .toStdString());
}

const EngineCookieManager::HeldCookie *EngineCookieManager::findEquivalent(
    const QByteArray &name, const QString &domain, const QString &path) const
{
    for (const HeldCookie &held : m_cookies) {
        if (held.cookie.name() == name && domainKey(held.cookie.domain()) == domain
            && held.cookie.path() == path)
            return &held;
    }
    return nullptr;
}

QCoro::Task<QList<WebCookie>> EngineCookieManager::getCookies(const QUrl &urlArg)
{
    const QUrl url = urlArg;
    co_await sync();
    const QString host = url.host().toLower();
    if (host.isEmpty())
        co_return QList<WebCookie> {};
    const bool secureChannel = url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("wss");
    const QString path = requestPath(url);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();

    QList<const HeldCookie *> applying;
    for (const HeldCookie &held : m_cookies) {
        const QNetworkCookie &c = held.cookie;
        if (!domainMatches(host, c.domain()) || !pathMatches(path, c.path()))
            continue;
        if (c.isSecure() && !secureChannel)
            continue;
        if (!c.isSessionCookie() && c.expirationDate().toMSecsSinceEpoch() <= now)
            continue;
        applying.append(&held);
    }
    // The engine's send order: longer paths first, then older cookies first.
    std::stable_sort(applying.begin(), applying.end(), [](const HeldCookie *a, const HeldCookie *b) {
        if (a->cookie.path().size() != b->cookie.path().size())
            return a->cookie.path().size() > b->cookie.path().size();
        return a->creationOrder < b->creationOrder;
    });
    QList<WebCookie> cookies;
    cookies.reserve(applying.size());
    for (const HeldCookie *held : applying)
        cookies.append(toWebCookie(held->cookie));
    co_return cookies;
}

QCoro::Task<QList<WebCookie>> EngineCookieManager::allCookies()
{
    co_await sync();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    QList<WebCookie> cookies;
    for (const HeldCookie &held : std::as_const(m_cookies)) {
        if (!held.cookie.isSessionCookie() && held.cookie.expirationDate().toMSecsSinceEpoch() <= now)
            continue;
        cookies.append(toWebCookie(held.cookie));
    }
    co_return cookies;
}

void EngineCookieManager::deleteAllCookies()
{
    // Qt holds cookie changes asked for before the engine's network side is up, and then empties
    // the jar first: nothing is set before the first emptying, so that keeps the order too.
    m_store->deleteAllCookies();
    // The mirror is emptied where the emptying is in the engine's reports: at the marker set right
    // after it. Reads sync first, so they never see the cookies that are gone.
    const quint64 nextOrder = m_nextCreationOrder;
    m_emptying = Emptying {setMarker().value(), nextOrder};
}

QNetworkCookie EngineCookieManager::checkedCookie(const QUrl &url, const QString &name, const QString &value,
    const std::optional<QString> &domain, const QString &path, qint64 expiresMs, bool secure, bool httpOnly)
{
    const QString host = url.host().toLower();
    const auto refuse = [&](const QString &why) { return refusal(url, name, why); };
    // What the engine would refuse without a word is refused here at once, so that nobody waits.
    if (host.isEmpty() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        throw refuse(QStringLiteral("the address is not a web address"));
    if (hasForbiddenCharacter(name, true) || hasForbiddenCharacter(value, false))
        throw refuse(QStringLiteral("its name or value holds a character that cookies cannot hold"));
    if (secure && url.scheme() != QLatin1String("https"))
        throw refuse(QStringLiteral("a secure-only cookie needs an https address"));
    if (domain && !domain->isEmpty() && !domainMatches(host, QLatin1Char('.') + domainKey(*domain)))
        throw refuse(QStringLiteral("the address is not part of the domain %1").arg(*domain));

    QNetworkCookie cookie(name.toUtf8(), value.toUtf8());
    if (domain && !domain->isEmpty())
        cookie.setDomain(*domain);
    cookie.setPath(path);
    cookie.setExpirationDate(QDateTime::fromMSecsSinceEpoch(expiresMs, Qt::UTC));
    cookie.setSecure(secure);
    cookie.setHttpOnly(httpOnly);
    return cookie;
}

void EngineCookieManager::queueCookie(const QUrl &url, const QString &name, const QString &value,
    const std::optional<QString> &domain, const QString &path, qint64 expiresMs, bool secure, bool httpOnly)
{
    m_store->setCookie(checkedCookie(url, name, value, domain, path, expiresMs, secure, httpOnly), url);
}

QCoro::Task<> EngineCookieManager::setCookie(const QUrl &urlArg, const QString &nameArg,
    const QString &valueArg, const std::optional<QString> &domainArg, const QString &pathArg,
    qint64 expiresMs, bool secure, bool httpOnly)
{
    // The arguments are references that need not outlive the first wait.
    const QUrl url = urlArg;
    const QString name = nameArg;
    const QString value = valueArg;
    const std::optional<QString> domain = domainArg;
    const QString path = pathArg;
    const QString host = url.host().toLower();
    const QNetworkCookie cookie = checkedCookie(url, name, value, domain, path, expiresMs, secure, httpOnly);

    // The identity that the engine will report the cookie under.
    QNetworkCookie reported = cookie;
    reported.setDomain(domain && !domain->isEmpty() ? QLatin1Char('.') + domainKey(*domain) : host);
    if (!path.startsWith(QLatin1Char('/')))
        reported.setPath(defaultPath(url));

    // An expired cookie is the engine's way to delete one: it takes it by removing the cookie it
    // replaces, and holds nothing new.
    if (expiresMs <= QDateTime::currentMSecsSinceEpoch()) {
        co_await sync();
        const bool held = findEquivalent(reported.name(), domainKey(reported.domain()), reported.path());
        const auto removed = held ? expect(reported, true) : nullptr;
        m_store->setCookie(cookie, url);
        if (removed && !co_await waitFor(removed, m_acceptTimeout))
            throw refusal(url, name, QStringLiteral("the web engine did not remove the cookie it replaces"));
        co_return;
    }

    const auto added = expect(reported, false);
    m_store->setCookie(cookie, url);
    if (!co_await waitFor(added, m_acceptTimeout))
        throw refusal(url, name, QStringLiteral("the web engine did not accept it"));
}
