#include "ConfigStore/MatchFileParser.h"

#include "ConfigStore/YamlDocument.h"
#include "ConfigStore/YamlLine.h"

#include <algorithm>
#include <atomic>

namespace tavrin {

namespace {

std::atomic<qint64> parses = 0;

bool isEmptyOrNull(const YamlNode& node)
{
    return node.isScalar() && (node.text().isEmpty() || node.text() == u"~" || node.text() == u"null");
}

// The line that holds the "-" of an element beginning at `start`: going up
// from the element's line, but no higher than the line below `above`, the
// first line whose first non-space character is a "-" standing alone or
// followed by a space, indented less than the element itself.
std::optional<int> dashLine(YamlMark start, int above, const QStringList& lines)
{
    const int column = start.column - 1;
    for (int line = std::min(start.line, static_cast<int>(lines.size())); line > above; --line) {
        const QString& text = lines[line - 1];
        const int indent = MatchFileParser::indentation(line, lines);
        if (indent < text.size() && text[indent] == u'-' && (indent + 1 == text.size() || text[indent + 1] == u' ')
            && indent < column)
            return line;
    }
    return std::nullopt;
}

// After the "-" of the dash line and the spaces behind it: a flow mapping,
// an anchor or an alias, none of which the form editor can rewrite.
bool dashIntroducesFlowAnchorOrAlias(int line, const QStringList& lines)
{
    const QString& text = lines[line - 1];
    qsizetype at = MatchFileParser::indentation(line, lines) + 1;
    while (at < text.size() && text[at] == u' ')
        ++at;
    return at < text.size() && (text[at] == u'{' || text[at] == u'&' || text[at] == u'*');
}

// Hands each line of the text, as splitLines cuts them, to `take` as its
// start and length.
template<typename Take>
void forEachLine(QStringView text, Take take)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\n')
            continue;
        const qsizetype end = i > start && text[i - 1] == u'\r' ? i - 1 : i;
        take(start, end - start);
        start = i + 1;
    }
    if (start < text.size())
        take(start, text.size() - start);
}

// splitLines without a copy of each line: the lines point into the text,
// which outlives the parse, and no line is kept in what the parse returns
// (the texts it keeps are copies, such as each item's source).
QStringList lineViews(const QString& text)
{
    QStringList lines;
    forEachLine(text, [&](qsizetype start, qsizetype length) {
        lines.append(QString::fromRawData(text.constData() + start, length));
    });
    return lines;
}

// The line begins with `indent` spaces and then the text.
bool startsAtIndent(QStringView line, int indent, QStringView text)
{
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
    const QStringList& known = MatchFileParser::knownItemKeys();
    const qsizetype at = known.indexOf(key);
    return at < 0 ? key : known[at];
}

void readGlobalVariables(const YamlNode& value, ParsedMatchFile& result)
{
    if (!value.isSequence()) {
        result.globalVariablesAreComplete = false;
        return;
    }
    for (const YamlNode* entry : value.elements()) {
        if (entry->isMapping()) {
            const YamlNode* name = entry->value(u"name");
            if (name && name->isScalar())
                result.globalVariableNames.append(name->text());
        }
        if (std::optional<GlobalVariable> row = MatchFileParser::globalVariable(*entry))
            result.globalVariables.append(*row);
        if (std::optional<SnippetVariable> variable = MatchFileParser::readVariable(*entry))
            result.globalVariableList.append(*variable);
    }
    result.globalVariablesAreComplete = result.globalVariableList.size() == static_cast<qsizetype>(value.elements().size());
}

void readElement(const YamlNode& element, int index, std::optional<int> dash, int end, const QString& path,
                 const QStringList& lines, ParsedMatchFile& result)
{
    if (!element.isMapping()) {
        result.problems.append({SetProblem::Severity::skipped, path, dash ? *dash : element.start().line,
                                QStringLiteral("Item %1 under \"matches:\" is not a match and was skipped.").arg(index + 1)});
        return;
    }
    Snippet snippet = MatchFileParser::readItem(element, path, index);
    if (!dash) {
        snippet.needsAdvancedYAML = true;
        result.snippets.append(std::move(snippet));
        return;
    }
    snippet.sourceRange = LineRange {*dash, end};
    snippet.source = MatchFileParser::text(*dash, end, lines);
    // A value outside the item's lines can only be an alias to a node
    // written elsewhere: rewriting this item would not change it.
    const bool valueElsewhere = std::any_of(element.pairs().begin(), element.pairs().end(), [&](const YamlNode::Pair& pair) {
        return pair.value->start().line < *dash || pair.value->start().line > end;
    });
    std::optional<MatchLayout> layout;
    if (!dashIntroducesFlowAnchorOrAlias(*dash, lines) && !valueElsewhere)
        layout = MatchFileParser::layout(element, *dash, end, lines);
    if (layout)
        result.layouts.insert(index, *std::move(layout));
    else
        snippet.needsAdvancedYAML = true;
    result.snippets.append(std::move(snippet));
}

void readMatches(const YamlNode& list, const QList<int>& topLevelKeyLines, const QString& path, const QStringList& lines,
                 ParsedMatchFile& result)
{
    const std::vector<const YamlNode*>& elements = list.elements();
    result.itemCount = static_cast<int>(elements.size());
    result.snippets.reserve(result.itemCount);
    result.layouts.reserve(result.itemCount);
    result.itemRanges.reserve(result.itemCount);

    std::vector<std::optional<int>> dashes;
    dashes.reserve(elements.size());
    // An alias element is found where the alias stands, not where the node
    // it stands for was written. Only the list's own lines hold its dashes:
    // those below the "matches:" key, and none of a list in brackets.
    const int keyLine = result.matchesKeyLine.value_or(0);
    for (size_t i = 0; i < elements.size(); ++i)
        dashes.push_back(list.isFlow() ? std::nullopt : dashLine(list.elementStart(i), keyLine, lines));
    // Ranges are cut between consecutive dash lines, so one element without
    // a dash line, or dashes out of order, leaves no sound range for any.
    bool usable = true;
    for (size_t i = 0; i < dashes.size() && usable; ++i)
        usable = dashes[i] && (i == 0 || *dashes[i] > *dashes[i - 1]);
    if (!usable)
        std::fill(dashes.begin(), dashes.end(), std::nullopt);

    const int lastDash = dashes.empty() ? 0 : dashes.back().value_or(0);
    int endLimit = static_cast<int>(lines.size());
    for (int keyLine : topLevelKeyLines) {
        if (keyLine > lastDash && keyLine - 1 < endLimit)
            endLimit = keyLine - 1;
    }

    // The comment block above each dash line; it begins after the text of
    // the element before, so "#" lines of that element's block scalar stay its own.
    std::vector<std::optional<int>> commentStarts(elements.size());
    std::vector<int> textEnds(elements.size(), 0);
    for (size_t i = 0; i < elements.size(); ++i) {
        if (!dashes[i])
            continue;
        textEnds[i] = list.isAliasElement(i) ? list.elementStart(i).line : MatchFileParser::lastTextLine(*elements[i], lines);
        std::optional<int> start = MatchFileParser::leadingCommentStart(*dashes[i], lines);
        if (start && i > 0 && *start <= textEnds[i - 1])
            start = textEnds[i - 1] + 1 < *dashes[i] ? std::optional(textEnds[i - 1] + 1) : std::nullopt;
        commentStarts[i] = start;
    }

    for (size_t i = 0; i < elements.size(); ++i) {
        const int index = static_cast<int>(i);
        const std::optional<int> dash = dashes[i];
        int end = 0;
        if (dash) {
            const int rawEnd = i + 1 < elements.size() ? commentStarts[i + 1].value_or(*dashes[i + 1]) - 1 : endLimit;
            end = std::max(*dash, rawEnd);
            // An alias's text stands elsewhere in the file and is not this element's.
            const int textEnd = std::clamp(textEnds[i], *dash, end);
            while (end > textEnd && (MatchFileParser::isBlank(end, lines) || MatchFileParser::isComment(end, lines)))
                --end;
            result.itemRanges.insert(index, LineRange {*dash, end});
            if (commentStarts[i])
                result.leadingComments.insert(index, LineRange {*commentStarts[i], *dash - 1});
        }
        readElement(*elements[i], index, dash, end, path, lines, result);
    }
    result.layouts.squeeze();
    result.leadingComments.squeeze();
    result.itemRanges.squeeze();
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

std::expected<ParsedMatchFile, MatchFileError> MatchFileParser::parse(const QString& text, const QString& path)
{
    parses.fetch_add(1, std::memory_order_relaxed);
    // Composition also holds the node budget: a tree whose aliases stand for
    // more than the budget is refused before it is walked.
    std::expected<YamlDocument, YamlError> document = YamlDocument::compose(text);
    if (!document)
        return std::unexpected(MatchFileError(document.error()));
    const YamlNode* root = document->root();
    if (!root || isEmptyOrNull(*root))
        return ParsedMatchFile {};
    if (!root->isMapping())
        return std::unexpected(MatchFileError(root->start().line, QStringLiteral("The file must start with keys such as \"matches:\".")));

    const QStringList lines = lineViews(text);
    ParsedMatchFile result;
    QList<int> topLevelKeyLines;
    const YamlNode* matches = nullptr;
    for (const YamlNode::Pair& pair : root->pairs()) {
        topLevelKeyLines.append(pair.key->start().line);
        if (!pair.key->isScalar())
            continue;
        const QString& key = pair.key->text();
        if (key == u"matches") {
            result.matchesKeyLine = pair.key->start().line;
            matches = pair.value;
        } else if (key == u"imports") {
            if (pair.value->isSequence()) {
                for (const YamlNode* element : pair.value->elements()) {
                    if (element->isScalar())
                        result.imports.append(element->text());
                }
            }
        } else if (key == u"global_vars") {
            readGlobalVariables(*pair.value, result);
        }
    }

    if (!matches || isEmptyOrNull(*matches))
        return result;
    if (!matches->isSequence())
        return std::unexpected(MatchFileError(matches->start().line, QStringLiteral("\"matches:\" must be a list.")));
    readMatches(*matches, topLevelKeyLines, path, lines, result);
    return result;
}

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
        if (!key.isScalar() || key.start().column != indent + 3 || line < first || line > last)
            return std::nullopt;
        if (previousLine == 0) {
            if (line != first || !startsAtIndent(lines[line - 1], indent, u"- "))
                return std::nullopt;
        } else if (line <= previousLine || !startsAtIndent(lines[line - 1], indent + 2, u"")) {
            return std::nullopt;
        }
        previousLine = line;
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

} // namespace tavrin
