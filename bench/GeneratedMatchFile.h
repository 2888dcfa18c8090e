/*
 * Writes the YAML text from top to bottom in one string: a header with one global variable, then
 * an entry per item under "matches". A generator seeded anew on each call picks the words and
 * decides which optional parts an item gets. The indentation inside the literals is part of the
 * format, so it must stay in step between them.
 */
#pragma once

// A generated match file shaped as users' files are: comments above some
// items, quoted and plain triggers, one-line and block expansions, labels,
// options, a few with variables. Triggers are numbered from firstNumber on;
// the same seed gives the same bytes.

#include "bench/RandomWords.h"

#include <QByteArray>

#include <random>

namespace tavrin::bench {

// With firstNumber 200 and 100 items the triggers end in 200 to 299, so files given separate
// ranges share no trigger. An itemCount of 0 leaves just the header.
inline QByteArray generatedMatchFile(int itemCount, unsigned seed = 20250611, int firstNumber = 0)
{
    static const QStringList vocabulary {
        "meeting", "notes", "address", "signature", "thanks", "regards", "invoice", "project", "deadline", "review",
        "schedule", "agenda", "minutes", "follow", "up", "call", "email", "phone", "office", "home", "weekly",
        "report", "status", "update", "team", "client", "customer", "support", "ticket", "order", "payment",
        QStringLiteral("café"), QStringLiteral("résumé"), QStringLiteral("Straße"), "lorem", "ipsum", "dolor",
    };
    std::mt19937 random(seed);
    const auto words = [&](int count) { return randomWords(random, vocabulary, count); };
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<int> length(4, 14);
    QString text = QStringLiteral("# Generated snippets\nglobal_vars:\n  - name: me\n    type: echo\n    params:\n"
                                  "      echo: Ann\n\nmatches:\n");
    for (int i = 0; i < itemCount; ++i) {
        if (percent(random) < 15)
            text += QStringLiteral("  # ") + words(5) + u'\n';
        text += QStringLiteral("  - trigger: \":%1%2\"\n").arg(words(1).left(5)).arg(firstNumber + i);
        if (percent(random) < 25) {
            text += QStringLiteral("    replace: |\n");
            // Six spaces, deeper than the "replace" key, make these lines the content of the
            // block.
            for (int line = 0; line < 3; ++line)
                text += QStringLiteral("      ") + words(length(random)) + u'\n';
        } else {
            // Twice the drawn length, so 8 to 28 words. No word holds an apostrophe, which would
            // have to be doubled inside single quotes.
            text += QStringLiteral("    replace: '") + words(length(random) * 2) + QStringLiteral("'\n");
        }
        if (percent(random) < 30)
            text += QStringLiteral("    label: ") + words(4) + u'\n';
        if (percent(random) < 20)
            text += QStringLiteral("    word: true\n");
        if (percent(random) < 10) {
            text += QStringLiteral("    vars:\n      - name: now\n        type: date\n        params:\n"
                                   "          format: \"%H:%M\"\n");
        }
        // A "|" block keeps just one final line break, so this blank line does not become part of
        // an expansion.
        text += u'\n';
    }
    return text.toUtf8();
}

} // namespace tavrin::bench
