#include "app_context.h"

#include "app/interface_language.h"
#include "features/autofill/form_autofill.h"
#include "features/autofill/tdac_page_hooks.h"
#include "features/cookies/profile_cookies.h"
#include "features/logins/saved_logins.h"
#include "features/passport_capture/passport_import.h"
#include "features/profiles/profile_repository.h"
#include "features/profiles/profiles_controller.h"
#include "features/trips/trip_store.h"
#include "platform/engine_profiles.h"
#include "platform/web_engine.h"

AppContext::AppContext(PreferencesStore &preferences, QObject *parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_profileRepository(std::make_unique<SharedPrefsProfileRepository>(preferences))
    , m_profiles(std::make_unique<ProfilesController>(*m_profileRepository))
{
    // The first stored profile is active at start; the choice is never stored.
    const QList<PassportProfile> &stored = m_profiles->profiles();
    m_activeProfileId = std::make_unique<ActiveProfileId>(
        stored.isEmpty() ? std::nullopt : std::optional<QString>(stored.first().id));
    m_profileCookies = std::make_unique<ProfileCookies>(
        preferences,
        [](const std::optional<QString> &profileId) -> CookieManager & {
            return engineProfiles().cookieManagerFor(profileId);
        },
        *m_activeProfileId);
    m_savedLogins = std::make_unique<SavedLogins>(preferences, *m_profiles, *m_activeProfileId);
    m_formAutofill = std::make_unique<FormAutofill>();
    m_trips = std::make_unique<TripStore>(preferences);
    m_tdacPageHooks
        = std::make_unique<TdacPageHooks>(*m_profiles, *m_activeProfileId, *m_trips, *m_formAutofill);
    m_passportImport = std::make_unique<PassportImport>(*m_profiles, *m_activeProfileId, &preferences);
    m_language = std::make_unique<InterfaceLanguage>(preferences);

    // A deleted profile's site data goes with it; what profiles deleted in an earlier run left goes
    // at start. A stored entry that cannot be read keeps its site data, as it keeps its text; when
    // one does not even say whose it is, no folder is taken for a deleted profile's.
    const auto keepSiteDataOfStoredProfiles = [this] {
        const ProfileRepository::StoredIds stored = m_profiles->storedIds();
        engineProfiles().keepOnly(stored.ids,
            stored.complete ? EngineProfiles::Sweep::unknownFolders : EngineProfiles::Sweep::knownOnly);
    };
    keepSiteDataOfStoredProfiles();
    connect(m_profiles.get(), &ProfilesController::profilesChanged, this, keepSiteDataOfStoredProfiles);
}

// Defined here because the header only forward-declares the services, and unique_ptr needs their
// full types to delete them.
AppContext::~AppContext() = default;

std::optional<PassportProfile> AppContext::activeProfile() const
{
    // Looked up on each call; no copy of the profile is kept here.
    const std::optional<QString> id = m_activeProfileId->value();
    return id ? m_profiles->find(*id) : std::nullopt;
}

QCoro::Task<> AppContext::removeProfile(QString id)
{
    co_await m_profiles->remove(id);
    co_await m_trips->forgetTraveller(id);
}

QCoro::Task<> AppContext::shutdown()
{
    co_await m_profileCookies->saveActive();
}
