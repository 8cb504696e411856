/*
 * Ties the arrival-card page to the active profile. Scripts are evaluated in the web view, and two
 * handlers act for the page: one stores a submitted phone number, the other starts an autofill
 * run. The same address test decides whether the phone hook is installed and whether a reported
 * number is accepted.
 */
#include "browser_screen.h"

#include "features/browser/autofill/autofill_engine.h"
#include "features/browser/autofill/autofill_engine_ios.h"
#include "features/profiles/profile_providers.h"
#include "platform/debug_console.h"
#include "platform/target_platform.h"
#include "platform/web_view_controller.h"

#include <QFile>

#include <exception>

namespace {
constexpr QLatin1StringView kTdacHost("tdac.immigration.go.th");

QString phoneHookScript()
{
    // The resource is read on the first call only; later calls return the same text.
    static const QString script = [] {
        QFile file(QStringLiteral(":/autofill/scripts/tdac_phone_hook.js"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }();
    return script;
}
} // namespace

bool BrowserScreenState::looksLikeTdacArrival(const QUrl &address)
{
    const QString text = address.toString().toLower();
    return text.contains(kTdacHost) && text.contains(QLatin1String("arrival-card"));
}

QCoro::Task<> BrowserScreenState::injectTdacPhoneSubmitHook(WebViewController *webView, QUrl address)
{
    if (!webView || !looksLikeTdacArrival(address))
        co_return;
    try {
        const QString script = phoneHookScript();
        co_await webView->evaluateJavascript(script);
    } catch (const std::exception &) {
        // The page works on without the capture; the next load end installs it again.
    }
}

QCoro::Task<> BrowserScreenState::onTdacPhoneSubmitted(QString phone, QString pageAddress)
{
    const std::optional<QString> id = activeProfileIdProvider(state).value();
    if (!id)
        co_return;
    // Trimming comes before the empty test, so a number made of blanks alone is dropped; blanks
    // between digits stay.
    phone = phone.trimmed();
    if (phone.isEmpty())
        co_return;
    // Strict parsing rejects a malformed address instead of repairing it.
    const QUrl address(pageAddress, QUrl::StrictMode);
    if (!address.isValid())
        co_return;
    if (!looksLikeTdacArrival(address))
        co_return;
    // Not waited for: the toast confirms the capture, the controller decides whether it is new.
    profilesProvider(state).addPhoneNumber(*id, phone);
    toast(QStringLiteral("Saved TDAC phone to current profile"));
}

QCoro::Task<> BrowserScreenState::onTdacTriggerAutofill()
{
    DebugConsole::print(QStringLiteral("Kelmor: Received kelmorTdacTriggerAutofill from JS"));
    const std::optional<PassportProfile> profile = activeProfile(state);
    if (!profile) {
        DebugConsole::print(
            QStringLiteral("Kelmor: kelmorTdacTriggerAutofill failed: active profile is null"));
        co_return;
    }
    // Awaited, so this task ends with the run; autoFill itself turns away a second run while one
    // is active.
    co_await autoFill(*profile);
}

QCoro::Task<> BrowserScreenState::injectTdacButtonHijack(WebViewController *webView)
{
    // The same engine choice as an autofill run; a new engine each time, as they hold no state.
    const bool debug = debugEnabled;
    if (isApplePlatform(currentTargetPlatform())) {
        // The engine lives in the coroutine frame and so outlasts the awaited call.
        AutofillEngineIos engine;
        co_await engine.injectTdacButtonHijack(webView, debug);
    } else {
        AutofillEngine engine;
        co_await engine.injectTdacButtonHijack(webView, debug);
    }
}
