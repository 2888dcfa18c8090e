#pragma once

#include <Qt>
#include <optional>

namespace tavrin {

// The X11 key symbol of a Qt key, for the keys a global shortcut can use:
// Latin-1 characters, function keys, and the editing and cursor keys.
std::optional<quint32> x11KeySymbolOf(Qt::Key key);

} // namespace tavrin
