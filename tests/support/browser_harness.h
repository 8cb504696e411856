#pragma once

#include "app/app_context.h"
#include "app/kelmor_app.h"
#include "app/router.h"
#include "features/browser/browser_screen.h"
#include "platform/blocking_wait.h"
#include "platform/preferences_store.h"
#include "platform/toaster.h"
#include "platform/web_view.h"
#include "toast_log.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

// The whole program in a test: a preferences store in a fresh folder of its own, the app context,
// the main window with its router, shown (offscreen) so the browser screen starts as it would.
class BrowserHarness
{
public:
    // before: runs after the store is open and before the window is built, to seed preferences.
    // dataDir: the folder of the preferences store; a fresh one of its own when empty.
    explicit BrowserHarness(
        const std::function<void(PreferencesStore &)> &before = {}, const QString &dataDir = QString());
    ~BrowserHarness();

    PreferencesStore &preferences() { return *m_preferences; }
    AppContext &context() { return *m_context; }
    KelmorApp &app() { return *m_app; }
    Router &router() { return m_app->router(); }
    BrowserScreen &screen();
    Toaster &toaster() { return Toaster::of(&screen()); }
    // Every toast shown since the window was made.
    const QStringList &toasts() const { return m_toasts->texts(); }
    QString dataDir() const { return m_dataDir; }
    // Closes the window as the user does (the services save what must outlive the run) and waits
    // until it has closed for good.
    bool closeAsUser(int timeoutMs = 15000);

    // Waits until the web view exists.
    WebView *waitForWebView(int timeoutMs = 15000);
    // Waits for a load stop whose URL satisfies match (any URL when match is empty).
    bool waitForLoadStop(const std::function<bool(const QUrl &)> &match = {}, int timeoutMs = 20000);
    // Loads url through the address field, as a user would, and waits for its load stop.
    bool navigate(const QString &url, int timeoutMs = 20000);
    // Waits until a toast with this text has been shown.
    bool waitForToast(const QString &text, int timeoutMs = 15000);
    // Runs a script in the isolated world and answers its value.
    QJsonValue evaluate(const QString &source);

private:
    QTemporaryDir m_dir;
    QString m_dataDir;
    std::unique_ptr<PreferencesStore> m_preferences;
    std::unique_ptr<AppContext> m_context;
    std::unique_ptr<KelmorApp> m_app;
    std::unique_ptr<ToastLog> m_toasts;
};
