// Quick Search ranking against generated items, one search per keystroke of
// a typical query, next to `fzf --filter` run on the same texts in the same
// run. Run on a release build:
//   cmake --preset release && cmake --build --preset release -j4
//   build/release/bench/QuickSearchRanking

#include "bench/GeneratedItems.h"
#include "SnippetModel/QuickSearch.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

using namespace tavrin;
using namespace tavrin::bench;

namespace {

QuickSearch searchOver(const QList<SnippetSet>& sets)
{
    return QuickSearch {sets, {}, ExpansionPreview {QDateTime::currentDateTimeUtc(), QTimeZone::systemTimeZone()}, 50,
                        nullptr};
}

// The panel keeps the folded keys while the sets stay the same.
void rankingWithKeptIndex(benchmark::State& state)
{
    QuickSearch search = searchOver(setsOf(static_cast<int>(state.range(0))));
    search.index = std::make_shared<QuickSearchIndex>(search.sets);
    const QStringList typed = keystrokes();
    for (auto _ : state) {
        for (const QString& query : typed)
            benchmark::DoNotOptimize(search.items(query));
    }
    perKeystroke(state, typed.size());
}

// Every keystroke folds every item's keys again.
void rankingFoldingEachTime(benchmark::State& state)
{
    const QuickSearch search = searchOver(setsOf(static_cast<int>(state.range(0))));
    const QStringList typed = keystrokes();
    for (auto _ : state) {
        for (const QString& query : typed)
            benchmark::DoNotOptimize(search.items(query));
    }
    perKeystroke(state, typed.size());
}

// Once per load of the config folder.
void buildingTheIndex(benchmark::State& state)
{
    const QList<SnippetSet>& sets = setsOf(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(QuickSearchIndex(sets));
}

} // namespace

BENCHMARK(rankingWithKeptIndex)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(fzfFilter)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(rankingFoldingEachTime)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(buildingTheIndex)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv); // QProcess needs one
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
