#pragma once

#include "autofill_models.h"
#include "features/profiles/profile.h"
#include "features/trips/trip.h"
#include "platform/target_platform.h"

#include <QUrl>

#include <QCoro/QCoroTask>

#include <optional>

class FillRunControl;
class WebViewController;

// Fills the open page from a passport profile and the trip, if any: classifies the address, turns
// the profile and the trip into the site's values, runs the site's filling script in the page and reads its
// per-field answer. Holds no state but its variant.
class AutofillEngine
{
public:
    // The engine of iOS and macOS announces its TDAC script as "tdac:ios:start" and leaves EVUS
    // pages alone; the desktop one fills all three sites.
    enum class Variant { desktop, apple };

    explicit AutofillEngine(Variant variant = Variant::desktop);
    // The variant of the given platform.
    static AutofillEngine forPlatform(TargetPlatform platform);

    Variant variant() const { return m_variant; }

    // Pages of the three sites get their own script; every other page the generic passport fill,
    // whose result carries the page's site name ("genericVisa" or "unknown"). EVUS pages on the
    // apple variant get an empty result, and nothing is injected. Without a trip, no field of the
    // trip is touched. With a control, a stop of the
    // control ends the run with the fields filled until then, and the result says why it stopped.
    // travellerCard: on a page that takes several travellers on one submission, the card to fill
    // (from 0), which the page's add-traveller control adds when it is not there yet; none: the
    // last card the page shows.
    QCoro::Task<FillRunResult> fill(WebViewController *webView, bool debug, PassportProfile profile,
        std::optional<Trip> trip, QUrl url, FillRunControl *control = nullptr,
        std::optional<int> travellerCard = std::nullopt) const;

private:
    QCoro::Task<FillRunResult> fillTdac(WebViewController *webView, PassportProfile profile,
        std::optional<Trip> trip, bool debug, FillRunControl *control,
        std::optional<int> travellerCard) const;
    static QCoro::Task<FillRunResult> fillTm30(WebViewController *webView, PassportProfile profile,
        std::optional<Trip> trip, FillRunControl *control);
    static QCoro::Task<FillRunResult> fillEvus(
        WebViewController *webView, PassportProfile profile, FillRunControl *control);
    static QCoro::Task<FillRunResult> fillGeneric(WebViewController *webView, PassportProfile profile,
        std::optional<Trip> trip, bool debug, SupportedSite site, FillRunControl *control);

    Variant m_variant;
};
