#include "ConfigStore/MatchFileEditor.h"

#include "ConfigStore/MatchFileParser.h"
#include "SnippetModel/UnicodeText.h"

namespace tavrin {

namespace {

EditError notOneItem()
{
    return EditError::verificationFailed(QStringLiteral("The YAML must hold exactly one item. The file was left as it is."));
}

// The typed lines, spliced at `first`, are one item: the element there is
// still an item, its lines lie within them, and whatever else was typed is
// blank or a comment. A line such as "foo:" at column 0 would otherwise end
// the list, or take the items after it in.
bool isOneItem(const ParsedMatchFile& old, const ParsedMatchFile& changed, int index, int first, int typedCount,
               const QStringList& lines)
{
    // A skipped element typed anew becomes an item.
    const qsizetype items = old.snippets.size() + (old.snippet(index) ? 0 : 1);
    const auto range = changed.itemRanges.constFind(index);
    if (changed.itemCount != old.itemCount || changed.snippets.size() != items || !changed.snippet(index)
        || range == changed.itemRanges.constEnd())
        return false;
    const int last = first + typedCount - 1;
    if (range->first < first || range->last > last)
        return false;
    for (int line = first; line <= last; ++line) {
        const bool inItem = line >= range->first && line <= range->last;
        if (!inItem && !MatchFileParser::isBlank(line, lines) && !MatchFileParser::isComment(line, lines))
            return false;
    }
    return true;
}

} // namespace

std::expected<QByteArray, EditError> MatchFileEditor::replaceItemLines(int index, const QString& yaml, const QByteArray& bytes,
                                                                       const QString& path)
{
    std::expected<EditableFile, EditError> file = decodeForEdit(bytes, path);
    if (!file)
        return std::unexpected(file.error());
    const ParsedMatchFile& old = file->parsed;
    const auto range = old.itemRanges.constFind(index);
    if (range == old.itemRanges.constEnd()) {
        return std::unexpected(EditError::notEditable(
            QStringLiteral("The lines of this item could not be determined. Edit the whole file instead.")));
    }

    QStringList typed = UnicodeText::splitLines(yaml);
    while (!typed.isEmpty() && UnicodeText::trimmedWhiteSpace(typed.last()).isEmpty())
        typed.removeLast();
    if (typed.isEmpty())
        return std::unexpected(EditError::invalidYAML(std::nullopt, QStringLiteral("The item is empty. Delete it instead.")));

    // As typed, without re-indenting; the comments above the item stay.
    TextLines text = file->text;
    text.replaceLines(*range, typed);
    std::expected<ParsedMatchFile, EditError> changed = loadForEdit(text, path);
    if (!changed)
        return std::unexpected(changed.error());
    if (!isOneItem(old, *changed, index, range->first, static_cast<int>(typed.size()), text.lines))
        return std::unexpected(notOneItem());
    if (std::expected<void, EditError> others = verifyOthersUnchanged(old, *changed, index); !others)
        return std::unexpected(others.error());
    if (std::expected<void, EditError> others = verifyOtherItemsReadBack(old, index, *changed, index); !others)
        return std::unexpected(others.error());
    if (!(changed->globalVariableList == old.globalVariableList)
        || changed->globalVariablesAreComplete != old.globalVariablesAreComplete) {
        return std::unexpected(
            EditError::verificationFailed(QStringLiteral("The change would have altered other items. The file was left as it is.")));
    }
    return text.data();
}

std::expected<void, EditError> MatchFileEditor::validateFile(const QString& text, const QString& path)
{
    std::expected<ParsedMatchFile, MatchFileError> parsed = MatchFileParser::parse(text, path);
    if (!parsed)
        return std::unexpected(EditError::invalidYAML(parsed.error().line, parsed.error().message));
    return {};
}

} // namespace tavrin
