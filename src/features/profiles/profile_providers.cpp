/*
 * Keeps the profile list in memory in step with the repository and tracks which profile is active.
 * Each change awaits the repository, then reloads the whole list and signals it. The provider
 * functions build these objects through SharedState entries, the controller on top of the
 * repository.
 */
#include "profile_providers.h"

#include "profile_repository.h"
#include "state/shared_state.h"

ProfilesController::ProfilesController(ProfileRepository &repository)
    : repository(repository)
    , m_state(repository.load())
{
}

// The profile is taken by value so that it lives in the coroutine across the suspension. If the
// repository throws, the reload is skipped and the old list stays.
QCoro::Task<> ProfilesController::add(PassportProfile profile)
{
    co_await repository.add(std::move(profile));
    setState(repository.load());
}

QCoro::Task<> ProfilesController::remove(QString id)
{
    co_await repository.remove(std::move(id));
    setState(repository.load());
}

QCoro::Task<> ProfilesController::addPhoneNumber(QString profileId, QString phone)
{
    co_await repository.addPhoneNumber(std::move(profileId), std::move(phone));
    setState(repository.load());
}

void ProfilesController::setState(QList<PassportProfile> state)
{
    // Assigned before the signal, so directly connected slots already read the new list.
    m_state = std::move(state);
    Q_EMIT stateChanged();
}

ActiveProfileId::ActiveProfileId(std::optional<QString> initial)
    : m_value(std::move(initial))
{
}

void ActiveProfileId::set(std::optional<QString> value)
{
    // Setting the current value again emits nothing.
    if (value == m_value)
        return;
    m_value = std::move(value);
    Q_EMIT changed();
}

ProfileRepository &profileRepositoryProvider(SharedState &state)
{
    return state.entry<ProfileRepository>("profileRepositoryProvider",
        [&state] { return std::make_unique<SharedPrefsProfileRepository>(state.sharedPreferences()); });
}

ProfilesController &profilesProvider(SharedState &state)
{
    return state.entry<ProfilesController>("profilesProvider",
        [&state] { return std::make_unique<ProfilesController>(profileRepositoryProvider(state)); });
}

ActiveProfileId &activeProfileIdProvider(SharedState &state)
{
    // The first stored profile at first use; never stored, so every start begins with it again.
    return state.entry<ActiveProfileId>("activeProfileIdProvider", [&state] {
        const QList<PassportProfile> stored = profileRepositoryProvider(state).load();
        return std::make_unique<ActiveProfileId>(
            stored.isEmpty() ? std::nullopt : std::optional<QString>(stored.first().id));
    });
}

// Returns a copy. An id that matches no profile in the list, for instance after its removal, gives
// none rather than falling back to another profile.
std::optional<PassportProfile> activeProfile(SharedState &state)
{
    const std::optional<QString> id = activeProfileIdProvider(state).value();
    if (!id)
        return std::nullopt;
    for (const PassportProfile &profile : profilesProvider(state).state()) {
        if (profile.id == *id)
            return profile;
    }
    return std::nullopt;
}
