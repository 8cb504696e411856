#include "native_channel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <QCoro/QCoroProcess>

#include <stdexcept>

namespace {

constexpr auto kOcrChannel = "windows_ocr";
constexpr auto kOcrProgram = "kelmor-ocr";

bool isProgram(const QString &path)
{
    // Folders usually carry the execute permission as well, so the file test is needed beside it.
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

// The service's own error line (its last; libraries may have written before it), without its
// name in front.
QString lastErrorLine(const QByteArray &stderrBytes)
{
    // Trimming first drops the final newline, without which the last section would be empty. For
    // example, "warning\nkelmor-ocr: no text\n" gives "no text"; empty output gives empty text,
    // and the caller then names the exit code.
    QString line = QString::fromUtf8(stderrBytes).trimmed().section(u'\n', -1, -1).trimmed();
    const QString prefix = QString::fromLatin1(kOcrProgram) + ": ";
    if (line.startsWith(prefix))
        line = line.mid(prefix.size());
    return line;
}

} // namespace

NativeChannel::NativeChannel(QString name)
    : m_name(std::move(name))
{
}

QString NativeChannel::ocrServicePath()
{
    const QString fromEnv = qEnvironmentVariable("KELMOR_OCR_PATH");
    if (!fromEnv.isEmpty())
        return fromEnv; // the caller asked for this one; a missing file is reported as such
    // applicationDirPath() needs an application object, so without one both places relative to the
    // program are skipped.
    if (QCoreApplication::instance()) {
        const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(kOcrProgram);
        if (isProgram(beside))
            return beside;
#ifdef KELMOR_OCR_INSTALLED_RELATIVE_PATH
        // Installed, the helper lives in libexec; found from the program's own folder so that
        // an installed copy never runs the helper of a build tree left on the same machine.
        const QString installed
            = QDir::cleanPath(QDir(QCoreApplication::applicationDirPath())
                                  .filePath(QStringLiteral(KELMOR_OCR_INSTALLED_RELATIVE_PATH)));
        if (isProgram(installed))
            return installed;
#endif
    }
#ifdef KELMOR_OCR_BUILD_PATH
    if (isProgram(QStringLiteral(KELMOR_OCR_BUILD_PATH)))
        return QStringLiteral(KELMOR_OCR_BUILD_PATH);
#endif
    return QStandardPaths::findExecutable(kOcrProgram);
}

QCoro::Task<QVariant> NativeChannel::invokeMethod(QString method, QVariantMap arguments)
{
    if (m_name != QLatin1String(kOcrChannel))
        throw std::runtime_error(
            QString("No native service answers on the channel \"%1\".").arg(m_name).toStdString());
    if (method != QLatin1String("getMrz"))
        throw std::runtime_error(
            QString("The channel \"%1\" has no method \"%2\".").arg(m_name, method).toStdString());
    const QVariant path = arguments.value("path");
    const QVariant pathXml = arguments.value("pathXml");
    // The types are compared without conversion: a missing key yields an invalid QVariant and is
    // refused here, and so is a number. Empty text passes.
    if (path.typeId() != QMetaType::QString || pathXml.typeId() != QMetaType::QString)
        throw std::runtime_error("The method \"getMrz\" needs the texts \"path\" and \"pathXml\".");
    const QString imagePath = path.toString();
    const QString xmlPath = pathXml.toString();
    QCoro::Task<QVariant> run = runOcrService(imagePath, xmlPath);
    co_return co_await std::move(run);
}

QCoro::Task<QVariant> NativeChannel::runOcrService(QString imagePath, QString xmlPath)
{
    const QString program = ocrServicePath();
    if (program.isEmpty())
        throw std::runtime_error(
            QCoreApplication::translate("NativeChannel", "The passport reader (kelmor-ocr) is not installed.")
                .toStdString());
    if (!isProgram(program))
        throw std::runtime_error(QCoreApplication::translate(
            "NativeChannel", "The passport reader (kelmor-ocr) is not installed at %1.")
                                     .arg(program)
                                     .toStdString());

    QProcess process;
    process.setProgram(program);
    process.setArguments({"--path", imagePath, "--xml", xmlPath});
    process.setStandardInputFile(QProcess::nullDevice());
    // The reader's Tesseract pass starts one OpenMP thread per core, read when the process starts;
    // on a busy machine they wait on one another for seconds (15 s against 4 s for one thread).
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!environment.contains(QStringLiteral("OMP_THREAD_LIMIT")))
        environment.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    // Awaited tasks are held in named variables: temporaries inside a co_await expression are
    // mishandled by some compilers.
    auto watched = qCoro(process);
    QCoro::Task<bool> starting = watched.start();
    const bool started = co_await std::move(starting);
    if (!started)
        throw std::runtime_error(
            QCoreApplication::translate("NativeChannel", "The passport reader could not be started: %1.")
                .arg(process.errorString())
                .toStdString());
    QCoro::Task<bool> finishing = watched.waitForFinished(kTimeLimit);
    const bool finished = co_await std::move(finishing);
    if (!finished) {
        process.kill();
        process.waitForFinished(2000);
        const int seconds = int(kTimeLimit.count() / 1000);
        const QString message = QCoreApplication::translate(
            "NativeChannel", "The passport reader did not answer within %n seconds.", nullptr, seconds);
        throw std::runtime_error(message.toStdString());
    }
    if (process.exitStatus() == QProcess::CrashExit)
        throw std::runtime_error(QCoreApplication::translate(
            "NativeChannel", "The passport reader stopped unexpectedly while reading the image.")
                                     .toStdString());
    if (process.exitCode() != 0) {
        const QString reason = lastErrorLine(process.readAllStandardError());
        const QString message = reason.isEmpty()
            ? QCoreApplication::translate(
                "NativeChannel", "The passport reader could not read the image (exit code %1).")
                  .arg(process.exitCode())
            : QCoreApplication::translate("NativeChannel", "The passport reader could not read the image: %1")
                  .arg(reason);
        throw std::runtime_error(message.toStdString());
    }
    co_return QVariant(QString::fromUtf8(process.readAllStandardOutput()));
}
