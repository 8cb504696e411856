/*
 * Asks the page, through bundled scripts, to bring a leftover field into view or to confirm that
 * the filled form remains; a script call that throws becomes gone or false, so callers need no
 * handler for it.
 */
#include "fill_summary.h"

#include "platform/bundled_script.h"
#include "platform/js_literal.h"
#include "platform/web_view_controller.h"

#include <stdexcept>

QCoro::Task<FieldReach> FillSummaryPage::goTo(WebViewController *webView, NeedsYouField field)
{
    if (!webView)
        co_return FieldReach::gone;
    QString want = QLatin1String("{\"name\":") + jsStringLiteral(field.name);
    // Without a mark the member is left out entirely, giving {"name":"Country Code"} rather than
    // an empty mark.
    if (field.mark)
        want += QLatin1String(",\"mark\":") + jsStringLiteral(*field.mark);
    want += QLatin1Char('}');
    QString body = bundledScript(QStringLiteral(":/autofill/scripts/summary_go_to.js"));
    body.replace(QLatin1String("{{field}}"), want);
    AsyncCallResult answer;
    try {
        answer = co_await webView->callAsyncJavaScript(body);
    } catch (const std::exception &) {
        // No bridge in the document: not the page the run filled.
        co_return FieldReach::gone;
    }
    // A script error leaves no value, so reach is empty and falls through to gone, as does any
    // unknown word.
    const QString reach = answer.value ? answer.value->toString() : QString();
    if (reach == u"focused")
        co_return FieldReach::focused;
    if (reach == u"shown")
        co_return FieldReach::shown;
    co_return FieldReach::gone;
}

QCoro::Task<bool> FillSummaryPage::stillShown(WebViewController *webView)
{
    if (!webView)
        co_return false;
    try {
        const QJsonValue answer = co_await webView->evaluateJavascript(
            bundledScript(QStringLiteral(":/autofill/scripts/summary_page_check.js")));
        // Anything but a JSON boolean true, such as null or text, reads as false.
        co_return answer.toBool();
    } catch (const std::exception &) {
        co_return false;
    }
}
