#pragma once

#include "cookie_manager.h"

#include <QByteArray>
#include <QList>
#include <QNetworkCookie>
#include <QObject>

#include <chrono>
#include <memory>
#include <vector>

class QWebEngineCookieStore;

// The cookie manager of the web engine profile.
//
// QWebEngineCookieStore cannot tell which cookies apply to a URL, so this keeps a mirror of the
// store, kept by cookieAdded/cookieRemoved, and answers from it with the RFC 6265 matching rules.
// setCookie waits until the engine reports that it holds the cookie; queueCookie and
// deleteAllCookies do not wait: the engine works through cookie changes in the order they are asked
// for, and ahead of the page loads asked for after them.
//
// The mirror holds what the engine has reported since the manager was made. The program's engine
// profile keeps cookies in memory only, so that is every cookie. (loadAllCookies is asked for
// once all the same; Qt 6.4 answers it with nothing.)
class EngineCookieManager : public QObject, public CookieManager
{
    Q_OBJECT
public:
    explicit EngineCookieManager(QWebEngineCookieStore *store, QObject *parent = nullptr);
    ~EngineCookieManager() override;

    QCoro::Task<QList<WebCookie>> getCookies(const QUrl &url) override;
    QCoro::Task<QList<WebCookie>> allCookies() override;
    void deleteAllCookies() override;
    QCoro::Task<> setCookie(const QUrl &url, const QString &name, const QString &value,
        const std::optional<QString> &domain, const QString &path, qint64 expiresMs, bool secure,
        bool httpOnly) override;
    void queueCookie(const QUrl &url, const QString &name, const QString &value,
        const std::optional<QString> &domain, const QString &path, qint64 expiresMs, bool secure,
        bool httpOnly) override;

    // How long setCookie waits for the engine to take a cookie before it counts as refused.
    void setAcceptTimeout(std::chrono::milliseconds timeout) { m_acceptTimeout = timeout; }

Q_SIGNALS:
    // A change that a waiting setCookie or sync may be waiting for.
    void expectationMet();

private:
    struct HeldCookie
    {
        QNetworkCookie cookie;
        quint64 creationOrder;
    };
    struct Expectation;

    void onCookieAdded(const QNetworkCookie &cookie);
    void onCookieRemoved(const QNetworkCookie &cookie);
    std::shared_ptr<Expectation> expect(const QNetworkCookie &cookie, bool removal);
    QCoro::Task<bool> waitFor(std::shared_ptr<Expectation> expectation, std::chrono::milliseconds timeout);
    // Completes once the engine has reported every change made before the call.
    QCoro::Task<> sync();
    // Sets a marker cookie, which no site can see, and answers the cookie as the engine reports it.
    QNetworkCookie setMarker();
    // The cookie to hand to the engine; throws CookieRefusedError for what the engine would refuse.
    static QNetworkCookie checkedCookie(const QUrl &url, const QString &name, const QString &value,
        const std::optional<QString> &domain, const QString &path, qint64 expiresMs, bool secure,
        bool httpOnly);
    const HeldCookie *findEquivalent(
        const QByteArray &name, const QString &domain, const QString &path) const;

    QWebEngineCookieStore *m_store;
    QList<HeldCookie> m_cookies;
    quint64 m_nextCreationOrder = 0;
    // The last cookie that the engine removed, so that an overwrite with the same value keeps its
    // place in the send order as the engine does.
    std::optional<HeldCookie> m_lastRemoved;
    std::vector<std::shared_ptr<Expectation>> m_expectations;
    // The jar's last emptying: the value of the marker set right after it, and the creation order
    // the mirror had reached when it was asked for. Once the engine reports the marker, every
    // removal of that emptying has been reported too.
    struct Emptying
    {
        QByteArray marker;
        quint64 nextOrder;
    };
    std::optional<Emptying> m_emptying;
    bool m_loadRequested = false;
    std::chrono::milliseconds m_acceptTimeout {3000};
};
