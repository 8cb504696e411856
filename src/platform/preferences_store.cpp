/*
 * Serves preferences from a hash in memory and saves each change to an SQLite table on a separate
 * thread. open() reads the table into m_values and m_committed; after that, reads touch memory
 * only. write() changes m_values first, then sends a job to the writer and waits for its error
 * text, where empty means success. m_committed follows what the disk has accepted and supplies the
 * value to go back to when a write fails. Jobs run one at a time in the order they were queued.
 */
#include "preferences_store.h"

#include "debug_console.h"

#include <QCoreApplication>
#include <QCoro/QCoroSignal>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {

QString encodeList(const QStringList &list)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(list)).toJson(QJsonDocument::Compact));
}

// Answers nothing unless the text is a JSON array of strings only: ["a",1] is refused whole, while
// [] is a valid empty list.
std::optional<QStringList> decodeList(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return std::nullopt;
    QStringList list;
    for (const QJsonValue &v : doc.array()) {
        if (!v.isString())
            return std::nullopt;
        list << v.toString();
    }
    return list;
}

} // namespace

// Lives on the store's own thread and owns the SQLite connection there, so that commits never
// block the user interface.
class PreferencesWriter : public QObject
{
public:
    // Qt keeps connection names for the whole process, so the random part keeps two stores apart.
    // Nothing is opened here, because a connection must be used on the thread that made it and
    // this still runs on the caller's.
    explicit PreferencesWriter(const QString &filePath)
        : m_filePath(filePath)
        , m_connection(
              QStringLiteral("kelmor-preferences-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
    }

    ~PreferencesWriter() override
    {
        {
            // The false keeps a connection that was never opened from being opened now. The handle
            // has to go out of scope before removeDatabase, which otherwise finds the connection
            // still in use.
            QSqlDatabase db = QSqlDatabase::database(m_connection, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(m_connection);
    }

    // Opens the file and reads the whole table. Returns an error text, or empty text on success.
    // A file that is there already is first looked at read-only: one that is damaged or belongs to
    // another program is refused without a byte of it changed.
    QString openAndRead(QHash<QString, QVariant> &values)
    {
        // The size is 0 for a missing file as well as an empty one; both skip the inspection and
        // get a new table below.
        if (QFileInfo(m_filePath).size() > 0) {
            const QString refused = inspect(values);
            if (!refused.isEmpty())
                return refused;
            // The inspection filled the hash only to prove that every entry can be read; the
            // values kept come from the read below.
            values.clear();
        }
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        db.setDatabaseName(m_filePath);
        if (!db.open())
            return db.lastError().text();
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("PRAGMA journal_mode=WAL")))
            return q.lastError().text();
        // In WAL mode a lower setting may lose the latest commits at a power cut. FULL syncs the
        // log at each commit, so a write reported as done is on disk.
        if (!q.exec(QStringLiteral("PRAGMA synchronous=FULL")))
            return q.lastError().text();
        if (!q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS preferences ("
                                   "key TEXT PRIMARY KEY NOT NULL, "
                                   "type TEXT NOT NULL CHECK (type IN ('text', 'list')), "
                                   "value TEXT NOT NULL)")))
            return q.lastError().text();
        return readTable(q, values);
    }

    QString write(const QString &key, const std::optional<QVariant> &value)
    {
        // Needs the connection that openAndRead made, on the same thread. No transaction is begun,
        // so each statement commits by itself before exec returns.
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        QSqlQuery q(db);
        if (!value) {
            q.prepare(QStringLiteral("DELETE FROM preferences WHERE key = ?"));
            q.addBindValue(key);
        } else {
            const bool isList = value->typeId() == QMetaType::QStringList;
            // The type is replaced along with the value, so a key that held a text can take a
            // list.
            q.prepare(QStringLiteral(
                "INSERT INTO preferences (key, type, value) VALUES (?, ?, ?) "
                "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"));
            q.addBindValue(key);
            q.addBindValue(isList ? QStringLiteral("list") : QStringLiteral("text"));
            // A null QString would bind as SQL NULL; empty text is still a text.
            const QString text = isList ? encodeList(value->toStringList()) : value->toString();
            q.addBindValue(text.isNull() ? QStringLiteral("") : text);
        }
        if (!q.exec())
            return q.lastError().text();
        return {};
    }

private:
    // The read-only look at an existing file: a database, undamaged, with our table (or no table
    // at all), every entry readable.
    QString inspect(QHash<QString, QVariant> &values)
    {
        // A name of its own, since this connection is opened read-only and the main one is added
        // only after the inspection passes.
        const QString name = m_connection + QStringLiteral("-inspect");
        QString refused;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(m_filePath);
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            refused = db.open() ? inspectOpen(db, values) : db.lastError().text();
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        return refused;
    }

    static QString inspectOpen(QSqlDatabase &db, QHash<QString, QVariant> &values)
    {
        QSqlQuery q(db);
        // The first statement is the one that notices a file that is not a database.
        if (!q.exec(QStringLiteral("PRAGMA quick_check")) || !q.next())
            return q.lastError().text();
        if (q.value(0).toString() != QLatin1String("ok"))
            return QStringLiteral("the database is damaged (%1)").arg(q.value(0).toString());
        q.finish();
        if (!q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")))
            return q.lastError().text();
        QStringList tables;
        while (q.next())
            tables << q.value(0).toString();
        q.finish();
        // A database without tables is accepted; openAndRead then creates the table in it.
        if (tables.isEmpty())
            return {};
        if (!tables.contains(QStringLiteral("preferences")))
            return QStringLiteral("it is not a Kelmor preferences file");
        return readTable(q, values);
    }

    // On an error the hash may already hold the entries read before it, so a caller must not use
    // it then.
    static QString readTable(QSqlQuery &q, QHash<QString, QVariant> &values)
    {
        if (!q.exec(QStringLiteral("SELECT key, type, value FROM preferences")))
            return q.lastError().text();
        while (q.next()) {
            const QString key = q.value(0).toString();
            const QString type = q.value(1).toString();
            const QString text = q.value(2).toString();
            if (type == QLatin1String("list")) {
                const auto list = decodeList(text);
                if (!list)
                    return QStringLiteral("the entry \"%1\" is not a list of texts").arg(key);
                values.insert(key, *list);
            } else {
                values.insert(key, text);
            }
        }
        return {};
    }

    QString m_filePath;
    QString m_connection;
};

namespace {

// Carries one job's result from the writer's thread to the coroutine waiting in runOnWriter.
class PreferencesCompletion : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void finished(const QString &error);
};

} // namespace

PreferencesStore::PreferencesStore(const QString &filePath)
    : m_filePath(filePath)
{
    m_thread.setObjectName(QStringLiteral("kelmor-preferences"));
    m_writer = new PreferencesWriter(filePath);
    m_writer->moveToThread(&m_thread);
    // The writer has no parent, as moveToThread requires. Deleting it on this signal runs its
    // destructor on the store's thread, where its connection has to be closed.
    connect(&m_thread, &QThread::finished, m_writer, &QObject::deleteLater);
    m_thread.start();
}

PreferencesStore::~PreferencesStore()
{
    // Writes are queued in order: a blocking no-op behind them waits until all are on disk.
    QMetaObject::invokeMethod(
        m_writer, [] {}, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

// Queues the job on the writer's thread and resumes the caller with its error text. The caller's
// thread must run an event loop, since the result comes back as a queued call.
QCoro::Task<QString> PreferencesStore::runOnWriter(std::function<QString(PreferencesWriter &)> job)
{
    auto *completion = new PreferencesCompletion;
    QMetaObject::invokeMethod(
        m_writer,
        [writer = m_writer, job = std::move(job), completion] {
            const QString error = job(*writer);
            QMetaObject::invokeMethod(
                completion, [completion, error] { Q_EMIT completion->finished(error); },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    // The result cannot slip past before the wait begins: it is delivered through this thread's
    // event loop, which gets control only once the coroutine has suspended. Nothing after this
    // line touches the store, which may be gone by then.
    const QString error = co_await qCoro(completion, &PreferencesCompletion::finished);
    // Not deleted directly, because the coroutine may be resuming from inside this object's own
    // signal.
    completion->deleteLater();
    co_return error;
}

QCoro::Task<std::unique_ptr<PreferencesStore>> PreferencesStore::open(const QString &dataDir)
{
    if (!QDir().mkpath(dataDir))
        throw PreferencesError(
            QCoreApplication::translate("PreferencesStore", "Could not create the data folder %1.")
                .arg(dataDir)
                .toStdString());
    const QString path = QDir(dataDir).filePath(fileName());
    std::unique_ptr<PreferencesStore> store(new PreferencesStore(path));
    // Filled on the writer's thread and read here only after the job has reported back, so it
    // needs no lock. Shared ownership keeps it alive for as long as the job holds it.
    auto values = std::make_shared<QHash<QString, QVariant>>();
    // Named, not a temporary: temporaries inside a co_await expression are not safe with g++ 12.
    std::function<QString(PreferencesWriter &)> job
        = [values](PreferencesWriter &writer) { return writer.openAndRead(*values); };
    const QString error = co_await store->runOnWriter(std::move(job));
    if (!error.isEmpty())
        throw PreferencesError(
            QCoreApplication::translate("PreferencesStore", "Could not open the preferences file %1: %2")
                .arg(path, error)
                .toStdString());
    store->m_values = *values;
    store->m_committed = *values;
    co_return store;
}

std::optional<QString> PreferencesStore::getString(const QString &key) const
{
    const auto it = m_values.constFind(key);
    // An entry of the other type reads as absent: asking for a list stored under the key as a text
    // gives nothing.
    if (it == m_values.cend() || it->typeId() != QMetaType::QString)
        return std::nullopt;
    return it->toString();
}

std::optional<QStringList> PreferencesStore::getStringList(const QString &key) const
{
    const auto it = m_values.constFind(key);
    if (it == m_values.cend() || it->typeId() != QMetaType::QStringList)
        return std::nullopt;
    return it->toStringList();
}

QCoro::Task<> PreferencesStore::setString(const QString &key, const QString &value)
{
    return write(key, QVariant(value));
}

QCoro::Task<> PreferencesStore::setStringList(const QString &key, const QStringList &value)
{
    return write(key, QVariant(value));
}

QCoro::Task<> PreferencesStore::remove(const QString &key)
{
    return write(key, std::nullopt);
}

// Takes its arguments by value because it outlives the call that started it. The task starts at
// once, so the new value can be read as soon as setString returns, before the disk has it.
QCoro::Task<> PreferencesStore::write(QString key, std::optional<QVariant> value)
{
    // Marks this write as the latest for its key; the failure path below compares it to see
    // whether a newer one has come.
    const quint64 generation = m_nextGeneration++;
    m_generation.insert(key, generation);
    if (value)
        m_values.insert(key, *value);
    else
        m_values.remove(key);
    Q_EMIT changed(key);

    QPointer<PreferencesStore> self(this);
    std::function<QString(PreferencesWriter &)> job
        = [key, value](PreferencesWriter &writer) { return writer.write(key, value); };
    const QString error = co_await runOnWriter(std::move(job));
    // The store may have been destroyed during the wait, and then no member may be touched. Its
    // destructor let the queued job run first.
    if (!self)
        co_return;
    if (error.isEmpty()) {
        if (value)
            m_committed.insert(key, *value);
        else
            m_committed.remove(key);
        co_return;
    }
    // Undo the view's change so that it never claims what the disk does not hold, unless a later
    // write to the same key has replaced it meanwhile.
    if (m_generation.value(key) == generation) {
        // Say the disk holds "a" and writing "b" fails: the view returns to "a". If "c" was set
        // meanwhile, the generations differ and "c" stays until its own write is settled; should
        // that fail too, the view returns to "a". A key never committed is removed.
        const auto committed = m_committed.constFind(key);
        if (committed != m_committed.cend())
            m_values.insert(key, *committed);
        else
            m_values.remove(key);
        // Sent a second time so that listeners who took up the new value read the restored one.
        Q_EMIT changed(key);
    }
    DebugConsole::print(QStringLiteral("Kelmor: could not write preference \"%1\": %2").arg(key, error));
    throw PreferencesError(QCoreApplication::translate("PreferencesStore", "Could not save your settings: %1")
                               .arg(error)
                               .toStdString());
}

#include "preferences_store.moc"
