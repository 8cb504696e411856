#pragma once

#include "platform/cookie_manager.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <stdexcept>

class PreferencesStore;

// A stored snapshot that cannot be read back; what() names the host.
class CookieSnapshotError : public std::runtime_error
{
public:
    CookieSnapshotError(const QString &host, const std::string &what)
        : std::runtime_error(what)
        , host(host)
    {
    }
    QString host;
};

// Keeps, per profile and host, a copy of the web view's cookies in the preferences store, and puts
// it back when a profile becomes active or a page is opened under it.
class ProfileCookieStore
{
public:
    ProfileCookieStore(PreferencesStore &preferences, CookieManager &cookies);

    static QString key(const QString &profileId, const QString &host);
    // The cookies a request to uri would carry, as the profile's snapshot of its host.
    QCoro::Task<> saveFor(QString profileId, QUrl uri);
    // Hands the profile's snapshot of uri's host to the engine. Throws CookieSnapshotError for a
    // snapshot that cannot be read.
    QCoro::Task<> restoreFor(QString profileId, QUrl uri);

    // The cookies of jar (the engine's, as allCookies gave them) that pages of host can see,
    // whatever their path or channel, as the profile's snapshot of host.
    QCoro::Task<> saveHost(QString profileId, QString host, QList<WebCookie> jar);
    // Every cookie the engine holds, as the profile's snapshots: one for each host that has cookies
    // or had a snapshot (which then becomes empty).
    QCoro::Task<> saveAll(QString profileId);
    // Hands every snapshot of the profile to the engine at once, parent domains before their
    // sub-domains (the more specific snapshot was written later and wins); the engine takes them
    // before any page load asked for afterwards. A damaged snapshot is skipped; the answer names
    // the hosts whose snapshots were skipped.
    QStringList restoreAll(const QString &profileId);
    // The hosts the profile has snapshots of.
    QStringList snapshotHosts(const QString &profileId) const;

private:
    PreferencesStore &m_preferences;
    CookieManager &m_cookies;
};
