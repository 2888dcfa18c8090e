// The Quick Search panel as the user meets it: the shortcut's show, from
// the press until the panel is drawn (the fresh search, the placement and
// the first paint of the card, the panel made on its first use, the
// search index made ahead after the load), on a folder of 20,000 items; and
// a keystroke with its rows drawn, at 10,000 and 100,000 items, next to
// `fzf --filter` on the same texts in the same run, its median and its
// slowest keystroke reported. The targets: the panel on screen within
// 100 ms; a keystroke within 16 ms at 100,000 items.
// Run on a release build, offscreen:
//   cmake --preset release && cmake --build --preset release -j4
//   QT_QPA_PLATFORM=offscreen build/release/bench/QuickSearchPanelBenchmark

#include "Platform/FakeInsertionDevice.h"
#include "TavrinUI/AppModel.h"
#include "TavrinUI/MemorySettingsStore.h"
#include "TavrinUI/QuickSearchModel.h"
#include "TavrinUI/Views/QuickSearch/QuickSearchPanelController.h"
#include "TavrinUI/Views/QuickSearch/QuickSearchView.h"
#include "TavrinUI/Views/QuickSearch/QuickSearchWindow.h"
#include "bench/GeneratedItems.h"
#include "bench/SideBySide.h"

#include <QThreadPool>
#include <benchmark/benchmark.h>

using namespace tavrin;
using namespace tavrin::bench;

namespace {

// A model without espanso over the generated sets, its Quick Search model
// and the panel's controller.
struct Panel {
    AppModel model;
    QuickSearchModel search;
    QuickSearchPanelController controller;

    explicit Panel(int itemCount)
        : model(AppEnvironment {}, services())
        , search(model, std::make_shared<FakeInsertionDevice>())
        , controller(search)
    {
        model.setSets(setsOf(itemCount));
    }

    static AppModel::Services services()
    {
        AppModel::Services services;
        services.defaults = std::make_shared<MemorySettingsStore>();
        return services;
    }

    // Shows the panel as the shortcut does and draws it at once.
    void showAndDraw()
    {
        controller.toggle();
        controller.panel()->repaint();
    }
};

void panelShownByTheShortcut(benchmark::State& state)
{
    std::optional<Panel> panel;
    for (auto _ : state) {
        state.PauseTiming();
        panel.reset();
        panel.emplace(int(state.range(0)));
        // The shortcut comes a while after the load: the index of the new
        // sets is made by then.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        panel->showAndDraw(); // the first show, which makes the panel
    }
}

void panelShownAgain(benchmark::State& state)
{
    Panel panel(int(state.range(0)));
    panel.showAndDraw();
    for (auto _ : state) {
        state.PauseTiming();
        panel.controller.close();
        state.ResumeTiming();
        panel.showAndDraw();
    }
}

void keystrokesWithRowsDrawn(benchmark::State& state)
{
    Panel panel(int(state.range(0)));
    panel.showAndDraw();
    QuickSearchWindow& window = *panel.controller.panel();
    const QStringList typed = keystrokes();
    // rounds[k]: the times of the k-th keystroke, one per round.
    std::vector<std::vector<double>> rounds(typed.size());
    for (auto _ : state) {
        for (qsizetype k = 0; k < typed.size(); ++k) {
            const auto start = std::chrono::steady_clock::now();
            panel.search.setQuery(typed[k]);
            window.repaint();
            rounds[k].push_back(secondsSince(start));
        }
        panel.search.setQuery(QString());
    }
    perKeystroke(state, typed.size());
    // The median keystroke, and the keystroke slowest at its median.
    std::vector<double> all;
    double worst = 0;
    for (const std::vector<double>& times : rounds) {
        all.insert(all.end(), times.begin(), times.end());
        worst = std::max(worst, median(times));
    }
    state.counters["median_ms"] = median(all) * 1000;
    state.counters["worst_ms"] = worst * 1000;
}

} // namespace

BENCHMARK(panelShownByTheShortcut)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(panelShownAgain)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(keystrokesWithRowsDrawn)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(fzfFilter)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
