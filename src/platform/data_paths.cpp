#include "data_paths.h"

#include "debug_console.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>

#include <stdexcept>

#include <sys/stat.h>

QString dataDir()
{
    const QString fromEnv = qEnvironmentVariable("KELMOR_DATA_DIR");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

namespace {

constexpr QFile::Permissions kOwnerOnlyFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
    | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
constexpr QFile::Permissions kOwnerOnlyFile
    = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
constexpr QFile::Permissions kOthers = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
    | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

// True when it was tightened.
bool tighten(const QString &path, bool folder)
{
    const QFileInfo info(path);
    // Links are left alone because setting permissions follows them and would change the target,
    // which may lie outside the folder. An entry already at 0700 or 0600 shares no bit with
    // kOthers and is not counted; one at 0755 is.
    if (info.isSymLink() || !(info.permissions() & kOthers))
        return false;
    return QFile::setPermissions(path, folder ? kOwnerOnlyFolder : kOwnerOnlyFile);
}

} // namespace

void makeDataDirPrivate(const QString &dir)
{
    // Everything created from here on, by us or by the web engine, starts private.
    ::umask(077);
    if (!QDir().mkpath(dir))
        throw std::runtime_error(
            QCoreApplication::translate("DataPaths", "The data folder %1 cannot be created.")
                .arg(dir)
                .toStdString());

    int tightened = tighten(dir, true) ? 1 : 0;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        if (tighten(path, info.isDir() && !info.isSymLink()))
            ++tightened;
    }
    if (tightened > 0)
        DebugConsole::print(
            QStringLiteral("Kelmor: made %1 entries of the data folder %2 private to their owner")
                .arg(tightened)
                .arg(QDir::toNativeSeparators(dir)));
}
