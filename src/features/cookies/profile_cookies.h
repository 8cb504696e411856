#pragma once

#include "cookie_store.h"

#include <QObject>

#include <functional>
#include <memory>

class ActiveProfileId;

// The cookies of each profile: snapshots per profile and host in the preferences store, put back
// into the web engine when a profile becomes active or a page is opened under it.
class ProfileCookies : public QObject
{
    Q_OBJECT
public:
    // cookieManager: the web engine's cookies, asked for on first use only.
    ProfileCookies(PreferencesStore &preferences, std::function<CookieManager &()> cookieManager,
        ActiveProfileId &activeProfileId, QObject *parent = nullptr);
    ~ProfileCookies() override;

    ProfileCookieStore &store();

    QCoro::Task<> saveFor(QString profileId, QUrl url);
    QCoro::Task<> restoreFor(QString profileId, QUrl url);
    // The same for the active profile; nothing without one.
    QCoro::Task<> saveActiveFor(QUrl url);
    QCoro::Task<> restoreActiveFor(QUrl url);

private:
    PreferencesStore &m_preferences;
    std::function<CookieManager &()> m_cookieManager;
    ActiveProfileId &m_activeProfileId;
    std::unique_ptr<ProfileCookieStore> m_store;
};
