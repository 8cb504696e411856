/*
 * Keeps the stored profiles in memory, along with the id of the active one, and signals changes to
 * both. A write waits for the repository, then reload() reads the whole list back before it
 * signals, so receivers find the new list in place. The repository is held by reference and must
 * outlive the controller.
 */
#include "profiles_controller.h"

#include "profile_repository.h"

ProfilesController::ProfilesController(ProfileRepository &repository, QObject *parent)
    : QObject(parent)
    , m_repository(repository)
    , m_profiles(repository.load())
{
}

std::optional<PassportProfile> ProfilesController::find(const QString &id) const
{
    for (const PassportProfile &profile : m_profiles) {
        if (profile.id == id)
            return profile;
    }
    return std::nullopt;
}

ProfileRepository::StoredIds ProfilesController::storedIds() const
{
    return m_repository.storedIds();
}

QCoro::Task<PassportProfile> ProfilesController::add(PassportProfile profile)
{
    const PassportProfile stored = co_await m_repository.add(std::move(profile));
    reload();
    co_return stored;
}

QCoro::Task<> ProfilesController::remove(QString id)
{
    co_await m_repository.remove(std::move(id));
    reload();
}

QCoro::Task<> ProfilesController::addPhoneNumber(QString profileId, QString phone)
{
    co_await m_repository.addPhoneNumber(std::move(profileId), std::move(phone));
    reload();
}

QCoro::Task<bool> ProfilesController::update(PassportProfile profile)
{
    const bool found = co_await m_repository.update(std::move(profile));
    // Reloads even when nothing was found, so that a profile deleted meanwhile leaves the list
    // too.
    reload();
    co_return found;
}

void ProfilesController::reload()
{
    m_profiles = m_repository.load();
    Q_EMIT profilesChanged();
}

ActiveProfileId::ActiveProfileId(std::optional<QString> initial, QObject *parent)
    : QObject(parent)
    , m_value(std::move(initial))
{
}

void ActiveProfileId::set(std::optional<QString> value)
{
    if (value == m_value)
        return;
    // The new value is in place before the signal goes out: a receiver calling value() reads the
    // new id and gets the old one as the argument.
    std::optional<QString> previous = std::exchange(m_value, std::move(value));
    Q_EMIT activeProfileChanged(previous);
}
