#pragma once

#include "Platform/XcbReply.h"

#include <QList>
#include <QtGlobal>

#include <xcb/xcb.h>

namespace tavrin {

// The atom of the name; none when the server has no such atom (so no
// window has a property of that name) or doesn't answer.
inline xcb_atom_t x11Atom(xcb_connection_t* connection, const char* name)
{
    const XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, quint16(qstrlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The window's property as a list of items of its format; empty when the
// window does not have it (or it has another type or format).
template<typename Item>
QList<Item> x11Property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
{
    const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, name, type, 0, 4096), nullptr));
    if (!reply || reply->type != type || reply->format != sizeof(Item) * 8)
        return {};
    const auto* items = static_cast<const Item*>(xcb_get_property_value(reply.get()));
    return QList<Item>(items, items + xcb_get_property_value_length(reply.get()) / sizeof(Item));
}

} // namespace tavrin
