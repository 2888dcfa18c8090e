#pragma once

#include "SnippetModel/UsageAttribution.h"
#include "SnippetModel/UsageCount.h"
#include "SnippetModel/UsageRow.h"

namespace tavrin {

// Espanso's counts of typed texts turned into uses of the user's items: how
// often, how many characters they saved, and how the uses split between
// sets counted as expansions and sets counted as corrections. Totals hold
// at the largest 64-bit value rather than overflowing.
struct UsageReport {
    // Most used first; equal counts by lower-cased trigger in code-point order.
    QList<UsageRow> rows;
    qint64 total = 0;
    qint64 expansions = 0;
    qint64 corrections = 0;
    qint64 unattributed = 0; // uses of rows without an item
    qint64 charactersSaved = 0;

    // No rows and every total 0.
    static const UsageReport& empty();

    UsageReport() = default;
    // Counts of 0 or below are left out; rows of one item, however it was
    // typed, are merged into the first.
    UsageReport(const QList<UsageCount>& counts, const UsageAttribution& attribution);

    struct Top {
        QList<UsageRow> rows;
        qsizetype remainingRows = 0;
        qint64 remainingCount = 0; // the uses of the rows left out
        bool operator==(const Top&) const = default;
    };
    Top top(qsizetype n) const;

    // The row's part of all uses; 0 when there are none.
    double share(const UsageRow& row) const;
    // Five characters count as one word; 0 for a speed of 0 or below.
    double minutesSaved(double wordsPerMinute) const;

    bool operator==(const UsageReport&) const = default;
};

} // namespace tavrin
