#pragma once

#include "features/autofill/autofill_models.h"
#include "features/passport_capture/passport_import.h"
#include "ui/screen.h"

#include <QUrl>

#include <QCoro/QCoroTask>

#include <optional>

class AppContext;
class FillSummaryBar;
class LauncherBar;
class NavigationBar;
class PageSequence;
class ProfileBar;
class QPushButton;
struct FillRunResult;
class QProgressBar;
class QStackedWidget;
class Router;
class WebView;

// The screen of route "/": the launcher bar, the toolbar, the profile bar and the web view. It lays
// them out and wires their requests to the services of the application context.
class BrowserScreen : public Screen
{
    Q_OBJECT
public:
    BrowserScreen(AppContext &context, Router &router, QWidget *parent = nullptr);
    ~BrowserScreen() override;

    LauncherBar &launcherBar() const { return *m_launcherBar; }
    NavigationBar &navigationBar() const { return *m_navigationBar; }
    ProfileBar &profileBar() const { return *m_profileBar; }
    // The last run's summary, above the page.
    FillSummaryBar &summaryBar() const { return *m_summaryBar; }
    // Null until the launcher has chosen the first page.
    WebView *webView() const { return m_webView; }
    // The page the toolbar shows: the last address opened or reported by the web view.
    QUrl currentUrl() const { return m_currentUrl; }
    // The first page instead of the launcher's homepage (an address given on the command line).
    void setStartUrl(const QUrl &url) { m_startUrl = url; }

    // Opens url under the active profile: its cookies for the host first, then the load.
    QCoro::Task<> go(QUrl url);
    // What the address bar does with the text typed into it: a web address opens, anything else
    // says "Not a web address".
    QCoro::Task<> openAddress(QString text);
    // The http or https address a person means by text ("example.org" is https://example.org;
    // blanks and stray characters are encoded), or none.
    static std::optional<QUrl> webAddressOf(const QString &text);
    // Makes a profile active, restores its cookies for the page and reloads it.
    QCoro::Task<> switchProfile(QString profileId);
    // A site chosen in the launcher: opened, after asking where the page has a form the traveller
    // has begun to fill.
    QCoro::Task<> goUnlessFormWouldBeLost(QUrl url);
    // The trip editor on a new trip (with the active traveller) or on the active one; a saved trip
    // becomes the active one.
    QCoro::Task<> editTrip(bool newTrip);
    // "Autofill" with the active profile and the active trip; while a run is going on, stops it.
    QCoro::Task<> autoFill();
    // "Fill the next traveller (2 of 3)", offered after a fill of a page that takes the trip's
    // travellers on one submission: the next card of the page (added through the page's own
    // control when it is not there yet) is filled with the trip's next traveller. The page stays
    // the lead traveller's: the submission is one session of the site, in that profile's cookies.
    QCoro::Task<> fillNextTraveller();
    // The text of the follow-up on offer, empty when there is none.
    QString followUpText() const;
    // "Create profile" in the way the user chose; the new profile is made active and the page
    // reloaded under it.
    QCoro::Task<> onAddProfilePressed(ProfileSource source = ProfileSource::PassportPhoto);
    // A passport image dropped on the window: read as "Create profile" reads a picked one.
    QCoro::Task<> onImageDropped(QString path);
    // "Edit profile" of the profile bar: the editor of the active profile.
    QCoro::Task<> editActiveProfile();

    // Back in the web view's history.
    void goBack() override;

    // A short message that replaces the one shown, and one that waits behind it.
    void toast(const QString &text);
    void showQueued(const QString &text);

Q_SIGNALS:
    // When the per-page sequence has brought the toolbar up to date for a page.
    void toolbarUpdated(const QUrl &url);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void start();
    // The passport profile whose site data the page uses: the active one, none when there is none.
    std::optional<QString> siteDataOwner() const;
    // Puts the page on the active profile's site data (a new page there, loading the same address).
    void followActiveProfile();
    void createWebView();
    void registerHandlers();
    void connectServiceMessages();
    void addShortcuts();
    QCoro::Task<> showCreatedProfile(std::optional<PassportProfile> created);
    void connectSummaryBar();
    // A link of the summary bar: the page scrolls to the field, which takes the keyboard.
    QCoro::Task<> goToField(NeedsYouField field);
    // The summary goes when the page it is about does: another document, or the filled form gone.
    QCoro::Task<> hideSummaryIfPageChanged();
    // After a run: offers the trip's next traveller when the page takes a group.
    void offerNextTraveller(const FillRunResult &result);
    void setFollowUp(const QString &text);

    struct NextInGroup
    {
        QString profileId;
        int card = 0; // the page's card for them, from 0
        int number = 0; // their place in the trip, from 1
        int total = 0;
    };
    std::optional<NextInGroup> m_nextInGroup;
    // The traveller a follow-up run fills; none for a run of the active profile.
    std::optional<QString> m_groupRunProfileId;
    QString m_followUpText;

    AppContext &m_context;
    Router &m_router;
    LauncherBar *m_launcherBar;
    NavigationBar *m_navigationBar;
    ProfileBar *m_profileBar;
    FillSummaryBar *m_summaryBar = nullptr;
    int m_summariesShown = 0; // tells a page check that a newer summary came meanwhile
    QStackedWidget *m_webArea;
    QProgressBar *m_progress;
    WebView *m_webView = nullptr; // owned by the web area
    PageSequence *m_pageSequence = nullptr;
    QUrl m_currentUrl;
    QUrl m_startUrl;
    int m_navigations = 0; // addresses opened so far
    bool m_started = false;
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
