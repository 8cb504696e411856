#pragma once

#include "credential_store.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

class ActiveProfileId;
class SavePasswordPrompt;
class PreferencesStore;
class ProfilesController;
class QWidget;
class WebViewController;

// Saved website logins of the active profile: the page hook that reports a submitted login, the
// prompt that offers to save it, and the fill of a saved login on its login page.
class SavedLogins : public QObject
{
    Q_OBJECT
public:
    SavedLogins(PreferencesStore &preferences, ProfilesController &profiles, ActiveProfileId &activeProfileId,
        QObject *parent = nullptr);

    ProfileCredentialStore &credentialStore() { return m_credentials; }

    // A page whose path (not its query) names a login: "login", "signin" or "logon".
    static bool looksLikeLoginPage(const QUrl &url);
    // Whether a saved login may be filled into the page at url: only on the scheme, host and port
    // it was saved on.
    static bool mayFill(const SavedCredential &saved, const QUrl &url);

    // Installs the submit hook in the page; never fails the page sequence.
    QCoro::Task<> injectCredentialSubmitHook(WebViewController *webView);
    // The bridge handler: offers, over dialogParent, to save the login for the active profile.
    QCoro::Task<> onCredentialSubmitted(
        QString username, QString password, QString pageUrl, QWidget *dialogParent);
    // Fills the active profile's saved login for the page into its login form (top frame only: the
    // fill script runs in the main frame).
    QCoro::Task<> autofillLoginIfSaved(WebViewController *webView, QUrl url);

Q_SIGNALS:
    void toastRequested(const QString &text);

private:
    struct PendingLogin
    {
        QString profileId;
        QUrl url;
        QString username;
        QString password;
    };

    std::optional<QString> activeProfileIdIfStored() const;

    ProfileCredentialStore m_credentials;
    QPointer<SavePasswordPrompt> m_prompt;
    std::optional<PendingLogin> m_pending;
    ProfilesController &m_profiles;
    ActiveProfileId &m_activeProfileId;
};
