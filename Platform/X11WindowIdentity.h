#pragma once

#include "Platform/WindowIdentity.h"

#include <xcb/xcb.h>

namespace tavrin {

// What a top-level window of an X11 session says of itself: WM_CLASS, the
// title (_NET_WM_NAME, else WM_NAME) and the program of the process
// _NET_WM_PID names. None for a window without a class.
std::optional<WindowIdentity> x11WindowIdentity(xcb_connection_t* connection, xcb_window_t window);

} // namespace tavrin
