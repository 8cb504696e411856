#pragma once

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>
#include <stdexcept>

// A failure of the OS secret store (none running, locked, access denied), with the backend's reason.
class SecretStoreError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Secrets under text keys in the operating system's protected credential storage: Secret Service on
// Linux, Credential Manager on Windows, Keychain on macOS. There is no fallback: when the OS store
// cannot be used, every call fails and nothing is written anywhere else.
class SecretStore
{
public:
    static constexpr auto defaultService = "Kelmor";

    explicit SecretStore(QString service = QString::fromLatin1(defaultService));

    QString service() const { return m_service; }

    // The secret under key, or none when the store holds no entry for it.
    // Throws SecretStoreError when the store cannot be asked.
    QCoro::Task<std::optional<QString>> read(QString key);

    // Puts secret under key, replacing any earlier one. Throws SecretStoreError when it was not stored.
    QCoro::Task<> write(QString key, QString secret);

    // Removes the entry under key; a missing entry is no error. Throws SecretStoreError otherwise.
    QCoro::Task<> remove(QString key);

private:
    QString m_service;
};
