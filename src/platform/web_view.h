#pragma once

#include "web_view_controller.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <optional>

class QWebChannel;
class QWebEngineLoadingInfo;
class QWebEngineProfile;
class QWebEngineView;
class KelmorPage;
class BridgeHost;

// The embedded web view: a QWebEngineView on the engine profile of one passport profile, with the
// program's scripts and bridge in an isolated world. Its signals are the page events the browser
// reacts to.
class WebView : public QWidget, public WebViewController
{
    Q_OBJECT
public:
    // siteDataOf: the passport profile whose site data the page uses; none for no profile.
    explicit WebView(const QUrl &initialUrl, QWidget *parent = nullptr,
        const std::optional<QString> &siteDataOf = std::nullopt);
    ~WebView() override;

    // Moves the view onto the site data of another passport profile (none: no profile). A page
    // belongs to its engine profile, so this is a new page there, with the bridge, the handlers and
    // the user agent, loading the address shown; the back and forward history stays behind with
    // the old page. False when the view already uses that profile's site data.
    bool useSiteDataOf(const std::optional<QString> &passportProfileId);
    std::optional<QString> siteDataOf() const { return m_siteDataOf; }

    QUrl url() const override;
    QCoro::Task<> loadUrl(const QUrl &url) override;
    QCoro::Task<> reload() override;
    void goBack() override;
    void goForward() override;
    QCoro::Task<bool> canGoBack() override;
    QCoro::Task<bool> canGoForward() override;
    QCoro::Task<QJsonValue> evaluateJavascript(const QString &source) override;
    QCoro::Task<AsyncCallResult> callAsyncJavaScript(const QString &functionBody) override;
    void addJavaScriptHandler(const QString &name, Handler handler) override;
    CookieManager &cookieManager() override;
    void setPageDialogObserver(PageDialogObserver observer) override;
    bool pageDialogOpen() const override;

    QWebEngineView *view() const { return m_view; }
    // The address last asked for, also while it is still loading or when it failed.
    QUrl requestedUrl() const;

    // Evaluates a script in the page's own world, as the page's scripts would see it. For tests.
    QCoro::Task<QJsonValue> evaluateInMainWorld(const QString &source);

Q_SIGNALS:
    void loadStopped(const QUrl &url);
    void historyUpdated(const QUrl &url);
    void loadError(const QString &description);
    void httpError(int statusCode);
    void consoleMessage(const QString &message);

private:
    friend class BridgeHost;
    void attachPage(QWebEngineProfile *profile);
    void onLoadingChanged(const QWebEngineLoadingInfo &info);
    QCoro::Task<QVariant> run(const QString &source, quint32 world);
    QCoro::Task<> serveHandler(QString name, QJsonArray args, QString callId);
    void finishRun(const QString &runId, const AsyncCallResult &result);
    void abandonRuns();

    QWebEngineView *m_view;
    KelmorPage *m_page;
    QWebChannel *m_channel;
    BridgeHost *m_host;
    QHash<QString, Handler> m_handlers;
    PageDialogObserver m_dialogObserver;
    QHash<QString, QPointer<QObject>> m_runs; // run id → its completion
    quint64 m_nextRun = 1;
    std::optional<QString> m_siteDataOf;
    bool m_loading = false;
};
