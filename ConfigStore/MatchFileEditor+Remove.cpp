#include "ConfigStore/MatchFileEditor.h"

#include "SnippetModel/UnicodeText.h"

namespace tavrin {

namespace {

QStringList sourcesWithout(const ParsedMatchFile& file, int index)
{
    QStringList sources;
    for (const Snippet& snippet : file.snippets) {
        if (snippet.id.index != index)
            sources.append(snippet.source);
    }
    return sources;
}

bool isBareListKey(QStringView line)
{
    return UnicodeText::trimmedSpaces(line) == u"matches:";
}

} // namespace

std::expected<QByteArray, EditError> MatchFileEditor::removeItem(int index, const QByteArray& bytes, const QString& path)
{
    std::expected<EditableFile, EditError> file = decodeForEdit(bytes, path);
    if (!file)
        return std::unexpected(file.error());
    const ParsedMatchFile& old = file->parsed;
    const auto range = old.itemRanges.constFind(index);
    if (!old.snippet(index) || range == old.itemRanges.constEnd()) {
        return std::unexpected(
            EditError::notEditable(QStringLiteral("This item can't be removed from the form. Edit the file as YAML.")));
    }

    TextLines text = file->text;
    const int lineCount = static_cast<int>(text.lines.size());
    // The comments above the item go with it, and so does one blank line
    // when blank lines stood on both sides: the file is not left with two
    // in a row.
    const int first = old.leadingComments.value(index, *range).first;
    int last = range->last;
    if (last < lineCount && text.isBlankLine(last + 1) && (first == 1 || text.isBlankLine(first - 1)))
        ++last;
    // Every line left keeps its own bytes: the line that now ends the file
    // keeps its line break, without which a block value there would read
    // differently.
    const std::optional<QString> endingAbove = last == lineCount && first > 1 ? std::optional(text.endings[first - 2]) : std::nullopt;
    text.replaceLines({first, last}, {});
    if (endingAbove)
        text.endings.last() = *endingAbove;
    if (old.itemCount == 1 && old.matchesKeyLine && *old.matchesKeyLine < first
        && isBareListKey(text.lines[*old.matchesKeyLine - 1]))
        text.lines[*old.matchesKeyLine - 1] = QStringLiteral("matches: []");

    std::expected<ParsedMatchFile, EditError> changed = loadForEdit(text, path);
    if (!changed)
        return std::unexpected(changed.error());
    if (changed->snippets.size() != old.snippets.size() - 1 || sourcesWithout(*changed, -1) != sourcesWithout(old, index)) {
        return std::unexpected(
            EditError::verificationFailed(QStringLiteral("The item could not be removed safely. The file was left as it is.")));
    }
    if (std::expected<void, EditError> others = verifyOtherItemsReadBack(old, index, *changed, -1); !others)
        return std::unexpected(others.error());
    return text.data();
}

} // namespace tavrin
