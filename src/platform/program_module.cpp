/*
 * Finds a shared library of the program on disk and hands out entry points from it. The lookup
 * takes the first candidate path that is a regular file, and the resolver loads that file and
 * looks up the symbol. The outcome, pointer or failure sentence, goes into one table shared by all
 * threads, so later calls for the same file and symbol touch neither disk nor loader.
 */
#include "program_module.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <QMutex>

QString programModulePath(const QString &fileName)
{
    QStringList candidates;
    // applicationDirPath() needs an application object; without one, only a compiled-in build
    // folder can be a candidate.
    if (QCoreApplication::instance()) {
        const QDir programDir(QCoreApplication::applicationDirPath());
        candidates << programDir.filePath(fileName);
#ifdef KELMOR_MODULES_INSTALLED_RELATIVE_DIR
        // Installed, modules live in libexec beside the OCR helper; found from the program's own
        // folder so that an installed copy never loads a build tree's module.
        candidates << QDir::cleanPath(
            QDir(programDir.filePath(QStringLiteral(KELMOR_MODULES_INSTALLED_RELATIVE_DIR)))
                .filePath(fileName));
#endif
    }
#ifdef KELMOR_MODULES_BUILD_DIR
    candidates << QDir(QStringLiteral(KELMOR_MODULES_BUILD_DIR)).filePath(fileName);
#endif
    for (const QString &candidate : std::as_const(candidates)) {
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return {};
}

QFunctionPointer programModuleEntry(const QString &fileName, const char *symbol, QString *why)
{
    // Readings run on worker threads: the first use may come from any thread.
    static QMutex mutex;
    static QHash<QString, std::pair<QFunctionPointer, QString>> resolved;
    // Held through the load too, so threads asking at once cannot resolve the same entry twice.
    const QMutexLocker lock(&mutex);
    const QString key = fileName + QLatin1Char(':') + QLatin1String(symbol);
    auto found = resolved.constFind(key);
    if (found == resolved.constEnd()) {
        QFunctionPointer entry = nullptr;
        QString failure;
        const QString path = programModulePath(fileName);
        if (path.isEmpty()) {
            failure = QCoreApplication::translate(
                "ProgramModule", "Kelmor's %1 is missing. Install Kelmor again.")
                          .arg(fileName);
        } else {
            // Destroying a QLibrary does not unload the module, so the stored pointer outlives
            // this local.
            QLibrary library(path);
            entry = library.resolve(symbol);
            if (!entry)
                failure = QCoreApplication::translate("ProgramModule", "Kelmor's %1 could not be loaded: %2")

                              .arg(fileName, library.errorString());
        }
        // Failures are kept as well: a module installed later is not noticed until the program
        // restarts.
        found = resolved.insert(key, {entry, failure});
    }
    // On success this clears the caller's string.
    if (why)
        *why = found->second;
    return found->first;
}
