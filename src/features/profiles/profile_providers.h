#pragma once

#include "profile.h"

#include <QList>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

class ProfileRepository;
class SharedState;

// The state holder screens call: its state, the list of profiles, is replaced as a whole after
// each operation, and stateChanged tells the screens that watch it.
class ProfilesController : public QObject
{
    Q_OBJECT
public:
    explicit ProfilesController(ProfileRepository &repository);

    const QList<PassportProfile> &state() const { return m_state; }

    QCoro::Task<> add(PassportProfile profile);
    QCoro::Task<> remove(QString id);
    QCoro::Task<> addPhoneNumber(QString profileId, QString phone);

Q_SIGNALS:
    void stateChanged();

private:
    void setState(QList<PassportProfile> state);

    ProfileRepository &repository;
    QList<PassportProfile> m_state;
};

// The active profile id: a text or none, in memory only.
class ActiveProfileId : public QObject
{
    Q_OBJECT
public:
    explicit ActiveProfileId(std::optional<QString> initial);

    std::optional<QString> value() const { return m_value; }
    void set(std::optional<QString> value);

Q_SIGNALS:
    void changed();

private:
    std::optional<QString> m_value;
};

ProfileRepository &profileRepositoryProvider(SharedState &state);
ProfilesController &profilesProvider(SharedState &state);
ActiveProfileId &activeProfileIdProvider(SharedState &state);

// The profile of the list whose id is the active id, or none.
std::optional<PassportProfile> activeProfile(SharedState &state);
