#pragma once

#include "app/screen.h"
#include "cookie_store.h"
#include "credential_store.h"
#include "features/profiles/passport_ocr_service.h"
#include "features/profiles/profile.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QPointer>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class BrowserScreen;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QToolButton;
class Router;
class SharedState;
class WebView;
class WebViewController;

// The state of the browser screen: its fields, the operations that act on them, and the widgets it
// keeps up to date. build() redraws the widgets from the fields after every state change.
class BrowserScreenState : public QObject
{
    Q_OBJECT
public:
    BrowserScreenState(BrowserScreen &screen, SharedState &state, Router &router);
    ~BrowserScreenState() override;

    // --- fields ---
    QString addressField;
    QString selectedCountry;
    std::optional<QString> selectedSiteUrl;
    std::optional<QString> homeCountry;
    std::optional<QString> homeSiteUrl;
    WebViewController *webViewController = nullptr;
    ProfileCookieStore cookieStore;
    ProfileCredentialStore credentialStore;
    PassportOcrService ocrService;
    QUrl currentUri;
    bool debugEnabled = false;
    bool canGoBack = false;
    bool canGoForward = false;
    bool launcherReady = false;

    // --- screen and navigation ---
    void initState();
    void build();
    QCoro::Task<> go();
    QCoro::Task<> updateToolbarForUri(WebViewController *handle, std::optional<QUrl> uri);
    void toast(const QString &text);
    // A message that waits behind the toast on display instead of replacing it.
    void showQueued(const QString &text);
    bool isShown() const;

    // --- launcher bar ---
    QCoro::Task<> loadLauncherDefaults();
    QCoro::Task<> saveLauncherDefaults();
    QCoro::Task<> openSelectedSite();
    void onCountryPicked(std::optional<QString> country);
    QCoro::Task<> onSitePicked(std::optional<QString> url);
    static QString countryLabel(const QString &country);

    // --- profile bar ---
    QCoro::Task<> switchProfile(std::optional<QString> pickedId);

    // --- saved logins ---
    static bool looksLikeLoginPage(const QUrl &address);
    QCoro::Task<> injectCredentialSubmitHook(WebViewController *webView);
    QCoro::Task<> onCredentialSubmitted(QString username, QString password, QString pageAddress);
    QCoro::Task<> autofillLoginIfSaved(WebViewController *webView, QUrl address);

    // --- autofill ---
    QCoro::Task<> autoFill(PassportProfile profile);
    bool autofillRunning = false;

    // --- TDAC page hooks ---
    static bool looksLikeTdacArrival(const QUrl &address);
    QCoro::Task<> injectTdacPhoneSubmitHook(WebViewController *webView, QUrl address);
    QCoro::Task<> onTdacPhoneSubmitted(QString phone, QString pageAddress);
    QCoro::Task<> onTdacTriggerAutofill();
    // The button takeover with the engine variant of this platform.
    QCoro::Task<> injectTdacButtonHijack(WebViewController *webView);

    // --- passport import ---
    QCoro::Task<> onAddProfilePressed();
    QCoro::Task<> onProfileCreated(PassportProfile profile);
    int importsRunning = 0;
    // Asks the user for a passport image; none when cancelled. A file dialog unless a test replaces it.
    std::function<QCoro::Task<std::optional<QString>>()> imageFilePicker;

    SharedState &sharedState() { return state; }
    Router &appRouter() { return router; }
    WebView *webView() const { return m_webView; }
    BrowserScreen &screenWidget() { return screen; }

Q_SIGNALS:
    // After every redraw; tests wait on it.
    void rebuilt();
    // When the per-page sequence has brought the toolbar up to date for a page.
    void toolbarUpdated(const QUrl &uri);
    // When an autofill run has ended (also when it was refused or stopped early).
    void autofillFinished();

private:
    void createWidgets();
    void createWebView();
    void registerHandlers();
    QCoro::Task<> onWebViewCreated(WebViewController *handle);
    QCoro::Task<QJsonValue> handleCredentialsSubmit(QJsonArray args);
    QCoro::Task<QJsonValue> handleTdacPhoneSubmit(QJsonArray args);
    QCoro::Task<QJsonValue> handleTdacTriggerAutofill(QJsonArray args);
    QCoro::Task<std::optional<QString>> pickImageWithDialog();
    QCoro::Task<std::optional<PassportProfile>> captureWithScanScreen();
    void refreshProfileBar();

    BrowserScreen &screen;
    SharedState &state;
    Router &router;

    WebView *m_webView = nullptr; // owned by the web area
    QToolButton *m_logoButton = nullptr;
    QComboBox *m_countryPicker = nullptr;
    QComboBox *m_sitePicker = nullptr;
    QToolButton *m_homeButton = nullptr;
    QToolButton *m_backButton = nullptr;
    QToolButton *m_forwardButton = nullptr;
    QToolButton *m_reloadButton = nullptr;
    QLineEdit *m_address = nullptr;
    QComboBox *m_profilePicker = nullptr;
    QToolButton *m_createProfileButton = nullptr;
    QCheckBox *m_debugSwitch = nullptr;
    QPushButton *m_autofillButton = nullptr;
    QStackedWidget *m_webArea = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_profileLabel = nullptr;
    bool m_building = false;
    std::optional<QString> m_builtActiveId;
};

// The screen of route "/".
class BrowserScreen : public Screen
{
    Q_OBJECT
public:
    BrowserScreen(SharedState &state, Router &router, QWidget *parent = nullptr);
    ~BrowserScreen() override;

    BrowserScreenState &state() { return *m_state; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    BrowserScreenState *m_state;
    bool m_initialised = false;
};

// The first or last element of a sequence, or none when it is empty.
template<class Sequence> auto firstOrNull(const Sequence &s) -> std::optional<typename Sequence::value_type>
{
    if (s.empty())
        return std::nullopt;
    return *s.begin();
}

template<class Sequence> auto lastOrNull(const Sequence &s) -> std::optional<typename Sequence::value_type>
{
    if (s.empty())
        return std::nullopt;
    return *std::prev(s.end());
}
