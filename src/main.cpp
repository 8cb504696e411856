#include "app/app_context.h"
#include "app/kelmor_app.h"
#include "kelmor_version.h"
#include "platform/blocking_wait.h"
#include "platform/data_paths.h"
#include "platform/debug_console.h"
#include "platform/platform_services.h"
#include "platform/preferences_store.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QMessageBox>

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

} // namespace

int main(int argc, char **argv)
{
    prepareWebEngine();
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelmor"));
    QApplication::setOrganizationName(QStringLiteral("Kelmor"));
    QApplication::setApplicationVersion(kelmorVersionText);
    QGuiApplication::setDesktopFileName(QStringLiteral("app.kelmor.Kelmor"));
    KelmorApp::applyTheme();
    registerPlatformServices();

    std::unique_ptr<PreferencesStore> preferences;
    try {
        preferences = waitForTask(PreferencesStore::open(dataDir()));
    } catch (const PreferencesError &error) {
        const QString message = QString::fromUtf8(error.what());
        DebugConsole::print(QStringLiteral("Kelmor: ") + message);
        QMessageBox::critical(nullptr, QStringLiteral("Kelmor"),
            message
                + QStringLiteral("\n\nThe file was left untouched. Move it aside or restore a "
                                 "backup, then start Kelmor again."));
        return 1;
    }

    AppContext context(*preferences);
    KelmorApp window(context);
    window.show();
    return app.exec();
}
