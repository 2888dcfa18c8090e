#pragma once

#include "Platform/X11Keyboard.h"

#include <QList>
#include <QStringView>

namespace tavrin {

// The key presses that type a text on an X11 keyboard: each character on
// the key that carries it in the keyboard's current group (with Shift for
// the key's second level), else on a spare key mapped to its symbol for the
// while, as xdotool does. Line breaks (LF, CR or CR LF) are Return and tabs
// Tab; other control characters are left out, as no key types them.
struct X11TypingPlan {
    struct Stroke {
        xcb_keycode_t key = 0;
        bool shifted = false;

        bool operator==(const Stroke&) const = default;
    };
    struct Remap {
        xcb_keycode_t key = 0;
        quint32 symbol = 0;

        bool operator==(const Remap&) const = default;
    };

    // Spare keys to map before the strokes, one symbol each.
    QList<Remap> remaps;
    QList<Stroke> strokes;
    // The UTF-16 units of the text the strokes type: all of them, or those
    // before the first character no spare key was left for.
    qsizetype typed = 0;

    // The group is the keyboard's current one (0 to 3), as the state's bits
    // 13 and 14 give it.
    static X11TypingPlan of(const X11Keyboard& keyboard, int group, QStringView text);
};

} // namespace tavrin
