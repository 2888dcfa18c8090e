/*
 * Builds usage rows from raw counts and answers questions about them. The constructor attributes
 * each positive count through rowFor, merges rows with the same identity, sorts them, and adds up
 * the totals while refilling rows in sorted order. top, share and minutesSaved then read those
 * results without changing them, so rows and totals have to stay in step.
 */
#include "SnippetModel/UsageReport.h"

#include "SnippetModel/Hashing.h"
#include "SnippetModel/SaturatingCount.h"

#include <QHash>
#include <algorithm>

namespace tavrin {

namespace {

// What one use puts in place of the typed text, for counting characters.
qsizetype expansionLength(const Expansion& expansion)
{
    switch (expansion.kind) {
    case Expansion::Kind::text: {
        QString text = expansion.payload;
        // The cursor marker does not stay in the expanded text, so "Hi $|$!" counts as 4
        // characters.
        text.remove(QStringLiteral("$|$"));
        return UnicodeText::graphemeCount(text);
    }
    case Expansion::Kind::markdown:
    case Expansion::Kind::html:
    case Expansion::Kind::form:
        return UnicodeText::graphemeCount(expansion.text());
    case Expansion::Kind::image:
    case Expansion::Kind::missing:
        return 0;
    }
    return 0;
}

UsageRow rowFor(const UsageCount& usage, const UsageAttribution& attribution)
{
    const std::optional<UsageAttribution::Target> target = attribution.target(usage.typed);
    if (!target)
        return UsageRow {usage.typed, std::nullopt, std::nullopt, std::nullopt, usage.count, 0};
    // An expansion shorter than what was typed saves 0, never a negative number. With 3 characters
    // typed, 12 expanded and 4 uses, the row saves (12 - 3) * 4 = 36.
    const qsizetype saved = std::max<qsizetype>(
        0, expansionLength(target->snippet.expansion) - UnicodeText::graphemeCount(usage.typed));
    return UsageRow {target->snippet.displayTrigger(), target->snippet.id, target->setName, target->countAs,
                     usage.count, saturatingProduct(saved, usage.count)};
}

} // namespace

const UsageReport& UsageReport::empty()
{
    static const UsageReport report;
    return report;
}

UsageReport::UsageReport(const QList<UsageCount>& counts, const UsageAttribution& attribution)
{
    QHash<QString, qsizetype> positionOfRow; // by the row's identity, in canonical form
    for (const UsageCount& usage : counts) {
        if (usage.count <= 0)
            continue;
        const UsageRow row = rowFor(usage, attribution);
        // QString keys compare by code unit, so the canonical form is needed for equivalent
        // spellings to meet in one row. Savings were worked out per typed text before merging, so
        // variants of different lengths add their own amounts.
        const QString id = UnicodeText::canonical(row.id());
        if (const auto found = positionOfRow.constFind(id); found != positionOfRow.cend()) {
            UsageRow& first = rows[*found];
            first.count = saturatingSum(first.count, row.count);
            first.charactersSaved = saturatingSum(first.charactersSaved, row.charactersSaved);
            continue;
        }
        positionOfRow.insert(id, rows.size());
        rows.append(row);
    }

    QList<std::pair<QString, UsageRow>> keyed; // lower-cased trigger in canonical form, row
    keyed.reserve(rows.size());
    // Each key is computed once here rather than at every comparison. The rows are moved out,
    // which is why the list is cleared before it is refilled.
    for (UsageRow& row : rows)
        keyed.append({UnicodeText::canonical(UnicodeText::lowercased(row.trigger)), std::move(row)});
    // Rows that tie on both count and key keep the order in which they first appeared in the
    // counts.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.second.count != b.second.count)
            return a.second.count > b.second.count;
        return UnicodeText::compareCodePoints(a.first, b.first) < 0;
    });
    rows.clear();
    for (auto& [key, row] : keyed) {
        rows.append(std::move(row));
        total = saturatingSum(total, rows.last().count);
        charactersSaved = saturatingSum(charactersSaved, rows.last().charactersSaved);
        // An empty countAs equals neither value, so a row without an item falls through to
        // unattributed.
        if (rows.last().countAs == CountAs::expansions)
            expansions = saturatingSum(expansions, rows.last().count);
        else if (rows.last().countAs == CountAs::corrections)
            corrections = saturatingSum(corrections, rows.last().count);
        else
            unattributed = saturatingSum(unattributed, rows.last().count);
    }
}

UsageReport::Top UsageReport::top(qsizetype n) const
{
    // A negative n shows no rows, and an n beyond the end shows them all with nothing remaining.
    const qsizetype shown = std::clamp<qsizetype>(n, 0, rows.size());
    Top result {rows.first(shown), rows.size() - shown, 0};
    for (qsizetype i = shown; i < rows.size(); ++i)
        result.remainingCount = saturatingSum(result.remainingCount, rows[i].count);
    return result;
}

double UsageReport::share(const UsageRow& row) const
{
    return total == 0 ? 0.0 : static_cast<double>(row.count) / static_cast<double>(total);
}

double UsageReport::minutesSaved(double wordsPerMinute) const
{
    // Written as a negation so that NaN, which fails every comparison, also gives 0.
    if (!(wordsPerMinute > 0))
        return 0.0;
    // At 40 words per minute, 3000 saved characters are 3000 / (40 * 5) = 15 minutes.
    return static_cast<double>(charactersSaved) / (wordsPerMinute * 5.0);
}

} // namespace tavrin
