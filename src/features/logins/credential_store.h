#pragma once

#include "platform/secret_store.h"

#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <optional>

class PreferencesStore;

// One saved website login. A value: a change builds a new record.
struct SavedCredential
{
    QString username;
    QString password;
    QString host;
    // Where it was saved, "scheme://host:port"; empty for a login saved before origins were kept.
    QString origin = {};
    // The secret store's key of the password; empty: the entry's own key (older entries).
    QString secretKey = {};

    // The compact JSON text {"username":…,"host":…} followed by "origin" and "secret" when they
    // are set, members in that order. The password is never part of it: it lives in the OS secret
    // store only.
    QString toJson() const;

    // Takes "username", "password", "host", "origin" and "secret", each in its text form whatever
    // its JSON type; a missing or null member is empty text. None when any of the first three is
    // empty.
    static std::optional<SavedCredential> fromJson(const QJsonObject &json);

    // The origin of an address as logins keep it: "https://host:443".
    static QString originOf(const QUrl &url);

    bool operator==(const SavedCredential &) const = default;
};

// A stored login entry that cannot be read back (not JSON, or not an object).
class CredentialFormatError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Saved website logins per profile and host. The preferences store holds the user name, host and
// origin under the key; the password is held by the OS secret store, under a key the entry names,
// and nowhere else.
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

    // Saves a login for the page at url. The password goes into the secret store under a new key,
    // then the entry switches to it, then the old password is removed: whichever write fails, the
    // old entry and its password stay a matching pair. Throws SecretStoreError, with nothing
    // changed, when the secret store cannot take the password, PreferencesError when the entry
    // cannot be written.
    QCoro::Task<> save(QString profileId, QUrl url, QString username, QString password);

private:
    PreferencesStore &m_preferences;
    SecretStore m_secrets;
};
