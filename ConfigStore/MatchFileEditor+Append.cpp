/*
 * Finds where a new item goes in a match file's text and splices its lines in, whether the list
 * has items, is empty or is absent. A caller asks appendedItemIndent for the column of the "-",
 * writes the item's lines to it and hands them to appendToList, which changes the given text in
 * place. Nothing is parsed again here, so the caller has to read the result back before using it.
 */
#include "ConfigStore/MatchFileEditor.h"

#include "ConfigStore/MatchFileParser.h"
#include "SnippetModel/UnicodeText.h"

namespace tavrin {

namespace {

const QString listKey = QStringLiteral("matches:");

// "matches:" with nothing after it but an empty or null value.
bool holdsEmptyList(QStringView line)
{
    if (!line.startsWith(listKey))
        return false;
    // A comment after the key counts as a value: "matches: # mine" is refused, since replacing
    // that line would drop the comment.
    const QString rest = UnicodeText::trimmedSpaces(line.sliced(listKey.size()));
    return rest.isEmpty() || rest == u"[]" || rest == u"~" || rest == u"null";
}

} // namespace

bool MatchFileEditor::lastItemFollowsBlankLine(const ParsedMatchFile& file, const TextLines& text)
{
    const int last = file.itemCount - 1;
    const auto range = file.itemRanges.constFind(last);
    if (range == file.itemRanges.constEnd())
        return false;
    const auto comments = file.leadingComments.constFind(last);
    // Comments above the item belong to it, so the blank line is looked for above them.
    const int start = comments == file.leadingComments.constEnd() ? range->first : comments->first;
    return start != 1 && text.isBlankLine(start - 1);
}

std::optional<int> MatchFileEditor::appendedItemIndent(const ParsedMatchFile& file, const TextLines& text)
{
    // Fits the "matches:" that appendToList writes at the line's start when there is no item to
    // align with.
    if (file.itemCount == 0)
        return 2;
    const auto range = file.itemRanges.constFind(file.itemCount - 1);
    if (range == file.itemRanges.constEnd())
        return std::nullopt;
    return MatchFileParser::indentation(range->first, text.lines);
}

bool MatchFileEditor::appendToList(QStringList lines, const ParsedMatchFile& file, TextLines& text, bool terminate)
{
    const int lineCount = static_cast<int>(text.lines.size());
    LineRange replaced;
    if (file.itemCount >= 1) {
        const auto range = file.itemRanges.constFind(file.itemCount - 1);
        if (range == file.itemRanges.constEnd())
            return false;
        if (file.itemCount > 1 && lastItemFollowsBlankLine(file, text))
            lines.prepend(QString());
        // Right after the last item's own lines: the blank lines and
        // comments that follow it stay after the new one.
        replaced = {range->last + 1, range->last};
    } else if (!file.matchesKeyLine) {
        lines.prepend(listKey);
        if (lineCount > 0 && !text.isBlankLine(lineCount))
            lines.prepend(QString());
        replaced = {lineCount + 1, lineCount};
    } else if (holdsEmptyList(text.lines[*file.matchesKeyLine - 1])) {
        lines.prepend(listKey);
        replaced = {*file.matchesKeyLine, *file.matchesKeyLine};
    } else {
        return false;
    }
    const bool endsFile = replaced.last == lineCount;
    text.replaceLines(replaced, lines);
    if (terminate && endsFile)
        text.endings.last() = text.preferredEnding;
    return true;
}

} // namespace tavrin
