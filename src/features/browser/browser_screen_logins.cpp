// Saved logins: the submit hook, the save prompt and the login autofill of the browser screen.

#include "browser_screen.h"

#include "features/profiles/profile_providers.h"
#include "platform/web_view.h"

#include <QDialog>
#include <QFile>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <QCoro/QCoroSignal>

#include <stdexcept>

namespace {

QString scriptResource(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("A built-in page script is missing: " + path.toStdString());
    return QString::fromUtf8(file.readAll());
}

// The login fill script with the user name and the password written in as JSON string literals.
QString loginFillScript(const SavedCredential &credential)
{
    QString arguments = QString::fromUtf8(
        QJsonDocument(QJsonArray {credential.username, credential.password}).toJson(QJsonDocument::Compact));
    arguments = arguments.mid(1, arguments.size() - 2);
    // JSON allows these two separators raw inside strings; escape them all the same so the literal
    // reads the same to any script parser.
    arguments.replace(QChar(0x2028), QLatin1String("\\u2028"))
        .replace(QChar(0x2029), QLatin1String("\\u2029"));
    return QStringLiteral("(\n%1\n)(%2)")
        .arg(scriptResource(QStringLiteral(":/scripts/login_fill.js")), arguments);
}

// The answer of a dialog opened without blocking: the code it finished with, or none when it was
// destroyed before it was answered (so the waiting operation never hangs on a dead dialog).
class DialogAnswer : public QObject
{
    Q_OBJECT
public:
    explicit DialogAnswer(QDialog *dialog)
    {
        connect(dialog, &QDialog::finished, this, [this](int code) {
            result = code;
            Q_EMIT settled();
        });
        connect(dialog, &QObject::destroyed, this, [this] { Q_EMIT settled(); });
    }

    std::optional<int> result;

Q_SIGNALS:
    void settled();
};

// The save prompt: true only when the user pressed "Save". The password is never shown.
QCoro::Task<bool> askToSavePassword(QWidget *parent, QString host, QString username)
{
    QPointer<QDialog> dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("savePasswordDialog"));
    dialog->setWindowTitle(QStringLiteral("Save password?"));
    dialog->setModal(true);

    auto *column = new QVBoxLayout(dialog);
    auto *text = new QLabel(QStringLiteral("Save login for ") + host
            + QStringLiteral(" to this profile?\n\nUsername: ") + username,
        dialog);
    text->setObjectName(QStringLiteral("savePasswordText"));
    // Page-supplied text: never interpret it as markup.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setMinimumWidth(340);
    column->addWidget(text);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *notNow = new QPushButton(QStringLiteral("Not now"), dialog);
    notNow->setObjectName(QStringLiteral("savePasswordNotNow"));
    notNow->setFlat(true);
    notNow->setAutoDefault(false);
    auto *save = new QPushButton(QStringLiteral("Save"), dialog);
    save->setObjectName(QStringLiteral("savePasswordSave"));
    save->setDefault(true);
    buttons->addWidget(notNow);
    buttons->addWidget(save);
    column->addLayout(buttons);

    QObject::connect(notNow, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(save, &QPushButton::clicked, dialog, &QDialog::accept);

    DialogAnswer answer(dialog);
    dialog->open();
    co_await qCoro(&answer, &DialogAnswer::settled);
    if (dialog)
        dialog->deleteLater();
    co_return answer.result == QDialog::Accepted;
}

} // namespace

bool BrowserScreenState::looksLikeLoginPage(const QUrl &address)
{
    const QString text = address.toString(QUrl::RemoveUserInfo).toLower();
    for (const QLatin1String word :
        {QLatin1String("login"), QLatin1String("signin"), QLatin1String("logon")}) {
        if (text.contains(word))
            return true;
    }
    return false;
}

QCoro::Task<> BrowserScreenState::injectCredentialSubmitHook(WebViewController *webView)
{
    if (!webView)
        co_return;
    // The hook must never disturb the page sequence: any failure, now or later, is dropped.
    try {
        const QString hook = scriptResource(QStringLiteral(":/scripts/credential_submit_hook.js"));
        co_await webView->evaluateJavascript(hook);
    } catch (const std::exception &) {
    }
}

QCoro::Task<> BrowserScreenState::onCredentialSubmitted(
    QString username, QString password, QString pageAddress)
{
    if (username.isEmpty() || password.isEmpty())
        co_return;
    const std::optional<PassportProfile> profile = activeProfile(state);
    if (!profile)
        co_return;
    const QString profileId = profile->id;
    const QUrl address(pageAddress, QUrl::TolerantMode);
    if (!address.isValid() || address.host().isEmpty())
        co_return;
    const QString host = address.host();

    QPointer<BrowserScreenState> self(this);
    std::optional<SavedCredential> saved;
    try {
        saved = co_await credentialStore.read(profileId, host);
    } catch (const std::exception &) {
        co_return;
    }
    if (!self)
        co_return;
    if (saved && saved->username == username && saved->password == password)
        co_return;
    if (!isShown())
        co_return;

    const bool yes = co_await askToSavePassword(&screen, host, username);
    if (!self || !yes)
        co_return;

    try {
        co_await credentialStore.save(profileId, host, username, password);
    } catch (const std::exception &error) {
        // Never a clear-text fallback: the login is simply not saved, and the user is told why.
        if (self)
            toast(QStringLiteral("Could not save password: ") + QString::fromStdString(error.what()));
        co_return;
    }
    if (!self)
        co_return;
    toast(QStringLiteral("Saved credentials for ") + host + QStringLiteral(" in current profile"));
}

QCoro::Task<> BrowserScreenState::autofillLoginIfSaved(WebViewController *webView, QUrl address)
{
    const std::optional<PassportProfile> profile = activeProfile(state);
    if (!profile)
        co_return;
    if (!looksLikeLoginPage(address))
        co_return;
    const QString host = address.host();
    if (host.isEmpty() || !webView)
        co_return;

    QPointer<BrowserScreenState> self(this);
    bool filled = false;
    try {
        const std::optional<SavedCredential> saved = co_await credentialStore.read(profile->id, host);
        if (!self || !saved)
            co_return;
        const QString fill = loginFillScript(*saved);
        const QJsonValue result = co_await webView->evaluateJavascript(fill);
        filled = result.isBool() && result.toBool();
    } catch (const std::exception &) {
        co_return;
    }
    if (!self || !filled)
        co_return;
    toast(QStringLiteral("Autofilled saved credentials for ") + host);
}

#include "browser_screen_logins.moc"
