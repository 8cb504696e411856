/*
 * Lets one process per data folder own a lock file and serve a local socket, both derived from the
 * folder's absolute path. tryLock decides the role: the holder goes on to listen, any other
 * process uses handOff. A connection carries one line, "raise" or "open " with an encoded address,
 * and gets "ok" or "refused" back. serve turns accepted lines into signals.
 */
#include "single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

namespace {

// 64 KiB, or 65536 bytes: the most a sender may pile up without ending its line.
constexpr qint64 kMaxMessage = 64 * 1024;

// Only web addresses travel between instances; anything else is dropped by the receiver.
bool isWebAddress(const QUrl &url)
{
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
        && !url.host().isEmpty();
}

} // namespace

// The absolute path makes a relative and a full spelling of the folder meet at the same lock and
// socket. m_lock is built from m_dataDir, so m_dataDir must stay declared first.
SingleInstance::SingleInstance(const QString &dataDir, QObject *parent)
    : QObject(parent)
    , m_dataDir(QFileInfo(dataDir).absoluteFilePath())
    , m_lock(std::make_unique<QLockFile>(QDir(m_dataDir).filePath(QStringLiteral("kelmor.lock"))))
{
}

// Defined here, where QLockFile is a complete type, as the unique_ptr needs to delete it.
SingleInstance::~SingleInstance() = default;

QString SingleInstance::socketPath(const QString &dataDir)
{
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        runtime = QDir::tempPath();
    // Socket paths have a small length limit on Unix, so the folder goes in as 16 hex digits of
    // its hash: the file name is 28 characters however deep the folder lies.
    const QByteArray folder = QFileInfo(dataDir).absoluteFilePath().toUtf8();
    const QString id
        = QString::fromLatin1(QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex().left(16));
    return QDir(runtime).filePath(QStringLiteral("kelmor-%1.sock").arg(id));
}

bool SingleInstance::tryLock()
{
    // Not stale by age, however long Kelmor runs: QLockFile takes over a lock only when the
    // process that wrote it is gone.
    m_lock->setStaleLockTime(0);
    return m_lock->tryLock(0);
}

// Blocks the caller and needs no event loop. The timeout applies to each wait separately, so the
// whole exchange can last longer than timeoutMs.
bool SingleInstance::handOff(const QUrl &url, int timeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(socketPath(m_dataDir));
    if (!socket.waitForConnected(timeoutMs))
        return false;
    const QByteArray message
        = url.isEmpty() ? QByteArrayLiteral("raise\n") : QByteArrayLiteral("open ") + url.toEncoded() + '\n';
    socket.write(message);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    // The answer may arrive in pieces; only a full line is judged.
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
    }
    return socket.readLine().trimmed() == "ok";
}

bool SingleInstance::listen()
{
    const QString path = socketPath(m_dataDir);
    // We hold the lock: a socket file still there belongs to a Kelmor that is gone.
    QLocalServer::removeServer(path);
    m_server = new QLocalServer(this);
    // Must precede listen(), which creates the socket with these permissions.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->setMaxPendingConnections(8);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::serve);
    return m_server->listen(path);
}

void SingleInstance::serve()
{
    // One signal can stand for several waiting connections, so the queue is emptied.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // readyRead may bring only part of a line. It is left in the buffer for the next
            // signal, unless it has outgrown the limit.
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > kMaxMessage)
                    socket->abort();
                return;
            }
            const QByteArray line = socket->readLine(kMaxMessage).trimmed();
            bool ok = false;
            if (line == "raise") {
                ok = true;
                Q_EMIT raiseRequested();
            } else if (line.startsWith("open ")) {
                // Skips the five characters of "open ". Strict parsing makes a malformed address
                // invalid, and isWebAddress then refuses it.
                const QUrl url = QUrl::fromEncoded(line.mid(5), QUrl::StrictMode);
                if (isWebAddress(url)) {
                    ok = true;
                    Q_EMIT urlReceived(url);
                }
            }
            socket->write(ok ? QByteArrayLiteral("ok\n") : QByteArrayLiteral("refused\n"));
            // Closes only after the pending answer is written; the disconnected signal then
            // deletes the socket.
            socket->disconnectFromServer();
        });
    }
}
