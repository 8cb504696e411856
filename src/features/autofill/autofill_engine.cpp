/*
 * Picks a filling routine by the kind of page the address points to and turns the script's JSON
 * answer into a FillRunResult. Each routine follows the same path: a mapping makes the values,
 * FillScript builds them into a script, the run is awaited, and the answer is read into rows and
 * required fields left. fill then passes that result through stoppedBy, which adds the control's
 * stop reason. The web view and the control are plain pointers held across the awaits, so both
 * must outlive the run.
 */
#include "autofill_engine.h"

#include "fill_run_control.h"
#include "fill_script.h"
#include "mappings/evus_mapping.h"
#include "mappings/generic_mapping.h"
#include "mappings/tdac_mapping.h"
#include "mappings/tm30_mapping.h"
#include "page_detector.h"

#include <QJsonObject>

AutofillEngine::AutofillEngine(Variant variant)
    : m_variant(variant)
{
}

AutofillEngine AutofillEngine::forPlatform(TargetPlatform platform)
{
    return AutofillEngine(isApplePlatform(platform) ? Variant::apple : Variant::desktop);
}

namespace {

// A stopped run's result says why it stopped.
FillRunResult stoppedBy(FillRunControl *control, FillRunResult result)
{
    // Only an empty reason is filled in, so the implausible stop that fillGeneric sets itself is
    // kept. Without a control the result passes unchanged.
    if (control && result.stop == FillStop::none)
        result.stop = control->stopReason();
    return result;
}

} // namespace

// Profile, trip and address are taken by value because the coroutine may outlive the caller's own
// copies while it waits for the page. The debug flag goes on to the TDAC and generic routines
// only.
QCoro::Task<FillRunResult> AutofillEngine::fill(WebViewController *webView, bool debug,
    PassportProfile profile, std::optional<Trip> trip, QUrl url, FillRunControl *control,
    std::optional<int> travellerCard) const
{
    const SupportedSite site = PageDetector::detect(url);
    switch (site) {
    case SupportedSite::tdac:
        co_return stoppedBy(control,
            co_await fillTdac(webView, std::move(profile), std::move(trip), debug, control, travellerCard));
    case SupportedSite::tm30:
        co_return stoppedBy(
            control, co_await fillTm30(webView, std::move(profile), std::move(trip), control));
    case SupportedSite::evus:
        if (m_variant == Variant::desktop)
            co_return stoppedBy(control, co_await fillEvus(webView, std::move(profile), control));
        // Only EVUS on the apple variant leaves the switch; it gets the bare result below, with
        // the site's name, no rows and no stop reason.
        break;
    case SupportedSite::genericVisa:
    case SupportedSite::unknown:
        co_return stoppedBy(control,
            co_await fillGeneric(webView, std::move(profile), std::move(trip), debug, site, control));
    }
    co_return FillRunResult {supportedSiteName(site), {}};
}

QCoro::Task<FillRunResult> AutofillEngine::fillTdac(WebViewController *webView, PassportProfile profile,
    std::optional<Trip> trip, bool debug, FillRunControl *control, std::optional<int> travellerCard) const
{
    const QString startMessage
        = m_variant == Variant::apple ? QStringLiteral("tdac:ios:start") : QStringLiteral("tdac:start");
    // No chosen card becomes -1, since 0 already names the first card.
    const FillScriptInput input {TdacFieldMapping::rows(profile, trip), debug,
        TdacFieldMapping::groupCard(travellerCard.value_or(-1))};
    const QString script = FillScript::build(
        input, QStringLiteral("tdac_fill.js"), {{QStringLiteral("startMessage"), startMessage}});
    const QJsonValue answer = co_await FillScript::run(webView, script, control);
    FillRunResult result {QStringLiteral("tdac"), FillScript::rowsByKey(FillScript::toList(answer, true)),
        FillScript::requiredLeftOf(answer)};
    // A missing "group", or an answer that is no object at all, reads as an empty object here, and
    // the result then carries no group.
    if (const QJsonObject page = answer.toObject().value(QLatin1String("group")).toObject();
        !page.isEmpty()) {
        // The card is tested for being a number because toInt would turn a missing one into 0, the
        // first card. With cards 3 and card 0, filledCard is 0; with cards 3 and card null, it is
        // none.
        const QJsonValue filled = page.value(QLatin1String("card"));
        result.group = FillRunResult::Group {page.value(QLatin1String("cards")).toInt(),
            filled.isDouble() ? std::optional<int>(filled.toInt()) : std::nullopt,
            page.value(QLatin1String("canAdd")).toBool()};
    }
    co_return result;
}

QCoro::Task<FillRunResult> AutofillEngine::fillTm30(
    WebViewController *webView, PassportProfile profile, std::optional<Trip> trip, FillRunControl *control)
{
    const FillScriptInput input {Tm30FieldMapping::rows(profile, trip), {}};
    const QString script = FillScript::build(input, QStringLiteral("tm30_fill.js"));
    const QJsonValue answer = co_await FillScript::run(webView, script, control);
    co_return FillRunResult {QStringLiteral("tm30"),
        FillScript::rowsInOrder(FillScript::toList(answer, true)), FillScript::requiredLeftOf(answer)};
}

QCoro::Task<FillRunResult> AutofillEngine::fillEvus(
    WebViewController *webView, PassportProfile profile, FillRunControl *control)
{
    const FillScriptInput input {EvusFieldMapping::rows(profile), {}};
    const QString script = FillScript::build(input, QStringLiteral("evus_fill.js"));
    const QJsonValue answer = co_await FillScript::run(webView, script, control);
    co_return FillRunResult {QStringLiteral("evus"),
        FillScript::rowsInOrder(FillScript::toList(answer, false)), FillScript::requiredLeftOf(answer)};
}

QCoro::Task<FillRunResult> AutofillEngine::fillGeneric(WebViewController *webView, PassportProfile profile,
    std::optional<Trip> trip, bool debug, SupportedSite site, FillRunControl *control)
{
    // Serves two kinds of site with one script, so the site is passed in only to name the result.
    const QString script = FillScript::build(GenericFillMapping::input(profile, trip, debug),
        QStringLiteral("generic_fill.js"), {{QStringLiteral("frameKey"), FillScript::frameKey()}});
    const QJsonValue answer = co_await FillScript::run(webView, script, control);
    FillRunResult result {supportedSiteName(site), FillScript::rowsInOrder(FillScript::toList(answer, false)),
        FillScript::requiredLeftOf(answer)};
    // The form asked for far more passport details than a traveller's form does: nothing filled.
    if (const int asked = answer.toObject().value(QLatin1String("implausible")).toInt(); asked > 0) {
        // A missing count reads as 0 and leaves the result alone. An answer with "implausible": 14
        // sets this stop and passportFields 14.
        result.stop = FillStop::implausible;
        result.passportFields = asked;
    }
    co_return result;
}
