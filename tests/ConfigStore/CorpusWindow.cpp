/*
 * Cuts a run of entries out of a match file into a smaller file that parses by itself, and checks
 * that both parses agree. WindowedFile::cutting finds the lines where entries begin,
 * CorpusWindow::of joins head, run, neighbours and tail and parses the result, and readsAsFile
 * compares that with the parse of the whole file. The two shifts set in between translate the
 * window's indexes and lines into the file's.
 */
#include "tests/ConfigStore/CorpusWindow.h"

#include "ConfigStore/MatchFileEditor.h"
#include "ConfigStore/MatchFileParser.h"
#include "ConfigStore/YamlReferences.h"
#include "tests/ConfigStore/CorpusEditFile.h"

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

// Moves the range up by `lines`. A negative number moves it down, which is how readsAsFile turns
// window lines into file lines.
std::optional<LineRange> shifted(std::optional<LineRange> range, int lines)
{
    if (range)
        range = LineRange {range->first - lines, range->last - lines};
    return range;
}

std::optional<LineRange> rangeOf(const IndexMap<LineRange>& ranges, int index)
{
    return ranges.contains(index) ? std::optional(ranges[index]) : std::nullopt;
}

std::optional<MatchLayout> shifted(const MatchLayouts& layouts, int index, int lines)
{
    if (!layouts.contains(index))
        return std::nullopt;
    MatchLayout layout = layouts[index];
    layout.range = *shifted(layout.range, lines);
    for (KeyLayout& key : layout.keys)
        key.line -= lines;
    return layout;
}

} // namespace

std::optional<WindowedFile> WindowedFile::cutting(const TextLines& text)
{
    const QString whole = text.text();
    std::optional<MatchFileChunks> entries = MatchFileChunks::split(whole, MatchFileParser::lineViews(whole), 1);
    if (!entries || entries->entryLines.empty())
        return std::nullopt;
    return WindowedFile {text, *std::move(entries)};
}

std::optional<CorpusWindow> CorpusWindow::of(const WindowedFile& file, int first, int last)
{
    const std::vector<int>& starts = file.entries.entryLines;
    const int count = file.entryCount();
    if (first < 0 || last < first || last >= count)
        return std::nullopt;
    const int head = file.entries.matchesLine;
    const int tail = file.entries.tailLine;
    const int from = first > 0 ? starts[size_t(first - 1)] : head + 1;
    const int to = last + 2 < count ? starts[size_t(last + 2)] - 1 : tail - 1;
    const auto cut = [&](const QStringList& lines) {
        return lines.mid(0, head) + lines.mid(from - 1, to - from + 1) + lines.mid(tail - 1);
    };
    TextLines cutText = file.text;
    // Lines and endings are cut alike, so each line keeps the ending it has in the file.
    cutText.lines = cut(file.text.lines);
    cutText.endings = cut(file.text.endings);
    // An alias or an anchor ties the run to lines the window may lack.
    if (YamlReferences::holdsAliasOrAnchor(cutText.text()))
        return std::nullopt;

    CorpusWindow window;
    window.bytes = cutText.data();
    std::expected<TextLines, EditError> text = TextLines::decoding(window.bytes);
    // In a file of mixed endings the cut can change which ending prevails, and a line added in the
    // window would then end differently than in the file.
    if (!text || text->preferredEnding != file.text.preferredEnding)
        return std::nullopt;
    std::expected<ParsedMatchFile, EditError> parsed = MatchFileEditor::loadForEdit(*text, corpusEditPath);
    if (!parsed)
        return std::nullopt;
    window.text = *std::move(text);
    window.parsed = *std::move(parsed);
    window.indexShift = first > 0 ? first - 1 : 0;
    window.lineShift = from - head - 1;
    return window;
}

bool CorpusWindow::readsAsFile(const ParsedMatchFile& file, int first, int last) const
{
    if (parsed.imports != file.imports || parsed.globalVariableNames != file.globalVariableNames
        || parsed.globalVariableList != file.globalVariableList
        || parsed.globalVariablesAreComplete != file.globalVariablesAreComplete)
        return false;
    // `before` is 1, or 0 when the run starts the list. For entries 1 and 2 of five the window
    // must hold 1 + 2 + 1 = 4 items.
    const int before = first - indexShift;
    const int after = last + 1 < file.itemCount ? 1 : 0;
    if (parsed.itemCount != before + last - first + 1 + after)
        return false;
    for (int index = 0; index < parsed.itemCount; ++index) {
        const int inFile = index + indexShift;
        const Snippet* item = parsed.snippet(index);
        const Snippet* inWhole = file.snippet(inFile);
        if (placeless(item) != placeless(inWhole))
            return false;
        // The neighbours are compared by content alone: the cut may have taken the comments above
        // the one before the run, so its surroundings can differ from the file's.
        if (inFile < first || inFile > last)
            continue;
        // `inWhole` is not null when `item` is set, since the comparison of their contents above
        // has already failed for a pair with only one of them.
        if ((item && shifted(item->sourceRange, -lineShift) != inWhole->sourceRange)
            || shifted(rangeOf(parsed.itemRanges, index), -lineShift) != rangeOf(file.itemRanges, inFile)
            || shifted(rangeOf(parsed.leadingComments, index), -lineShift) != rangeOf(file.leadingComments, inFile)
            || shifted(parsed.layouts, index, -lineShift) != shifted(file.layouts, inFile, 0))
            return false;
    }
    return true;
}

} // namespace tavrin::test
