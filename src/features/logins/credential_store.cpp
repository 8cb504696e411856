#include "credential_store.h"

#include "platform/debug_console.h"
#include "platform/js_literal.h"
#include "platform/preferences_store.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QUuid>

#include <exception>

namespace {

// A member's text form whatever its JSON type: strings as they are, anything else as its JSON text.
QString textForm(const QJsonValue &value)
{
    if (value.isUndefined() || value.isNull())
        return {};
    if (value.isString())
        return value.toString();
    const QByteArray array = QJsonDocument(QJsonArray {value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

} // namespace

QString SavedCredential::toJson() const
{
    // Written by hand: QJsonObject orders its members by name, and "username" comes first here.
    QString json = QStringLiteral("{\"username\":%1,\"host\":%2")
                       .arg(jsStringLiteral(username), jsStringLiteral(host));
    if (!origin.isEmpty())
        json += QStringLiteral(",\"origin\":") + jsStringLiteral(origin);
    if (!secretKey.isEmpty())
        json += QStringLiteral(",\"secret\":") + jsStringLiteral(secretKey);
    return json + QLatin1Char('}');
}

std::optional<SavedCredential> SavedCredential::fromJson(const QJsonObject &json)
{
    SavedCredential credential {
        textForm(json.value(QLatin1String("username"))),
        textForm(json.value(QLatin1String("password"))),
        textForm(json.value(QLatin1String("host"))),
        textForm(json.value(QLatin1String("origin"))),
        textForm(json.value(QLatin1String("secret"))),
    };
    if (credential.username.isEmpty() || credential.password.isEmpty() || credential.host.isEmpty())
        return std::nullopt;
    return credential;
}

QString SavedCredential::originOf(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    const int port = url.port(scheme == QLatin1String("https") ? 443
            : scheme == QLatin1String("http")                  ? 80
                                                               : -1);
    return scheme + QStringLiteral("://") + url.host().toLower() + QLatin1Char(':') + QString::number(port);
}

ProfileCredentialStore::ProfileCredentialStore(PreferencesStore &preferences)
    : m_preferences(preferences)
{
}

QString ProfileCredentialStore::key(const QString &profileId, const QString &host)
{
    return QStringLiteral("creds::") + profileId + QStringLiteral("::") + host;
}

QCoro::Task<std::optional<SavedCredential>> ProfileCredentialStore::read(QString profileId, QString host)
{
    PreferencesStore &preferences = m_preferences;
    const QString entryKey = key(profileId, host);
    const QString text = preferences.getString(entryKey).value_or(QString());
    if (text.isEmpty())
        co_return std::nullopt;

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        throw CredentialFormatError(QCoreApplication::translate(
            "ProfileCredentialStore", "The saved login for %1 is damaged and cannot be read.")
                                        .arg(host)
                                        .toStdString());

    QJsonObject object = document.object();
    const QString secretMember = textForm(object.value(QLatin1String("secret")));
    const QString secretKey = secretMember.isEmpty() ? entryKey : secretMember;

    // A secret store that cannot be asked (none running, locked) counts as holding nothing: an entry
    // that still carries its password keeps working, and a new login can still be offered for saving.
    bool secretStoreAnswered = true;
    std::optional<QString> secret;
    try {
        secret = co_await m_secrets.read(secretKey);
    } catch (const SecretStoreError &) {
        secretStoreAnswered = false;
    }

    const bool passwordInEntry = object.contains(QLatin1String("password"));
    if (secret)
        object.insert(QLatin1String("password"), *secret);
    const std::optional<SavedCredential> credential = SavedCredential::fromJson(object);

    if (credential && passwordInEntry && secretStoreAnswered) {
        try {
            if (!secret)
                co_await m_secrets.write(secretKey, credential->password);
            // Only drop the clear-text copy if nothing has replaced the entry in the meantime.
            const QString movedEntry = credential->toJson();
            if (preferences.getString(entryKey) == text)
                co_await preferences.setString(entryKey, movedEntry);
        } catch (const std::exception &) {
            // The entry stays as it was and is moved on a later read or save.
        }
    }
    co_return credential;
}

QCoro::Task<> ProfileCredentialStore::save(QString profileId, QUrl url, QString username, QString password)
{
    PreferencesStore &preferences = m_preferences;
    const QString host = url.host();
    const QString entryKey = key(profileId, host);
    // Where the password is now, so it can go once nothing points to it any more.
    std::optional<QString> oldSecretKey;
    if (const std::optional<QString> old = preferences.getString(entryKey); old && !old->isEmpty()) {
        const QJsonObject oldEntry = QJsonDocument::fromJson(old->toUtf8()).object();
        const QString named = textForm(oldEntry.value(QLatin1String("secret")));
        oldSecretKey = named.isEmpty() ? entryKey : named;
    }
    const QString newSecretKey
        = entryKey + QStringLiteral("::") + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    // Named before each co_await: g++ 12 destroys brace-initialised temporaries inside a co_await
    // expression twice.
    const QString entry
        = SavedCredential {username, QString(), host, SavedCredential::originOf(url), newSecretKey}.toJson();

    // 1. The new password beside the old one: if the OS store refuses it, nothing has changed.
    co_await m_secrets.write(newSecretKey, password);
    // 2. The entry switches to it; if that fails, the new password goes and the old pair stays.
    std::exception_ptr failure;
    try {
        co_await preferences.setString(entryKey, entry);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        try {
            co_await m_secrets.remove(newSecretKey);
        } catch (const std::exception &) {
        }
        std::rethrow_exception(failure);
    }
    // 3. The old password, which nothing names any more.
    if (oldSecretKey && *oldSecretKey != newSecretKey) {
        try {
            co_await m_secrets.remove(*oldSecretKey);
        } catch (const std::exception &error) {
            DebugConsole::print(
                QStringLiteral("Kelmor: an old saved password could not be removed from the keyring: ")
                + QString::fromUtf8(error.what()));
        }
    }
}
