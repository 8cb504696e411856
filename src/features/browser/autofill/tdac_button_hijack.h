#pragma once

#include <QString>

#include <QCoro/QCoroTask>

class WebViewController;

// The script that replaces the TDAC page's "Retrieve with Passport" button by an enabled copy whose
// click calls the host handler "kelmorTdacTriggerAutofill". With debug on it writes
// "[Kelmor-Hijack] " lines to the page console, otherwise nothing.
QString tdacButtonHijackScript(bool debug);

// Injects that script into the page and completes once the engine has accepted it; the script's
// own search (up to about 20 s) goes on in the page. Injection errors are ignored: the page then
// keeps its own button.
QCoro::Task<> injectTdacButtonHijack(WebViewController *webView, bool debug);
