/*
 * Exercises PreferencesStore against real SQLite files in temporary folders. Values are written
 * through one store and read back through a second one opened on the same folder, so a pass shows
 * that they reached the disk. Other tests put foreign, damaged or inconsistent content at the
 * store's path first and expect open to throw PreferencesError. Store calls return tasks, and
 * waitForTask blocks until such a task finishes or passes on its exception.
 */
#include "platform/blocking_wait.h"
#include "platform/preferences_store.h"
#include "test_main.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

// The bytes of an SQLite file in the default rollback-journal mode holding one table with many rows;
// damaged: a page in the middle of the table overwritten.
QByteArray rollbackDatabase(const QString &table, bool damaged)
{
    // The folder is deleted when the function returns, so the caller gets the file's content and
    // never a path.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("made.sqlite"));
    {
        // The inner scope matters: Qt wants every QSqlDatabase and QSqlQuery on a connection gone
        // before removeDatabase() is called for its name.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("maker"));
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            // SQLite fixes the page size when the first table is written, so this has to come
            // before CREATE TABLE. The offsets used for the damage below rely on pages of 1024
            // bytes.
            q.exec(QStringLiteral("PRAGMA page_size=1024"));
            q.exec(
                QStringLiteral("CREATE TABLE %1 (key TEXT PRIMARY KEY, type TEXT, value TEXT)").arg(table));
            // Enough rows to spread over many pages. Row 27, for example, is key k27 with forty
            // letters b, since 27 % 26 is 1.
            for (int i = 0; i < 400; ++i)
                q.exec(QStringLiteral("INSERT INTO %1 VALUES ('k%2', 'text', '%3')")
                           .arg(table)
                           .arg(i)
                           .arg(QString(40, QLatin1Char('a' + i % 26))));
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("maker"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    // Overwrites bytes 6144 to 7167, which is exactly the seventh page. The header on the first
    // page stays valid and the length does not change, so the file still looks like a database
    // until that page is read. The size check keeps the replacement inside the file.
    if (damaged && bytes.size() > 8 * 1024)
        bytes.replace(6 * 1024, 1024, QByteArray(1024, '\xA5'));
    return bytes;
}

} // namespace

// Every test has its own temporary folder, so no preferences file is shared between tests or
// between data rows.
class PreferencesStoreTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void writesSurviveReopening()
    {
        // Declared outside the inner scope so that the folder outlives the first store, which is
        // gone before the second one opens.
        QTemporaryDir dir;
        {
            auto store = waitForTask(PreferencesStore::open(dir.path()));
            waitForTask(
                store->setString(QStringLiteral("launcher.default.country"), QStringLiteral("Thailand")));
            // Quotes, a bullet and a non-ASCII letter would show up any mistake in escaping or
            // text encoding on the way to disk and back.
            waitForTask(store->setStringList(QStringLiteral("passport_profiles"),
                {QStringLiteral("{\"a\":1}"), QStringLiteral("ü • \"quoted\"")}));
            waitForTask(store->setString(QStringLiteral("empty"), QString()));
            waitForTask(store->setString(QStringLiteral("gone"), QStringLiteral("x")));
            waitForTask(store->remove(QStringLiteral("gone")));
        }
        auto reopened = waitForTask(PreferencesStore::open(dir.path()));
        QCOMPARE(reopened->getString(QStringLiteral("launcher.default.country")), QStringLiteral("Thailand"));
        QCOMPARE(reopened->getStringList(QStringLiteral("passport_profiles")),
            QStringList({QStringLiteral("{\"a\":1}"), QStringLiteral("ü • \"quoted\"")}));
        QVERIFY(!reopened->contains(QStringLiteral("gone")));
        // An absent key would give no value and fail here, so this tells a stored empty text from
        // a missing one. Null and empty QStrings compare equal, so either may come back.
        QCOMPARE(reopened->getString(QStringLiteral("empty")), QString());
        // A text is not a list and a list is not a text.
        QVERIFY(!reopened->getStringList(QStringLiteral("launcher.default.country")));
        QVERIFY(!reopened->getString(QStringLiteral("passport_profiles")));
    }

    void writeIsVisibleAtOnceAndOrdered()
    {
        QTemporaryDir dir;
        {
            auto store = waitForTask(PreferencesStore::open(dir.path()));
            // Started without waiting: the view has them at once, and the last one wins on disk.
            auto first = store->setString(QStringLiteral("k"), QStringLiteral("1"));
            // Both writes are in flight on the same key. If they reached the disk in the wrong
            // order, the reopened store would show 1.
            auto second = store->setString(QStringLiteral("k"), QStringLiteral("2"));
            QCOMPARE(store->getString(QStringLiteral("k")), QStringLiteral("2"));
            waitForTask(std::move(first));
            waitForTask(std::move(second));
        }
        auto reopened = waitForTask(PreferencesStore::open(dir.path()));
        QCOMPARE(reopened->getString(QStringLiteral("k")), QStringLiteral("2"));
    }

    void damagedFileIsReportedAndLeftAlone_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not a database") << QByteArray("this is not SQLite at all, just text\n").repeated(200);
        // The length is given because the 16-byte SQLite signature ends in a zero byte, which a
        // plain C string would drop. What follows is filler, so only the signature is right.
        QTest::newRow("truncated database") << QByteArray("SQLite format 3\0", 16) + QByteArray(3000, '\x07');
        QTest::newRow("damaged database in rollback-journal mode")
            << rollbackDatabase(QStringLiteral("preferences"), true);
        // This file is intact and differs in its table name, while the damaged one above has the
        // expected name. Each row therefore has one reason to be refused.
        QTest::newRow("another program's database") << rollbackDatabase(QStringLiteral("contacts"), false);
    }

    void damagedFileIsReportedAndLeftAlone()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath(PreferencesStore::fileName());
        {
            // The scope closes the file, which flushes the content before the store opens it.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        // Without this flag an open that succeeds would skip the catch block and its checks
        // unnoticed.
        bool failed = false;
        try {
            waitForTask(PreferencesStore::open(dir.path()));
        } catch (const PreferencesError &error) {
            failed = true;
            QVERIFY(QString::fromUtf8(error.what()).contains(path));
            // Just one data tag contains these words, so the other rows need only name the path in
            // their message.
            if (QByteArray(QTest::currentDataTag()).contains("another program"))
                QVERIFY2(
                    QString::fromUtf8(error.what()).contains(QStringLiteral("not a Kelmor preferences file")),
                    error.what());
        }
        QVERIFY(failed);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), content);
        // Nothing was made beside it either (a switch to write-ahead logging would leave files).
        QVERIFY(!QFile::exists(path + QStringLiteral("-wal")));
    }

    void unreadableEntryFailsOpen()
    {
        QTemporaryDir dir;
        {
            // Opening and closing a store once creates the file with its table, which the raw
            // INSERT below needs.
            auto store = waitForTask(PreferencesStore::open(dir.path()));
        }
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("poke"));
            db.setDatabaseName(dir.filePath(PreferencesStore::fileName()));
            QVERIFY(db.open());
            QSqlQuery q(db);
            // The row is valid SQL but its list value is not JSON. One such entry must fail the
            // whole open instead of being skipped.
            QVERIFY(q.exec(QStringLiteral("INSERT INTO preferences VALUES ('broken', 'list', 'not json')")));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("poke"));
        QVERIFY_THROWS_EXCEPTION(PreferencesError, waitForTask(PreferencesStore::open(dir.path())));
    }
};

KELMOR_TEST_MAIN(PreferencesStoreTest)
#include "preferences_store_test.moc"
