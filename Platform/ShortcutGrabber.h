#pragma once

#include "Platform/GlobalShortcutError.h"

#include <QKeyCombination>
#include <expected>
#include <functional>

namespace tavrin {

// Holds key combinations for the whole desktop: while a combination is held,
// pressing it in any application reaches Tavrin, and no other program.
// Combinations carry only the Shift, Ctrl, Alt and Meta modifiers.
class ShortcutGrabber {
public:
    using PressHandler = std::function<void(QKeyCombination)>;

    virtual ~ShortcutGrabber() = default;

    virtual std::expected<void, GlobalShortcutError> grab(QKeyCombination combination) = 0;
    virtual void release(QKeyCombination combination) = 0;

    // Called on the GUI thread with the held combination, once each time the
    // user presses it (holding it down does not repeat).
    void setPressHandler(PressHandler handler) { m_pressHandler = std::move(handler); }

protected:
    void reportPress(QKeyCombination combination) const;

private:
    PressHandler m_pressHandler;
};

} // namespace tavrin
