#pragma once

#include "SnippetModel/ExpansionPiece.h"

#include <QList>
#include <QString>
#include <climits>
#include <functional>

class QTextBlock;
class QTextCursor;
class QTextDocument;

namespace tavrin {

// An expansion text held in a text document: plain runs and chips, split
// into blocks at line breaks. A document knows only one kind of break, so
// every block remembers the characters of the break in front of it ("\n",
// "\r\n", "\r", U+2029…) and the text comes back byte for byte.
namespace ChipDocument {

using ChipMaker = std::function<void(QTextCursor&, const ExpansionPiece&)>;

// Replaces the whole document with the text, every dynamic piece made a
// chip by `insertChip`.
void load(QTextDocument& document, const QString& text, bool includingFields, const ChipMaker& insertChip);

// Inserts plain text at the cursor, keeping each of its line breaks.
void insertText(QTextCursor& cursor, const QString& text);
// Splits the block at the cursor with the break that ends it; the last
// block takes the break in front of it, a lone block "\n".
void insertBreak(QTextCursor& cursor);

// The characters of [from, to): every chip as the source of its piece,
// every break as its own characters.
QString sourceText(const QTextDocument& document, int from, int to);
QString sourceText(const QTextDocument& document);
// The block's part of the text: the break in front of it (none for the
// first block) and its characters; the parts of all blocks make the text.
QString blockSourceText(const QTextBlock& block);

// A dynamic piece that arrived as characters, not yet a chip.
struct TypedPiece {
    int position = 0;
    int length = 0; // in UTF-16 units, as the document counts
    ExpansionPiece piece;
};
// The dynamic pieces in the text between chips, in document order, within
// the blocks that hold a position of [from, to]. A piece never spans a chip
// or a block break.
QList<TypedPiece> typedPieces(const QTextDocument& document, bool includingFields, int from = 0, int to = INT_MAX);

// Text characters that took a chip's format from the chip before them,
// as [position, length) ranges, within the blocks that hold a position of
// [from, to].
QList<std::pair<int, int>> textInChipFormat(const QTextDocument& document, int from = 0, int to = INT_MAX);

} // namespace ChipDocument

} // namespace tavrin
