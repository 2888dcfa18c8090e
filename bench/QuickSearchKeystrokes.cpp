// A keystroke as the Quick Search panel gives it: the model's query set to
// what has been typed so far, with everything the model does around the
// ranking (recent uses merged, the previews' clock, the kept index), next
// to `fzf --filter` run on the same texts in the same run. The targets: at
// most 16 ms per keystroke at 10,000 items, and at most a quarter of fzf's
// time at 100,000. Run on a release build:
//   cmake --preset release && cmake --build --preset release -j4
//   build/release/bench/QuickSearchKeystrokes

#include "bench/GeneratedItems.h"
#include "Platform/FakeInsertionDevice.h"
#include "TavrinUI/AppModel.h"
#include "TavrinUI/MemorySettingsStore.h"
#include "TavrinUI/QuickSearchModel.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

using namespace tavrin;
using namespace tavrin::bench;

namespace {

void keystrokesThroughTheModel(benchmark::State& state)
{
    AppModel::Services services;
    services.defaults = std::make_shared<MemorySettingsStore>();
    AppModel model(AppEnvironment {}, services);
    model.setSets(setsOf(static_cast<int>(state.range(0))));
    QuickSearchModel search(model, std::make_shared<FakeInsertionDevice>());
    search.reset(); // the panel opens: the index is made on its first search
    const QStringList typed = keystrokes();
    for (auto _ : state) {
        for (const QString& query : typed)
            search.setQuery(query);
        search.setQuery(QString());
    }
    perKeystroke(state, typed.size());
}

} // namespace

BENCHMARK(keystrokesThroughTheModel)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(fzfFilter)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
