#pragma once

#include <QJsonArray>
#include <QJsonValue>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class CookieManager;

// The answer of an asynchronous function body run in the page.
struct AsyncCallResult
{
    std::optional<QJsonValue> value; // none when the promise rejected or the document went away
    std::optional<QString> error; // the text of a rejection
};

// The handle through which every feature commands the embedded web view. All scripts run in the
// program's isolated world: they share the page's DOM and events, but the page's own scripts can
// neither see nor call the bridge.
class WebViewController
{
public:
    virtual ~WebViewController() = default;

    virtual QUrl url() const = 0;

    // Completes when the engine has accepted the request (not when the page has loaded).
    virtual QCoro::Task<> loadUrl(const QUrl &url) = 0;
    virtual QCoro::Task<> reload() = 0;
    virtual void goBack() = 0;
    virtual void goForward() = 0;
    virtual QCoro::Task<bool> canGoBack() = 0;
    virtual QCoro::Task<bool> canGoForward() = 0;

    // Evaluates a script as a plain expression and answers its value (null for undefined or a
    // value that is not JSON). Throws std::runtime_error when the evaluation cannot be made.
    virtual QCoro::Task<QJsonValue> evaluateJavascript(const QString &source) = 0;

    // Wraps functionBody in an async function, calls it and waits for its promise. A document that
    // goes away before the promise settles answers with no value. Throws std::runtime_error when
    // the call cannot be made at all (no bridge in the document).
    virtual QCoro::Task<AsyncCallResult> callAsyncJavaScript(const QString &functionBody) = 0;

    // A named host handler that page scripts call through
    // window.kelmorBridge.callHandler(name, ...args); the page's promise resolves with the
    // handler's answer once its task completes (null when it throws).
    using Handler = std::function<QCoro::Task<QJsonValue>(QJsonArray args)>;
    virtual void addJavaScriptHandler(const QString &name, Handler handler) = 0;

    virtual CookieManager &cookieManager() = 0;

    // Told when the page opens a dialog of its own (alert, confirm, prompt, or the question before
    // leaving it), just before the dialog shows; the dialog then shows as it always does. One
    // observer at a time; an empty one removes it.
    using PageDialogObserver = std::function<void()>;
    virtual void setPageDialogObserver(PageDialogObserver) { }
    // Whether such a dialog is open, waiting for the traveller's answer (the page waits with it).
    virtual bool pageDialogOpen() const { return false; }

    // Expires when this controller is destroyed: a task that holds a controller across a wait
    // checks it before using the controller again.
    std::weak_ptr<const void> lifetime() const { return m_lifetime; }

private:
    std::shared_ptr<const void> m_lifetime = std::make_shared<int>(0);
};
