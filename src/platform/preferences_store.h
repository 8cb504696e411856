#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVariant>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class PreferencesWriter;

// A failure of the preferences store, with a message a person can act on.
class PreferencesError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Texts and lists of texts under text keys, kept in one SQLite file.
//
// The whole table is read into memory when the store opens; reads answer from that in-memory view.
// A write changes the view at once and its task completes when the commit is on disk. Writes reach
// the disk in the order they were made. A write that fails puts the view back to what the disk holds
// (unless a later write has changed the key since) and its task throws PreferencesError.
class PreferencesStore : public QObject
{
    Q_OBJECT
public:
    ~PreferencesStore() override;

    static QString fileName() { return QStringLiteral("preferences.sqlite"); }

    // Opens (or creates) the store in dataDir. Throws PreferencesError when the file cannot be
    // opened or is not a preferences store; the file is then left exactly as it was.
    static QCoro::Task<std::unique_ptr<PreferencesStore>> open(const QString &dataDir);

    QString filePath() const { return m_filePath; }

    std::optional<QString> getString(const QString &key) const;
    std::optional<QStringList> getStringList(const QString &key) const;
    bool contains(const QString &key) const { return m_values.contains(key); }
    QStringList keys() const { return m_values.keys(); }

    QCoro::Task<> setString(const QString &key, const QString &value);
    QCoro::Task<> setStringList(const QString &key, const QStringList &value);
    QCoro::Task<> remove(const QString &key);

Q_SIGNALS:
    void changed(const QString &key);

private:
    explicit PreferencesStore(const QString &filePath);
    QCoro::Task<> write(QString key, std::optional<QVariant> value);
    QCoro::Task<QString> runOnWriter(std::function<QString(PreferencesWriter &)> job);

    QString m_filePath;
    QHash<QString, QVariant> m_values; // the in-memory view
    QHash<QString, QVariant> m_committed; // what the disk holds, for undoing a failed write
    QHash<QString, quint64> m_generation; // last write made to each key
    quint64 m_nextGeneration = 1;
    QThread m_thread;
    PreferencesWriter *m_writer = nullptr;
};
