/*
 * Builds the new bytes of every file a transfer touches, reading through the caller's reader and
 * writing nothing. The items are sorted and freed of duplicates first, and the later steps rely on
 * that order. One pass then checks each item and appends its copy to the target; only when all
 * copies have succeeded does a move take the items out of their sources. Any error returns at once
 * and the half-made plan is dropped.
 */
#include "TavrinUI/TransferPlan.h"

#include "ConfigStore/MatchFileEditor.h"
#include "TavrinUI/LenientMatchFile.h"
#include "SnippetModel/UnicodeText.h"

#include <algorithm>

namespace tavrin {

namespace {

bool arrivesBefore(const Snippet& a, const Snippet& b)
{
    // The index decides only within one file. sameItem compares the same two values, so equal
    // items end up side by side.
    if (const int order = UnicodeText::compareCodePoints(a.id.file, b.id.file); order != 0)
        return order < 0;
    return a.id.index < b.id.index;
}

// Same file and index, the file compared as written: the paths name files.
bool sameItem(const Snippet& a, const Snippet& b)
{
    return a.id.index == b.id.index && UnicodeText::compareCodePoints(a.id.file, b.id.file) == 0;
}

} // namespace

std::expected<TransferPlan, EditError> TransferPlan::make(QList<Snippet> items, const QString& targetPath,
                                                          bool copy, const Reader& read)
{
    // unique drops only neighbours that are the same, so the sort has to come first.
    std::sort(items.begin(), items.end(), arrivesBefore);
    // Removing one index twice would take away the item after it, which
    // was never copied.
    items.erase(std::unique(items.begin(), items.end(), sameItem), items.end());

    std::expected<QByteArray, EditError> targetBytes = read(targetPath);
    if (!targetBytes)
        return std::unexpected(targetBytes.error());
    // Before and after start out as the same bytes; each copy then changes only the after-bytes.
    TransferPlan plan {{targetPath, *targetBytes, *targetBytes}, {}};

    // Sorted by path, so each source's items follow one another and the
    // sources are met in path order.
    QList<FileVersion> sources;
    std::optional<ParsedMatchFile> parsedSource;
    for (const Snippet& seen : items) {
        const Snippet::ID& item = seen.id;
        // A new path means a new source. Items from a, a and b read a once and b once, and the
        // parse of a serves both of its items.
        if (sources.isEmpty() || UnicodeText::compareCodePoints(sources.last().path, item.file) != 0) {
            std::expected<QByteArray, EditError> bytes = read(item.file);
            if (!bytes)
                return std::unexpected(bytes.error());
            sources.append({item.file, *bytes, *bytes});
            parsedSource = parseLeniently(*bytes, item.file);
        }
        if (const std::expected<void, EditError> same = isStillAsSeen(parsedSource, seen); !same)
            return std::unexpected(same.error());
        // Each copy builds on the target bytes the previous one left, so the copies pile up in
        // arrival order. The source's after-bytes are still as read here, which keeps item.index
        // valid.
        std::expected<MatchFileEditor::NewItem, EditError> copied
            = MatchFileEditor::copyItem(item.index, sources.last().after, item.file, plan.target.after, targetPath);
        if (!copied)
            return std::unexpected(copied.error());
        plan.target.after = std::move(copied->bytes);
    }
    if (copy)
        return plan;

    for (FileVersion& source : sources) {
        // Backwards through the ascending order means highest index first. To remove 2 and 5, 5
        // goes first; the other way round, removing 2 would make the item at 5 the one at 4.
        for (auto item = items.crbegin(); item != items.crend(); ++item) {
            if (UnicodeText::compareCodePoints(item->id.file, source.path) != 0)
                continue;
            std::expected<QByteArray, EditError> removed
                = MatchFileEditor::removeItem(item->id.index, source.after, source.path);
            if (!removed)
                return std::unexpected(removed.error());
            source.after = *std::move(removed);
        }
    }
    plan.sources = std::move(sources);
    return plan;
}

} // namespace tavrin
