#include "ConfigStore/MatchFileEditor.h"

namespace tavrin {

namespace {

EditError cantAdd()
{
    return EditError::notEditable(QStringLiteral("New items can't be added to this file from the form. Edit the file as YAML."));
}

// The text with the item's lines after the last item, when it reads back
// as the draft and the other items as they were.
std::expected<MatchFileEditor::ParsedNewItem, EditError> appended(const MatchDraft& draft, const QStringList& lines,
                                                                  const ParsedMatchFile& old, TextLines text,
                                                                  bool terminate, const QString& path)
{
    if (!MatchFileEditor::appendToList(lines, old, text, terminate))
        return std::unexpected(cantAdd());
    std::expected<ParsedMatchFile, EditError> changed = MatchFileEditor::loadForEdit(text, path);
    if (!changed)
        return std::unexpected(changed.error());
    const int index = old.itemCount;
    const Snippet* added = changed->snippet(index);
    if (changed->itemCount != old.itemCount + 1 || !added || !(MatchDraft::from(*added) == draft)
        || !added->unknownKeys().isEmpty()) {
        return std::unexpected(
            EditError::verificationFailed(QStringLiteral("The new item could not be written safely. The file was left as it is.")));
    }
    if (std::expected<void, EditError> others = MatchFileEditor::verifyOthersUnchanged(old, *changed, index); !others)
        return std::unexpected(others.error());
    // The item that ended a file without a final line break gains one.
    if (std::expected<void, EditError> others = MatchFileEditor::verifyOtherItemsReadBack(old, -1, *changed, index); !others)
        return std::unexpected(others.error());
    return MatchFileEditor::ParsedNewItem {{text.data(), index}, *std::move(changed)};
}

} // namespace

std::expected<MatchFileEditor::NewItem, EditError> MatchFileEditor::addItem(const MatchDraft& draft, const QByteArray& bytes,
                                                                            const QString& path)
{
    std::expected<ParsedNewItem, EditError> added = appendItem(draft, bytes, path);
    if (!added)
        return std::unexpected(added.error());
    return std::move(added->item);
}

std::expected<MatchFileEditor::ParsedNewItem, EditError> MatchFileEditor::appendItem(const MatchDraft& draft,
                                                                                   const QByteArray& bytes,
                                                                                   const QString& path,
                                                                                   const ParsedMatchFile* parsed)
{
    if (const std::optional<QString> problem = draft.problem())
        return std::unexpected(EditError::invalidDraft(*problem));
    const std::expected<TextLines, EditError> text = TextLines::decoding(bytes);
    if (!text)
        return std::unexpected(text.error());
    const std::expected<ParsedMatchFile, EditError> old = parsed ? *parsed : loadForEdit(*text, path);
    if (!old)
        return std::unexpected(old.error());

    const std::optional<int> indent = appendedItemIndent(*old, *text);
    if (!indent)
        return std::unexpected(cantAdd());
    std::expected<QStringList, EditError> lines = itemLines(draft, *indent);
    if (!lines)
        return std::unexpected(lines.error());
    // A file without a final line break still lacks one after the new item
    // when the item reads back so; the writer proves each value with a line
    // break after it, so the item may need one.
    std::optional<EditError> refusal;
    for (const bool terminate : {false, true}) {
        std::expected<ParsedNewItem, EditError> added = appended(draft, *lines, *old, *text, terminate, path);
        if (added || text->endings.isEmpty() || !text->endings.last().isEmpty())
            return added;
        refusal = added.error();
    }
    return std::unexpected(*refusal);
}

} // namespace tavrin
