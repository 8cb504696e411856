#pragma once

#include <QObject>
#include <QString>

#include <sys/types.h>

struct xcb_connection_t;
class QSocketNotifier;

// Watches an X display for top-level windows being mapped, as a client of its own: the programs
// measured carry no code for it. Without a window manager a window is on screen once it is mapped.
class WindowWatch : public QObject
{
    Q_OBJECT
public:
    explicit WindowWatch(QObject *parent = nullptr);
    ~WindowWatch() override;

    // Connects to the display (":99"); false when that fails.
    bool open(const QString &display);

Q_SIGNALS:
    // A top-level window (not a menu or tooltip) was mapped; pid from its _NET_WM_PID, 0 if unset.
    void windowMapped(pid_t pid);

private:
    void readEvents();
    pid_t ownerOf(quint32 window);

    xcb_connection_t *m_connection = nullptr;
    QSocketNotifier *m_notifier = nullptr;
    quint32 m_pidAtom = 0;
};
