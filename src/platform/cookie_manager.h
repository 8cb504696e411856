#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <optional>
#include <stdexcept>

// One cookie as the web view's cookie manager reports it.
struct WebCookie
{
    QString name;
    QString value;
    std::optional<QString> domain;
    std::optional<QString> path;
    std::optional<qint64> expiresMs; // milliseconds since the Unix epoch; none for a session cookie
    std::optional<bool> isSecure;
    std::optional<bool> isHttpOnly;
    bool operator==(const WebCookie &) const = default;
};

// The engine would not take a cookie (e.g. a secure-only cookie for an http address, or a domain
// that the address is not part of). Unlike other failures, one refused cookie leaves the rest of a
// batch worth setting.
class CookieRefusedError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The embedded web view's cookie manager, global to the web view.
class CookieManager
{
public:
    virtual ~CookieManager() = default;

    // The cookies that a request to url would carry, in the engine's order.
    virtual QCoro::Task<QList<WebCookie>> getCookies(const QUrl &url) = 0;

    // Every cookie the engine holds, whatever its host, path or channel; expired ones left out.
    virtual QCoro::Task<QList<WebCookie>> allCookies() = 0;

    // Empties the engine's cookie jar. It returns at once: the engine empties the jar before it takes
    // a cookie or loads a page asked for afterwards, and reads that follow see the empty jar.
    virtual void deleteAllCookies() = 0;

    // Hands one cookie to the engine for url. Completes once the engine holds it; throws
    // CookieRefusedError when the engine refuses the cookie, std::runtime_error on other failures.
    virtual QCoro::Task<> setCookie(const QUrl &url, const QString &name, const QString &value,
        const std::optional<QString> &domain, const QString &path, qint64 expiresMs, bool secure,
        bool httpOnly)
        = 0;

    // Hands one cookie to the engine for url and returns at once, without waiting to see it taken:
    // the engine takes cookies in the order they are handed over, and before any page load or read
    // asked for afterwards, so a load that follows is sent with it. Throws CookieRefusedError for a
    // cookie the engine would refuse out of hand; one it refuses for a reason of its own (a public
    // suffix as its domain) is left out without a word.
    virtual void queueCookie(const QUrl &url, const QString &name, const QString &value,
        const std::optional<QString> &domain, const QString &path, qint64 expiresMs, bool secure,
        bool httpOnly)
        = 0;
};
