/*
 * Builds the button script from a bundled resource and a small JSON input, then evaluates it in
 * the page.
 */
#include "tdac_button_hijack.h"

#include "platform/web_view_controller.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <exception>

namespace {
// A resource that cannot be opened gives empty text, not an exception.
QString scriptResource(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}
} // namespace

QString tdacButtonHijackScript(bool debug)
{
    // Read once, on the first call, and kept for the rest of the run; only the debug input changes
    // between calls.
    static const QString body = scriptResource(QStringLiteral(":/autofill/scripts/tdac_button_hijack.js"));
    const QJsonObject input {{QStringLiteral("debug"), debug}};
    return QStringLiteral("      (async () => {\n        const input = ")
        + QString::fromUtf8(QJsonDocument(input).toJson(QJsonDocument::Compact)) + body;
}

QCoro::Task<> injectTdacButtonHijack(WebViewController *webView, bool debug)
{
    // A missing view is accepted and simply means nothing to do.
    if (!webView)
        co_return;
    try {
        const QString script = tdacButtonHijackScript(debug);
        co_await webView->evaluateJavascript(script);
    } catch (const std::exception &) {
        // The page keeps its own button; the next load end or history update tries again.
    }
}
