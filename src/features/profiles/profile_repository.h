#pragma once

#include "profile.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

class PreferencesStore;

// Where passport profiles are stored.
class ProfileRepository
{
public:
    virtual ~ProfileRepository() = default;

    // The stored profiles, in stored order, without waiting.
    virtual QList<PassportProfile> load() const = 0;
    // Stores a copy under a new UUID v4 id and completes with that copy.
    virtual QCoro::Task<PassportProfile> add(PassportProfile profile) = 0;
    virtual QCoro::Task<> remove(QString id) = 0; // "delete"
    virtual QCoro::Task<> addPhoneNumber(QString profileId, QString phone) = 0;
    // Puts profile in the place of the stored profile with its id, every field as given; completes
    // with false, writing nothing, when no stored profile has that id.
    virtual QCoro::Task<bool> update(PassportProfile profile) = 0;
    virtual QCoro::Task<> save(QList<PassportProfile> profiles) = 0;

    // The ids of every stored entry, those that cannot be read as a profile included where their
    // id can still be made out; complete is false when some entry names no id at all.
    struct StoredIds
    {
        QStringList ids;
        bool complete = true;
    };
    virtual StoredIds storedIds() const;
};

// Profiles under the preferences key "passport_profiles", one compact JSON text each. A write
// re-encodes only the profiles it changes: the others keep their stored text as it is, and so do
// elements that cannot be read.
class SharedPrefsProfileRepository : public ProfileRepository
{
public:
    static inline const QString storageKey = QStringLiteral("passport_profiles");

    explicit SharedPrefsProfileRepository(PreferencesStore &preferences);

    QList<PassportProfile> load() const override;
    QCoro::Task<PassportProfile> add(PassportProfile profile) override;
    QCoro::Task<> remove(QString id) override;
    QCoro::Task<> addPhoneNumber(QString profileId, QString phone) override;
    QCoro::Task<bool> update(PassportProfile profile) override;
    QCoro::Task<> save(QList<PassportProfile> profiles) override;
    StoredIds storedIds() const override;

private:
    PreferencesStore &preferences;
};
