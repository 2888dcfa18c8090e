#pragma once

#include "SnippetModel/UsageAttribution.h"
#include "SnippetModel/UsageMoment.h"

#include <QDateTime>
#include <QList>
#include <optional>

namespace tavrin {

// One insertion remembered for Quick Search. It names its item by file and
// first trigger, not by position, so that it survives edits that move the
// item inside its file.
struct RecentUse {
    QString file;    // the item's match file
    QString trigger; // its first trigger at the time of use, as written
    QDateTime date;

    // Same file and same trigger; the date takes no part.
    bool namesSameItem(const RecentUse& other) const;

    // The new use first, then the old list without that item, at most
    // `limit` long: a repeated use moves to the front with its new date.
    static QList<RecentUse> recording(const RecentUse& use, const QList<RecentUse>& list, qsizetype limit);
    // Espanso's latest expansions as uses of the items that explain them;
    // moments no item with a trigger explains give nothing.
    static QList<RecentUse> fromUsage(const QList<UsageMoment>& moments, const UsageAttribution& attribution);
    // Newest first, each item once (the newer use; Tavrin's own on equal
    // dates), at most `limit` long.
    static QList<RecentUse> merged(const QList<RecentUse>& own, const QList<RecentUse>& engine, qsizetype limit);

    // The value kept under "quickSearchRecents" in the user defaults: a
    // compact JSON array of objects with "date" (seconds since 2001-01-01
    // 00:00:00 UTC, with a fraction), "file" and "trigger". None when a date
    // is not a valid moment, so the stored value stays as it was.
    static std::optional<QByteArray> storedForm(const QList<RecentUse>& uses);
    // Any key order, other keys ignored; none unless the text is a JSON array
    // whose every element is an object holding the three keys with their
    // types (and a date within the calendar's reach): one bad entry discards
    // the whole list.
    static std::optional<QList<RecentUse>> fromStoredForm(const QByteArray& json);

    bool operator==(const RecentUse& other) const;
};

} // namespace tavrin

template<>
struct std::hash<tavrin::RecentUse> {
    size_t operator()(const tavrin::RecentUse& use) const;
};
