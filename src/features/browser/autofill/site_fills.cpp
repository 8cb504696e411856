/*
 * Runs one fill per site in the same three steps: the mapping's values and selectors go into a
 * script, the script runs in the page, and its JSON answer becomes result rows. The sites differ
 * in script resource, in extra input and in how the answer is converted.
 */
#include "site_fills.h"

#include "fill_script.h"
#include "mappings/evus_mapping.h"
#include "mappings/tdac_mapping.h"
#include "mappings/tm30_mapping.h"

QCoro::Task<FillRunResult> SiteFills::tdac(
    WebViewController *webView, PassportProfile profile, bool debug, QString startMessage)
{
    // The only fill here that passes label texts and the caller's debug flag.
    const FillScriptInput input {
        TdacFieldMapping::values(profile), TdacFieldMapping::selectors(), TdacFieldMapping::labels(), debug};
    const QString script = FillScript::build(
        input, QStringLiteral("tdac_fill.js"), {{QStringLiteral("startMessage"), startMessage}});
    const QJsonValue answer = co_await FillScript::run(webView, script);
    // TDAC rows are converted by key, whereas the other two sites use rowsInOrder.
    co_return FillRunResult {QStringLiteral("tdac"), FillScript::rowsByKey(FillScript::toList(answer, true))};
}

QCoro::Task<FillRunResult> SiteFills::tm30(WebViewController *webView, PassportProfile profile)
{
    // The two empty braces stand where tdac() passes labels and the debug flag, so there are no
    // labels and debug is off.
    const FillScriptInput input {Tm30FieldMapping::values(profile), Tm30FieldMapping::selectors(), {}, {}};
    const QString script = FillScript::build(input, QStringLiteral("tm30_fill.js"));
    const QJsonValue answer = co_await FillScript::run(webView, script);
    co_return FillRunResult {
        QStringLiteral("tm30"), FillScript::rowsInOrder(FillScript::toList(answer, true))};
}

QCoro::Task<FillRunResult> SiteFills::evus(WebViewController *webView, PassportProfile profile)
{
    const FillScriptInput input {EvusFieldMapping::values(profile), EvusFieldMapping::selectors(), {}, {}};
    const QString script = FillScript::build(input, QStringLiteral("evus_fill.js"));
    const QJsonValue answer = co_await FillScript::run(webView, script);
    // Passes false to toList where the other fills pass true; keep this in mind when merging the
    // three.
    co_return FillRunResult {
        QStringLiteral("evus"), FillScript::rowsInOrder(FillScript::toList(answer, false))};
}
