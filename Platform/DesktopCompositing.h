#pragma once

namespace tavrin {

// Whether a compositing manager runs on the X display, so that a window can
// have see-through parts: it owns the _NET_WM_CM_S<screen> selection. False
// off X11 and without a display.
bool desktopComposites();

} // namespace tavrin
