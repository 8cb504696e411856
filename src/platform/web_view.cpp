/*
 * Keeps one web engine page inside a widget and lets the program's scripts and the page call each
 * other. A plain script's value comes back through the engine's callback, while the outcome of an
 * async function body comes back through the web channel under a run id, which finishRun matches
 * to the waiting coroutine. Calls from the page take the opposite path: serveHandler awaits the
 * named handler and answers with a signal carrying the same call id. A load start, a dead
 * renderer, a page swap and destruction each settle the pending runs with an empty result.
 */
#include "web_view.h"

#include "engine_profiles.h"
#include "js_literal.h"
#include "web_engine.h"

#include <QCoro/QCoroSignal>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <stdexcept>

namespace {

// Turns the engine's result callback into a signal, because run() waits on a signal.
class JsCompletion : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
Q_SIGNALS:
    void finished(const QVariant &value);
};

// The answer of one function body; it may arrive before the caller starts waiting for it.
class RunCompletion : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    void finish(const AsyncCallResult &answer)
    {
        // The first answer wins; a later one neither replaces it nor emits again.
        if (result)
            return;
        // Stored before the signal, so a caller that is not waiting yet still finds the answer
        // here.
        result = answer;
        Q_EMIT finished(answer);
    }
    std::optional<AsyncCallResult> result;
Q_SIGNALS:
    void finished(const AsyncCallResult &result);
};

} // namespace

// Records console messages, so tests and the debug output can see what scripts printed, and
// says when the page opens a dialog of its own, which the base class then shows as usual.
class KelmorPage : public QWebEnginePage
{
    Q_OBJECT
public:
    using QWebEnginePage::QWebEnginePage;

    bool dialogOpen() const { return m_dialogsOpen > 0; }

Q_SIGNALS:
    void consoleMessage(const QString &message);
    void dialogOpening();

protected:
    void javaScriptConsoleMessage(
        JavaScriptConsoleMessageLevel, const QString &message, int, const QString &) override
    {
        Q_EMIT consoleMessage(message);
    }

    // The question before leaving a page ("beforeunload") comes as a confirm.
    void javaScriptAlert(const QUrl &origin, const QString &message) override
    {
        const DialogScope open(this);
        QWebEnginePage::javaScriptAlert(origin, message);
    }
    bool javaScriptConfirm(const QUrl &origin, const QString &message) override
    {
        const DialogScope open(this);
        // The answer is computed before the scope ends, so the dialog counts as open until the
        // base class has returned it.
        return QWebEnginePage::javaScriptConfirm(origin, message);
    }
    bool javaScriptPrompt(
        const QUrl &origin, const QString &message, const QString &defaultValue, QString *result) override
    {
        const DialogScope open(this);
        return QWebEnginePage::javaScriptPrompt(origin, message, defaultValue, result);
    }

private:
    // A dialog is open from just before it shows until it has been answered.
    struct DialogScope
    {
        explicit DialogScope(KelmorPage *page)
            : page(page)
        {
            // Counted before the signal, so an observer that asks pageDialogOpen() already gets
            // true.
            ++page->m_dialogsOpen;
            Q_EMIT page->dialogOpening();
        }
        ~DialogScope()
        {
            // The page can be destroyed while its dialog is open; the pointer is then null and
            // there is no count left to lower.
            if (page)
                --page->m_dialogsOpen;
        }
        QPointer<KelmorPage> page;
    };
    // A count rather than a flag: if a second dialog opens over the first, it goes 1, 2, 1, and
    // dialogOpen() stays true until the outer one closes.
    int m_dialogsOpen = 0;
};

// The object that the bridge publishes to the isolated world. Page scripts in the main world have
// no transport and cannot reach it.
class BridgeHost : public QObject
{
    Q_OBJECT
public:
    explicit BridgeHost(WebView *view)
        : QObject(view)
        , m_view(view)
    {
    }

    Q_INVOKABLE void invokeHandler(const QString &name, const QJsonArray &args, const QString &callId)
    {
        // The returned task is dropped on purpose: a QCoro task starts at once and runs on without
        // its owner.
        m_view->serveHandler(name, args, callId);
    }

    Q_INVOKABLE void finishRun(const QString &runId, bool ok, const QJsonValue &value, const QString &error)
    {
        AsyncCallResult result;
        // A promise resolved with null still sets value, to a JSON null. That differs from an
        // abandoned run, where both value and error are unset.
        if (ok)
            result.value = value;
        else
            result.error = error;
        m_view->finishRun(runId, result);
    }

Q_SIGNALS:
    // The handler's answer travels as JSON text: null stays null on the page side.
    void handlerFinished(const QString &callId, const QString &resultJson);

private:
    WebView *m_view;
};

WebView::WebView(const QUrl &initialUrl, QWidget *parent, const std::optional<QString> &siteDataOf)
    : QWidget(parent)
    , m_view(new QWebEngineView(this))
    , m_page(nullptr)
    , m_channel(new QWebChannel(this))
    , m_host(new BridgeHost(this))
    , m_siteDataOf(siteDataOf)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    // Registered before the first page is attached, so the host is already on the channel when a
    // document connects.
    m_channel->registerObject(QStringLiteral("kelmorHost"), m_host);
    // m_page is still null here, so attachPage skips the part that disposes of an earlier page.
    attachPage(engineProfiles().profileFor(m_siteDataOf));
    setFocusProxy(m_view);
    if (!initialUrl.isEmpty())
        m_view->load(initialUrl);
}

WebView::~WebView()
{
    // The completions are children of this widget and die in the base destructor, so they are
    // settled while they still exist.
    abandonRuns();
    engineProfiles().pageClosed(m_page->profile());
}

void WebView::attachPage(QWebEngineProfile *profile)
{
    KelmorPage *old = m_page;
    m_page = new KelmorPage(profile, m_view);
    // Each pageOpened is paired with one pageClosed for the same profile, made when the page is
    // replaced or the view is destroyed.
    engineProfiles().pageOpened(profile);
    m_page->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    // The channel and its host belong to the view, not to the page, so each new page gets the same
    // bridge object.
    m_page->setWebChannel(m_channel, kIsolatedWorld);
    connect(m_page, &QWebEnginePage::loadingChanged, this, &WebView::onLoadingChanged);
    connect(
        m_page, &QWebEnginePage::urlChanged, this, [this](const QUrl &url) { Q_EMIT historyUpdated(url); });
    connect(m_page, &KelmorPage::consoleMessage, this, &WebView::consoleMessage);
    // A dead renderer can no longer call finishRun, so nothing else would end these runs.
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this, [this] { abandonRuns(); });
    connect(m_page, &KelmorPage::dialogOpening, this, [this] {
        // A copy: the observer may replace itself.
        if (const PageDialogObserver observer = m_dialogObserver)
            observer();
    });
    m_view->setPage(m_page);
    if (old) {
        // The old page is disconnected below, so the end of its load would never clear this flag.
        m_loading = false;
        // Its document goes with it: pending function bodies end with no value.
        abandonRuns();
        QWebEngineProfile *oldProfile = old->profile();
        // Cut before the delete, so that nothing the old page still emits is taken for news of the
        // new one.
        old->disconnect(this);
        delete old;
        engineProfiles().pageClosed(oldProfile);
    }
}

bool WebView::useSiteDataOf(const std::optional<QString> &passportProfileId)
{
    // Two empty values compare equal, so moving from no profile to no profile also changes
    // nothing.
    if (passportProfileId == m_siteDataOf)
        return false;
    // The address on its way when a load is going on, else the one shown (which a page's own
    // history changes may have moved on from the one requested).
    const QUrl address = m_loading || m_page->url().isEmpty() ? m_page->requestedUrl() : m_page->url();
    m_siteDataOf = passportProfileId;
    // This deletes the page that the address was read from, which is why the address was copied
    // first.
    attachPage(engineProfiles().profileFor(m_siteDataOf));
    if (!address.isEmpty())
        m_page->load(address);
    return true;
}

void WebView::onLoadingChanged(const QWebEngineLoadingInfo &info)
{
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        m_loading = true;
        // The document that ran pending function bodies is going away.
        abandonRuns();
        break;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        m_loading = false;
        Q_EMIT loadStopped(info.url());
        break;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        m_loading = false;
        // An HTTP status such as 404 means that a server did answer, so listeners get
        // httpError(404) and then loadStopped. Other failures, such as a refused connection, give
        // loadError alone.
        if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain) {
            Q_EMIT httpError(info.errorCode());
            Q_EMIT loadStopped(info.url());
        } else {
            Q_EMIT loadError(info.errorString());
        }
        break;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        // A stopped load emits no signal; clearing the flag makes useSiteDataOf go by the address
        // shown again.
        m_loading = false;
        break;
    }
}

QUrl WebView::url() const
{
    return m_page->url();
}

QUrl WebView::requestedUrl() const
{
    return m_page->requestedUrl();
}

QCoro::Task<> WebView::loadUrl(const QUrl &url)
{
    // Set ahead of the engine's own report, so a useSiteDataOf call in between already picks the
    // address requested here.
    m_loading = true;
    m_page->load(url);
    co_return;
}

QCoro::Task<> WebView::reload()
{
    m_page->triggerAction(QWebEnginePage::Reload);
    co_return;
}

void WebView::goBack()
{
    m_page->triggerAction(QWebEnginePage::Back);
}

void WebView::goForward()
{
    m_page->triggerAction(QWebEnginePage::Forward);
}

QCoro::Task<bool> WebView::canGoBack()
{
    co_return m_page->history()->canGoBack();
}

QCoro::Task<bool> WebView::canGoForward()
{
    co_return m_page->history()->canGoForward();
}

// source is a reference and is used only before the wait. Code added after the wait must not touch
// it, since the caller's string may be gone by then.
QCoro::Task<QVariant> WebView::run(const QString &source, quint32 world)
{
    auto *done = new JsCompletion(this);
    QPointer<JsCompletion> guard(done);
    // The callback can come after the view and its completion are gone, so it holds a guarded
    // pointer instead of done.
    m_page->runJavaScript(source, world, [guard](const QVariant &value) {
        if (guard)
            Q_EMIT guard->finished(value);
    });
    const QVariant value = co_await qCoro(done, &JsCompletion::finished);
    done->deleteLater();
    co_return value;
}

QCoro::Task<QJsonValue> WebView::evaluateJavascript(const QString &source)
{
    const QVariant value = co_await run(source, kIsolatedWorld);
    co_return QJsonValue::fromVariant(value);
}

QCoro::Task<QJsonValue> WebView::evaluateInMainWorld(const QString &source)
{
    const QVariant value = co_await run(source, QWebEngineScript::MainWorld);
    co_return QJsonValue::fromVariant(value);
}

// Works in two stages: the wrapper script returns at once and says only whether the bridge was
// there, then the body's outcome arrives separately through finishRun.
QCoro::Task<AsyncCallResult> WebView::callAsyncJavaScript(const QString &functionBody)
{
    const QString runId = QStringLiteral("run-%1-%2")
                              .arg(m_nextRun++)
                              .arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
    auto *done = new RunCompletion(this);
    // Registered before the script starts, because the answer may come over the channel before
    // run() has returned.
    m_runs.insert(runId, done);
    // Both texts go into one arg() call, so a %1 or %2 inside functionBody stays as written;
    // chained calls would replace it. The line breaks around the body keep a trailing // comment
    // in it from swallowing the closing brace.
    const QString source
        = QStringLiteral("(function () {\n"
                         "  if (!window.kelmorBridge) return false;\n"
                         "  const runId = %1;\n"
                         "  Promise.resolve().then(async function () {\n%2\n}).then(\n"
                         "    function (value) { window.kelmorBridge.finishRun(runId, true, value); },\n"
                         "    function (error) { window.kelmorBridge.finishRun(runId, false, null,"
                         " error && error.message ? error.message : String(error)); });\n"
                         "  return true;\n"
                         "})()")
              .arg(jsStringLiteral(runId), functionBody);
    QPointer<WebView> self(this);
    QPointer<RunCompletion> guard(done);
    const QVariant started = co_await run(source, kIsolatedWorld);
    if (!self || !guard)
        co_return AsyncCallResult {};
    // A run that was settled while the script was starting is not an error, even if started is
    // false: its stored answer is returned instead.
    if (!started.toBool() && !done->result) {
        // Removed before the throw, or the map would keep an entry that no answer will ever take
        // out.
        m_runs.remove(runId);
        done->deleteLater();
        throw std::runtime_error("The page has no script bridge to run the script in.");
    }
    AsyncCallResult result;
    // An answer that came early has already emitted its signal, so waiting for that signal now
    // would never end.
    if (done->result)
        result = *done->result;
    else
        result = co_await qCoro(done, &RunCompletion::finished);
    // The completion may have gone with the view during the wait, so the guard is asked and not
    // done.
    if (guard)
        guard->deleteLater();
    co_return result;
}

void WebView::finishRun(const QString &runId, const AsyncCallResult &result)
{
    // Taking the entry out makes each id good for one answer: an unknown or repeated id yields a
    // null pointer and is ignored.
    const QPointer<QObject> completion = m_runs.take(runId);
    if (auto *done = qobject_cast<RunCompletion *>(completion.data()))
        done->finish(result);
}

void WebView::abandonRuns()
{
    // The map is emptied first, so a run started in response to one of these answers goes into the
    // fresh map and not into the one being walked.
    const auto runs = std::exchange(m_runs, {});
    for (const QPointer<QObject> &completion : runs) {
        if (auto *done = qobject_cast<RunCompletion *>(completion.data()))
            done->finish(AsyncCallResult {});
    }
}

void WebView::addJavaScriptHandler(const QString &name, Handler handler)
{
    // A second handler under the same name replaces the first. The map belongs to the view, so
    // handlers survive a change of page.
    m_handlers.insert(name, std::move(handler));
}

// The parameters are taken by value because this coroutine outlives the bridge call whose
// arguments are references.
QCoro::Task<> WebView::serveHandler(QString name, QJsonArray args, QString callId)
{
    QPointer<WebView> self(this);
    QJsonValue result;
    // The copy keeps the handler alive through the wait even if it is replaced meanwhile. An
    // unknown name gives an empty function, and the page is answered with null.
    if (const Handler handler = m_handlers.value(name)) {
        try {
            result = co_await handler(args);
        } catch (const std::exception &) {
            // A failing handler answers the page with no value; the page never sees host errors.
        }
    }
    if (self) {
        // A JSON document holds an array or an object but no bare value, so the result is wrapped
        // in an array and the brackets are cut off: "[42]" is 4 bytes, and mid(1, 2) leaves "42".
        const QByteArray array = QJsonDocument(QJsonArray {result}).toJson(QJsonDocument::Compact);
        Q_EMIT m_host->handlerFinished(callId, QString::fromUtf8(array.mid(1, array.size() - 2)));
    }
}

void WebView::setPageDialogObserver(PageDialogObserver observer)
{
    m_dialogObserver = std::move(observer);
}

bool WebView::pageDialogOpen() const
{
    return m_page->dialogOpen();
}

CookieManager &WebView::cookieManager()
{
    // Looked up on each call, so after useSiteDataOf the answer goes by the new profile id.
    return engineProfiles().cookieManagerFor(m_siteDataOf);
}

#include "web_view.moc"
