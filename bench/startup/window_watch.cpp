/*
 * Has an X server report the windows mapped directly under the root window and passes each one on
 * with the process id it names. open() ties the connection's socket to the Qt event loop, so
 * windows are reported only while that loop runs. The process id is fetched from the server over
 * the same connection, while the event is being handled.
 */
#include "window_watch.h"

#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

WindowWatch::WindowWatch(QObject *parent)
    : QObject(parent)
{
}

WindowWatch::~WindowWatch()
{
    // The notifier goes first, because disconnecting closes the descriptor it watches.
    delete m_notifier;
    if (m_connection)
        xcb_disconnect(m_connection);
}

bool WindowWatch::open(const QString &display)
{
    int screenNumber = 0;
    m_connection = xcb_connect(display.toLocal8Bit().constData(), &screenNumber);
    // xcb_connect returns an object even when it fails, and that object has to be released with
    // xcb_disconnect as well.
    if (xcb_connection_has_error(m_connection)) {
        xcb_disconnect(m_connection);
        m_connection = nullptr;
        return false;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    // Steps to the screen that the display name selects.
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    // Every map of a child of the root window is reported to us.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, screens.data->root, XCB_CW_EVENT_MASK, &mask);

    const char name[] = "_NET_WM_PID";
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, std::strlen(name), name), nullptr);
    if (atom) {
        m_pidAtom = atom->atom;
        std::free(atom);
    }
    xcb_flush(m_connection);
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read);
    connect(m_notifier, &QSocketNotifier::activated, this, &WindowWatch::readEvents);
    return true;
}

void WindowWatch::readEvents()
{
    // Replies waited for below may queue further events: the loop takes those too.
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
        // The top bit only marks events sent by another client, so it is masked off.
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
            if (!map->override_redirect)
                Q_EMIT windowMapped(ownerOf(map->window));
        }
        std::free(event);
    }
}

pid_t WindowWatch::ownerOf(quint32 window)
{
    if (!m_pidAtom)
        return 0;
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    pid_t pid = 0;
    // A window without the property gives a length of 0, and the pid stays 0.
    if (reply && xcb_get_property_value_length(reply) >= 4)
        pid = static_cast<pid_t>(*static_cast<const uint32_t *>(xcb_get_property_value(reply)));
    std::free(reply);
    return pid;
}
