#pragma once

#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

class CookieManager;
class PreferencesStore;

// Keeps, per profile and host, a copy of the web view's cookies in the preferences store, and puts
// it back when a profile becomes active or a page is opened under it.
class ProfileCookieStore
{
public:
    ProfileCookieStore(PreferencesStore &preferences, CookieManager &cookies);

    static QString key(const QString &profileId, const QString &host);
    QCoro::Task<> saveFor(QString profileId, QUrl uri);
    QCoro::Task<> restoreFor(QString profileId, QUrl uri);

private:
    PreferencesStore &m_preferences;
    CookieManager &m_cookies;
};
