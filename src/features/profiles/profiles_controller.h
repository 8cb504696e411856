#pragma once

#include "profile.h"
#include "profile_repository.h"

#include <QList>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

// The stored profiles as the program shows them. After each operation the list is read back from
// the repository and replaced as a whole; profilesChanged tells whoever shows it.
class ProfilesController : public QObject
{
    Q_OBJECT
public:
    explicit ProfilesController(ProfileRepository &repository, QObject *parent = nullptr);

    const QList<PassportProfile> &profiles() const { return m_profiles; }
    // The profile with this id, or none.
    std::optional<PassportProfile> find(const QString &id) const;
    // The repository's ids, entries it cannot read included (see ProfileRepository::storedIds).
    ProfileRepository::StoredIds storedIds() const;

    // Completes with the stored copy (its new id included).
    QCoro::Task<PassportProfile> add(PassportProfile profile);
    QCoro::Task<> remove(QString id);
    QCoro::Task<> addPhoneNumber(QString profileId, QString phone);
    // Replaces the stored profile with profile's id by profile; false when there is none (deleted
    // meanwhile), and then nothing is written.
    QCoro::Task<bool> update(PassportProfile profile);

Q_SIGNALS:
    void profilesChanged();

private:
    void reload();

    ProfileRepository &m_repository;
    QList<PassportProfile> m_profiles;
};

// The active profile id: a text or none, in memory only. Readers look the profile up by id and
// treat a miss as no active profile.
class ActiveProfileId : public QObject
{
    Q_OBJECT
public:
    explicit ActiveProfileId(std::optional<QString> initial, QObject *parent = nullptr);

    std::optional<QString> value() const { return m_value; }
    // Setting the value it has already does nothing.
    void set(std::optional<QString> value);

Q_SIGNALS:
    // previous: the id that was active until now.
    void activeProfileChanged(std::optional<QString> previous);

private:
    std::optional<QString> m_value;
};
