#pragma once

#include <QString>

namespace tavrin {

// Why Espanso's statistics database could not be read. The App model words
// these for the user; only `unreadable` carries text: SQLite's own message,
// or why the file was not handed to SQLite.
struct StatsDatabaseError {
    enum class Kind {
        unreadable,    // the file exists but opening or querying it failed
        missing,       // Espanso has not created the database yet
        unknownLayout, // a table or column that the queries read is absent
        tookTooLong,   // a query ran past its time limit and was stopped
    };

    Kind kind = Kind::unreadable;
    QString message; // for unreadable only

    static StatsDatabaseError unreadable(QString message) { return {Kind::unreadable, std::move(message)}; }
    static StatsDatabaseError missing() { return {Kind::missing, {}}; }
    static StatsDatabaseError unknownLayout() { return {Kind::unknownLayout, {}}; }
    static StatsDatabaseError tookTooLong() { return {Kind::tookTooLong, {}}; }

    bool operator==(const StatsDatabaseError&) const = default;
};

} // namespace tavrin
