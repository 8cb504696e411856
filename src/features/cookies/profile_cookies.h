#pragma once

#include "cookie_store.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class ActiveProfileId;

// The cookies of each profile. The web engine keeps cookies in memory only, and only the active
// profile's are in it; the preferences store keeps every profile's as snapshots per host. When the
// active profile changes, the engine's cookies are saved as the old profile's, its jar is emptied
// and the new profile's snapshots go in; the first page of a run waits for the active profile's.
class ProfileCookies : public QObject
{
    Q_OBJECT
public:
    // The web engine's cookie jar that pages of a profile use (none: no profile); each profile's
    // site data may have a jar of its own.
    using CookieManagers = std::function<CookieManager &(const std::optional<QString> &profileId)>;

    ProfileCookies(PreferencesStore &preferences, CookieManagers cookieManagers,
        ActiveProfileId &activeProfileId, QObject *parent = nullptr);
    ~ProfileCookies() override;

    // Puts the active profile's cookies into the engine, once per run; later calls wait for it.
    QCoro::Task<> restoreActive();
    // Completes when the engine holds the active profile's cookies (no switch going on).
    QCoro::Task<> untilSettled();
    bool isSwitching() const { return m_switching; }
    // The snapshot of a page's host for the profile whose cookies the engine holds. Skipped while
    // a switch is going on: the jar then holds neither profile's cookies for sure.
    QCoro::Task<> saveActiveFor(QUrl url);
    // Saves the engine's cookies as the active profile's snapshots (at the end of a run).
    QCoro::Task<> saveActive();

Q_SIGNALS:
    // A snapshot that could not be read was left out of a restore.
    void snapshotDamaged(const QString &host);
    // The engine holds the active profile's cookies.
    void settled();

private:
    void startSwitching();
    QCoro::Task<> switchJar();

    // The snapshots of profiles, read from and written to the jar of profileId. Shared with the
    // running task, which may outlive this object.
    std::shared_ptr<ProfileCookieStore> storeOn(const std::optional<QString> &profileId);

    PreferencesStore &m_preferences;
    CookieManagers m_cookieManagers;
    ActiveProfileId &m_activeProfileId;
    bool m_restoredOnce = false;
    bool m_switching = false;
    quint64 m_generation = 0; // changes whenever the jar changes hands
    std::optional<QString> m_jarProfile; // whose cookies the engine holds
};
