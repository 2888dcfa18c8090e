// One keystroke in the abbreviation chooser of a "match" variable over
// 10,000 abbreviations: the rows are filtered, the selection looked for, and
// the list laid out and painted. The budget is a frame, 16 ms. Measured
// against `fzf --filter` run on the same triggers and details, one run per
// keystroke, in the same run. On a release build:
//   cmake --preset release && cmake --build --preset release -j4
//   build/release/bench/AbbreviationChooserKeystrokes

#include "TavrinUI/Views/DynamicContent/AbbreviationChooser.h"
#include "bench/GeneratedItems.h"

#include <QApplication>

#include <chrono>

using namespace tavrin;
using namespace tavrin::bench;

namespace {

constexpr int choiceCount = 10'000;

QList<TriggerChoice> generatedChoices()
{
    QList<TriggerChoice> choices;
    for (const SnippetSet& set : setsOf(choiceCount)) {
        for (const Snippet& snippet : set.snippets) {
            const QString detail = snippet.label.value_or(snippet.expansion.text().left(60));
            for (const QString& trigger : snippet.triggers) {
                if (choices.size() < choiceCount)
                    choices.append({trigger, detail, set.name});
            }
        }
    }
    return choices;
}

double seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void keystrokeInTheAbbreviationChooser(benchmark::State& state)
{
    const QList<TriggerChoice> choices = generatedChoices();
    AbbreviationChooser chooser(choices, choices[choiceCount / 2].trigger, [](const QString&) {});
    chooser.resize(460, 260);
    chooser.show();
    QApplication::processEvents();

    const QStringList typed = keystrokes();
    qsizetype shown = 0;
    for (auto _ : state) {
        double typing = 0;
        for (const QString& query : typed) {
            const auto start = std::chrono::steady_clock::now();
            chooser.setSearch(query);
            chooser.repaint();
            QApplication::processEvents();
            typing += seconds(start);
            shown += chooser.selectedRow();
        }
        state.SetIterationTime(typing);
        chooser.setSearch(QString());
        QApplication::processEvents();
    }
    benchmark::DoNotOptimize(shown);
    perKeystroke(state, typed.size());
}

// The same triggers and details, filtered by fzf started once per keystroke.
void fzfOverTheChoices(benchmark::State& state)
{
    QByteArray lines;
    for (const TriggerChoice& choice : generatedChoices())
        lines += (choice.trigger + u' ' + choice.detail).toUtf8() + '\n';
    fzfFilterLines(state, lines);
}

} // namespace

BENCHMARK(keystrokeInTheAbbreviationChooser)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(fzfOverTheChoices)->Unit(benchmark::kMillisecond)->UseRealTime();
