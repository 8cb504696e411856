#pragma once

#include "features/profiles/profile.h"

#include <QObject>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class ActiveProfileId;
class FormAutofill;
class InterfaceLanguage;
class PassportImport;
class PreferencesStore;
class ProfileCookies;
class ProfileRepository;
class ProfilesController;
class SavedLogins;
class TdacPageHooks;
class TripStore;

// The long-lived services of the program, made in main() and handed to the window by reference.
// They outlive every screen: screens and the page sequence only trigger them, passing the web view
// and the window they act on with each call.
class AppContext : public QObject
{
    Q_OBJECT
public:
    explicit AppContext(PreferencesStore &preferences, QObject *parent = nullptr);
    ~AppContext() override;

    PreferencesStore &preferences() const { return m_preferences; }
    ProfileRepository &profileRepository() const { return *m_profileRepository; }
    ProfilesController &profiles() const { return *m_profiles; }
    ActiveProfileId &activeProfileId() const { return *m_activeProfileId; }
    ProfileCookies &profileCookies() const { return *m_profileCookies; }
    SavedLogins &savedLogins() const { return *m_savedLogins; }
    FormAutofill &formAutofill() const { return *m_formAutofill; }
    TdacPageHooks &tdacPageHooks() const { return *m_tdacPageHooks; }
    PassportImport &passportImport() const { return *m_passportImport; }
    TripStore &trips() const { return *m_trips; }
    InterfaceLanguage &language() const { return *m_language; }

    // The profile whose id is the active id, or none.
    std::optional<PassportProfile> activeProfile() const;

    // Deletes a passport profile and takes it out of every trip's travellers.
    QCoro::Task<> removeProfile(QString id);

    // What must happen before the program ends: the active profile's cookies saved.
    QCoro::Task<> shutdown();

private:
    PreferencesStore &m_preferences;
    std::unique_ptr<ProfileRepository> m_profileRepository;
    std::unique_ptr<ProfilesController> m_profiles;
    std::unique_ptr<ActiveProfileId> m_activeProfileId;
    std::unique_ptr<ProfileCookies> m_profileCookies;
    std::unique_ptr<SavedLogins> m_savedLogins;
    std::unique_ptr<FormAutofill> m_formAutofill;
    std::unique_ptr<TripStore> m_trips; // before the page hooks, which fill from the active trip
    std::unique_ptr<TdacPageHooks> m_tdacPageHooks;
    std::unique_ptr<PassportImport> m_passportImport;
    std::unique_ptr<InterfaceLanguage> m_language;
};
