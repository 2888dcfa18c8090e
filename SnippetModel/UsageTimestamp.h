#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <optional>

namespace tavrin {

// The one text form of a moment in Espanso's statistics: "yyyy-MM-dd HH:mm:ss"
// in UTC with ASCII digits, as SQLite's datetime('now') stores it. Reading
// and writing never depend on the user's locale or time zone.
class UsageTimestamp {
public:
    // The moment in UTC, to the whole second (a fraction of a second is
    // dropped, not rounded). An invalid moment gives the empty text.
    static QString text(const QDateTime& moment);

    // Exactly nineteen characters in that form, read as UTC; anything else,
    // or a date or time that does not exist, gives none.
    static std::optional<QDateTime> moment(QStringView text);
};

} // namespace tavrin
