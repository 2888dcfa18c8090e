/*
 * Copies one item from a match file's text to the end of another file's list, and gives the
 * target's new bytes with the item's index there; the source is only read. The item travels as
 * lines of text, shifted from the source list's indentation to the target's, rather than being
 * written anew from its values. The edited target is then parsed again, and it is given out only
 * when the copy reads like the original and the target's other items are as they were.
 */
#include "ConfigStore/MatchFileEditor.h"

#include "ConfigStore/MatchFileParser.h"
#include "ConfigStore/YamlReferences.h"
#include "SnippetModel/Hashing.h"

namespace tavrin {

namespace {

// The lines moved right (a positive shift) or left by that many spaces;
// blank lines become empty. None when a line lacks the spaces to lose.
std::optional<QStringList> shifted(QStringList lines, int shift)
{
    if (shift == 0)
        return lines;
    // Blank lines are dealt with first, since one with too few spaces would otherwise refuse the
    // whole item. With a shift of -2, a line indented by 4 ends at 2, while a line indented by 1
    // gives none.
    for (int line = 1; line <= lines.size(); ++line) {
        if (MatchFileParser::isBlank(line, lines))
            lines[line - 1].clear();
        else if (shift > 0)
            lines[line - 1].prepend(QString(shift, u' '));
        else if (MatchFileParser::indentation(line, lines) >= -shift)
            lines[line - 1].remove(0, -shift);
        else
            return std::nullopt;
    }
    return lines;
}

} // namespace

std::expected<MatchFileEditor::NewItem, EditError> MatchFileEditor::copyItem(int index, const QByteArray& sourceBytes,
                                                                             const QString& sourcePath,
                                                                             const QByteArray& targetBytes,
                                                                             const QString& targetPath)
{
    std::expected<EditableFile, EditError> source = decodeForEdit(sourceBytes, sourcePath);
    if (!source)
        return std::unexpected(source.error());
    const Snippet* item = source->parsed.snippet(index);
    const auto range = source->parsed.itemRanges.constFind(index);
    if (!item || range == source->parsed.itemRanges.constEnd())
        return std::unexpected(EditError::notEditable(QStringLiteral("This item can't be moved from the form. Edit the file as YAML.")));
    const QStringList& sourceLines = source->text.lines;
    // An alias anywhere in the item, or a merge key, stands for lines the
    // copy would not take along.
    if (YamlReferences::holdsAlias(item->source) || item->source.contains(QStringLiteral("<<:"))) {
        return std::unexpected(EditError::notEditable(
            QStringLiteral("This item refers to another part of its file, so it can't be moved. Edit the file as YAML.")));
    }
    // The comments above the item travel with it.
    const int first = source->parsed.leadingComments.value(index, *range).first;
    const QStringList lines = sourceLines.mid(first - 1, range->last - first + 1);
    // Measured at the item's own first line, not at `first`, which may be a comment with another
    // indentation.
    const int sourceIndent = MatchFileParser::indentation(range->first, sourceLines);

    std::expected<EditableFile, EditError> target = decodeForEdit(targetBytes, targetPath);
    if (!target)
        return std::unexpected(target.error());
    const ParsedMatchFile& old = target->parsed;
    const EditError cantAdd = EditError::notEditable(
        QStringLiteral("Items can't be added to %1 from the form. Edit the file as YAML.").arg(targetPath));
    const std::optional<int> targetIndent = appendedItemIndent(old, target->text);
    if (!targetIndent)
        return std::unexpected(cantAdd);
    // Moving from an indentation of 4 to one of 2 gives a shift of -2; every line moves by the
    // same amount, so nesting inside the item is kept.
    const std::optional<QStringList> fitted = shifted(lines, *targetIndent - sourceIndent);
    if (!fitted) {
        return std::unexpected(EditError::notEditable(
            QStringLiteral("This item's lines can't be fitted into %1. Edit the file as YAML.").arg(targetPath)));
    }
    TextLines text = target->text;
    // The item's last line keeps a line break when it had one: a block
    // value at its end reads differently without it.
    if (!appendToList(*fitted, old, text, !source->text.endings[range->last - 1].isEmpty()))
        return std::unexpected(cantAdd);

    std::expected<ParsedMatchFile, EditError> changed = loadForEdit(text, targetPath);
    if (!changed)
        return std::unexpected(changed.error());
    // Indexes count from 0, so the old count is the new item's index: after three items the copy
    // is number 3.
    const int newIndex = old.itemCount;
    const Snippet* copy = changed->snippet(newIndex);
    // The shift may have changed the lines, so the values are compared instead of the source text.
    // Unknown keys and variables are checked beside the draft, so that a loss in either refuses
    // the copy.
    if (changed->itemCount != old.itemCount + 1 || !copy || !(MatchDraft::from(*copy) == MatchDraft::from(*item))
        || !equalTexts(copy->unknownKeys(), item->unknownKeys()) || copy->variables() != item->variables()) {
        return std::unexpected(EditError::verificationFailed(
            QStringLiteral("The item could not be copied safely. Both files were left as they are.")));
    }
    if (std::expected<void, EditError> others = verifyOthersUnchanged(old, *changed, newIndex); !others)
        return std::unexpected(others.error());
    // No old item was replaced, hence -1. The item that used to end the target may have gained a
    // line break, which can change how a block value reads.
    if (std::expected<void, EditError> others = verifyOtherItemsReadBack(old, -1, *changed, newIndex); !others)
        return std::unexpected(others.error());
    return NewItem {text.data(), newIndex};
}

} // namespace tavrin
