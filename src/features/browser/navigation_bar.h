#pragma once

#include <QUrl>
#include <QWidget>

class QLineEdit;
class QToolButton;

// Back, forward, reload and the address field.
class NavigationBar : public QWidget
{
    Q_OBJECT
public:
    explicit NavigationBar(QWidget *parent = nullptr);

    QString addressText() const;
    // Shows the address of the page; text the user is typing stays until they are done.
    void setUrl(const QUrl &url);
    void setHistory(bool canGoBack, bool canGoForward);
    bool canGoBack() const { return m_canGoBack; }
    bool canGoForward() const { return m_canGoForward; }
    // Ctrl+L: the address field with its text selected.
    void focusAddress();

Q_SIGNALS:
    void addressEntered(const QString &text);
    void backRequested();
    void forwardRequested();
    void reloadRequested();

private:
    QToolButton *m_back;
    QToolButton *m_forward;
    QToolButton *m_reload;
    QLineEdit *m_address;
    bool m_canGoBack = false;
    bool m_canGoForward = false;
};
