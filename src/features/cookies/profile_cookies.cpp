#include "profile_cookies.h"

#include "features/profiles/profiles_controller.h"
#include "platform/cookie_manager.h"
#include "platform/debug_console.h"

#include <QCoro/QCoroSignal>

ProfileCookies::ProfileCookies(PreferencesStore &preferences, CookieManagers cookieManagers,
    ActiveProfileId &activeProfileId, QObject *parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_cookieManagers(std::move(cookieManagers))
    , m_activeProfileId(activeProfileId)
{
    connect(&activeProfileId, &ActiveProfileId::activeProfileChanged, this, [this] {
        // Before the first restore the jar is empty and the start-up restore takes the new id.
        if (m_restoredOnce)
            startSwitching();
    });
}

ProfileCookies::~ProfileCookies() = default;

std::shared_ptr<ProfileCookieStore> ProfileCookies::storeOn(const std::optional<QString> &profileId)
{
    return std::make_shared<ProfileCookieStore>(m_preferences, m_cookieManagers(profileId));
}

QCoro::Task<> ProfileCookies::restoreActive()
{
    if (!m_restoredOnce) {
        m_restoredOnce = true;
        startSwitching();
    }
    co_await untilSettled();
}

QCoro::Task<> ProfileCookies::untilSettled()
{
    if (m_switching)
        co_await qCoro(this, &ProfileCookies::settled);
}

void ProfileCookies::startSwitching()
{
    if (m_switching)
        return; // the running switch goes on to the newest active profile
    m_switching = true;
    (void)switchJar();
}

QCoro::Task<> ProfileCookies::switchJar()
{
    // Each step may outlive this object (the program ends, a test tears down): the store is held
    // for the step, and nothing of this object is touched once it is gone.
    QPointer<ProfileCookies> self(this);
    // Quick switches in a row end with the last one: each pass moves the jar to the profile that
    // is active when it starts.
    bool first = m_generation == 0;
    while (first || m_jarProfile != m_activeProfileId.value()) {
        first = false;
        const std::optional<QString> from = m_jarProfile;
        const std::optional<QString> to = m_activeProfileId.value();
        // Before the first restore no jar has held anyone's cookies (and the jar of no profile may
        // not even exist).
        const bool fromJarUsed = m_generation > 0;
        ++m_generation;
        QStringList damaged;
        try {
            if (from)
                co_await storeOn(from)->saveAll(*from);
            if (!self)
                co_return;
            if (fromJarUsed)
                m_cookieManagers(from).deleteAllCookies();
            m_jarProfile.reset();
            // What the new profile's jar caught after it was last left (a page still going) goes too.
            m_cookieManagers(to).deleteAllCookies();
            if (to)
                damaged = storeOn(to)->restoreAll(*to);
        } catch (const std::exception &error) {
            // The jar may hold part of the new profile's cookies; nothing of the old one is lost,
            // since its snapshots were written first.
            DebugConsole::print(
                QStringLiteral("Kelmor: switching cookies failed: ") + QString::fromUtf8(error.what()));
        }
        if (!self)
            co_return;
        m_jarProfile = to;
        for (const QString &host : std::as_const(damaged))
            Q_EMIT snapshotDamaged(host);
    }
    m_switching = false;
    Q_EMIT settled();
}

QCoro::Task<> ProfileCookies::saveActiveFor(QUrl url)
{
    if (m_switching || !m_jarProfile || url.host().isEmpty())
        co_return;
    QPointer<ProfileCookies> self(this);
    const std::shared_ptr<ProfileCookieStore> store = storeOn(m_jarProfile);
    const quint64 generation = m_generation;
    const QString profileId = *m_jarProfile;
    const QList<WebCookie> jar = co_await m_cookieManagers(m_jarProfile).allCookies();
    // What was read must still be that profile's: a switch that began meanwhile saves it itself.
    if (!self || m_switching || generation != m_generation)
        co_return;
    co_await store->saveHost(profileId, url.host(), jar);
}

QCoro::Task<> ProfileCookies::saveActive()
{
    QPointer<ProfileCookies> self(this);
    co_await untilSettled();
    if (self && m_jarProfile)
        co_await storeOn(m_jarProfile)->saveAll(*m_jarProfile);
}
