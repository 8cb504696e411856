#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QTcpServer>
#include <QUrl>

#include <functional>

class QTcpSocket;

// An HTTP server on 127.0.0.1 for tests. The web engine is told to send every host name to it
// (see chromiumFlags), so pages are opened at their real addresses: the Host header tells which
// site was asked for. http and https arrive on the same port: a connection that opens with a TLS
// handshake is served over TLS with the self-signed certificate in tests/fixtures/tls (the engine
// runs with --ignore-certificate-errors).
//
// A request is answered by the first of:
//   1. a handler added with route() for its path (exact match, without the query);
//   2. the file tests/fixtures/pages/<host>/<path> (index.html for a path ending in "/");
//   3. 404.
// "/__status/<code>" answers that status code with a small page, on every host.
class TestServer : public QObject
{
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        QString host; // without the port
        QString path;
        QUrl url;     // http(s)://host/path?query as the page asked for it
        QHash<QByteArray, QByteArray> headers; // lower-case names
        QByteArray body;
        bool secure = false;
    };
    struct Response {
        int status = 200;
        QByteArray contentType = "text/html; charset=utf-8";
        QList<QPair<QByteArray, QByteArray>> headers; // e.g. {"Set-Cookie", "a=b; Path=/"}
        QByteArray body;
    };
    using Handler = std::function<Response(const Request &)>;

    explicit TestServer(QObject *parent = nullptr);

    bool start();
    quint16 port() const { return m_server.serverPort(); }

    void route(const QString &path, Handler handler);
    const QList<Request> &requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }

    // The folder that holds the fixture pages.
    static QString fixturesDir();

    // QTWEBENGINE_CHROMIUM_FLAGS that route every host to this server.
    QByteArray chromiumFlags() const;

    // The server that the test main started.
    static TestServer &instance();

Q_SIGNALS:
    void requestServed(const TestServer::Request &request);

private:
    // Hands each accepted connection to the test server before Qt wraps it in a plain socket, so
    // that it can become a TLS socket.
    class Listener : public QTcpServer
    {
    public:
        std::function<void(qintptr)> onIncoming;

    protected:
        void incomingConnection(qintptr descriptor) override { onIncoming(descriptor); }
    };

    void onIncoming(qintptr descriptor);
    void serve(QTcpSocket *socket, bool secure);
    Response answer(const Request &request);

    Listener m_server;
    QSslCertificate m_certificate;
    QSslKey m_privateKey;
    QHash<QString, Handler> m_routes;
    QList<Request> m_requests;
};
