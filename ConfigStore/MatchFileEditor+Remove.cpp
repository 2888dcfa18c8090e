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

// The text without the lines, the line left at its end taking the given
// ending, when the other items read back as they were.
std::expected<QByteArray, EditError> withoutLines(TextLines text, const ParsedMatchFile& old, int index, LineRange lines,
                                                  const std::optional<QString>& finalEnding, const QString& path)
{
    text.replaceLines(lines, {});
    if (finalEnding && !text.lines.isEmpty())
        text.endings.last() = *finalEnding;
    if (old.itemCount == 1 && old.matchesKeyLine && *old.matchesKeyLine < lines.first
        && isBareListKey(text.lines[*old.matchesKeyLine - 1]))
        text.lines[*old.matchesKeyLine - 1] = QStringLiteral("matches: []");

    std::expected<ParsedMatchFile, EditError> changed = MatchFileEditor::loadForEdit(text, path);
    if (!changed)
        return std::unexpected(changed.error());
    if (changed->snippets.size() != old.snippets.size() - 1 || sourcesWithout(*changed, -1) != sourcesWithout(old, index)) {
        return std::unexpected(
            EditError::verificationFailed(QStringLiteral("The item could not be removed safely. The file was left as it is.")));
    }
    if (std::expected<void, EditError> others = MatchFileEditor::verifyOtherItemsReadBack(old, index, *changed, -1); !others)
        return std::unexpected(others.error());
    return text.data();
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

    // The comments above the item go with it, and so does one blank line
    // that set it apart: the one above it when the item before ends right
    // there (a blank line that adding or duplicating an item put in), else
    // the one below when the item begins the file or blank lines stood on
    // both sides. The file is not left with two blank lines in a row.
    const TextLines& before = file->text;
    const int lineCount = static_cast<int>(before.lines.size());
    int first = old.leadingComments.value(index, *range).first;
    int last = range->last;
    const auto previous = old.itemRanges.constFind(index - 1);
    if (first > 2 && before.isBlankLine(first - 1) && previous != old.itemRanges.constEnd() && previous->last == first - 2)
        --first;
    else if (last < lineCount && before.isBlankLine(last + 1) && (first == 1 || before.isBlankLine(first - 1)))
        ++last;

    // The line that now ends the file ends as the file did; when a block
    // value there would read differently without its line break, it keeps it.
    QList<std::optional<QString>> finalEndings {std::nullopt};
    if (last == lineCount && first > 1 && before.endings.last().isEmpty())
        finalEndings.append(before.endings[first - 2]);
    std::optional<EditError> refusal;
    for (const std::optional<QString>& finalEnding : finalEndings) {
        std::expected<QByteArray, EditError> removed = withoutLines(before, old, index, {first, last}, finalEnding, path);
        if (removed)
            return removed;
        refusal = removed.error();
    }
    return std::unexpected(*refusal);
}

} // namespace tavrin
