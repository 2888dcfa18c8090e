#include "ConfigStore/MatchFileEditor.h"

namespace tavrin {

std::expected<MatchFileEditor::NewItem, EditError> MatchFileEditor::addItem(const MatchDraft& draft, const QByteArray& bytes,
                                                                            const QString& path)
{
    if (const std::optional<QString> problem = draft.problem())
        return std::unexpected(EditError::invalidDraft(*problem));
    std::expected<EditableFile, EditError> file = decodeForEdit(bytes, path);
    if (!file)
        return std::unexpected(file.error());
    const ParsedMatchFile& old = file->parsed;

    const EditError cantAdd =
        EditError::notEditable(QStringLiteral("New items can't be added to this file from the form. Edit the file as YAML."));
    const std::optional<int> indent = appendedItemIndent(old, file->text);
    if (!indent)
        return std::unexpected(cantAdd);
    std::expected<QStringList, EditError> lines = itemLines(draft, *indent);
    if (!lines)
        return std::unexpected(lines.error());
    TextLines text = file->text;
    // The writer proves each value with a line break after it: the new
    // item keeps that break even at the end of a file that had none.
    if (!appendToList(*lines, old, text, true))
        return std::unexpected(cantAdd);

    std::expected<ParsedMatchFile, EditError> changed = loadForEdit(text, path);
    if (!changed)
        return std::unexpected(changed.error());
    const int index = old.itemCount;
    const Snippet* added = changed->snippet(index);
    if (changed->itemCount != old.itemCount + 1 || !added || !(MatchDraft::from(*added) == draft)
        || !added->unknownKeys.isEmpty()) {
        return std::unexpected(
            EditError::verificationFailed(QStringLiteral("The new item could not be written safely. The file was left as it is.")));
    }
    if (std::expected<void, EditError> others = verifyOthersUnchanged(old, *changed, index); !others)
        return std::unexpected(others.error());
    // The item that ended a file without a final line break gains one.
    if (std::expected<void, EditError> others = verifyOtherItemsReadBack(old, -1, *changed, index); !others)
        return std::unexpected(others.error());
    return NewItem {text.data(), index};
}

} // namespace tavrin
