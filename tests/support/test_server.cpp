/*
 * Serves HTTP and HTTPS on one loopback port for whatever host name a test's page asks for. Each
 * accepted descriptor becomes a socket whose first byte selects TLS or plain text; serve() then
 * cuts requests out of the stream, records them and writes what answer() returns. start() must
 * come before chromiumFlags(), which needs the port. Everything hangs on socket signals, so
 * requests are answered only while the event loop runs.
 */
#include "test_server.h"

#include <algorithm>

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPointer>
#include <QSslSocket>
#include <QTcpSocket>

namespace {
// Set by the first server constructed; later ones leave it as it is.
TestServer *g_instance = nullptr;

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        // Keeps the status line well formed for other codes, such as 503 from the status pages.
        return "Status";
    }
}
} // namespace

TestServer::TestServer(QObject *parent)
    : QObject(parent)
{
    if (!g_instance)
        g_instance = this;
    m_server.onIncoming = [this](qintptr descriptor) { onIncoming(descriptor); };
    // If either file cannot be opened its member stays null, and onIncoming() then takes the plain
    // branch for every connection.
    QFile certificate(fixturesDir() + QLatin1String("/tls/cert.pem"));
    if (certificate.open(QIODevice::ReadOnly))
        m_certificate = QSslCertificate(&certificate, QSsl::Pem);
    QFile key(fixturesDir() + QLatin1String("/tls/key.pem"));
    if (key.open(QIODevice::ReadOnly))
        m_privateKey = QSslKey(&key, QSsl::Ec, QSsl::Pem);
}

TestServer &TestServer::instance()
{
    Q_ASSERT(g_instance);
    return *g_instance;
}

bool TestServer::start()
{
    // Port 0 lets the system pick a free port, so several test programs can run at once.
    return m_server.listen(QHostAddress::LocalHost, 0);
}

void TestServer::route(const QString &path, Handler handler)
{
    // Keyed by path alone, so a route answers for every host and method.
    m_routes.insert(path, std::move(handler));
}

QString TestServer::fixturesDir()
{
    const QString dir = qEnvironmentVariable("KELMOR_FIXTURES_DIR");
    return dir.isEmpty() ? QStringLiteral(KELMOR_TEST_FIXTURES_DIR) : dir;
}

QByteArray TestServer::chromiumFlags() const
{
    // Maps every name to this port while the Host header keeps the name asked for, by which
    // answer() picks a folder. Certificate errors are ignored because one certificate stands for
    // all names.
    return "--host-resolver-rules=\"MAP * 127.0.0.1:" + QByteArray::number(port())
        + "\" --ignore-certificate-errors --disable-background-networking --disable-component-update";
}

void TestServer::onIncoming(qintptr descriptor)
{
    auto *socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // The first byte tells the protocol: 0x16 opens a TLS handshake. It is only peeked at, so the
    // handshake that follows still reads it.
    auto sniff = std::make_shared<QMetaObject::Connection>();
    *sniff = connect(socket, &QTcpSocket::readyRead, this, [this, socket, sniff] {
        char first = 0;
        if (socket->peek(&first, 1) < 1)
            return;
        // Sniffing happens once: from here on serve() reads the socket. The connection sits in a
        // shared pointer because the lambda is created before connect() returns it.
        disconnect(*sniff);
        if (first == 0x16 && !m_certificate.isNull() && !m_privateKey.isNull()) {
            socket->setLocalCertificate(m_certificate);
            socket->setPrivateKey(m_privateKey);
            socket->setPeerVerifyMode(QSslSocket::VerifyNone);
            serve(socket, true);
            socket->startServerEncryption();
        } else {
            serve(socket, false);
            // The bytes that caused this call are still unread and may bring no further signal, so
            // the reader just connected is called by hand.
            Q_EMIT socket->readyRead();
        }
    });
}

void TestServer::serve(QTcpSocket *socket, bool secure)
{
    {
        // One buffer per connection, kept alive by the lambda, so a request split over several
        // reads is put together.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer, secure] {
            buffer->append(socket->readAll());
            // One read may hold several requests, or part of one; an incomplete rest stays in the
            // buffer for the next signal.
            for (;;) {
                const qsizetype headerEnd = buffer->indexOf("\r\n\r\n");
                if (headerEnd < 0)
                    return;
                const QList<QByteArray> lines = buffer->left(headerEnd).split('\n');
                Request request;
                const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
                request.method = first.value(0);
                const QByteArray target = first.value(1);
                for (qsizetype i = 1; i < lines.size(); ++i) {
                    const QByteArray line = lines[i].trimmed();
                    const qsizetype colon = line.indexOf(':');
                    if (colon > 0)
                        request.headers.insert(
                            line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
                }
                // Without the header this is 0, and the request ends at its blank line. The 4
                // below is that separator: headers of 80 bytes and a body of 10 need 94 in the
                // buffer.
                const qsizetype length = request.headers.value("content-length").toLongLong();
                if (buffer->size() < headerEnd + 4 + length)
                    return;
                request.body = buffer->mid(headerEnd + 4, length);
                buffer->remove(0, headerEnd + 4 + length);
                const QByteArray hostHeader = request.headers.value("host");
                // Drops the port: "Kelmor.app:443" becomes "kelmor.app", the form used as a folder
                // name.
                request.host = QString::fromLatin1(
                    hostHeader.left(
                        hostHeader.lastIndexOf(':') > 0 ? hostHeader.lastIndexOf(':') : hostHeader.size()))
                                   .toLower();
                request.secure = secure;
                request.url = QUrl((secure ? QStringLiteral("https://") : QStringLiteral("http://"))
                    + QString::fromLatin1(hostHeader) + QString::fromLatin1(target));
                request.path = request.url.path();
                // Recorded before answering, so a handler already finds its own request in the
                // list.
                m_requests.append(request);
                const Response response = answer(request);
                QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' '
                    + reasonPhrase(response.status) + "\r\n";
                out += "Content-Type: " + response.contentType + "\r\n";
                // The connection stays open, so the length is what tells the client where the body
                // ends.
                out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
                // Nothing is cached unless a route says otherwise.
                const bool cacheControlled = std::any_of(response.headers.cbegin(), response.headers.cend(),
                    [](const auto &header) { return header.first.toLower() == "cache-control"; });
                if (!cacheControlled)
                    out += "Cache-Control: no-store\r\n";
                for (const auto &[name, value] : response.headers)
                    out += name + ": " + value + "\r\n";
                out += "\r\n" + response.body;
                socket->write(out);
                Q_EMIT requestServed(request);
            }
        });
    }
}

TestServer::Response TestServer::answer(const Request &request)
{
    // Routes come first and can replace a status page or a fixture.
    if (const auto handler = m_routes.value(request.path))
        return handler(request);
    if (request.path.startsWith(QLatin1String("/__status/"))) {
        Response response;
        // "/__status/" has 10 characters, so "/__status/404" leaves 404.
        response.status = request.path.mid(10).toInt();
        response.body
            = "<html><body><h1>Status " + QByteArray::number(response.status) + "</h1></body></html>";
        return response;
    }
    QString relative = request.path;
    if (relative.endsWith(QLatin1Char('/')))
        relative += QLatin1String("index.html");
    // The canonical path is empty for a folder that does not exist, so an unknown host ends in the
    // 404 below.
    const QString base
        = QFileInfo(fixturesDir() + QLatin1String("/pages/") + request.host).canonicalFilePath();
    const QString file = QFileInfo(base + relative).canonicalFilePath();
    Response response;
    // An empty base would leave "/" as the prefix, which fits any absolute path. The added slash
    // keeps a folder "a" from matching "ab", and a path whose ".." leads out of the host's folder
    // gets the 404.
    if (!base.isEmpty() && file.startsWith(base + QLatin1Char('/'))) {
        QFile f(file);
        if (f.open(QIODevice::ReadOnly)) {
            response.body = f.readAll();
            response.contentType = QMimeDatabase().mimeTypeForFile(file).name().toLatin1();
            if (response.contentType.startsWith("text/"))
                response.contentType += "; charset=utf-8";
            return response;
        }
    }
    response.status = 404;
    response.body = "<html><body><h1>Not found</h1></body></html>";
    return response;
}
