/*
 * Gives several items of a match file new trigger lists in one result. The bytes are parsed and
 * the items whose list differs are gathered; an empty trigger or an item the form can't change
 * ends the call before any line is spliced. The gathered items are then rewritten in a copy of the
 * text, which is parsed again and compared with the first parse, and the new bytes are returned
 * once that comparison passes.
 */
#include "ConfigStore/MatchFileEditor.h"

#include "SnippetModel/Hashing.h"

#include <algorithm>

namespace tavrin {

namespace {

// One item that gets new triggers.
struct Renaming {
    // Points into the first parse's snippets, so that parse must outlive the list and stay
    // unmodified.
    const Snippet* item = nullptr;
    std::optional<MatchLayout> layout; // none when the form may not change the item
    QStringList triggers;
};

EditError notRewrittenSafely()
{
    return EditError::verificationFailed(QStringLiteral("The triggers could not be rewritten safely. The file was left as it is."));
}

// Problems of skipped elements, apart from their lines, which move when an
// item above them gets more or fewer lines.
QList<SetProblem> withoutLines(QList<SetProblem> problems)
{
    for (SetProblem& problem : problems)
        problem.line.reset();
    return problems;
}

// Walks both parses by position, which the size check makes valid. An item without a renaming must
// match in text and in reading; a renamed one is held to its reading, since its text is meant to
// change.
std::expected<void, EditError> verifyRenaming(const ParsedMatchFile& old, const ParsedMatchFile& changed,
                                              const QList<Renaming>& renamings)
{
    if (changed.snippets.size() != old.snippets.size() || withoutLines(changed.problems) != withoutLines(old.problems)
        || !equalTexts(changed.imports, old.imports) || !equalTexts(changed.globalVariableNames, old.globalVariableNames))
        return std::unexpected(notRewrittenSafely());
    for (qsizetype i = 0; i < old.snippets.size(); ++i) {
        const Snippet& before = old.snippets[i];
        const Snippet& after = changed.snippets[i];
        const auto renaming = std::find_if(renamings.begin(), renamings.end(),
                                           [&](const Renaming& r) { return r.item->id.index == before.id.index; });
        if (renaming == renamings.end()) {
            // The same text, and the same reading: an anchor on a rewritten
            // trigger may have been what an alias in this item named.
            if (before.source != after.source || !(MatchDraft::from(before) == MatchDraft::from(after))
                || !equalTexts(before.unknownKeys(), after.unknownKeys()))
                return std::unexpected(
                    EditError::verificationFailed(QStringLiteral("The change would have altered other items. The file was left as it is.")));
            continue;
        }
        // The old draft with the new list put in is what the item must now read as, so a change to
        // another field of the draft fails here too.
        MatchDraft expected = MatchDraft::from(before);
        expected.triggers = renaming->triggers;
        if (after.id.index != before.id.index || !(MatchDraft::from(after) == expected)
            || !equalTexts(after.unknownKeys(), before.unknownKeys()))
            return std::unexpected(notRewrittenSafely());
    }
    return {};
}

} // namespace

std::expected<QByteArray, EditError> MatchFileEditor::renameTriggers(const QMap<int, QStringList>& triggers,
                                                                     const QByteArray& bytes, const QString& path)
{
    std::expected<EditableFile, EditError> file = decodeForEdit(bytes, path);
    if (!file)
        return std::unexpected(file.error());
    const ParsedMatchFile& old = file->parsed;

    QList<Renaming> renamings;
    QStringList unchangeable;
    for (const Snippet& item : old.snippets) {
        const auto entry = triggers.constFind(item.id.index);
        // An item given the triggers it already has is passed over, so it causes no refusal even
        // when the form can't change its YAML. An index that no item has is never looked up and
        // has no effect.
        if (entry == triggers.constEnd() || equalTexts(*entry, item.triggers))
            continue;
        if (entry->isEmpty() || entry->contains(QString()))
            return std::unexpected(EditError::invalidDraft(QStringLiteral("A trigger can't be empty.")));
        const auto layout = old.layouts.constFind(item.id.index);
        Renaming renaming {&item, std::nullopt, *entry};
        if (!item.needsAdvancedYAML && layout != old.layouts.constEnd())
            renaming.layout = *layout;
        else
            unchangeable.append(item.displayTrigger());
        renamings.append(std::move(renaming));
    }
    // The loop collects these items first, so that one message names them all. Past this point
    // each renaming holds a layout.
    if (!unchangeable.isEmpty()) {
        return std::unexpected(EditError::notEditable(
            QStringLiteral("These items use YAML the form can't change, so the triggers were left as they are: %1. "
                           "Change them on the YAML tab first.")
                .arg(unchangeable.join(QStringLiteral(", ")))));
    }
    if (renamings.isEmpty())
        return bytes;

    // From the last item to the first, so that no splice moves the lines of
    // an item still to come.
    TextLines text = file->text;
    for (auto renaming = renamings.crbegin(); renaming != renamings.crend(); ++renaming) {
        const MatchLayout& layout = *renaming->layout;
        QList<Chunk> chunks = MatchFileEditor::chunks(text.lines, layout);
        // The keys stand two columns past the dash. An item written with only a "triggers" list
        // has no "trigger" style to hand on.
        if (std::expected<void, EditError> set =
                setTriggers(renaming->triggers, chunks, layout.indent + 2, style(QStringLiteral("trigger"), layout.keys));
            !set)
            return std::unexpected(set.error());
        text.replaceLines(layout.range, joinChunks(chunks, layout.indent));
    }

    std::expected<ParsedMatchFile, EditError> changed = loadForEdit(text, path);
    if (!changed)
        return std::unexpected(changed.error());
    if (std::expected<void, EditError> verified = verifyRenaming(old, *changed, renamings); !verified)
        return std::unexpected(verified.error());
    return text.data();
}

} // namespace tavrin
