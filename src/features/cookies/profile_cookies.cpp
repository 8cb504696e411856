#include "profile_cookies.h"

#include "features/profiles/profiles_controller.h"

ProfileCookies::ProfileCookies(PreferencesStore &preferences, std::function<CookieManager &()> cookieManager,
    ActiveProfileId &activeProfileId, QObject *parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_cookieManager(std::move(cookieManager))
    , m_activeProfileId(activeProfileId)
{
}

ProfileCookies::~ProfileCookies() = default;

ProfileCookieStore &ProfileCookies::store()
{
    if (!m_store)
        m_store = std::make_unique<ProfileCookieStore>(m_preferences, m_cookieManager());
    return *m_store;
}

QCoro::Task<> ProfileCookies::saveFor(QString profileId, QUrl url)
{
    co_await store().saveFor(std::move(profileId), std::move(url));
}

QCoro::Task<> ProfileCookies::restoreFor(QString profileId, QUrl url)
{
    co_await store().restoreFor(std::move(profileId), std::move(url));
}

QCoro::Task<> ProfileCookies::saveActiveFor(QUrl url)
{
    if (const std::optional<QString> id = m_activeProfileId.value())
        co_await saveFor(*id, std::move(url));
}

QCoro::Task<> ProfileCookies::restoreActiveFor(QUrl url)
{
    if (const std::optional<QString> id = m_activeProfileId.value())
        co_await restoreFor(*id, std::move(url));
}
