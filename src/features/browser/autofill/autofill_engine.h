#pragma once

#include "autofill_models.h"
#include "features/profiles/profile.h"

#include <QUrl>

#include <QCoro/QCoroTask>

class WebViewController;

// Fills the open page from a passport profile. Holds no state: make one per run.
class AutofillEngine
{
public:
    // Classifies address and fills the page if it is a supported form. Pages that are not get an
    // empty result with their site name, and nothing is injected.
    QCoro::Task<FillRunResult> fill(
        WebViewController *webView, bool debug, PassportProfile profile, QUrl address);

    // Takes over the TDAC page's "Retrieve with Passport" button; see tdac_button_hijack.h.
    QCoro::Task<> injectTdacButtonHijack(WebViewController *webView, bool debug);

private:
    QCoro::Task<FillRunResult> fillTdac(WebViewController *webView, PassportProfile profile, bool debug);
    QCoro::Task<FillRunResult> fillTm30(WebViewController *webView, PassportProfile profile);
    QCoro::Task<FillRunResult> fillEvus(WebViewController *webView, PassportProfile profile);
};
