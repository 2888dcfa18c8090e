/*
 * Rewrites an item's trigger key, held among its chunks, for a new list of triggers. setTriggers
 * first tries to change the existing lines in place, which keeps quoting and comments; when that
 * yields nothing, it writes the key anew where the old one stood. The key's name follows the
 * count: "trigger" for one, "triggers" otherwise.
 */
#include "ConfigStore/MatchFileEditor.h"

#include "ConfigStore/KeyLineComment.h"
#include "ConfigStore/YAMLPreview.h"
#include "ConfigStore/YamlLine.h"

#include <algorithm>

namespace tavrin {

namespace {

using WrittenEntry = YAMLPreview::WrittenEntry;

bool isTriggerKey(const MatchFileEditor::Chunk& chunk)
{
    return chunk.name == u"trigger" || chunk.name == u"triggers";
}

// The one trigger left of a list: written as its entry was (else quoted
// like the first entry), with the comments of the list's lines.
std::optional<QStringList> singleFromList(const QString& trigger, const QStringList& core, int column)
{
    const std::optional<QList<WrittenEntry>> entries = YAMLPreview::writtenEntries(core, column);
    if (!entries || entries->isEmpty())
        return std::nullopt;
    const auto kept = std::find_if(entries->cbegin(), entries->cend(), [&](const WrittenEntry& entry) { return entry.text == trigger; });
    std::optional<QString> form;
    QString entryComment;
    // The entry's own source is reused if it still reads as the same text behind a key; "k" is a
    // throwaway key for that test.
    if (kept != entries->cend() && YAMLPreview::roundTrips(QStringLiteral("k: ") + kept->source, trigger)) {
        form = kept->source;
        entryComment = kept->comment;
    } else {
        form = YAMLPreview::scalar(trigger, (kept != entries->cend() ? *kept : entries->first()).style);
    }
    if (!form)
        return std::nullopt;
    const QString keyComment = KeyLineComment::of(core.first());
    // One line has room for one comment, so the key's wins and the entry's moves below. At column
    // 2, "triggers: # a" over "- x # b" becomes "trigger: x # a", then "# b" indented by four.
    QStringList lines {QStringLiteral("trigger: ") + *form + (keyComment.isEmpty() ? entryComment : keyComment)};
    if (!keyComment.isEmpty() && !entryComment.isEmpty())
        lines << QString(column + 2, u' ') + entryComment.trimmed();
    // Starts at 1 because the key line's comment is already placed; comment lines stay even when
    // the entries beside them go.
    for (qsizetype i = 1; i < core.size(); ++i) {
        if (YamlLine::isComment(core[i]))
            lines << core[i];
    }
    return lines;
}

// The lines of the item's one trigger key changed in place: the entries
// that stay keep their bytes, a single trigger keeps its own when it
// becomes the first of a list and again when a list shrinks to it. None
// when the new lines are written anew.
std::optional<QStringList> changedTriggerLines(const QStringList& triggers, const MatchFileEditor::Chunk& old, int column)
{
    if (old.name == u"triggers" && triggers.size() >= 2)
        return YAMLPreview::changedList(triggers, old.core, column);
    if (old.name == u"triggers" && triggers.size() == 1)
        return singleFromList(triggers.first(), old.core, column);
    if (old.name == u"trigger" && triggers.size() >= 2) {
        const std::optional<QList<WrittenEntry>> entries = YAMLPreview::writtenEntries(old.core, column);
        // The old trigger must survive for its form to carry over: "a" changed to "a", "b" goes
        // on, while "b", "c" gives none.
        if (!entries || entries->size() != 1 || !triggers.contains(entries->first().text))
            return std::nullopt;
        const std::expected<QStringList, EditError> lines = YAMLPreview::list(triggers, QStringLiteral("triggers"), column, entries->first());
        if (!lines)
            return std::nullopt;
        return KeyLineComment::behind(*lines, KeyLineComment::of(old.core.first()));
    }
    // A lone trigger whose text changed ends here, and the caller writes it with the old style.
    return std::nullopt;
}

} // namespace

std::expected<void, EditError> MatchFileEditor::setTriggers(const QStringList& triggers, QList<Chunk>& chunks, int column,
                                                            std::optional<ScalarStyle> style)
{
    const auto first = std::find_if(chunks.begin(), chunks.end(), isTriggerKey);
    if (first != chunks.end() && std::count_if(chunks.cbegin(), chunks.cend(), isTriggerKey) == 1) {
        if (std::optional<QStringList> lines = changedTriggerLines(triggers, *first, column)) {
            first->name = triggers.size() == 1 ? QStringLiteral("trigger") : QStringLiteral("triggers");
            first->core = *std::move(lines);
            return {};
        }
    }
    // An index outlives removeIf, which invalidates `first`. It stays correct because no trigger
    // key stands before it.
    const qsizetype position = first == chunks.end() ? 0 : first - chunks.begin();

    std::expected<QStringList, EditError> core = triggers.size() == 1
        ? textValue(QStringLiteral("trigger"), triggers.first(), style, column)
        : YAMLPreview::list(triggers, QStringLiteral("triggers"), column);
    // Returning before the removal below leaves the chunks untouched on failure.
    if (!core)
        return std::unexpected(core.error());

    // When both keys exist they merge into one, so the trailing lines of both are gathered before
    // the chunks go.
    QStringList trailing;
    for (const Chunk& chunk : chunks) {
        if (isTriggerKey(chunk))
            trailing += chunk.trailing;
    }
    const QString comment = first == chunks.end() ? QString() : KeyLineComment::of(first->core.first());
    chunks.removeIf(isTriggerKey);
    Chunk replacement {triggers.size() == 1 ? QStringLiteral("trigger") : QStringLiteral("triggers"),
                       KeyLineComment::behind(*core, comment), trailing};
    chunks.insert(std::min(position, chunks.size()), std::move(replacement));
    return {};
}

} // namespace tavrin
