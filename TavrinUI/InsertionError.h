#pragma once

#include <QString>

namespace tavrin {

// Why an insertion put nothing, or not all it should, into the program in front.
struct InsertionError {
    enum class Kind {
        // Espanso was to expand the pasted abbreviation and didn't; `text`
        // is the whole sentence, which says the abbreviation was left in the text.
        engine,
        // Key presses can't be sent to other programs: nothing was done.
        needsAccessibility,
        // A modifier key was still held when the wait ran out: nothing was inserted.
        modifiersHeld,
        // The window to paste into lost the focus: nothing was pressed, and
        // the text was left on the clipboard.
        focusLost,
        // Typing stopped partway or before it began; `text` is the whole
        // sentence, which says the text was left on the clipboard.
        typingStopped,
    };

    Kind kind = Kind::engine;
    QString text;

    static InsertionError engine(QString sentence) { return {Kind::engine, std::move(sentence)}; }
    static InsertionError needsAccessibility() { return {Kind::needsAccessibility, {}}; }
    static InsertionError modifiersHeld() { return {Kind::modifiersHeld, {}}; }
    static InsertionError focusLost() { return {Kind::focusLost, {}}; }
    static InsertionError typingStopped(QString sentence) { return {Kind::typingStopped, std::move(sentence)}; }

    bool operator==(const InsertionError&) const = default;
};

} // namespace tavrin
