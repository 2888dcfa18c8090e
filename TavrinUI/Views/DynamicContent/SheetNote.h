#pragma once

#include "TavrinUI/Views/Widgets/Note.h"

namespace tavrin {

// A sheet's note on a problem: the circled exclamation mark and a text that
// wraps onto as many lines as it needs, both in the note's colour.
class SheetNote : public Note {
    Q_OBJECT

public:
    SheetNote(const QString& text, Tone tone, QWidget* parent = nullptr);

    void setText(const QString& text);
};

} // namespace tavrin
