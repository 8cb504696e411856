/*
 * Builds the main window around a router and sends each way of closing it through one shutdown.
 * closeEvent refuses the event and lets the router ask its screens; once they agree, or quitNow
 * has skipped the question, shutDown hides the window, runs the context's asynchronous shutdown
 * and emits closedForGood. Four flags hold the progress: a question under way, leave given,
 * shutdown begun, end announced. They keep repeated close requests from asking or shutting down
 * twice.
 */
#include "kelmor_app.h"

#include "app_context.h"
#include "features/browser/browser_screen.h"
#include "router.h"

#include "features/profiles/profiles_screen.h"
#include "features/settings/settings_screen.h"

#include "platform/debug_console.h"
#include "ui/ui_task.h"

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QLocale>
#include <QPalette>
#include <QPointer>
#include <QStyleFactory>
#include <QTimer>

#include <functional>

namespace {
// Five seconds: closedForGood is emitted after this even if the services have not finished.
constexpr int kShutdownLimitMs = 5000;
} // namespace

KelmorApp::KelmorApp(AppContext &context, const QUrl &startUrl, QWidget *parent)
    : QMainWindow(parent)
    , m_context(context)
    , m_router(nullptr)
{
    setObjectName(QStringLiteral("kelmorApp"));
    setWindowTitle(QStringLiteral("Kelmor"));
    setWindowIcon(QIcon::fromTheme(
        QStringLiteral("app.kelmor.Kelmor"), QIcon(QStringLiteral(":/icons/app.kelmor.Kelmor.png"))));
    // Child widgets inherit the window's locale, so they format numbers and dates the same way
    // whatever the system locale is.
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));

    // The factories read m_router when they run, not here, where it is still null. That is why
    // start(), which runs the "/" factory at once, must come after the assignment of m_router.
    QHash<QString, Router::Factory> routes;
    routes.insert(QStringLiteral("/"), [this, startUrl] {
        auto *browser = new BrowserScreen(m_context, *m_router);
        browser->setStartUrl(startUrl);
        return browser;
    });
    routes.insert(QStringLiteral("/profiles"), [this] { return new ProfilesScreen(m_context, *m_router); });
    routes.insert(QStringLiteral("/settings"), [this] { return new SettingsScreen(m_context, *m_router); });
    m_router = new Router(routes, this);
    setCentralWidget(m_router);
    resize(1200, 860);
    m_router->start();
}

BrowserScreen &KelmorApp::browserScreen() const
{
    // The unchecked cast holds because the "/" factory makes a BrowserScreen and Router::close
    // never takes the page at index 0.
    return *static_cast<BrowserScreen *>(m_router->root());
}

void KelmorApp::bringToFront()
{
    // show() alone would leave a minimized window minimized.
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

void KelmorApp::openUrl(const QUrl &url)
{
    // The browser is the root, so it is on top once the depth is 1: from depth 3, two pops.
    while (m_router->depth() > 1)
        m_router->pop();
    bringToFront();
    BrowserScreen &browser = browserScreen();
    runFromUi(browser.go(url), &browser);
}

void KelmorApp::quitNow()
{
    // Set before close(), because closeEvent tests it ahead of m_askingToQuit: this ends the
    // program even while a question is still open.
    m_quitAllowed = true;
    close();
}

void KelmorApp::closeEvent(QCloseEvent *event)
{
    // The window goes at once; the program ends once the services have saved what they must.
    event->ignore();
    if (m_closing)
        return;
    if (m_quitAllowed) {
        shutDown();
        return;
    }
    // Unsaved work on a screen (a profile being edited) is asked about first.
    if (m_askingToQuit)
        return;
    m_askingToQuit = true;
    // The window is passed as a parameter, not captured: a coroutine keeps its parameters in its
    // frame, while captures would vanish with this temporary lambda at the first suspension.
    runFromUi(
        [](KelmorApp *app) -> QCoro::Task<> {
            QPointer<KelmorApp> self(app);
            const bool mayQuit = co_await app->m_router->mayQuit();
            if (!self)
                co_return;
            // Cleared on a refusal too, so that the next attempt to close asks again.
            self->m_askingToQuit = false;
            if (mayQuit) {
                self->m_quitAllowed = true;
                self->shutDown();
            }
        }(this),
        this);
}

void KelmorApp::shutDown()
{
    if (m_closing)
        return;
    m_closing = true;
    hide();
    // Called by both the timer and the end of the services' shutdown. The first call emits the
    // signal, the second finds m_closedForGood set, and the QPointer covers a window deleted in
    // between.
    const auto finish = [self = QPointer<KelmorApp>(this)] {
        if (self && !self->m_closedForGood) {
            self->m_closedForGood = true;
            Q_EMIT self->closedForGood();
        }
    };
    // Whatever the services do, the program ends within a few seconds.
    QTimer::singleShot(kShutdownLimitMs, this, finish);
    [](AppContext &context, std::function<void()> done) -> QCoro::Task<> {
        // A failed save is only printed, so that done() is still reached and the program need not
        // wait for the timer.
        try {
            co_await context.shutdown();
        } catch (const std::exception &error) {
            DebugConsole::print(QStringLiteral("Kelmor: ") + QString::fromUtf8(error.what()));
        }
        done();
    }(m_context, finish);
}

void KelmorApp::applyTheme()
{
    // Material-like palette generated from an indigo seed.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const QColor primary(0x3f, 0x51, 0xb5);
    // Starts from the current palette, so roles not set below keep their values.
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Window, QColor(0xfb, 0xf8, 0xff));
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::AlternateBase, QColor(0xf2, 0xef, 0xf7));
    palette.setColor(QPalette::Button, QColor(0xe8, 0xea, 0xf6));
    palette.setColor(QPalette::Highlight, primary);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, primary);
    palette.setColor(QPalette::WindowText, QColor(0x1b, 0x1b, 0x21));
    palette.setColor(QPalette::Text, QColor(0x1b, 0x1b, 0x21));
    palette.setColor(QPalette::ButtonText, QColor(0x1a, 0x23, 0x7e));
    // setColor above paints every colour group alike: disabled controls get their grey back, or a
    // disabled button (Save on a form with mistakes, Autofill without a profile) looks pressable.
    const QColor disabledText(0x9e, 0x9e, 0xa8);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabledText);
    QApplication::setPalette(palette);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}
