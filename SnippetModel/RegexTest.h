#pragma once

#include "SnippetModel/Expansion.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace tavrin {

// Tries an item's regular expression on a sample text the way Espanso meets
// it while the text is typed: one character at a time, looking only at the
// last characters typed. It runs on ICU, whose syntax is close to Espanso's
// dialect but not the same; RegexAnalysis reports the differences.
struct RegexTest {
    struct Capture {
        QString name;
        QString value; // empty when the group took no part in the match
        bool operator==(const Capture& other) const;
    };

    struct Match {
        QString matched;
        QString before; // the sample before the match
        QString after;  // the sample not yet typed when the match was found
        QList<Capture> groups; // one per distinct group name, in group order
        // The expansion with the groups filled in; none for pictures, forms
        // and items without an expansion.
        std::optional<QString> output;
        bool operator==(const Match& other) const;
    };

    struct Outcome {
        enum class Kind {
            idle,       // the pattern or the sample is empty
            unreadable, // the engine refused the pattern
            noMatch,
            match,
            stopped, // trying the pattern took too much work; the test gave up
        };

        Kind kind = Kind::idle;
        QString message; // unreadable and stopped: the sentence for the user
        std::optional<RegexTest::Match> match;

        static Outcome idle() { return {}; }
        static Outcome unreadable(QString message) { return {Kind::unreadable, std::move(message), std::nullopt}; }
        static Outcome noMatch() { return {Kind::noMatch, {}, std::nullopt}; }
        static Outcome matched(RegexTest::Match match) { return {Kind::match, {}, std::move(match)}; }
        static Outcome stopped(QString message) { return {Kind::stopped, std::move(message), std::nullopt}; }

        bool operator==(const Outcome& other) const;
    };

    // At most this many characters of the sample are tried.
    static constexpr qsizetype sampleLimit = 2000;
    // Match-engine steps one test may spend in all (each step is on the
    // order of a millisecond), so that the editor never stalls.
    static constexpr int stepBudget = 1000;

    // `bufferSize`: how many of the last typed characters Espanso looks at.
    static Outcome run(const QString& pattern, const QString& sample, const Expansion& replacement,
                       qint64 bufferSize = 30);
};

} // namespace tavrin

template<>
struct std::hash<tavrin::RegexTest::Capture> {
    size_t operator()(const tavrin::RegexTest::Capture& capture) const;
};

template<>
struct std::hash<tavrin::RegexTest::Match> {
    size_t operator()(const tavrin::RegexTest::Match& match) const;
};

template<>
struct std::hash<tavrin::RegexTest::Outcome> {
    size_t operator()(const tavrin::RegexTest::Outcome& outcome) const;
};
