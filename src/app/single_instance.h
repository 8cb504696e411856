#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

class QLocalServer;
class QLockFile;

// One running Kelmor per data folder. The first start holds a lock file in the folder and listens
// on a local socket (in the user's runtime folder, reachable by this user only); a later start
// with the same folder hands its address to the running one, or asks it to come to the front, and
// leaves the folder alone.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(const QString &dataDir, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock; a lock left behind by a process that is gone is taken over. False when a
    // running Kelmor holds it.
    bool tryLock();
    // Hands url (empty: just come to the front) to the running Kelmor; true once it has taken it.
    bool handOff(const QUrl &url, int timeoutMs = 3000) const;
    // Starts taking hand-offs from later starts.
    bool listen();

    // The socket that the Kelmor of dataDir listens on.
    static QString socketPath(const QString &dataDir);

Q_SIGNALS:
    void urlReceived(const QUrl &url);
    void raiseRequested();

private:
    void serve();

    QString m_dataDir;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
};
