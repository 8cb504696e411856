#pragma once

#include "autofill_models.h"
#include "features/profiles/profile.h"

#include <QUrl>

#include <QCoro/QCoroTask>

class WebViewController;

// The engine used on iOS and macOS: its TDAC script announces itself as "tdac:ios:start", and it
// does not fill EVUS pages. Holds no state: make one per run.
class AutofillEngineIos
{
public:
    QCoro::Task<FillRunResult> fill(
        WebViewController *webView, bool debug, PassportProfile profile, QUrl address);

    // Takes over the TDAC page's "Retrieve with Passport" button; see tdac_button_hijack.h.
    QCoro::Task<> injectTdacButtonHijack(WebViewController *webView, bool debug);

private:
    QCoro::Task<FillRunResult> fillTdac(WebViewController *webView, PassportProfile profile, bool debug);
    QCoro::Task<FillRunResult> fillTm30(WebViewController *webView, PassportProfile profile);
};
