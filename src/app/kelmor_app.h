#pragma once

#include <QMainWindow>
#include <QUrl>

class AppContext;
class QScreen;
class BrowserScreen;
class Router;

// The root of the program: the main window titled "Kelmor", with the router and the route table.
class KelmorApp : public QMainWindow
{
    Q_OBJECT
public:
    // startUrl: the first page instead of the homepage, when given.
    explicit KelmorApp(AppContext &context, const QUrl &startUrl = QUrl(), QWidget *parent = nullptr);

    Router &router() const { return *m_router; }
    BrowserScreen &browserScreen() const;

    // An address handed over by a later start: the browser comes to the front and opens it.
    void openUrl(const QUrl &url);
    // Brings the window to the front.
    void bringToFront();
    // Closes the window without asking about unsaved work (the program is told to end).
    void quitNow();

    // The indigo-seeded palette the whole program uses, light or dark as the desktop is.
    static void applyTheme();
    // That palette for a desktop whose own palette is `desktop`: dark where its windows are dark.
    static QPalette themePalette(const QPalette &desktop);
    // The size a new window opens at on screen.
    static QSize fittingSize(const QScreen *screen);

Q_SIGNALS:
    // The window was closed and the services have saved what they must: the program may end.
    void closedForGood();

protected:
    // Closing first lets the services save what must outlive the run (the active profile's cookies).
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Hides the window and ends the program once the services have saved what they must.
    void shutDown();

    AppContext &m_context;
    Router *m_router;
    bool m_closing = false;
    bool m_askingToQuit = false;
    bool m_quitAllowed = false;
    bool m_closedForGood = false;
};
