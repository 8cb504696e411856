#pragma once

#include "platform/secret_store.h"

#include <QJsonObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

class PreferencesStore;

// One saved website login. A value: a change builds a new record.
struct SavedCredential
{
    QString username;
    QString password;
    QString host;

    // The compact JSON text {"username":…,"host":…}, members in that order. The password is never part
    // of it: it lives in the OS secret store only.
    QString toJson() const;

    // Takes "username", "password" and "host", each in its text form whatever its JSON type; a
    // missing or null member is empty text. None when any of the three is empty.
    static std::optional<SavedCredential> fromJson(const QJsonObject &json);

    bool operator==(const SavedCredential &) const = default;
};

// A stored login entry that cannot be read back (not JSON, or not an object).
class CredentialFormatError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Saved website logins per profile and host. The preferences store holds the user name and host under
// the key; the password is held by the OS secret store under the same key and nowhere else.
class ProfileCredentialStore
{
public:
    explicit ProfileCredentialStore(PreferencesStore &preferences);

    // "creds::" + profile id + "::" + host
    static QString key(const QString &profileId, const QString &host);

    // The saved login, or none. An entry written before passwords moved to the secret store still
    // carries its password in its JSON: it is used when the secret store has none, and moved there at
    // once. Throws CredentialFormatError for an entry that is not a JSON object.
    QCoro::Task<std::optional<SavedCredential>> read(QString profileId, QString host);

    // Stores the password in the secret store, then the user name and host in the preferences store.
    // Throws SecretStoreError, with nothing written, when the secret store cannot take the password.
    QCoro::Task<> save(QString profileId, QString host, QString username, QString password);

private:
    PreferencesStore &m_preferences;
    SecretStore m_secrets;
};
