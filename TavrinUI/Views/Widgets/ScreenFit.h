#pragma once

class QDialog;
class QWidget;

namespace tavrin::ScreenFit {

// How a window is put on its screen: centred there, centred over the window
// of its parent, or left where it is, as far as the screen allows.
enum class Placement { centred, overParent, kept };

// Fits a window, frame included, into the part of its screen that panels
// leave free: a minimum size the room can't hold is lowered to it, the
// window is narrowed to it and then centred or moved just far enough to
// lie inside it. Once more when the window manager has framed the window,
// which it does some time after the window is shown.
void fit(QWidget& window, Placement placement);

// A sheet is fitted over its parent's window each time it is shown.
void fitEachShowing(QDialog& sheet);

} // namespace tavrin::ScreenFit
