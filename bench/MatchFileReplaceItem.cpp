// Replacing one item in the middle of a generated match file of 10,000
// items (about 2 MB), measured against one parse of the same file in the
// same run. Run on a release build:
//   cmake --preset release && cmake --build --preset release -j4
//   build/release/bench/MatchFileReplaceItem

#include "bench/RandomWords.h"
#include "ConfigStore/MatchFileEditor.h"
#include "ConfigStore/MatchFileParser.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

using namespace tavrin;

namespace {

constexpr int itemCount = 10'000;
const QString path = QStringLiteral("match/generated.yml");

const QStringList vocabulary {
    "meeting", "notes", "address", "signature", "thanks", "regards", "invoice", "project", "deadline", "review",
    "schedule", "agenda", "minutes", "follow", "up", "call", "email", "phone", "office", "home", "weekly",
    "report", "status", "update", "team", "client", "customer", "support", "ticket", "order", "payment",
    QStringLiteral("café"), QStringLiteral("résumé"), QStringLiteral("Straße"), "lorem", "ipsum", "dolor",
};

QString words(std::mt19937& random, int count)
{
    return bench::randomWords(random, vocabulary, count);
}

// Items shaped as in users' files: comments above some, quoted and plain
// triggers, one-line and block expansions, labels, options, a few with
// variables; the same seed gives the same bytes.
QByteArray generatedFile()
{
    std::mt19937 random(20250611);
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<int> length(4, 14);
    QString text = QStringLiteral("# Generated snippets\nglobal_vars:\n  - name: me\n    type: echo\n    params:\n"
                                  "      echo: Ann\n\nmatches:\n");
    for (int i = 0; i < itemCount; ++i) {
        if (percent(random) < 15)
            text += QStringLiteral("  # ") + words(random, 5) + u'\n';
        text += QStringLiteral("  - trigger: \":%1%2\"\n").arg(words(random, 1).left(5)).arg(i);
        if (percent(random) < 25) {
            text += QStringLiteral("    replace: |\n");
            for (int line = 0; line < 3; ++line)
                text += QStringLiteral("      ") + words(random, length(random)) + u'\n';
        } else {
            text += QStringLiteral("    replace: '") + words(random, length(random) * 2) + QStringLiteral("'\n");
        }
        if (percent(random) < 30)
            text += QStringLiteral("    label: ") + words(random, 4) + u'\n';
        if (percent(random) < 20)
            text += QStringLiteral("    word: true\n");
        if (percent(random) < 10) {
            text += QStringLiteral("    vars:\n      - name: now\n        type: date\n        params:\n"
                                   "          format: \"%H:%M\"\n");
        }
        text += u'\n';
    }
    return text.toUtf8();
}

const QByteArray& file()
{
    static const QByteArray bytes = generatedFile();
    return bytes;
}

double seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each iteration parses the file's decoded text once and replaces its
// middle item in the file's bytes once; "parses" is the replacement's time
// in parses of the same file.
void replaceAgainstParse(benchmark::State& state)
{
    const QByteArray& bytes = file();
    const QString text = QString::fromUtf8(bytes);
    const std::expected<ParsedMatchFile, MatchFileError> parsed = MatchFileParser::parse(text, path);
    if (!parsed || parsed->snippets.size() != itemCount) {
        state.SkipWithError("the generated file does not parse");
        return;
    }
    const int index = itemCount / 2;
    MatchDraft draft = MatchDraft::from(parsed->snippets[index]);
    draft.setExpansionText(draft.expansionText() + QStringLiteral(" (edited)"));
    draft.label = QStringLiteral("Edited");

    double parseTime = 0;
    double replaceTime = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(MatchFileParser::parse(text, path));
        parseTime += seconds(start);

        start = std::chrono::steady_clock::now();
        const std::expected<QByteArray, EditError> replaced = MatchFileEditor::replaceItem(index, draft, bytes, path);
        const double replace = seconds(start);
        replaceTime += replace;
        if (!replaced) {
            state.SkipWithError(replaced.error().message().toStdString().c_str());
            return;
        }
        state.SetIterationTime(replace);
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
    state.counters["parse_ms"] = benchmark::Counter(parseTime * 1000, benchmark::Counter::kAvgIterations);
    state.counters["parses"] = replaceTime / parseTime;
}

} // namespace

BENCHMARK(replaceAgainstParse)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3);

BENCHMARK_MAIN();
