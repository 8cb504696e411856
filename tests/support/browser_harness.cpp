/*
 * Builds the store, the context and the window in that order, since each needs the one before, and
 * takes them down in reverse. The waits with a timeout turn signals and page state into blocking
 * calls: they spin the event loop until the condition holds or the time runs out, then report the
 * outcome to the caller without failing the test themselves. The web view is looked up through the
 * router's root screen on each call.
 */
#include "browser_harness.h"

#include "platform/blocking_wait.h"

#include <QLineEdit>

BrowserHarness::BrowserHarness(const std::function<void(PreferencesStore &)> &before, const QString &dataDir)
    : m_dataDir(dataDir.isEmpty() ? m_dir.path() : dataDir)
{
    m_preferences = waitForTask(PreferencesStore::open(m_dataDir));
    if (before)
        before(*m_preferences);
    m_context = std::make_unique<AppContext>(*m_preferences);
    m_app = std::make_unique<KelmorApp>(*m_context);
    // Connected before show(), so toasts raised while the window first appears are in the log.
    m_toasts = std::make_unique<ToastLog>(Toaster::of(m_app.get()));
    m_app->resize(1200, 800);
    m_app->show();
}

BrowserHarness::~BrowserHarness()
{
    m_app.reset();
    // Page sequences that were waiting on the engine (cookie snapshots, hooks) finish against the
    // store and state they started with, which therefore outlive the window for a moment.
    QTest::qWait(500);
    m_context.reset();
    m_preferences.reset();
}

bool BrowserHarness::closeAsUser(int timeoutMs)
{
    bool closed = false;
    const auto connection
        = QObject::connect(m_app.get(), &KelmorApp::closedForGood, [&closed] { closed = true; });
    m_app->close();
    (void)QTest::qWaitFor([&] { return closed; }, timeoutMs);
    // The slot writes to a local variable by reference, so it must be gone before the return:
    // after a timeout the signal could still come.
    QObject::disconnect(connection);
    return closed;
}

BrowserScreen &BrowserHarness::screen()
{
    return *static_cast<BrowserScreen *>(m_app->router().root());
}

WebView *BrowserHarness::waitForWebView(int timeoutMs)
{
    (void)QTest::qWaitFor([this] { return screen().webView() != nullptr; }, timeoutMs);
    return screen().webView();
}

bool BrowserHarness::waitForLoadStop(const std::function<bool(const QUrl &)> &match, int timeoutMs)
{
    WebView *view = waitForWebView();
    if (!view)
        return false;
    bool seen = false;
    // Only stops from here on count; a page that finished loading before the call is not reported.
    const auto connection = QObject::connect(view, &WebView::loadStopped, [&](const QUrl &url) {
        if (!match || match(url))
            seen = true;
    });
    (void)QTest::qWaitFor([&] { return seen; }, timeoutMs);
    QObject::disconnect(connection);
    return seen;
}

bool BrowserHarness::navigate(const QString &url, int timeoutMs)
{
    WebView *view = waitForWebView();
    if (!view)
        return false;
    const QUrl target(url);
    bool seen = false;
    const auto connection = QObject::connect(view, &WebView::loadStopped, [&](const QUrl &loaded) {
        // A stop at /x/ counts for a requested /x, while a redirect to another path does not.
        if (loaded.matches(target, QUrl::StripTrailingSlash))
            seen = true;
    });
    auto *field = screen().findChild<QLineEdit *>(QStringLiteral("addressField"));
    field->setText(url);
    Q_EMIT field->returnPressed();
    (void)QTest::qWaitFor([&] { return seen; }, timeoutMs);
    QObject::disconnect(connection);
    return seen;
}

bool BrowserHarness::waitForToast(const QString &text, int timeoutMs)
{
    return QTest::qWaitFor([&] { return toasts().contains(text); }, timeoutMs);
}

QJsonValue BrowserHarness::evaluate(const QString &source)
{
    WebView *view = waitForWebView();
    return waitForTask(view->evaluateJavascript(source));
}
