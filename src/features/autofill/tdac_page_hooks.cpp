#include "tdac_page_hooks.h"

#include "features/profiles/profiles_controller.h"
#include "features/trips/trip_store.h"
#include "form_autofill.h"
#include "platform/bundled_script.h"
#include "platform/debug_console.h"
#include "platform/web_view_controller.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <exception>

namespace {
constexpr QLatin1StringView kTdacHost("tdac.immigration.go.th");
} // namespace

TdacPageHooks::TdacPageHooks(ProfilesController &profiles, ActiveProfileId &activeProfileId, TripStore &trips,
    FormAutofill &autofill, QObject *parent)
    : QObject(parent)
    , m_profiles(profiles)
    , m_activeProfileId(activeProfileId)
    , m_trips(trips)
    , m_autofill(autofill)
{
}

bool TdacPageHooks::looksLikeTdacArrival(const QUrl &url)
{
    // The arrival card itself, over https: never a look-alike host, a sub-domain or an address
    // that merely names the site in its query.
    return url.scheme() == QLatin1String("https") && url.host() == kTdacHost && url.port(443) == 443
        && url.path().startsWith(QLatin1String("/arrival-card"));
}

bool TdacPageHooks::looksLikePhoneNumber(const QString &phone)
{
    // The middle [0-9] demands at least one digit: "+66 81-234" matches, "+ -" does not. The
    // length test below runs first, so long text never reaches the expression.
    static const QRegularExpression shape(QStringLiteral("^[0-9+\\- ]*[0-9][0-9+\\- ]*$"));
    return phone.size() <= 20 && shape.match(phone).hasMatch();
}

QString TdacPageHooks::tdacButtonHijackScript(bool debug)
{
    // The text is joined as "const input = {"debug":true}" followed directly by the resource, so
    // the resource itself must end that statement and close the async function opened here.
    const QString body = bundledScript(QStringLiteral(":/autofill/scripts/tdac_button_hijack.js"));
    const QJsonObject input {{QStringLiteral("debug"), debug}};
    return QStringLiteral("      (async () => {\n        const input = ")
        + QString::fromUtf8(QJsonDocument(input).toJson(QJsonDocument::Compact)) + body;
}

QCoro::Task<> TdacPageHooks::injectTdacPhoneSubmitHook(WebViewController *webView, QUrl url)
{
    // This runs before the script is loaded, so a page that is not the arrival card costs nothing
    // and is not touched.
    if (!webView || !looksLikeTdacArrival(url))
        co_return;
    try {
        const QString script = bundledScript(QStringLiteral(":/autofill/scripts/tdac_phone_hook.js"));
        co_await webView->evaluateJavascript(script);
    } catch (const std::exception &) {
        // The page works on without the capture; the next load end installs it again.
    }
}

QCoro::Task<> TdacPageHooks::injectTdacButtonHijack(WebViewController *webView)
{
    // Unlike the phone hook, this does not look at the address; choosing the right page is up to
    // the caller.
    if (!webView)
        co_return;
    try {
        const QString script = tdacButtonHijackScript(m_autofill.debugEnabled());
        co_await webView->evaluateJavascript(script);
    } catch (const std::exception &) {
        // The page keeps its own button; the next load end or history update tries again.
    }
}

QCoro::Task<> TdacPageHooks::onTdacPhoneSubmitted(QString phone, QString pageUrl)
{
    const std::optional<QString> id = m_activeProfileId.value();
    if (!id)
        co_return;
    phone = phone.trimmed();
    if (phone.isEmpty() || !looksLikePhoneNumber(phone))
        co_return;
    const QUrl url(pageUrl, QUrl::StrictMode);
    if (!url.isValid() || !looksLikeTdacArrival(url))
        co_return;
    // The controller decides whether the number is new; a failed write is reported, not hidden.
    try {
        co_await m_profiles.addPhoneNumber(*id, phone);
    } catch (const std::exception &error) {
        Q_EMIT toastRequested(tr("Could not save the TDAC phone: %1").arg(QString::fromUtf8(error.what())));
        co_return;
    }
    Q_EMIT toastRequested(tr("Saved TDAC phone to current profile"));
}

QCoro::Task<> TdacPageHooks::onTdacTriggerAutofill(WebViewController *webView, QWidget *window)
{
    DebugConsole::print(QStringLiteral("Kelmor: Received kelmorTdacTriggerAutofill from JS"));
    const std::optional<QString> id = m_activeProfileId.value();
    const std::optional<PassportProfile> profile = id ? m_profiles.find(*id) : std::nullopt;
    if (!profile || !webView) {
        DebugConsole::print(
            QStringLiteral("Kelmor: kelmorTdacTriggerAutofill failed: active profile is null"));
        co_return;
    }
    co_await m_autofill.autoFill(webView, *profile, m_trips.activeTrip(), webView->url(), window);
}
