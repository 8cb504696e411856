#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

class ActiveProfileId;
class FormAutofill;
class ProfilesController;
class TripStore;
class QWidget;
class WebViewController;

// What Kelmor adds to the TDAC arrival-card pages: the page's "Retrieve with Passport" button
// starts an autofill run, and the phone number the traveller types is kept in the active profile.
class TdacPageHooks : public QObject
{
    Q_OBJECT
public:
    TdacPageHooks(ProfilesController &profiles, ActiveProfileId &activeProfileId, TripStore &trips,
        FormAutofill &autofill, QObject *parent = nullptr);

    // The TDAC arrival-card form: https, exactly the site's host, a path under /arrival-card.
    static bool looksLikeTdacArrival(const QUrl &url);
    // What a captured phone may be: digits, blanks, "+" and "-", at most 20 characters.
    static bool looksLikePhoneNumber(const QString &phone);

    // The script that replaces the page's button by an enabled copy whose click calls the host
    // handler "kelmorTdacTriggerAutofill". With debug on it writes "[Kelmor-Hijack] " lines to the
    // page console, otherwise nothing.
    static QString tdacButtonHijackScript(bool debug);

    // Installs the phone capture on a TDAC arrival-card page; other pages are left alone.
    QCoro::Task<> injectTdacPhoneSubmitHook(WebViewController *webView, QUrl url);
    // Takes the button over; completes once the engine has accepted the script, whose own search
    // (up to about 20 s) goes on in the page. Failures are contained: the page keeps its button.
    QCoro::Task<> injectTdacButtonHijack(WebViewController *webView);

    // The bridge handlers.
    QCoro::Task<> onTdacPhoneSubmitted(QString phone, QString pageUrl);
    QCoro::Task<> onTdacTriggerAutofill(WebViewController *webView, QWidget *window);

Q_SIGNALS:
    void toastRequested(const QString &text);

private:
    ProfilesController &m_profiles;
    ActiveProfileId &m_activeProfileId;
    TripStore &m_trips;
    FormAutofill &m_autofill;
};
