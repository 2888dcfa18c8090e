#include "ConfigStore/MatchFileEditor.h"

namespace tavrin {

std::expected<MatchFileEditor::NewItem, EditError> MatchFileEditor::duplicateItem(int index, const QByteArray& bytes,
                                                                                  const QString& path)
{
    std::expected<EditableFile, EditError> file = decodeForEdit(bytes, path);
    if (!file)
        return std::unexpected(file.error());
    const ParsedMatchFile& old = file->parsed;
    const Snippet* item = old.snippet(index);
    const auto range = old.itemRanges.constFind(index);
    if (!item || range == old.itemRanges.constEnd() || !old.layouts.contains(index)) {
        return std::unexpected(
            EditError::notEditable(QStringLiteral("This item can't be duplicated from the form. Edit the file as YAML.")));
    }

    // The copy takes the item's lines, not the comments above it; it is set
    // apart by a blank line where the file sets its items apart so.
    QStringList copy = file->text.lines.mid(range->first - 1, range->count());
    const bool setApart = file->text.isBlankLine(range->first - 1) || old.leadingComments.contains(index);
    if (range->first != 1 && setApart && (lastItemFollowsBlankLine(old, file->text) || old.itemCount == 1))
        copy.prepend(QString());
    TextLines text = file->text;
    text.replaceLines({range->last + 1, range->last}, copy);

    std::expected<ParsedMatchFile, EditError> changed = loadForEdit(text, path);
    if (!changed)
        return std::unexpected(changed.error());
    const Snippet* duplicate = changed->snippet(index + 1);
    if (changed->snippets.size() != old.snippets.size() + 1 || !duplicate || duplicate->source != item->source) {
        return std::unexpected(
            EditError::verificationFailed(QStringLiteral("The copy could not be written safely. The file was left as it is.")));
    }
    // The item that ended a file without a final line break gains one.
    if (std::expected<void, EditError> others = verifyOtherItemsReadBack(old, -1, *changed, index + 1); !others)
        return std::unexpected(others.error());
    return NewItem {text.data(), index + 1};
}

} // namespace tavrin
