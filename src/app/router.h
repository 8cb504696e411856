#pragma once

#include <QHash>
#include <QPointer>
#include <QStackedWidget>
#include <QVariant>

#include <QCoro/QCoroTask>

#include <functional>

class Screen;

// Path router and navigation stack. The route table maps a path to a factory of its screen; the
// stack starts with "/". A pushed screen lies above the one that pushed it; going back closes it
// and shows the one below, unchanged.
class Router : public QStackedWidget
{
    Q_OBJECT
public:
    using Factory = std::function<Screen *()>;

    explicit Router(QHash<QString, Factory> routes, QWidget *parent = nullptr);

    // Shows the root screen, "/".
    void start();
    // Shows the screen of path above the current one. An undeclared path shows nothing.
    void push(const QString &path);
    // Closes the top screen (never the root one).
    void pop();
    // What the back control does to the top screen (never the root one): the screen decides.
    void goBack();
    // Pushes screen and waits until it closes: with its result, or an invalid QVariant when the
    // user went back.
    QCoro::Task<QVariant> open(Screen *screen);
    // The window is about to close: asks every screen, top first, whether it may go (a screen with
    // unsaved work asks the user). False as soon as one says no.
    QCoro::Task<bool> mayQuit();

    Screen *top() const;
    Screen *root() const;
    int depth() const { return int(m_stack.size()); }

Q_SIGNALS:
    void topChanged();

private:
    void pushScreen(Screen *screen);
    void close(Screen *screen, const QVariant &result);

    QHash<QString, Factory> m_routes;
    struct Page
    {
        QPointer<Screen> screen;
        QWidget *frame;
    };
    QList<Page> m_stack;
};
