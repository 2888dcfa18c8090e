#pragma once

#include <chrono>

namespace tavrin {

// The waits of one insertion.
struct InsertionTiming {
    // Waited first: the time the program in front needs to take the
    // keyboard back (Quick Search uses the user's insertion delay).
    std::chrono::milliseconds focusDelay {200};
    // The longest wait for the user to let go of Shift, Ctrl, Alt and Super.
    std::chrono::milliseconds modifierTimeout {3000};
    std::chrono::milliseconds modifierPoll {20};
    // After the paste (and the cursor moves), before the clipboard is given back.
    std::chrono::milliseconds pasteSettle {250};
    // Between the paste and the first Left Arrow.
    std::chrono::milliseconds cursorSettle {80};

    bool operator==(const InsertionTiming&) const = default;
};

} // namespace tavrin
