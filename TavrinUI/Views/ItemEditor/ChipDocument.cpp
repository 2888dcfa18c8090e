/*
 * Turns an expansion text into blocks and chips and back. load() cuts the text into pieces, sends
 * plain ones through insertText() and leaves chips to the caller's maker. Each break's characters
 * are stored on the block behind it, where sourceText() and blockSourceText() find them again.
 * typedPieces() and textInChipFormat() change nothing: they report positions in the document as it
 * stands, which go stale with the next edit in front of them.
 */
#include "TavrinUI/Views/ItemEditor/ChipDocument.h"

#include "TavrinUI/Views/ItemEditor/ChipTextObject.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace tavrin::ChipDocument {

namespace {

// Lies in the range Qt leaves to applications, so it can't clash with a built-in format property.
constexpr int breakProperty = QTextFormat::UserProperty + 20;
const QString lineFeed = QStringLiteral("\n");

// What the document's own insertion turns into a block break; each must be
// taken out first and kept as the block's property.
qsizetype breakLength(const QString& text, qsizetype at)
{
    // Gives the length of the break at this position, 0 for an ordinary character. "\r\n" counts
    // as one break of 2; taken as two, it would make an extra empty block.
    switch (text.at(at).unicode()) {
    case u'\r': return at + 1 < text.size() && text.at(at + 1) == u'\n' ? 2 : 1;
    case u'\n':
    case QChar::ParagraphSeparator:
    case 0xfdd0: // the document's marks of a frame's beginning and end
    case 0xfdd1: return 1;
    default: return 0;
    }
}

QString breakBefore(const QTextBlock& block)
{
    // A block that was not made by insertBreakCharacters() may lack the property and then reads as
    // "\n".
    const QVariant value = block.blockFormat().property(breakProperty);
    return value.isValid() ? value.toString() : lineFeed;
}

bool isChipCharacter(QChar character, const QTextCharFormat& format)
{
    // Both tests are needed: plain text may contain U+FFFC itself, and text typed behind a chip
    // can carry the chip's format.
    return character == QChar::ObjectReplacementCharacter && ChipTextObject::isChip(format);
}

// Every dynamic piece begins with one of these.
bool mayHoldPiece(const QString& run, bool includingFields)
{
    return run.contains(u"{{") || run.contains(u"$|$") || (includingFields && run.contains(u"[["));
}

void insertBreakCharacters(QTextCursor& cursor, const QString& characters)
{
    // The new block keeps the other block properties. The empty character format stops a chip's
    // format from running on into the new line.
    QTextBlockFormat format = cursor.blockFormat();
    format.setProperty(breakProperty, characters);
    cursor.insertBlock(format, QTextCharFormat());
}

// The blocks that hold a position of [from, to], in order.
template<typename Visit>
void forEachBlock(const QTextDocument& document, int from, int to, Visit&& visit)
{
    for (QTextBlock block = document.findBlock(std::max(from, 0)); block.isValid() && block.position() <= to;
         block = block.next())
        visit(block);
}

// Calls `visit(position, text, format)` for every fragment of the block.
template<typename Visit>
void forEachFragment(const QTextBlock& block, Visit&& visit)
{
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.isValid())
            visit(fragment.position(), fragment.text(), fragment.charFormat());
    }
}

} // namespace

void load(QTextDocument& document, const QString& text, bool includingFields, const ChipMaker& insertChip)
{
    document.clear();
    QTextCursor cursor(&document);
    // The first block has no break in front of it, so it starts without any stored one.
    cursor.setBlockFormat(QTextBlockFormat());
    for (const ExpansionPiece& piece : ExpansionPiece::pieces(text, includingFields)) {
        if (piece.isText())
            insertText(cursor, piece.source);
        else
            insertChip(cursor, piece);
    }
}

void insertText(QTextCursor& cursor, const QString& text)
{
    // For "a\r\nb" this inserts "a", then a block remembering "\r\n", then moves lineStart to 3
    // and leaves "b" to the last insertion. A text ending in a break ends in an empty block.
    qsizetype lineStart = 0;
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype length = breakLength(text, at);
        if (length == 0) {
            ++at;
            continue;
        }
        cursor.insertText(text.mid(lineStart, at - lineStart), QTextCharFormat());
        insertBreakCharacters(cursor, text.mid(at, length));
        at += length;
        lineStart = at;
    }
    cursor.insertText(text.mid(lineStart), QTextCharFormat());
}

void insertBreak(QTextCursor& cursor)
{
    const QTextBlock block = cursor.block();
    const QTextBlock next = block.next();
    // Read before the split, while the neighbours are still the original ones. Following the
    // surrounding breaks keeps a "\r\n" text from getting a stray "\n".
    QString characters = lineFeed;
    if (next.isValid())
        characters = breakBefore(next);
    else if (block.previous().isValid())
        characters = breakBefore(block);
    insertBreakCharacters(cursor, characters);
}

QString sourceText(const QTextDocument& document, int from, int to)
{
    // With blocks "ab" and "cd", the break sits at position 2 and "c" at 3, so [1, 4) gives "b",
    // the break and "c".
    QString text;
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() < to; block = block.next()) {
        forEachFragment(block, [&](int position, const QString& characters, const QTextCharFormat& format) {
            const int first = std::max(from, position);
            const int last = std::min<int>(to, position + int(characters.size()));
            if (first >= last)
                return;
            if (!ChipTextObject::isChip(format)) {
                text += QStringView(characters).mid(first - position, last - first);
                return;
            }
            // Neighbouring characters of equal format share a fragment, so one may hold a chip
            // followed by text that took its format; each character is judged by itself.
            for (int at = first; at < last; ++at) {
                const QChar character = characters.at(at - position);
                if (isChipCharacter(character, format))
                    text += ChipTextObject::piece(format).source;
                else
                    text += character;
            }
        });
        // The block's last position is its break (or the document's end).
        const int breakPosition = block.position() + block.length() - 1;
        // The characters are stored on the next block. The last block has none, so its closing
        // position adds nothing to the text.
        if (block.next().isValid() && breakPosition >= from && breakPosition < to)
            text += breakBefore(block.next());
    }
    return text;
}

QString sourceText(const QTextDocument& document)
{
    // The count includes the document's closing position, which the range may cover because it
    // yields no characters.
    return sourceText(document, 0, document.characterCount());
}

QString blockSourceText(const QTextBlock& block)
{
    QString text = block.previous().isValid() ? breakBefore(block) : QString();
    forEachFragment(block, [&](int, const QString& characters, const QTextCharFormat& format) {
        if (!ChipTextObject::isChip(format)) {
            text += characters;
            return;
        }
        for (const QChar character : characters) {
            if (isChipCharacter(character, format))
                text += ChipTextObject::piece(format).source;
            else
                text += character;
        }
    });
    return text;
}

QList<TypedPiece> typedPieces(const QTextDocument& document, bool includingFields, int from, int to)
{
    QList<TypedPiece> found;
    int runStart = 0;
    // Collects text across fragments, since a piece whose characters differ in format is split
    // among several.
    QString run;
    const auto endRun = [&] {
        // Most runs hold no piece; splitting them would cost the most.
        if (!mayHoldPiece(run, includingFields)) {
            run.clear();
            return;
        }
        // Adding up the source lengths gives document positions: a run starting at 10 and split
        // into "x" and "{{a}}" puts the dynamic piece at 11 with length 5.
        int position = runStart;
        for (const ExpansionPiece& piece : ExpansionPiece::pieces(run, includingFields)) {
            const int length = int(piece.source.size());
            if (!piece.isText())
                found.append({position, length, piece});
            position += length;
        }
        run.clear();
    };
    forEachBlock(document, from, to, [&](const QTextBlock& block) {
        runStart = block.position();
        forEachFragment(block, [&](int position, const QString& characters, const QTextCharFormat& format) {
            if (!ChipTextObject::isChip(format)) {
                run += characters;
                return;
            }
            for (int at = 0; at < characters.size(); ++at) {
                if (!isChipCharacter(characters.at(at), format)) {
                    run += characters.at(at);
                    continue;
                }
                endRun();
                // A chip fills one position, so the next run begins right behind it.
                runStart = position + at + 1;
            }
        });
        // Ends the run with the block, so that a piece can't reach over a break.
        endRun();
    });
    return found;
}

QList<std::pair<int, int>> textInChipFormat(const QTextDocument& document, int from, int to)
{
    QList<std::pair<int, int>> ranges;
    forEachBlock(document, from, to, [&](const QTextBlock& block) {
        forEachFragment(block, [&](int position, const QString& characters, const QTextCharFormat& format) {
            if (!ChipTextObject::hasChipProperties(format))
                return;
            for (int at = 0; at < characters.size(); ++at) {
                if (isChipCharacter(characters.at(at), format))
                    continue;
                // Adjacent characters join one range, even across fragments: 5, 6 and 8 give [5,
                // 2] and [8, 1]. A break's own position keeps ranges of different blocks apart.
                if (!ranges.isEmpty() && ranges.last().first + ranges.last().second == position + at)
                    ++ranges.last().second;
                else
                    ranges.append({position + at, 1});
            }
        });
    });
    return ranges;
}

} // namespace tavrin::ChipDocument
