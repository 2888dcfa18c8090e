#pragma once

#include <QStringList>

class QWidget;

namespace tavrin::test {

// What a person would see cut off in a window on screen, one sentence each:
// a visible label narrower than its one line of text, a button narrower
// than its text, a widget that runs past the right edge of the window or of
// the scroll area it sits in without being able to scroll sideways, and a
// toolbar that hides some of its buttons behind its extension arrow.
QStringList cutOffParts(const QWidget& window);

} // namespace tavrin::test
