#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <expected>
#include <memory>
#include <optional>

struct URegularExpression;

namespace tavrin {

// A compiled ICU regular expression, the one engine Tavrin uses for pattern
// semantics. Patterns and subjects often come from files, packages or the
// user, so every match runs under a time limit and a stack limit: a match
// that runs too long ends with `timedOut` instead of hanging the caller.
// Copies share the compiled pattern; each match works on its own clone, so
// one IcuRegex may be used from several threads.
class IcuRegex {
public:
    struct Options {
        bool caseInsensitive = false;
        bool multiline = false;  // ^ and $ at every line
        bool dotMatchesAll = false;
        // In ICU's match-engine steps (each roughly a millisecond of work).
        int timeLimit = 1000;
        int stackLimitBytes = 8 * 1024 * 1024;
    };

    struct CompileError {
        QString errorName;  // ICU's name of the failure, e.g. "U_REGEX_MISSING_CLOSE_BRACKET"
        qsizetype offset = -1; // UTF-16 offset in the pattern where ICU stopped, when known
        // The failure as one sentence for the user.
        QString description() const;
        bool operator==(const CompileError&) const = default;
    };

    // Match-engine steps shared by a run of searches. A search that spends
    // the last of them ends with `timedOut`, so many quick searches in a row
    // are bounded as a whole and not only one by one.
    struct StepBudget {
        int remainingSteps = 0;
    };

    enum class MatchFailure {
        timedOut,      // the time limit was reached
        stackOverflow, // the stack limit was reached
        engineError,   // any other ICU failure
    };

    // One match: the whole match is group 0. Offsets are UTF-16 offsets into
    // the subject; a group that did not take part has no span.
    struct Span {
        qsizetype start = 0;
        qsizetype length = 0;
        bool operator==(const Span&) const = default;
    };
    struct Match {
        QList<std::optional<Span>> groups;
        Span whole() const { return *groups.front(); }
        std::optional<QString> captured(QStringView subject, int group) const;
    };

    static std::expected<IcuRegex, CompileError> compile(const QString& pattern, Options options);
    static std::expected<IcuRegex, CompileError> compile(const QString& pattern) { return compile(pattern, Options()); }

    const QString& pattern() const { return m_pattern; }
    int groupCount() const;
    // The number of a named group, or none when the pattern has no such name.
    std::optional<int> groupNumber(const QString& name) const;

    // The first match at or after `from`; with a budget, its steps are spent too.
    std::expected<std::optional<Match>, MatchFailure> firstMatch(QStringView subject, qsizetype from = 0,
                                                                 StepBudget* budget = nullptr) const;
    // Whether the whole subject matches.
    std::expected<std::optional<Match>, MatchFailure> wholeMatch(QStringView subject) const;
    // Every match, left to right, without overlaps.
    std::expected<QList<Match>, MatchFailure> allMatches(QStringView subject) const;

private:
    IcuRegex() = default;
    struct Compiled;
    std::shared_ptr<Compiled> m_compiled;
    QString m_pattern;
};

} // namespace tavrin
