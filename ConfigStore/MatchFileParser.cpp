/*
 * Parses the text of a match file into items and holds the line operations the parsing builds on.
 * A large text is first tried in chunks when threads are idle; otherwise, or when that gives
 * nothing, the whole text is composed. The composed road checks the root, reads the top-level
 * keys, finds the dash line of each list element and then reads the elements, with line ranges if
 * every dash was found and without them if not. Line numbers index the line list less one. The
 * only shared state is the count of parses.
 */
#include "ConfigStore/MatchFileParser.h"

#include "ConfigStore/MatchFileChunks.h"
#include "ConfigStore/MatchFileReading.h"
#include "ConfigStore/ParallelLoop.h"
#include "ConfigStore/YamlDocument.h"
#include "ConfigStore/YamlLine.h"

#include <algorithm>
#include <atomic>

namespace tavrin {

namespace {

// Shared by every thread that calls parse(). Relaxed order is enough, as no other data is
// published through the count.
std::atomic<qint64> parses = 0;

bool isEmptyOrNull(const YamlNode& node)
{
    // Only the text is looked at, not the style, so a quoted "null" counts too.
    return node.isScalar() && (node.text().isEmpty() || node.text() == u"~" || node.text() == u"null");
}

// Hands each line of the text, as splitLines cuts them, to `take` as its
// start and length.
template<typename Take>
void forEachLine(QStringView text, Take take)
{
    qsizetype start = 0;
    // "a\r\nb\n" gives (0, 1) and (3, 1): the first break is at 2 with a carriage return before
    // it, the second at 4, after which start equals the size and nothing is left. An empty text
    // gives no line.
    for (qsizetype i = text.indexOf(u'\n'); i >= 0; i = text.indexOf(u'\n', start)) {
        // The test i > start keeps the look back inside the current line; at the start of the text
        // it would otherwise read index -1.
        const qsizetype end = i > start && text[i - 1] == u'\r' ? i - 1 : i;
        take(start, end - start);
        start = i + 1;
    }
    if (start < text.size())
        take(start, text.size() - start);
}

} // namespace

// constData() does not detach, so the lines lie in the caller's own buffer, and textInPlace can
// later find them side by side.
QStringList MatchFileParser::lineViews(const QString& text)
{
    QStringList lines;
    forEachLine(text, [&](qsizetype start, qsizetype length) {
        lines.append(QString::fromRawData(text.constData() + start, length));
    });
    return lines;
}

namespace {

// The line begins with `indent` spaces and then the text.
bool startsAtIndent(QStringView line, int indent, QStringView text)
{
    // Has to come first: on a shorter line the loop and sliced() would reach past the end.
    if (line.size() < indent + text.size())
        return false;
    for (int i = 0; i < indent; ++i) {
        if (line[i] != u' ')
            return false;
    }
    return line.sliced(indent, text.size()) == text;
}

ScalarStyle scalarStyle(YamlNode::Style style)
{
    switch (style) {
    case YamlNode::Style::plain: return ScalarStyle::plain;
    case YamlNode::Style::singleQuoted: return ScalarStyle::singleQuoted;
    case YamlNode::Style::doubleQuoted: return ScalarStyle::doubleQuoted;
    case YamlNode::Style::literal:
    case YamlNode::Style::folded: return ScalarStyle::block;
    }
    return ScalarStyle::plain;
}

// Every item repeats the same few key names: a layout holds the one copy in
// knownItemKeys() rather than its own.
QString sharedKeyName(const QString& key)
{
    const qsizetype at = MatchFileParser::knownItemKeyIndex(key);
    // Copying a QString shares its characters, so a known key costs the layout no text of its own.
    return at < 0 ? key : MatchFileParser::knownItemKeys()[at];
}

} // namespace

// The last line that holds some of an element's own text, found from the
// end of its last scalar or flow collection. A block collection ends where
// the next token begins, and a block scalar after its trailing line breaks,
// so neither marks its own last line. Lines of a block scalar that begin
// with "#" are text, not comments, and must stay inside the element.
int MatchFileParser::lastTextLine(const YamlNode& element, const QStringList& lines)
{
    const YamlNode* node = &element;
    // Goes down through the last child, and through the value in a mapping. A block collection
    // without children ends the search at its start line.
    while (!node->isScalar() && !node->isFlow()) {
        if (node->isSequence() && !node->elements().empty())
            node = node->elements().back();
        else if (node->isMapping() && !node->pairs().empty())
            node = node->pairs().back().value;
        else
            return node->start().line;
    }
    const YamlMark end = node->end();
    if (end.column > 1 || end.line <= node->start().line)
        return end.line;
    int line = end.line - 1;
    while (line > node->start().line && line <= lines.size() && isBlank(line, lines))
        --line;
    return line;
}

qint64 MatchFileParser::parseCount()
{
    return parses.load(std::memory_order_relaxed);
}

namespace {

// The whole text composed at once, and read in one run.
std::expected<ParsedMatchFile, MatchFileError> parseComposedWhole(const QString& text, const QString& path,
                                                                  const QStringList& lines)
{
    // Composition also holds the node budget: a tree whose aliases stand for
    // more than the budget is refused before it is walked.
    std::expected<YamlDocument, YamlError> document = YamlDocument::compose(text);
    if (!document)
        return std::unexpected(MatchFileError(document.error()));
    const YamlNode* root = document->root();
    // A file with nothing in it is a valid match file without items, not an error.
    if (!root || isEmptyOrNull(*root))
        return ParsedMatchFile {};
    if (!root->isMapping())
        return std::unexpected(MatchFileError(root->start().line, QStringLiteral("The file must start with keys such as \"matches:\".")));

    ParsedMatchFile result;
    QList<int> topLevelKeyLines;
    // Imports and global variables go into the result before the list is looked at, so a file
    // without "matches:" still returns them.
    const YamlNode* matches = MatchFileReading::readTopLevel(*root, topLevelKeyLines, result);
    if (!matches || isEmptyOrNull(*matches))
        return result;
    if (!matches->isSequence())
        return std::unexpected(MatchFileError(matches->start().line, QStringLiteral("\"matches:\" must be a list.")));

    const std::vector<MatchFileReading::Element> elements = MatchFileReading::elementsOf(*matches);
    // Counts every element, also those skipped as no match, so it can be larger than the number of
    // snippets.
    result.itemCount = static_cast<int>(elements.size());
    result.snippets.reserve(result.itemCount);
    result.layouts.reserve(result.itemCount);
    result.itemRanges.reserve(result.itemCount);
    // Elements of a flow list have no dash lines to cut ranges by, so the list goes to
    // readUnlocated, whose items are all marked as needing advanced YAML.
    const MatchFileReading::Located located = matches->isFlow()
        ? MatchFileReading::Located {}
        : MatchFileReading::locate(elements, result.matchesKeyLine.value_or(0), lines);
    if (located.complete) {
        // back() needs at least one dash: a block list has one, as YAML writes an empty list only
        // in flow style.
        const int endLimit = MatchFileReading::endLimit(located.dashes.back(), topLevelKeyLines, lines);
        MatchFileReading::readRun(*document, elements, 0, located, std::nullopt, endLimit, path, lines, result);
    } else {
        MatchFileReading::readUnlocated(elements, 0, path, result);
    }
    // Room was reserved for every element, but an item without a layout fills no place in layouts.
    result.itemRanges.squeeze();
    result.layouts.squeeze();
    result.leadingComments.squeeze();
    return result;
}

} // namespace

std::expected<ParsedMatchFile, MatchFileError> MatchFileParser::parse(const QString& text, const QString& path)
{
    parses.fetch_add(1, std::memory_order_relaxed);
    // The length is tested first, so a small text never asks for idle threads.
    if (text.size() >= MatchFileChunks::minimumLength) {
        const int chunks = MatchFileChunks::chunkCount(text.size(), ParallelLoop::idleThreads());
        if (chunks > 1) {
            QStringList lines;
            // The whole parse below uses the lines this call leaves behind, so it has to fill them
            // even when it gives none.
            if (std::optional<ParsedMatchFile> parsed = MatchFileChunks::parse(text, path, lines, chunks))
                return *std::move(parsed);
            return parseComposedWhole(text, path, lines);
        }
    }
    return parseComposedWhole(text, path, lineViews(text));
}

std::expected<ParsedMatchFile, MatchFileError> MatchFileParser::parseWhole(const QString& text, const QString& path)
{
    return parseComposedWhole(text, path, lineViews(text));
}

std::optional<ParsedMatchFile> MatchFileParser::parseInChunks(const QString& text, const QString& path, int chunks)
{
    QStringList lines;
    return MatchFileChunks::parse(text, path, lines, chunks);
}

// Accepts one shape only: the first key behind "- " on the first line, and each later key on a
// line of its own in the same column. Anything else gives none, and readElement then marks the
// item as needing advanced YAML.
std::optional<MatchLayout> MatchFileParser::layout(const YamlNode& item, int first, int last, const QStringList& lines)
{
    if (!item.isMapping() || item.pairs().empty())
        return std::nullopt;
    const int indent = indentation(first, lines);
    MatchLayout layout {{first, last}, indent, {}};
    layout.keys.reserve(static_cast<qsizetype>(item.pairs().size()));
    int previousLine = 0;
    for (const YamlNode::Pair& pair : item.pairs()) {
        const YamlNode& key = *pair.key;
        const int line = key.start().line;
        // Columns are 1-based: with an indent of 2 the dash is in column 3, the space in 4 and the
        // key in 5, which is indent + 3.
        if (!key.isScalar() || key.start().column != indent + 3 || line < first || line > last)
            return std::nullopt;
        // previousLine is 0 until the first key is accepted. Later keys must move strictly down,
        // with nothing but spaces before them.
        if (previousLine == 0) {
            if (line != first || !startsAtIndent(lines[line - 1], indent, u"- "))
                return std::nullopt;
        } else if (line <= previousLine || !startsAtIndent(lines[line - 1], indent + 2, u"")) {
            return std::nullopt;
        }
        previousLine = line;
        // A collection has no scalar style, so its key is recorded without one.
        const std::optional<ScalarStyle> style =
            pair.value->isScalar() ? std::optional(scalarStyle(pair.value->style())) : std::nullopt;
        layout.keys.append({sharedKeyName(key.text()), line, style});
    }
    return layout;
}

QStringList MatchFileParser::splitLines(QStringView text)
{
    QStringList lines;
    forEachLine(text, [&](qsizetype start, qsizetype length) { lines.append(text.sliced(start, length).toString()); });
    return lines;
}

int MatchFileParser::indentation(int line, const QStringList& lines)
{
    return static_cast<int>(YamlLine::leadingSpaces(lines[line - 1]));
}

bool MatchFileParser::isBlank(int line, const QStringList& lines)
{
    return YamlLine::isBlank(lines[line - 1]);
}

bool MatchFileParser::isComment(int line, const QStringList& lines)
{
    return YamlLine::isComment(lines[line - 1]);
}

std::optional<int> MatchFileParser::leadingCommentStart(int line, const QStringList& lines)
{
    if (line == 1)
        return std::nullopt;
    const int depth = indentation(line, lines);
    int start = line;
    while (start > 1 && isComment(start - 1, lines) && indentation(start - 1, lines) >= depth)
        --start;
    return start == line ? std::nullopt : std::optional(start);
}

QString MatchFileParser::text(int first, int last, const QStringList& lines)
{
    if (first < 1 || last < first || last > lines.size())
        return {};
    // Begins with the line feeds between the lines: three lines of 4, 0 and 6 characters need 2 +
    // 10 = 12, reserved once.
    qsizetype size = last - first;
    for (int line = first; line <= last; ++line)
        size += lines[line - 1].size();
    QString joined;
    joined.reserve(size);
    for (int line = first; line <= last; ++line) {
        if (line > first)
            joined.append(u'\n');
        joined.append(QStringView(lines[line - 1]));
    }
    return joined;
}

std::optional<QStringView> MatchFileParser::textInPlace(int first, int last, const QStringList& lines)
{
    if (first < 1 || last < first || last > lines.size())
        return std::nullopt;
    for (int line = first; line < last; ++line) {
        const QString& next = lines[line];
        const QChar* const end = lines[line - 1].constData() + lines[line - 1].size();
        // In "ab\ncd" the first line ends at 2 and the next begins at 3, so they join. After a
        // carriage return and line feed the next line begins two further on, which gives none. The
        // addresses are compared before the character at end is read.
        if (next.constData() != end + 1 || *end != u'\n')
            return std::nullopt;
    }
    // The slice stops at the end of the last line's text, without its break, as text() does.
    const QChar* const start = lines[first - 1].constData();
    return QStringView(start, lines[last - 1].constData() + lines[last - 1].size());
}

} // namespace tavrin
