#pragma once

#include "autofill_models.h"
#include "features/profiles/profile.h"

#include <QCoro/QCoroTask>

class WebViewController;

// The site fills behind both engine variants: build the input, run the script, convert its answer.
namespace SiteFills {

// startMessage is the script's first debug line ("tdac:start" or "tdac:ios:start").
QCoro::Task<FillRunResult> tdac(
    WebViewController *webView, PassportProfile profile, bool debug, QString startMessage);
QCoro::Task<FillRunResult> tm30(WebViewController *webView, PassportProfile profile);
QCoro::Task<FillRunResult> evus(WebViewController *webView, PassportProfile profile);

} // namespace SiteFills
