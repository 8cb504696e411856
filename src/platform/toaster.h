#pragma once

#include <QLabel>
#include <QPointer>
#include <QQueue>
#include <QStringList>
#include <QTimer>
#include <QWidget>

// Short messages at the bottom centre of a window.
// replace() dismisses the message on display and shows the new one at once (the browser's toast);
// enqueue() waits behind the message on display.
class Toaster : public QObject
{
    Q_OBJECT
public:
    static constexpr int displayMs = 4000;

    explicit Toaster(QWidget *window);

    void replace(const QString &text);
    void enqueue(const QString &text);

    QString current() const; // the text on display, or empty

    // The toaster of the window that holds widget (made on first use).
    static Toaster &of(QWidget *widget);

Q_SIGNALS:
    // Each message as it appears; the toaster itself keeps only the ones still waiting.
    void toastShown(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void show(const QString &text);
    void dismiss();
    void place();

    QPointer<QWidget> m_window;
    QLabel *m_label;
    QTimer m_timer;
    QQueue<QString> m_queue;
};
