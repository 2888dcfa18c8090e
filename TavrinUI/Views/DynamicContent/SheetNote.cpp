/*
 * Fixes the symbol of a note, so that callers give only its text and tone.
 */
#include "TavrinUI/Views/DynamicContent/SheetNote.h"

namespace tavrin {

namespace {
const QString noteSymbol = QStringLiteral("exclamationmark.circle");
}

SheetNote::SheetNote(const QString& text, Tone tone, QWidget* parent)
    : Note(text, noteSymbol, tone, parent)
{
}

void SheetNote::setText(const QString& text)
{
    // Content is set as a whole, so the present symbol and tone are passed again with the new
    // text.
    setContent(text, noteSymbol, tone());
}

} // namespace tavrin
