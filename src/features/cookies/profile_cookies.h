#pragma once

#include "cookie_store.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class ActiveProfileId;

// The cookies of each profile. The web engine keeps cookies in memory only and holds one profile's
// at a time; the preferences store keeps every profile's as snapshots per host. When the active
// profile changes, the engine's cookies are saved as the old profile's, the jar is emptied and the
// new profile's snapshots go in; the first page of a run waits for the active profile's.
class ProfileCookies : public QObject
{
    Q_OBJECT
public:
    // cookieManager: the web engine's cookies, asked for on first use only.
    ProfileCookies(PreferencesStore &preferences, std::function<CookieManager &()> cookieManager,
        ActiveProfileId &activeProfileId, QObject *parent = nullptr);
    ~ProfileCookies() override;

    ProfileCookieStore &store();

    // Puts the active profile's cookies into the engine, once per run; later calls wait for it.
    QCoro::Task<> restoreActive();
    // Completes when the engine holds the active profile's cookies (no switch going on).
    QCoro::Task<> untilSettled();
    // The snapshot of a page's host for the profile whose cookies the engine holds. Skipped while
    // a switch is going on: the jar then holds neither profile's cookies for sure.
    QCoro::Task<> saveActiveFor(QUrl url);
    // Saves the engine's cookies as the active profile's snapshots (at the end of a run).
    QCoro::Task<> saveActive();

Q_SIGNALS:
    // A snapshot that could not be read was left out of a restore.
    void snapshotDamaged(const QString &host);
    void settled();

private:
    void startSwitching();
    QCoro::Task<> switchJar();

    PreferencesStore &m_preferences;
    std::function<CookieManager &()> m_cookieManager;
    ActiveProfileId &m_activeProfileId;
    std::shared_ptr<ProfileCookieStore> storeForTask();

    std::shared_ptr<ProfileCookieStore> m_store; // shared with running tasks, which may outlive this
    bool m_restoredOnce = false;
    bool m_switching = false;
    quint64 m_generation = 0; // changes whenever the jar changes hands
    std::optional<QString> m_jarProfile; // whose cookies the engine holds
};
