#pragma once

#include "SnippetModel/Snippet.h"

#include <QDateTime>
#include <QTimeZone>
#include <optional>

namespace tavrin {

// The one short line that the item table and Quick Search show for an
// item's expansion: references to dynamic content rendered as readable texts
// in braces, then the first line, trimmed. The moment and the zone are fixed
// in the value, so one preview renders a whole list alike without asking the
// clock per item.
struct ExpansionPreview {
    QDateTime now;      // the moment date references are rendered for
    QTimeZone timeZone; // their zone, unless a variable names its own

    QString text(const Snippet& snippet) const;

    // `format` written by strftime for `moment` plus `offset` seconds in the
    // zone: the calendar fields show the zone's wall-clock time, while "%z"
    // and "%Z" describe UTC. The pattern itself when strftime writes nothing,
    // and for a moment the calendar can't hold: one that is not finite or
    // lies further from 1970 than a signed 64-bit count of milliseconds
    // reaches (an offset of infinity, or of 1e300 seconds).
    static QString dateText(const QString& format, const std::optional<QString>& locale, double offset,
                            const QTimeZone& timeZone, const QDateTime& moment);

    bool operator==(const ExpansionPreview& other) const
    {
        return now == other.now && timeZone == other.timeZone;
    }
};

} // namespace tavrin
