#pragma once

#include "Platform/RunningApplications.h"

namespace tavrin {

// The windows the X11 window manager lists in _NET_CLIENT_LIST: those of
// type normal (or of no type) that do not skip the taskbar, with the class
// of WM_CLASS and the program of the process _NET_WM_PID names. Outside an
// X11 session there are none.
class X11RunningApplications final : public RunningApplications {
public:
    QList<Window> windows() const override;
};

} // namespace tavrin
