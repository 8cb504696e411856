#include "app/app_context.h"
#include "app/command_line.h"
#include "app/interface_language.h"
#include "app/kelmor_app.h"
#include "app/single_instance.h"
#include "kelmor_version.h"
#include "platform/blocking_wait.h"
#include "platform/data_paths.h"
#include "platform/debug_console.h"
#include "platform/platform_services.h"
#include "platform/preferences_store.h"
#include "platform/termination_signals.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QFile>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

// Chromium flags from the environment are kept; ours are added behind them.
void prepareWebEngine()
{
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    const QByteArray ours = "--disable-background-networking --disable-component-update";
    flags = flags.isEmpty() ? ours : flags + ' ' + ours;
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}

int refuse(const QString &message)
{
    DebugConsole::print(QStringLiteral("Kelmor: ") + message);
    QMessageBox::critical(nullptr, QStringLiteral("Kelmor"), message);
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication::setApplicationName(QStringLiteral("Kelmor"));
    QCoreApplication::setOrganizationName(QStringLiteral("Kelmor"));
    QCoreApplication::setApplicationVersion(kelmorVersionText);

    // What the command line asks is settled before a window system is needed: --version and
    // --help work without a display.
    const CommandLine command = CommandLine::parse(argc, argv);
    if (command.exitCode) {
        std::fputs(command.output.toLocal8Bit().constData(), *command.exitCode == 0 ? stdout : stderr);
        return *command.exitCode;
    }
    if (command.dataDir)
        qputenv("KELMOR_DATA_DIR", QFile::encodeName(*command.dataDir));

    prepareWebEngine();
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("app.kelmor.Kelmor"));
    QApplication::setQuitOnLastWindowClosed(false);
    KelmorApp::applyTheme();
    // The desktop's language until the stored choice can be read: it tells of a damaged
    // preferences file too.
    InterfaceLanguage::install(InterfaceLanguage::Choice::System);

    const QString folder = dataDir();
    try {
        makeDataDirPrivate(folder);
    } catch (const std::exception &error) {
        return refuse(QString::fromUtf8(error.what()));
    }

    // One Kelmor per data folder: a later start hands its address over and leaves the files alone.
    SingleInstance instance(folder);
    if (!instance.tryLock()) {
        if (instance.handOff(command.url))
            return 0;
        return refuse(QCoreApplication::translate("main", "Kelmor is already running with this data folder"));
    }

    std::unique_ptr<PreferencesStore> preferences;
    try {
        preferences = waitForTask(PreferencesStore::open(folder));
    } catch (const PreferencesError &error) {
        return refuse(QCoreApplication::translate("main",
            "%1\n\nThe file was left untouched. Move it aside or restore a backup, then start Kelmor again.")
                          .arg(QString::fromUtf8(error.what())));
    }

    AppContext context(*preferences);
    context.language().apply();
    KelmorApp window(context, command.url);
    QObject::connect(&window, &KelmorApp::closedForGood, &app, &QCoreApplication::quit);
    QObject::connect(&instance, &SingleInstance::urlReceived, &window, &KelmorApp::openUrl);
    QObject::connect(&instance, &SingleInstance::raiseRequested, &window, &KelmorApp::bringToFront);
    if (!instance.listen())
        DebugConsole::print(QStringLiteral("Kelmor: later starts cannot hand their address to this window"));

    // SIGTERM and SIGINT end the run as closing the window does.
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &window, &KelmorApp::quitNow);

    window.show();
    // The first window needs none of the platform services: they are checked once it is up.
    QTimer::singleShot(0, &window, [] { registerPlatformServices(); });
    return app.exec();
}
