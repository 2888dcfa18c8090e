#include "ConfigStore/MatchFileReading.h"

#include "ConfigStore/MatchFileParser.h"
#include "ConfigStore/YamlDocument.h"
#include "ConfigStore/YamlNode.h"

#include <algorithm>

namespace tavrin {

namespace {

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

void readElement(const YamlDocument* document, const YamlNode& element, int index, std::optional<int> dash, int end,
                 const QString& path, const QStringList& lines, ParsedMatchFile& result)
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
    // The composed text's bytes of the lines are what encoding them would give.
    if (const std::optional<QByteArrayView> bytes = document->linesInUtf8(*dash, end))
        snippet.source = SourceText::fromUtf8(*bytes);
    else if (const std::optional<QStringView> inPlace = MatchFileParser::textInPlace(*dash, end, lines))
        snippet.source = *inPlace;
    else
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

} // namespace

const YamlNode* MatchFileReading::readTopLevel(const YamlNode& root, QList<int>& keyLines, ParsedMatchFile& result)
{
    const YamlNode* matches = nullptr;
    for (const YamlNode::Pair& pair : root.pairs()) {
        keyLines.append(pair.key->start().line);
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
    return matches;
}

std::vector<MatchFileReading::Element> MatchFileReading::elementsOf(const YamlNode& list)
{
    const std::span<const YamlNode* const> nodes = list.elements();
    std::vector<Element> elements;
    elements.reserve(nodes.size());
    // An alias element is found where the alias stands, not where the node
    // it stands for was written.
    for (size_t i = 0; i < nodes.size(); ++i)
        elements.push_back({nodes[i], list.elementStart(i), list.isAliasElement(i)});
    return elements;
}

MatchFileReading::Located MatchFileReading::locate(std::span<const Element> elements, int keyLine, const QStringList& lines)
{
    Located located;
    located.dashes.reserve(elements.size());
    // Only the list's own lines hold its dashes: those below the "matches:" key.
    for (const Element& element : elements) {
        const std::optional<int> dash = dashLine(element.start, keyLine, lines);
        // Ranges are cut between consecutive dash lines, so one element
        // without a dash line, or dashes out of order, leaves no sound range
        // for any.
        if (!dash || (!located.dashes.empty() && *dash <= located.dashes.back()))
            return located;
        located.dashes.push_back(*dash);
    }
    located.textEnds.reserve(elements.size());
    for (const Element& element : elements)
        located.textEnds.push_back(element.isAlias ? element.start.line : MatchFileParser::lastTextLine(*element.node, lines));
    located.complete = true;
    return located;
}

std::optional<int> MatchFileReading::commentStart(int dash, std::optional<int> previousTextEnd, const QStringList& lines)
{
    std::optional<int> start = MatchFileParser::leadingCommentStart(dash, lines);
    if (start && previousTextEnd && *start <= *previousTextEnd)
        start = *previousTextEnd + 1 < dash ? std::optional(*previousTextEnd + 1) : std::nullopt;
    return start;
}

int MatchFileReading::endLimit(int lastDash, const QList<int>& keyLines, const QStringList& lines)
{
    int limit = static_cast<int>(lines.size());
    for (int keyLine : keyLines) {
        if (keyLine > lastDash && keyLine - 1 < limit)
            limit = keyLine - 1;
    }
    return limit;
}

void MatchFileReading::readRun(const YamlDocument& document, std::span<const Element> elements, int firstIndex,
                               const Located& located,
                               std::optional<int> previousTextEnd, int lastRawEnd, const QString& path,
                               const QStringList& lines, ParsedMatchFile& into)
{
    const std::vector<int>& dashes = located.dashes;
    const std::vector<int>& textEnds = located.textEnds;
    std::vector<std::optional<int>> commentStarts(elements.size());
    for (size_t i = 0; i < elements.size(); ++i)
        commentStarts[i] = commentStart(dashes[i], i == 0 ? previousTextEnd : std::optional(textEnds[i - 1]), lines);

    for (size_t i = 0; i < elements.size(); ++i) {
        const int index = firstIndex + static_cast<int>(i);
        const int dash = dashes[i];
        const int rawEnd = i + 1 < elements.size() ? commentStarts[i + 1].value_or(dashes[i + 1]) - 1 : lastRawEnd;
        int end = std::max(dash, rawEnd);
        // An alias's text stands elsewhere in the file and is not this element's.
        const int textEnd = std::clamp(textEnds[i], dash, end);
        while (end > textEnd && (MatchFileParser::isBlank(end, lines) || MatchFileParser::isComment(end, lines)))
            --end;
        // Indices come in order: each entry goes at the end.
        into.itemRanges.insert(index, LineRange {dash, end});
        if (commentStarts[i])
            into.leadingComments.insert(index, LineRange {*commentStarts[i], dash - 1});
        readElement(&document, *elements[i].node, index, dash, end, path, lines, into);
    }
}

void MatchFileReading::readUnlocated(std::span<const Element> elements, int firstIndex, const QString& path,
                                     ParsedMatchFile& into)
{
    static const QStringList noLines;
    for (size_t i = 0; i < elements.size(); ++i)
        readElement(nullptr, *elements[i].node, firstIndex + static_cast<int>(i), std::nullopt, 0, path, noLines, into);
}

} // namespace tavrin
