// Replacing one item in the middle of a generated match file of 10,000
// items (about 2 MB), measured against one parse of the same file in the
// same run. Run on a release build:
//   cmake --preset release && cmake --build --preset release -j4
//   build/release/bench/MatchFileReplaceItem

#include "bench/GeneratedMatchFile.h"
#include "ConfigStore/MatchFileEditor.h"
#include "ConfigStore/MatchFileParser.h"

#include <benchmark/benchmark.h>

#include <chrono>

using namespace tavrin;

namespace {

constexpr int itemCount = 10'000;
const QString path = QStringLiteral("match/generated.yml");

const QByteArray& file()
{
    static const QByteArray bytes = bench::generatedMatchFile(itemCount);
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
