/*
 * Chooses the fill for the open page by classifying its address, then hands the web view and
 * profile to the matching function in SiteFills. The private methods only forward, and this
 * variant's choice is the "tdac:start" message. The result of the chosen fill comes back
 * unchanged.
 */
#include "autofill_engine.h"

#include "page_detector.h"
#include "site_fills.h"
#include "tdac_button_hijack.h"

QCoro::Task<FillRunResult> AutofillEngine::fill(
    WebViewController *webView, bool debug, PassportProfile profile, QUrl address)
{
    const SupportedSite site = PageDetector::detect(address);
    // There is no default label, so compilers that check enum switches can point here when a site
    // is added.
    switch (site) {
    case SupportedSite::tdac:
        co_return co_await fillTdac(webView, std::move(profile), debug);
    case SupportedSite::tm30:
        co_return co_await fillTm30(webView, std::move(profile));
    case SupportedSite::evus:
        co_return co_await fillEvus(webView, std::move(profile));
    case SupportedSite::genericVisa:
    case SupportedSite::unknown:
        break;
    }
    // Only the two unsupported kinds get here; the caller still learns the site name, with no
    // rows.
    co_return FillRunResult {supportedSiteName(site), {}};
}

QCoro::Task<FillRunResult> AutofillEngine::fillTdac(
    WebViewController *webView, PassportProfile profile, bool debug)
{
    // Not a coroutine itself: it returns the task from SiteFills as it is, which the caller
    // awaits.
    return SiteFills::tdac(webView, std::move(profile), debug, QStringLiteral("tdac:start"));
}

QCoro::Task<FillRunResult> AutofillEngine::fillTm30(WebViewController *webView, PassportProfile profile)
{
    return SiteFills::tm30(webView, std::move(profile));
}

QCoro::Task<FillRunResult> AutofillEngine::fillEvus(WebViewController *webView, PassportProfile profile)
{
    return SiteFills::evus(webView, std::move(profile));
}

QCoro::Task<> AutofillEngine::injectTdacButtonHijack(WebViewController *webView, bool debug)
{
    // The leading "::" selects the free function. Without it the name would find this method,
    // which would call itself without end.
    return ::injectTdacButtonHijack(webView, debug);
}
