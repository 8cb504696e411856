/*
 * Runs a fixed list of setup steps in order and turns each failure into one line on the debug
 * console. A step fails by throwing, usually through require, and the loop catches the exception
 * and goes on.
 */
#include "platform_services.h"

#include "data_paths.h"
#include "debug_console.h"

#include <QDesktopServices>
#include <QDir>
#include <QSqlDatabase>
#include <QStandardPaths>

#include <functional>
#include <stdexcept>

namespace {

struct Service
{
    const char *name;
    std::function<void()> setUp;
};

void require(bool ok, const QString &reason)
{
    if (!ok)
        throw std::runtime_error(reason.toStdString());
}

} // namespace

void registerPlatformServices()
{
    const Service services[] = {
        {"file dialog", [] {}},
        {"image picker", [] {}},
        {"well-known directories",
            [] {
                const QString temp = QDir::tempPath();
                require(
                    QDir(temp).exists(), QStringLiteral("the temporary folder %1 does not exist").arg(temp));
                // mkpath also succeeds when the folder exists already, so this fails only when the
                // folder can be neither found nor made.
                const QString data = dataDir();
                require(
                    QDir().mkpath(data), QStringLiteral("the data folder %1 cannot be created").arg(data));
            }},
        {"preferences store",
            [] {
                require(QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")),
                    QStringLiteral("the SQLite driver of Qt is not installed"));
            }},
        {"URL launcher", [] {}},
    };
    for (const Service &service : services) {
        // The try block sits inside the loop: around it, the first failure would skip all the
        // later services.
        try {
            service.setUp();
        } catch (const std::exception &error) {
            DebugConsole::print(QStringLiteral("Kelmor: could not register %1: %2")
                                    .arg(QString::fromLatin1(service.name), QString::fromUtf8(error.what())));
        }
    }
}
