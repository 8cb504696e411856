#include "saved_logins.h"

#include "features/profiles/profiles_controller.h"
#include "platform/bundled_script.h"
#include "platform/js_literal.h"
#include "platform/web_view_controller.h"
#include "save_password_prompt.h"
#include "ui/dialog_answer.h"

#include <QPointer>

#include <utility>

#include <stdexcept>

namespace {

// The login fill script with the user name and the password written in as string literals. It
// follows the shared field routines of the form fills, so that a login goes only where a person
// sees it.
QString loginFillScript(const SavedCredential &credential)
{
    return QStringLiteral("(function (username, password) {\n        const input = {};\n%1%2(%3, %4)")
        .arg(bundledScript(QStringLiteral(":/autofill/scripts/fill_common.js")),
            bundledScript(QStringLiteral(":/logins/scripts/login_fill.js")),
            jsStringLiteral(credential.username), jsStringLiteral(credential.password));
}

} // namespace

SavedLogins::SavedLogins(PreferencesStore &preferences, ProfilesController &profiles,
    ActiveProfileId &activeProfileId, QObject *parent)
    : QObject(parent)
    , m_credentials(preferences)
    , m_profiles(profiles)
    , m_activeProfileId(activeProfileId)
{
}

std::optional<QString> SavedLogins::activeProfileIdIfStored() const
{
    const std::optional<QString> id = m_activeProfileId.value();
    if (!id || !m_profiles.find(*id))
        return std::nullopt;
    return id;
}

bool SavedLogins::mayFill(const SavedCredential &saved, const QUrl &url)
{
    // Only where it was saved: same scheme, host and port, so never from https into http. A login
    // saved before origins were kept counts as saved over https on the usual port.
    const QString origin = saved.origin.isEmpty()
        ? SavedCredential::originOf(QUrl(QStringLiteral("https://") + saved.host + QLatin1Char('/')))
        : saved.origin;
    return SavedCredential::originOf(url) == origin;
}

bool SavedLogins::looksLikeLoginPage(const QUrl &url)
{
    // The page's own path, not its query or fragment, which any link can fill with anything.
    const QString text = url.path().toLower();
    for (const QLatin1String word :
        {QLatin1String("login"), QLatin1String("signin"), QLatin1String("logon")}) {
        if (text.contains(word))
            return true;
    }
    return false;
}

QCoro::Task<> SavedLogins::injectCredentialSubmitHook(WebViewController *webView)
{
    if (!webView)
        co_return;
    // The hook must never disturb the page sequence: any failure, now or later, is dropped.
    try {
        const QString hook = bundledScript(QStringLiteral(":/logins/scripts/credential_submit_hook.js"));
        co_await webView->evaluateJavascript(hook);
    } catch (const std::exception &) {
    }
}

QCoro::Task<> SavedLogins::onCredentialSubmitted(
    QString username, QString password, QString pageUrl, QWidget *dialogParent)
{
    if (username.isEmpty() || password.isEmpty())
        co_return;
    const std::optional<QString> profileId = activeProfileIdIfStored();
    if (!profileId)
        co_return;
    const QUrl url(pageUrl, QUrl::TolerantMode);
    if (!url.isValid() || url.host().isEmpty()
        || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        co_return;
    const QString host = url.host();

    const QPointer<QWidget> parent(dialogParent);
    std::optional<SavedCredential> saved;
    try {
        saved = co_await m_credentials.read(*profileId, host);
    } catch (const std::exception &) {
        co_return;
    }
    if (saved && saved->username == username && saved->password == password
        && saved->origin == SavedCredential::originOf(url))
        co_return;
    if (!parent)
        co_return;

    // One prompt at a time: a page that submits again while it is open (or in a loop) only changes
    // what the open prompt asks about.
    m_pending = PendingLogin {*profileId, url, username, password};
    if (m_prompt) {
        m_prompt->setLogin(host, username);
        co_return;
    }
    const QPointer<SavePasswordPrompt> prompt = new SavePasswordPrompt(parent, host, username);
    m_prompt = prompt;
    prompt->open();
    const std::optional<int> answer = co_await dialogAnswer(prompt);
    if (prompt)
        prompt->deleteLater();
    const std::optional<PendingLogin> login = std::exchange(m_pending, std::nullopt);
    if (answer != QDialog::Accepted || !login)
        co_return;

    try {
        co_await m_credentials.save(login->profileId, login->url, login->username, login->password);
    } catch (const std::exception &error) {
        // Never a clear-text fallback: the login is simply not saved, and the user is told why.
        Q_EMIT toastRequested(tr("Could not save password: %1").arg(QString::fromUtf8(error.what())));
        co_return;
    }
    Q_EMIT toastRequested(tr("Saved credentials for %1 in current profile").arg(login->url.host()));
}

QCoro::Task<> SavedLogins::autofillLoginIfSaved(WebViewController *webView, QUrl url)
{
    const std::optional<QString> profileId = activeProfileIdIfStored();
    if (!profileId || !looksLikeLoginPage(url))
        co_return;
    const QString host = url.host();
    if (host.isEmpty() || !webView)
        co_return;

    const auto view = webView->lifetime();
    bool filled = false;
    try {
        const std::optional<SavedCredential> saved = co_await m_credentials.read(*profileId, host);
        if (!saved || view.expired() || !mayFill(*saved, url))
            co_return;
        const QJsonValue result = co_await webView->evaluateJavascript(loginFillScript(*saved));
        filled = result.isBool() && result.toBool();
    } catch (const std::exception &) {
        co_return;
    }
    if (filled)
        Q_EMIT toastRequested(tr("Autofilled saved credentials for %1").arg(host));
}
