#pragma once

#include "SnippetModel/RegexGroup.h"
#include "SnippetModel/RegexIssue.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace tavrin {

// What a regular expression holds in Espanso's dialect: its capturing groups,
// the constructs Espanso does not accept and the shortest and longest text it
// can match. Tavrin cannot run Espanso's engine, so a scanner of its own reads
// the pattern once, leniently, and never compiles it.
struct RegexAnalysis {
    struct LengthWarning {
        std::optional<QString> sentence;
        bool neverExpands = false; // no match fits into the buffer at all
        bool operator==(const LengthWarning&) const = default;
    };

    QList<RegexGroup> groups;  // by opening parenthesis
    QList<RegexIssue> issues;  // in the order first met, each at most once
    qint64 minimumLength = 0;  // saturates rather than overflowing
    std::optional<qint64> maximumLength = 0; // none when unbounded (also when past 64 bits)

    RegexAnalysis() = default;
    explicit RegexAnalysis(const QString& pattern);

    // The names of the named groups in group order, repeats included.
    QStringList groupNames() const;
    // Espanso matches only against the last `bufferSize` characters typed.
    LengthWarning lengthWarning(qint64 bufferSize) const;

    bool operator==(const RegexAnalysis& other) const = default;
};

} // namespace tavrin

template<>
struct std::hash<tavrin::RegexAnalysis> {
    size_t operator()(const tavrin::RegexAnalysis& analysis) const;
};
