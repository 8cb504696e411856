#pragma once

#include <QVariant>
#include <QWidget>

#include <QCoro/QCoroTask>

class QHBoxLayout;
class QLabel;
class QToolButton;

// The bar above a pushed screen: the back control, the title, and the screen's own actions.
class TitleBar : public QWidget
{
    Q_OBJECT
public:
    explicit TitleBar(const QString &title, bool centred, QWidget *parent = nullptr);

    QToolButton *backButton() const { return m_back; }
    QLabel *titleLabel() const { return m_title; }
    void addAction(QWidget *action);

Q_SIGNALS:
    void backRequested();

private:
    QToolButton *m_back;
    QLabel *m_title;
    QHBoxLayout *m_actions;
};

// A screen shown by the router. A screen that is closed stays "not shown" for the rest of its life
// and is deleted soon after, so waits that outlive it hold a QPointer and check isShown().
class Screen : public QWidget
{
    Q_OBJECT
public:
    explicit Screen(QWidget *parent = nullptr);

    // The title bar text of a pushed screen; the root screen has no title bar.
    virtual QString title() const { return {}; }
    virtual bool centredTitle() const { return false; }
    // Lets a screen add actions to, or restyle, its title bar.
    virtual void decorateTitleBar(TitleBar &) { }

    bool isShown() const { return !m_closed; }

    // Closes the screen with a result (for screens opened with Router::open).
    void closeWithResult(const QVariant &result);
    // The user asks to go back (the back control, Escape, Alt+Left): closes the screen without a
    // result. A screen holding unsaved work may ask first and close later, or stay; the root
    // screen says what going back means inside it (the browser's history).
    virtual void goBack() { closeWithResult(QVariant()); }
    // The window is about to close: a screen holding unsaved work may ask what to do with it.
    // False keeps the window open.
    virtual QCoro::Task<bool> mayQuit() { co_return true; }

Q_SIGNALS:
    void closeRequested(const QVariant &result);

private:
    friend class Router;
    bool m_closed = false;
};
