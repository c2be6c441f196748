/*
 * Finds the X11 client windows whose owning process belongs to a given process group and asks the
 * window manager to activate each one. Atoms are looked up by name, and the window list and
 * process ids are read as 32-bit properties. The process group comes from /proc. Each matching
 * window gets its own _NET_ACTIVE_WINDOW client message, sent to the root window.
 */
#include "platform/foreignwindows.h"

#include <QFile>
#include <QGuiApplication>
#include <QVector>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace {
xcb_atom_t atomNamed(xcb_connection_t *connection, const char *name)
{
    // only_if_exists is 0, so the server creates the atom if it does not exist yet; a failed reply
    // gives XCB_ATOM_NONE.
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// A property made of 32-bit values: window ids, process ids.
QVector<quint32> numbers(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    constexpr uint32_t mostValues = 4096;
    // The length argument counts 32-bit units, so at most 4096 values are read and a longer
    // property is cut short.
    const xcb_get_property_cookie_t cookie = xcb_get_property(connection, 0, window, property, type, 0, mostValues);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr);
    QVector<quint32> values;
    if (reply && reply->format == 32) {
        const auto *first = static_cast<const quint32 *>(xcb_get_property_value(reply));
        // The value length is in bytes, hence the division by 4: 16 bytes give 4 values.
        values = QVector<quint32>(first, first + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

// The process group of a process, from Linux's /proc; -1 when it cannot be read.
qint64 processGroupOf(quint32 processId)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(processId));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    // "pid (name) state ppid pgrp ...": the name may hold blanks and parentheses.
    const QByteArray line = stat.readAll();
    // Example: "42 (a) b) S 1 40 ..." is cut after the last ')' to "S 1 40 ...", so field 2 is the
    // group, 40.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 1).simplified().split(' ');
    bool ok = false;
    const qint64 group = fields.value(2).toLongLong(&ok);
    return ok ? group : -1;
}
} // namespace

bool activateWindowsOfGroup(qint64 processGroup)
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // Without an X11 connection, or for a group id of 0 or less, nothing is sent.
    if (!x11 || processGroup <= 0)
        return false;
    xcb_connection_t *connection = x11->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t processAtom = atomNamed(connection, "_NET_WM_PID");
    const xcb_atom_t activeAtom = atomNamed(connection, "_NET_ACTIVE_WINDOW");
    bool found = false;
    for (const quint32 window : numbers(connection, root, atomNamed(connection, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW)) {
        const QVector<quint32> owner = numbers(connection, window, processAtom, XCB_ATOM_CARDINAL);
        if (owner.isEmpty() || processGroupOf(owner.first()) != processGroup)
            continue;
        xcb_client_message_event_t request{};
        request.response_type = XCB_CLIENT_MESSAGE;
        request.format = 32;
        request.window = window;
        request.type = activeAtom;
        request.data.data32[0] = 2; // on the user's behalf, as a task bar asks
        request.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&request));
        found = true;
    }
    // xcb buffers its requests; without the flush they could stay queued until Qt next flushes the
    // connection.
    xcb_flush(connection);
    return found;
}
