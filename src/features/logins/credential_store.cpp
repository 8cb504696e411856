#include "credential_store.h"

#include "platform/js_literal.h"
#include "platform/preferences_store.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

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
    return QStringLiteral("{\"username\":%1,\"host\":%2}")
        .arg(jsStringLiteral(username), jsStringLiteral(host));
}

std::optional<SavedCredential> SavedCredential::fromJson(const QJsonObject &json)
{
    SavedCredential credential {
        textForm(json.value(QLatin1String("username"))),
        textForm(json.value(QLatin1String("password"))),
        textForm(json.value(QLatin1String("host"))),
    };
    if (credential.username.isEmpty() || credential.password.isEmpty() || credential.host.isEmpty())
        return std::nullopt;
    return credential;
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
        throw CredentialFormatError(
            QStringLiteral("The saved login for %1 is damaged and cannot be read.").arg(host).toStdString());
    QJsonObject object = document.object();

    // A secret store that cannot be asked (none running, locked) counts as holding nothing: an entry
    // that still carries its password keeps working, and a new login can still be offered for saving.
    bool secretStoreAnswered = true;
    std::optional<QString> secret;
    try {
        secret = co_await m_secrets.read(entryKey);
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
                co_await m_secrets.write(entryKey, credential->password);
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

QCoro::Task<> ProfileCredentialStore::save(
    QString profileId, QString host, QString username, QString password)
{
    PreferencesStore &preferences = m_preferences;
    const QString entryKey = key(profileId, host);
    // The secret first: if the OS store refuses it, the preferences store is left untouched.
    // Values are named before each co_await: g++ 12 destroys brace-initialised temporaries inside a
    // co_await expression twice.
    const QString entry = SavedCredential {username, QString(), host}.toJson();
    co_await m_secrets.write(entryKey, password);
    co_await preferences.setString(entryKey, entry);
}
