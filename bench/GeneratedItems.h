/*
 * Generates reproducible item sets, keeps them per size, and times an fzf process for each prefix
 * of the query over the same texts. The sets from setsOf go through fzfInput, which flattens them
 * to lines, and fzfFilterLines puts those lines in a temporary file that every fzf run reads as
 * its standard input. Results are reported through perKeystroke, so that benchmarks with different
 * numbers of keystrokes per iteration can be compared.
 */
#pragma once

// What the Quick Search benchmarks search: generated sets of items, a
// typical query typed one keystroke at a time, and `fzf --filter` run on the
// same texts as the baseline of the same run.

#include "bench/RandomWords.h"
#include "SnippetModel/SnippetSet.h"

#include <QProcess>
#include <QTemporaryFile>
#include <benchmark/benchmark.h>

#include <map>
#include <random>

namespace tavrin::bench {

inline const QString typedQuery = QStringLiteral("meeting notes");

// What the user has typed after each keystroke.
inline QStringList keystrokes()
{
    // Starts at one character, so the empty query is not among them. "meeting notes" gives 13
    // queries: the eighth is "meeting " with its trailing space, and the second word begins with
    // the ninth.
    QStringList typed;
    for (qsizetype length = 1; length <= typedQuery.size(); ++length)
        typed.append(typedQuery.left(length));
    return typed;
}

// Near neighbours of the query such as "meet", "meta", "notebook" and "nest" let its prefixes
// match more than its own two words. The accented words put multi-byte characters into the UTF-8
// lines. Changing the list changes the generated texts, and with them what earlier results can be
// compared to.
inline const QStringList vocabulary {
    "meeting", "notes", "address", "signature", "thanks", "regards", "invoice", "project", "deadline", "review",
    "schedule", "agenda", "minutes", "follow", "up", "call", "email", "phone", "office", "home", "weekly",
    "monthly", "report", "status", "update", "team", "client", "customer", "support", "ticket", "order",
    "shipping", "payment", "refund", "account", "password", "reset", "welcome", "hello", "goodbye", "please",
    "kindly", "confirm", "attached", "document", "draft", "final", "version", "release", "feature", "bug",
    "fix", "test", "deploy", "server", "database", "query", "index", "search", "result", "meet", "meta",
    "note", "notice", "notebook", "net", "nest", QStringLiteral("café"), QStringLiteral("résumé"),
    QStringLiteral("naïve"), QStringLiteral("Straße"), QStringLiteral("Ångström"), "lorem", "ipsum", "dolor",
    "sit", "amet", "consectetur", "adipiscing", "elit", "sed", "do", "eiusmod", "tempor", "incididunt",
    "labore", "magna", "aliqua", "enim", "minim", "veniam", "quis", "nostrud", "exercitation", "ullamco",
};

inline QString words(std::mt19937& random, int count)
{
    return randomWords(random, vocabulary, count);
}

// Sets of 500 items each, with triggers, aliases, labels and search terms
// spread as in real folders; the same seed gives the same items.
inline QList<SnippetSet> generatedSets(int itemCount)
{
    // One generator serves all the draws below, so adding, dropping or reordering a draw changes
    // the items after it. No draw depends on itemCount, so a smaller size yields the first items
    // of a larger one.
    std::mt19937 random(20250304);
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<int> length(6, 24);
    QList<SnippetSet> sets;
    // The last set takes what is left: 1,200 items make sets of 500, 500 and 200.
    for (int start = 0; start < itemCount; start += 500) {
        QList<Snippet> snippets;
        const QString file = QStringLiteral("match/set%1.yml").arg(start / 500);
        for (int index = 0; index < 500 && start + index < itemCount; ++index) {
            Snippet snippet;
            // The id counts within the file while the trigger counts over all sets: index 3 of the
            // second set has the id {match/set1.yml, 3} and a trigger ending in 503. That number
            // keeps the first triggers distinct; the ";" aliases carry none and may repeat.
            snippet.id = {file, index};
            snippet.triggers = {QStringLiteral(":") + words(random, 1).left(6) + QString::number(start + index)};
            if (percent(random) < 20)
                snippet.triggers.append(QStringLiteral(";") + words(random, 1));
            snippet.expansion = Expansion::of(Expansion::Kind::text, words(random, length(random)));
            if (percent(random) < 30)
                snippet.label = words(random, 3);
            if (percent(random) < 10)
                snippet.setSearchTerms({words(random, 1), words(random, 1)});
            snippets.append(snippet);
        }
        // mid(6) cuts off "match/", so "match/set1.yml" is passed as "set1.yml".
        sets.append(SnippetSet::make(file.mid(6), QStringLiteral("Set %1").arg(start / 500),
                                     SnippetSet::Kind::abbreviations, true, {}, snippets, {}, std::nullopt));
    }
    return sets;
}

inline const QList<SnippetSet>& setsOf(int itemCount)
{
    static std::map<int, QList<SnippetSet>> made;
    auto found = made.find(itemCount);
    // Looked up first because the arguments of emplace are evaluated even when the key exists,
    // which would generate the sets again. Map nodes stay in place, so a returned reference
    // outlives later insertions.
    if (found == made.end())
        found = made.emplace(itemCount, generatedSets(itemCount)).first;
    return found->second;
}

inline void perKeystroke(benchmark::State& state, qsizetype keystrokeCount)
{
    // The count is per iteration. The flags multiply it by the iterations, divide by the measured
    // time and invert the result: 13 keystrokes in 10 iterations over 2.6 s are 50 per second,
    // shown as 0.02 s each.
    state.counters["per_keystroke"] =
        benchmark::Counter(static_cast<double>(keystrokeCount), benchmark::Counter::kIsIterationInvariantRate
                                                                    | benchmark::Counter::kInvert);
}

// One line per item: the keys Quick Search looks at, unfolded.
inline QByteArray fzfInput(const QList<SnippetSet>& sets)
{
    QByteArray lines;
    for (const SnippetSet& set : sets) {
        for (const Snippet& snippet : set.snippets) {
            QStringList keys = snippet.triggers;
            keys.append(snippet.expansion.text());
            if (snippet.label)
                keys.append(*snippet.label);
            keys += snippet.searchTerms();
            lines += keys.join(u' ').toUtf8() + '\n';
        }
    }
    return lines;
}

// fzf starts, reads every line and filters them for each keystroke.
inline void fzfFilterLines(benchmark::State& state, const QByteArray& lines)
{
    QTemporaryFile input;
    if (!input.open()) {
        state.SkipWithError("no temporary file");
        return;
    }
    input.write(lines);
    // fzf opens the file by its name, so bytes still in this object's buffer would be missing from
    // its input.
    input.flush();
    const QStringList typed = keystrokes();
    qint64 matchedBytes = 0;
    for (auto _ : state) {
        for (const QString& query : typed) {
            QProcess fzf;
            fzf.setStandardInputFile(input.fileName());
            fzf.start(QStringLiteral("fzf"), {QStringLiteral("--filter"), query});
            // False when fzf could not be started as well as after 60 seconds.
            if (!fzf.waitForFinished(60000)) {
                state.SkipWithError("fzf did not run");
                return;
            }
            matchedBytes += fzf.readAllStandardOutput().size();
        }
    }
    benchmark::DoNotOptimize(matchedBytes);
    perKeystroke(state, typed.size());
}

// fzf over the texts of the generated items.
inline void fzfFilter(benchmark::State& state)
{
    fzfFilterLines(state, fzfInput(setsOf(static_cast<int>(state.range(0)))));
}

} // namespace tavrin::bench
