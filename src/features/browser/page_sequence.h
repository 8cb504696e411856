#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <optional>

class AppContext;
class WebView;

// The steps that run, in order, on every load stop and history update of one web view: the
// toolbar update, the active profile's cookie snapshot, the login submit hook, the TDAC phone
// capture, the TDAC button takeover and the saved-login fill.
class PageSequence : public QObject
{
    Q_OBJECT
public:
    PageSequence(AppContext &context, WebView &view, QObject *parent = nullptr);

    QCoro::Task<> updateToolbarForUri(std::optional<QUrl> url);

Q_SIGNALS:
    // The first step: the page's address and where the history can go from it.
    void toolbarUpdated(const QUrl &url, bool canGoBack, bool canGoForward);

private:
    AppContext &m_context;
    QPointer<WebView> m_view;
};
