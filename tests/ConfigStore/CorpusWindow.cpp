#include "tests/ConfigStore/CorpusWindow.h"

#include "ConfigStore/MatchFileEditor.h"
#include "ConfigStore/YamlReferences.h"

namespace tavrin::test {

namespace {

// An item as read, apart from where it stands.
std::optional<Snippet> placeless(const Snippet* snippet)
{
    if (!snippet)
        return std::nullopt;
    Snippet item = *snippet;
    item.id.index = 0;
    item.sourceRange.reset();
    return item;
}

LineRange shifted(LineRange range, int lines)
{
    return {range.first - lines, range.last - lines};
}

std::optional<LineRange> shifted(const IndexMap<LineRange>& ranges, int index, int lines)
{
    return ranges.contains(index) ? std::optional(shifted(ranges[index], lines)) : std::nullopt;
}

std::optional<MatchLayout> shifted(const MatchLayouts& layouts, int index, int lines)
{
    if (!layouts.contains(index))
        return std::nullopt;
    MatchLayout layout = layouts[index];
    layout.range = shifted(layout.range, lines);
    for (KeyLayout& key : layout.keys)
        key.line -= lines;
    return layout;
}

// The window reads the run and its neighbours, and what the file declares
// outside its list, as the file does.
bool readsAsFile(const CorpusWindow& window, const ParsedMatchFile& file, int first, int last)
{
    const ParsedMatchFile& part = window.parsed;
    if (part.imports != file.imports || part.globalVariableNames != file.globalVariableNames
        || part.globalVariableList != file.globalVariableList
        || part.globalVariablesAreComplete != file.globalVariablesAreComplete)
        return false;
    const int before = first - window.indexShift;
    const int after = last + 1 < file.itemCount ? 1 : 0;
    if (part.itemCount != before + last - first + 1 + after)
        return false;
    for (int index = 0; index < part.itemCount; ++index) {
        const int inFile = index + window.indexShift;
        if (placeless(part.snippet(index)) != placeless(file.snippet(inFile)))
            return false;
        if (inFile < first || inFile > last)
            continue;
        // The run's items stand in the window as in the file, their comments above them.
        const Snippet* item = part.snippet(index);
        const Snippet* inWhole = file.snippet(inFile);
        if ((item && item->sourceRange.has_value() != inWhole->sourceRange.has_value())
            || (item && item->sourceRange && *item->sourceRange != shifted(*inWhole->sourceRange, window.lineShift))
            || shifted(part.itemRanges, index, 0) != shifted(file.itemRanges, inFile, window.lineShift)
            || shifted(part.leadingComments, index, 0) != shifted(file.leadingComments, inFile, window.lineShift)
            || shifted(part.layouts, index, 0) != shifted(file.layouts, inFile, window.lineShift))
            return false;
    }
    return true;
}

} // namespace

std::optional<CorpusWindow> corpusWindow(const CorpusFile& file, int first, int last)
{
    const ParsedMatchFile& whole = file.parsed;
    const IndexMap<LineRange>& ranges = whole.itemRanges;
    const int end = whole.itemCount - 1;
    if (!whole.matchesKeyLine || first < 0 || last < first || last > end)
        return std::nullopt;
    for (int index = std::max(first - 1, 0); index <= std::min(last + 1, end); ++index) {
        if (!ranges.contains(index))
            return std::nullopt;
    }
    if (!ranges.contains(end))
        return std::nullopt;

    const int head = *whole.matchesKeyLine;
    const int from = first > 0 ? ranges[first - 1].first : head + 1;
    const int to = last < end ? ranges[last + 1].last : ranges[end].last;
    const int listEnd = ranges[end].last;
    const auto cut = [&](const QStringList& lines) {
        return lines.mid(0, head) + lines.mid(from - 1, to - from + 1) + lines.mid(listEnd);
    };
    TextLines cutText = file.text;
    cutText.lines = cut(file.text.lines);
    cutText.endings = cut(file.text.endings);

    // An alias or an anchor ties the run to lines the window may lack.
    if (YamlReferences::holdsAliasOrAnchor(cutText.text()))
        return std::nullopt;
    CorpusWindow window;
    window.bytes = cutText.data();
    std::expected<TextLines, EditError> text = TextLines::decoding(window.bytes);
    if (!text || text->preferredEnding != file.text.preferredEnding)
        return std::nullopt;
    std::expected<ParsedMatchFile, EditError> parsed = MatchFileEditor::loadForEdit(*text, corpusEditPath);
    if (!parsed)
        return std::nullopt;
    window.text = *std::move(text);
    window.parsed = *std::move(parsed);
    window.indexShift = first > 0 ? first - 1 : 0;
    window.lineShift = from - head - 1;
    if (!readsAsFile(window, whole, first, last))
        return std::nullopt;
    return window;
}

} // namespace tavrin::test
