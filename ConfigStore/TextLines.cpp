/*
 * Turns a file's bytes into lines with their terminators and back again, so that an edit leaves
 * the other lines as they were. Decoding checks the UTF-8 and refuses lone carriage returns before
 * the text is cut into lines. The lists of lines and endings run in parallel, one ending per line,
 * so every change has to touch both in step. Writing joins the two lists again and puts the
 * byte-order mark back in front.
 */
#include "ConfigStore/TextLines.h"

#include "ConfigStore/YamlLine.h"

#include <QHashFunctions>
#include <QStringDecoder>

namespace tavrin {

namespace {

const QString lineFeed = QStringLiteral("\n");
const QString carriageReturnLineFeed = QStringLiteral("\r\n");
constexpr QChar byteOrderMark(0xFEFF);

EditError oldMacLineEndings()
{
    return EditError::notEditable(QStringLiteral("The file uses old Mac line endings."));
}

} // namespace

std::expected<QString, EditError> TextLines::editableText(const QByteArray& bytes)
{
    // Stateless: a sequence cut off at the end is an error, not pending input.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::unexpected(EditError::notEditable(QStringLiteral("The file is not UTF-8 text.")));
    // At most one leading mark is dropped; a second U+FEFF stays in the first line as text.
    if (text.startsWith(byteOrderMark))
        text.remove(0, 1);
    // A carriage return passes only with a line feed right behind it, so both "a\rb" and a text
    // ending in "\r" are refused.
    for (qsizetype at = text.indexOf(u'\r'); at >= 0; at = text.indexOf(u'\r', at + 1)) {
        if (at + 1 == text.size() || text[at + 1] != u'\n')
            return std::unexpected(oldMacLineEndings());
    }
    return text;
}

std::expected<TextLines, EditError> TextLines::decoding(const QByteArray& bytes)
{
    const std::expected<QString, EditError> text = editableText(bytes);
    if (!text)
        return std::unexpected(text.error());
    std::expected<TextLines, EditError> result = splitting(*text);
    // The decoded text no longer shows the mark, so the raw bytes are asked; data() depends on
    // this flag.
    if (result)
        result->hasByteOrderMark = bytes.startsWith("\xEF\xBB\xBF");
    return result;
}

std::expected<TextLines, EditError> TextLines::splitting(QStringView text)
{
    TextLines result;
    qsizetype crlfCount = 0;
    qsizetype lineStart = 0;
    // "a\r\nb" gives the lines "a" and "b" with the endings "\r\n" and "". The carriage return is
    // recognised one step late, at the character after it, which is why the slice for "a" ends at
    // i - 1.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool afterCarriageReturn = i > 0 && text[i - 1] == u'\r';
        if (text[i] == u'\n') {
            if (afterCarriageReturn) {
                result.lines.append(text.sliced(lineStart, i - 1 - lineStart).toString());
                result.endings.append(carriageReturnLineFeed);
                ++crlfCount;
            } else {
                result.lines.append(text.sliced(lineStart, i - lineStart).toString());
                result.endings.append(lineFeed);
            }
            lineStart = i + 1;
        } else if (afterCarriageReturn) {
            return std::unexpected(oldMacLineEndings());
        }
    }
    // The loop judges a carriage return by the character after it, so one in last place has to be
    // caught here.
    if (text.endsWith(u'\r'))
        return std::unexpected(oldMacLineEndings());
    // Only an unterminated rest becomes a further line: "a\n" is one line, not two, and an empty
    // text has none.
    if (lineStart < text.size()) {
        result.lines.append(text.sliced(lineStart).toString());
        result.endings.append(QString());
    }
    result.preferredEnding = preferredEndingOf(crlfCount, result.lines.size());
    return result;
}

QString TextLines::preferredEndingOf(qsizetype crlfCount, qsizetype lineCount)
{
    // A tie goes to the line feed: 1 of 2 lines gives 2 > 2, which is false, while 2 of 3 gives 4
    // > 3.
    return 2 * crlfCount > lineCount ? carriageReturnLineFeed : lineFeed;
}

QString TextLines::text() const
{
    qsizetype size = 0;
    for (qsizetype i = 0; i < lines.size(); ++i)
        size += lines[i].size() + endings[i].size();
    QString text;
    text.reserve(size);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        text.append(lines[i]);
        text.append(endings[i]);
    }
    return text;
}

QByteArray TextLines::data() const
{
    const QByteArray utf8 = text().toUtf8();
    return hasByteOrderMark ? QByteArray("\xEF\xBB\xBF") + utf8 : utf8;
}

bool TextLines::isBlankLine(int lineNumber) const
{
    // Line numbers come from a parse of this very text; one outside it is
    // the caller's mistake and counts as not blank.
    if (lineNumber < 1 || lineNumber > lines.size())
        return false;
    return YamlLine::isBlank(lines[lineNumber - 1]);
}

void TextLines::replaceLines(LineRange range, const QStringList& newLines)
{
    // Ranges come from a parse of this very text; one outside it is the
    // caller's mistake and changes nothing.
    if (range.first < 1 || range.last > lines.size() || range.last < range.first - 1)
        return;

    // Has to be read before the removal, which may take away the very line with the empty ending.
    const bool lacksFinalTerminator = !endings.isEmpty() && endings.last().isEmpty();
    const qsizetype start = range.first - 1;
    lines.remove(start, range.count());
    endings.remove(start, range.count());
    for (qsizetype i = 0; i < newLines.size(); ++i) {
        lines.insert(start + i, newLines[i]);
        endings.insert(start + i, preferredEnding);
    }
    // With every line removed there is no last ending to adjust, and last() needs a list that
    // isn't empty.
    if (lines.isEmpty())
        return;

    // Lines added behind an unterminated last line move it inside the file, where an empty ending
    // would join it to the next one. Adding "b" after such an "a" turns it into "a\n".
    for (qsizetype i = 0; i + 1 < endings.size(); ++i) {
        if (endings[i].isEmpty())
            endings[i] = preferredEnding;
    }
    QString& lastEnding = endings.last();
    if (lacksFinalTerminator)
        lastEnding.clear();
    else if (lastEnding.isEmpty())
        lastEnding = preferredEnding;
}

} // namespace tavrin

size_t std::hash<tavrin::TextLines>::operator()(const tavrin::TextLines& text) const
{
    // Covers the same four fields that equality compares, so equal texts get equal hashes.
    size_t seed = qHash(text.lines);
    seed = qHashMulti(seed, text.endings, text.preferredEnding, text.hasByteOrderMark);
    return seed;
}
