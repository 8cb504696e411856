#include "kelmor_app.h"

#include "app_context.h"
#include "features/browser/browser_screen.h"
#include "router.h"

#include "features/profiles/profiles_screen.h"
#include "features/settings/settings_screen.h"
#include "kelmor_style.h"

#include "platform/debug_console.h"
#include "ui/ui_task.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QIcon>
#include <QLocale>
#include <QPalette>
#include <QPointer>
#include <QScreen>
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
    resize(fittingSize(screen()));
    m_router->start();
}

// Roomy, but never beyond the screen's free area (the editor's buttons and the toasts sit at the
// bottom).
QSize KelmorApp::fittingSize(const QScreen *screen)
{
    const QSize preferred(1200, 860);
    if (!screen)
        return preferred;
    const QSize available = screen->availableGeometry().size() * 0.9;
    return preferred.boundedTo(available).expandedTo(QSize(640, 480));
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

QPalette KelmorApp::themePalette(const QPalette &desktop)
{
    // Material-like palettes generated from an indigo seed, one for light desktops, one for dark.
    const bool dark = desktop.color(QPalette::Window).lightness() < 128;
    struct Scheme
    {
        QColor window, base, alternateBase, button, highlight, highlightedText, text, buttonText, placeholder,
            disabled;
    };
    const Scheme scheme = dark
        ? Scheme {QColor(0x1b, 0x1b, 0x21), QColor(0x13, 0x13, 0x18), QColor(0x25, 0x25, 0x2c),
            QColor(0x2d, 0x30, 0x42), QColor(0x9f, 0xa8, 0xda), QColor(0x10, 0x12, 0x2a),
            QColor(0xe4, 0xe1, 0xe9), QColor(0xc5, 0xca, 0xe9), QColor(0x90, 0x90, 0x9a),
            QColor(0x6b, 0x6b, 0x75)}
        : Scheme {QColor(0xfb, 0xf8, 0xff), Qt::white, QColor(0xf2, 0xef, 0xf7), QColor(0xe8, 0xea, 0xf6),
            QColor(0x3f, 0x51, 0xb5), Qt::white, QColor(0x1b, 0x1b, 0x21), QColor(0x1a, 0x23, 0x7e),
            QColor(0x76, 0x76, 0x80), QColor(0x9e, 0x9e, 0xa8)};
    QPalette palette = desktop;
    palette.setColor(QPalette::Window, scheme.window);
    palette.setColor(QPalette::Base, scheme.base);
    palette.setColor(QPalette::AlternateBase, scheme.alternateBase);
    palette.setColor(QPalette::Button, scheme.button);
    palette.setColor(QPalette::Highlight, scheme.highlight);
    palette.setColor(QPalette::HighlightedText, scheme.highlightedText);
    palette.setColor(QPalette::Link, scheme.highlight);
    palette.setColor(QPalette::WindowText, scheme.text);
    palette.setColor(QPalette::Text, scheme.text);
    palette.setColor(QPalette::ButtonText, scheme.buttonText);
    palette.setColor(QPalette::PlaceholderText, scheme.placeholder);
    palette.setColor(QPalette::ToolTipBase, scheme.alternateBase);
    palette.setColor(QPalette::ToolTipText, scheme.text);
    // setColor above paints every colour group alike: disabled controls get their grey back, or a
    // disabled button (Save on a form with mistakes, Autofill without a profile) looks pressable.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, scheme.disabled);
    return palette;
}

void KelmorApp::applyTheme()
{
    // The desktop's palette, read before the style is set: Fusion's own would replace it.
    const QPalette desktop = QApplication::palette();
    QApplication::setStyle(new KelmorStyle);
    QApplication::setPalette(themePalette(desktop));
    // Thai and Chinese come from the Noto families the program depends on, after the desktop's
    // own font: the fonts a machine's font configuration would pick instead are often a serif.
    QFont font = QApplication::font();
    font.setFamilies({font.family(), QStringLiteral("Noto Sans Thai"), QStringLiteral("Noto Sans CJK SC")});
    QApplication::setFont(font);
}

void KelmorApp::changeEvent(QEvent *event)
{
    // The interface language came with a locale: dates and numbers in every screen follow it.
    if (event->type() == QEvent::LanguageChange)
        setLocale(QLocale());
    QMainWindow::changeEvent(event);
}
