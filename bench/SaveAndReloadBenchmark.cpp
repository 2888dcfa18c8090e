// What the model's save and reload roads cost on large folders, each as a
// ratio to libyaml's raw event parse of the same bytes in the same run:
//   saveNow of one item in a file of 10,000 items / raw parse of that file
//   reload after one changed file, at 20,000 and 200,000 items / raw parse
//     of that file, by the model up to the picture applied (and from there
//     until the model is idle again, its sweep for unreported changes done),
//     alone and with a Quick Search model alive (also at 100,000 items),
//     and by the loader alone: the full reload, the read of only the
//     reported file, and the sweep after it
//   parse of a file of 100 items (as the reload writes) and of 10,000 items,
//     by the parser every road uses / raw parse of that file
//   cold load of 20,000 items in 200 files, wall time and CPU time of the
//     whole process / raw parse of every file on one thread
//   peak memory of loading 200,000 items, in bytes per item and per YAML byte
// For one core, run it under `taskset -c 0`.

#include "bench/BenchModel.h"
#include "bench/GeneratedFolder.h"
#include "bench/GeneratedMatchFile.h"
#include "bench/RawYamlParse.h"
#include "ConfigStore/ConfigLoader.h"
#include "ConfigStore/MatchFileParser.h"
#include "ConfigStore/RegularFile.h"
#include "Platform/FakeFolderWatch.h"
#include "Platform/FakeInsertionDevice.h"
#include "TavrinUI/AppModel.h"
#include "TavrinUI/QuickSearchModel.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QThreadPool>
#include <benchmark/benchmark.h>

#include <chrono>
#include <malloc.h>
#include <optional>

using namespace tavrin;

namespace {

using bench::GeneratedFolder;
using bench::setFile;
using bench::setPath;
using bench::loadedModel;
using bench::waitForWorkerThreads;
using bench::since;
using bench::processCpuSeconds;
using Clock = bench::Clock;

// Each iteration changes the middle item's expansion and saves it; the
// baseline is the raw parse of the file as it then is.
void BM_SaveNowOfOneItemIn10000(benchmark::State& state)
{
    test::ScratchFolder scratch;
    scratch.write("match/big.yml", bench::generatedMatchFile(10'000));
    const auto model = loadedModel(scratch.path());
    const Snippet::ID middle {QStringLiteral("match/big.yml"), 5'000};
    model->setSelectedSnippetID(middle);
    if (model->editingID() != middle) {
        state.SkipWithError("the generated file did not load");
        return;
    }
    double saves = 0;
    double parses = 0;
    int round = 0;
    for (auto _ : state) {
        const QString text = QStringLiteral("edited %1").arg(++round);
        model->editDraft([&](MatchDraft& draft) { draft.expansion = Expansion::of(Expansion::Kind::text, text); });
        auto start = Clock::now();
        if (!model->saveNow()) {
            state.SkipWithError("the save failed");
            return;
        }
        const double save = since(start);
        saves += save;
        state.SetIterationTime(save);
        waitForWorkerThreads();
        const QByteArray bytes = scratch.read("match/big.yml");
        start = Clock::now();
        bench::rawEventParse(bytes);
        parses += since(start);
    }
    state.counters["vs_raw_parse"] = saves / parses;
}

// The parser every road uses, from decoded text to items, against the raw
// parse of the same bytes.
void parseAgainstRawParse(benchmark::State& state, const QByteArray& bytes)
{
    const QString path = QStringLiteral("match/big.yml");
    double ours = 0;
    double parses = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        // Kept past the measurement, as the cold load keeps its picture.
        const std::expected<ParsedMatchFile, MatchFileError> parsed = MatchFileParser::parse(*RegularFile::decodedText(bytes), path);
        const double parse = since(start);
        benchmark::DoNotOptimize(parsed);
        ours += parse;
        state.SetIterationTime(parse);
        start = Clock::now();
        bench::rawEventParse(bytes);
        parses += since(start);
    }
    state.counters["vs_raw_parse"] = ours / parses;
}

// A file as the reload benchmark rewrites it.
void BM_ParseOf100(benchmark::State& state)
{
    parseAgainstRawParse(state, setFile(0, 1));
}

void BM_ParseOf10000(benchmark::State& state)
{
    parseAgainstRawParse(state, bench::generatedMatchFile(10'000));
}

// Rewrites the folder's first file to one of two versions before each
// iteration, and times `reload` (which gives the seconds it measured)
// against the raw parse of the bytes written; gives the seconds of those
// parses.
template<typename Reload>
void timeReloadsOfTheFirstFile(benchmark::State& state, GeneratedFolder& folder, bench::Medians& rounds, Reload&& reload)
{
    const QByteArray variants[] = {setFile(0, 1), setFile(0)};
    int round = 0;
    for (auto _ : state) {
        const QByteArray& bytes = variants[round++ % 2];
        folder.scratch.write(setPath(0), bytes);
        const double seconds = reload();
        rounds.add("reload", seconds);
        state.SetIterationTime(seconds);
        waitForWorkerThreads();
        const auto start = Clock::now();
        bench::rawEventParse(bytes);
        rounds.add("raw_parse", since(start));
    }
    folder.scratch.write(setPath(0), folder.contents[0]);
    rounds.report(state);
    state.counters["vs_raw_parse"] = rounds.ratio("reload", "raw_parse");
}

// Each iteration rewrites one file of the folder as another program would;
// the watch reports its path and the model reloads off the GUI thread, up
// to the picture applied. The baseline is the raw parse of that file. With
// a Quick Search model alive beside the model, its index made, the model
// is idle only once the index of the new sets is made too.
void reloadAfterOneChangedFile(benchmark::State& state, bool withQuickSearch)
{
    GeneratedFolder& folder = bench::generatedFolder(int(state.range(0)));
    const FakeFolderWatch watch;
    const auto model = loadedModel(folder.scratch.path(), watch);
    std::optional<QuickSearchModel> quickSearch;
    if (withQuickSearch) {
        quickSearch.emplace(*model, std::make_shared<FakeInsertionDevice>());
        quickSearch->setQuery(QStringLiteral("meeting"));
    }
    const QString changedPath = folder.scratch.pathOf(setPath(0));
    QEventLoop applied;
    QObject::connect(model.get(), &AppModel::duplicatesChanged, &applied, &QEventLoop::quit);
    bench::Medians rounds;
    timeReloadsOfTheFirstFile(state, folder, rounds, [&] {
        const auto start = Clock::now();
        watch.deliver({changedPath});
        applied.exec();
        const double seconds = since(start);
        // The sweep after the apply, and the index, must end before the
        // baseline and the next reload: their cost is counted apart.
        const auto applyEnd = Clock::now();
        while (model->isReadingOutsideChanges() || (quickSearch && quickSearch->isUpdatingIndex()))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        rounds.add("idle_after", since(applyEnd));
        return seconds;
    });
    state.counters["idle_after_vs_raw_parse"] = rounds.ratio("idle_after", "raw_parse");
}

void BM_ReloadAfterOneChangedFile(benchmark::State& state)
{
    reloadAfterOneChangedFile(state, false);
}

void BM_ReloadAfterOneChangedFileWithQuickSearch(benchmark::State& state)
{
    reloadAfterOneChangedFile(state, true);
}

// The loader's part of the reload above alone: the same rewrite reported,
// read into a new picture from the previous one by `read`, without the
// model that applies it.
template<typename Read>
void timeLoaderReadsAfterOneChangedFile(benchmark::State& state, Read&& read)
{
    GeneratedFolder& folder = bench::generatedFolder(int(state.range(0)));
    const ConfigLoader loader(folder.scratch.path(), std::make_shared<MatchFileCache>());
    ConfigSnapshot picture = loader.load();
    bench::Medians rounds;
    timeReloadsOfTheFirstFile(state, folder, rounds, [&] {
        FolderChanges reported;
        reported.add(setPath(0));
        const auto start = Clock::now();
        ConfigSnapshot reloaded = read(loader, picture, reported);
        const double seconds = since(start);
        // The previous picture is freed after the measurement, as the model
        // frees it on a worker thread.
        std::swap(picture, reloaded);
        return seconds;
    });
}

// The full reload, which looks at every file.
void BM_LoaderReloadAfterOneChangedFile(benchmark::State& state)
{
    timeLoaderReadsAfterOneChangedFile(state, [](const ConfigLoader& loader, const ConfigSnapshot& previous,
                                                 const FolderChanges& reported) { return loader.reload(previous, reported); });
}

// The model's first step: only the reported file read, every other one
// kept without a look.
void BM_LoaderReportedReloadAfterOneChangedFile(benchmark::State& state)
{
    timeLoaderReadsAfterOneChangedFile(state, [](const ConfigLoader& loader, const ConfigSnapshot& previous,
                                                 const FolderChanges& reported) {
        return loader.reloadReported(previous, reported);
    });
}

// The sweep that follows the step above in the background, looking at
// every file for changes the watch did not report (here none), in wall
// time and in CPU time of the whole process.
void BM_LoaderSweepAfterOneChangedFile(benchmark::State& state)
{
    GeneratedFolder& folder = bench::generatedFolder(int(state.range(0)));
    const ConfigLoader loader(folder.scratch.path(), std::make_shared<MatchFileCache>());
    ConfigSnapshot picture = loader.load();
    bench::Medians rounds;
    timeReloadsOfTheFirstFile(state, folder, rounds, [&] {
        FolderChanges reported;
        reported.add(setPath(0));
        picture = loader.reloadReported(picture, reported);
        QThreadPool::globalInstance()->waitForDone();
        const double cpuStart = processCpuSeconds();
        const auto start = Clock::now();
        const FolderChanges found = loader.unreportedChanges(picture);
        const double seconds = since(start);
        rounds.add("cpu", processCpuSeconds() - cpuStart);
        if (!found.isEmpty())
            state.SkipWithError("the sweep found a change");
        return seconds;
    });
    state.counters["cpu_vs_raw_parse"] = rounds.ratio("cpu", "raw_parse");
}

// A load with an empty cache; the baseline parses every file on this thread.
void BM_ColdLoadOf20000(benchmark::State& state)
{
    GeneratedFolder& folder = bench::generatedFolder(20'000);
    double wall = 0;
    double cpu = 0;
    double parses = 0;
    for (auto _ : state) {
        const auto cache = std::make_shared<MatchFileCache>();
        const double cpuStart = processCpuSeconds();
        auto start = Clock::now();
        // Kept past the measurement: freeing the picture is not loading it.
        const ConfigSnapshot snapshot = ConfigLoader(folder.scratch.path(), cache).load();
        const double load = since(start);
        cpu += processCpuSeconds() - cpuStart;
        benchmark::DoNotOptimize(snapshot);
        wall += load;
        state.SetIterationTime(load);
        start = Clock::now();
        for (const QByteArray& bytes : folder.contents)
            bench::rawEventParse(bytes);
        parses += since(start);
    }
    state.counters["wall_vs_raw_parse"] = wall / parses;
    state.counters["cpu_vs_raw_parse"] = cpu / parses;
}

qint64 statusKilobytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(strlen(field))).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

// The resident memory a load adds at its peak, the loaded picture held.
void BM_PeakMemoryOfLoading200000(benchmark::State& state)
{
    GeneratedFolder& folder = bench::generatedFolder(200'000);
    const int items = 200'000;
    double perItem = 0;
    for (auto _ : state) {
        QFile reset(QStringLiteral("/proc/self/clear_refs"));
        if (!reset.open(QIODevice::WriteOnly) || reset.write("5") != 1) {
            state.SkipWithError("the peak of resident memory can't be reset");
            return;
        }
        reset.close();
        // Memory freed earlier and kept by malloc would be counted as reused.
        malloc_trim(0);
        const qint64 before = statusKilobytes("VmRSS:");
        const ConfigSnapshot snapshot = ConfigLoader(folder.scratch.path(), std::make_shared<MatchFileCache>()).load();
        benchmark::DoNotOptimize(snapshot);
        perItem = double(statusKilobytes("VmHWM:") - before) * 1024 / items;
    }
    state.counters["peak_bytes_per_item"] = perItem;
    state.counters["peak_vs_yaml_bytes"] = perItem * items / double(folder.bytes());
}

BENCHMARK(BM_SaveNowOfOneItemIn10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseOf100)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseOf10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReloadAfterOneChangedFile)->Arg(20'000)->Arg(200'000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReloadAfterOneChangedFileWithQuickSearch)->Arg(20'000)->Arg(100'000)->Arg(200'000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoaderReloadAfterOneChangedFile)->Arg(20'000)->Arg(200'000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoaderReportedReloadAfterOneChangedFile)->Arg(20'000)->Arg(200'000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoaderSweepAfterOneChangedFile)->Arg(20'000)->Arg(200'000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColdLoadOf20000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakMemoryOfLoading200000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
