#include "router.h"

#include "ui/translated.h"

#include "ui/screen.h"

#include <QCoro/QCoroSignal>
#include <QLabel>
#include <QPointer>
#include <QShortcut>
#include <QVBoxLayout>

namespace {
// Emitted when a screen opened with Router::open closes.
class ScreenResult : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void finished(const QVariant &result);
};
} // namespace

Router::Router(QHash<QString, Factory> routes, QWidget *parent)
    : QStackedWidget(parent)
    , m_routes(std::move(routes))
{
    setObjectName(QStringLiteral("router"));
    auto *back = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Left), this);
    back->setContext(Qt::WindowShortcut);
    // The one Back of the window: the top screen decides what going back means (a pushed screen
    // closes, perhaps after asking; the browser goes back in its history).
    connect(back, &QShortcut::activated, this, &Router::goBack);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] {
        if (depth() > 1)
            goBack();
    });
    // Only a pushed screen closes with Escape: under the browser alone, Escape is the page's (or
    // stops an autofill run), and a second shortcut on the same key would make both ambiguous.
    escape->setEnabled(false);
    connect(this, &Router::topChanged, escape, [this, escape] { escape->setEnabled(depth() > 1); });
}

void Router::start()
{
    if (m_stack.isEmpty())
        push(QStringLiteral("/"));
}

void Router::push(const QString &path)
{
    // value() gives an empty function for an unknown path, which the test below catches.
    const auto factory = m_routes.value(path);
    if (!factory)
        return;
    pushScreen(factory());
}

void Router::pushScreen(Screen *screen)
{
    QWidget *frame = screen;
    if (!m_stack.isEmpty()) {
        frame = new QWidget(this);
        frame->setObjectName(QStringLiteral("screenFrame"));
        auto *column = new QVBoxLayout(frame);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto *bar = new TitleBar(screen->title(), screen->centredTitle(), frame);
        keepTranslated(bar, [bar, shown = QPointer<Screen>(screen)] {
            if (shown)
                bar->titleLabel()->setText(shown->title());
        });
        screen->decorateTitleBar(*bar);
        connect(bar, &TitleBar::backRequested, screen, &Screen::goBack);
        column->addWidget(bar);
        column->addWidget(screen, 1);
    }
    connect(screen, &Screen::closeRequested, this,
        [this, screen](const QVariant &result) { close(screen, result); });
    m_stack.append({screen, frame});
    addWidget(frame);
    setCurrentWidget(frame);
    screen->setFocus();
    Q_EMIT topChanged();
}

void Router::goBack()
{
    if (!m_stack.isEmpty() && m_stack.last().screen)
        m_stack.last().screen->goBack();
}

void Router::pop()
{
    if (m_stack.size() > 1)
        close(m_stack.last().screen, QVariant());
}

void Router::close(Screen *screen, const QVariant &result)
{
    if (m_stack.size() <= 1 || !screen)
        return;
    // Searches from the top and stops before index 0: with three pages it tries 2, then 1. A
    // screen already taken off is not found, so a repeated close request does nothing.
    for (qsizetype i = m_stack.size() - 1; i >= 1; --i) {
        if (m_stack[i].screen != screen)
            continue;
        const Page page = m_stack.takeAt(i);
        screen->m_closed = true;
        removeWidget(page.frame);
        page.frame->hide();
        // Deferred, because this call may come from a signal of the screen itself, which is a
        // child of the frame and goes with it.
        page.frame->deleteLater();
        setCurrentWidget(m_stack.last().frame);
        Q_EMIT topChanged();
        if (auto *done = screen->findChild<ScreenResult *>(QString(), Qt::FindDirectChildrenOnly)) {
            // The result reaches open() queued, after the screen's deleteLater: detached from the
            // screen, it survives that, and open() lets it go.
            done->setParent(nullptr);
            Q_EMIT done->finished(result);
        }
        return;
    }
}

QCoro::Task<QVariant> Router::open(Screen *screen)
{
    auto *done = new ScreenResult;
    // Must come before the push: close recognises a screen with a waiting caller by this direct
    // child. Screens shown with push() have none, and their result is dropped.
    done->setParent(screen);
    pushScreen(screen);
    const QVariant result = co_await qCoro(done, &ScreenResult::finished);
    done->deleteLater();
    co_return result;
}

QCoro::Task<bool> Router::mayQuit()
{
    // Works on a copy, since the stack may change while a screen waits for the user's answer.
    // Prepending turns root, A, B into B, A, root, and the guarded pointers let a screen deleted
    // meanwhile be skipped.
    QList<QPointer<Screen>> screens;
    for (const Page &page : std::as_const(m_stack))
        screens.prepend(page.screen);
    for (const QPointer<Screen> &screen : std::as_const(screens)) {
        if (screen && screen->isShown() && !co_await screen->mayQuit())
            co_return false;
    }
    co_return true;
}

Screen *Router::top() const
{
    return m_stack.isEmpty() ? nullptr : m_stack.last().screen.data();
}

Screen *Router::root() const
{
    return m_stack.isEmpty() ? nullptr : m_stack.first().screen.data();
}

#include "router.moc"
