// Loading a config folder of 20,000 items in 200 match files plus 3 packages,
// cold (every file parsed) and warm (one file changed, the rest from the
// cache), each as a ratio to a baseline measured in the same run:
//   cold load / libyaml's raw event parse of the same bytes   (target: at most 3)
//   warm reload of one changed file / parsing that file alone  (target: at most 1.1)
// and, as what the changed file itself adds to a reload, the warm reload of
// one changed file less the warm reload of an unchanged folder, against the
// parse of that file.
#include "bench/RawYamlParse.h"
#include "ConfigStore/ConfigLoader.h"
#include "ConfigStore/MatchFileParser.h"
#include "ConfigStore/RegularFile.h"
#include "tests/support/ScratchFolder.h"

#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>

#include <chrono>

using namespace tavrin;

namespace {

constexpr int matchFiles = 200;
constexpr int itemsPerFile = 100;
constexpr int packages = 3;

// Items of the shapes real match files hold: plain and quoted replacements,
// aliases in flow lists, block scalars, variables with parameters, regular
// expressions with named groups, labels and options, comments between items.
QByteArray item(int file, int index, int variant)
{
    const QByteArray n = QByteArray::number(file) + '_' + QByteArray::number(index);
    switch (index % 5) {
    case 0:
        return "  # Greeting number " + n + "\n  - trigger: \":hi" + n + "\"\n    replace: \"Hello there, " + n
            + (variant ? " again" : "") + "!\"\n";
    case 1:
        return "  - triggers: [\":sig" + n + "\", \":signature" + n + "\"]\n    replace: |\n      Best regards,\n"
            "      Jane Doe\n      Example Company " + n + "\n\n      Phone: +1 555 0100\n";
    case 2:
        return "  - trigger: \":date" + n + "\"\n    replace: \"Today is {{today}}\"\n    vars:\n      - name: today\n"
            "        type: date\n        params:\n          format: \"%Y-%m-%d\"\n";
    case 3:
        return "  - regex: \":add(?P<a>\\\\d+)x" + n + "\"\n    replace: \"{{a}} added\"\n    word: true\n";
    default:
        return "  - trigger: \":lbl" + n + "\"\n    label: Item with a label " + n + "\n    propagate_case: true\n"
            "    replace: >-\n      Folded text that spans\n      two lines " + n + "\n";
    }
}

QByteArray matchFile(int file, int variant = 0)
{
    QByteArray text = "# Generated match file " + QByteArray::number(file) + "\nmatches:\n";
    for (int index = 0; index < itemsPerFile; ++index)
        text += item(file, index, variant);
    return text;
}

struct Folder {
    test::ScratchFolder scratch;
    QList<QByteArray> contents; // every match file's bytes, packages included

    Folder()
    {
        for (int file = 0; file < matchFiles; ++file) {
            contents << matchFile(file);
            scratch.write(QStringLiteral("match/set-%1.yml").arg(file), contents.last());
        }
        for (int package = 0; package < packages; ++package) {
            const QString folder = QStringLiteral("match/packages/package-%1/").arg(package);
            scratch.write(folder + "_manifest.yml", "name: package-" + QByteArray::number(package)
                                                        + "\ntitle: Package\nversion: 0.1.0\nauthor: Jane\n");
            scratch.write(folder + "_pkgsource.yml", "---\nhub\n");
            contents << matchFile(1000 + package);
            scratch.write(folder + "package.yml", contents.last());
        }
        scratch.write("config/default.yml", "toggle_key: OFF\nsearch_shortcut: ALT+SPACE\n");
    }
};

Folder& folder()
{
    static Folder instance;
    return instance;
}

// The mean time of one iteration of each baseline, for the ratios.
double rawParseSeconds = 0;
double oneFileParseSeconds = 0;
double unchangedReloadSeconds = 0;

template<typename Work>
double timed(Work&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_RawEventParseOfAllFiles(benchmark::State& state)
{
    double total = 0;
    for (auto _ : state) {
        const double seconds = timed([] {
            for (const QByteArray& bytes : folder().contents)
                bench::rawEventParse(bytes);
        });
        state.SetIterationTime(seconds);
        total += seconds;
    }
    rawParseSeconds = total / double(state.iterations());
    qint64 bytes = 0;
    for (const QByteArray& file : folder().contents)
        bytes += file.size();
    state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_ColdLoad(benchmark::State& state)
{
    double total = 0;
    for (auto _ : state) {
        const auto cache = std::make_shared<MatchFileCache>();
        const double seconds = timed([&] { benchmark::DoNotOptimize(ConfigLoader(folder().scratch.path(), cache).load()); });
        state.SetIterationTime(seconds);
        total += seconds;
    }
    state.counters["vs_raw_parse"] = total / double(state.iterations()) / rawParseSeconds;
}

void BM_ParseOfOneFile(benchmark::State& state)
{
    const QByteArray bytes = matchFile(0, 1);
    double total = 0;
    for (auto _ : state) {
        const double seconds = timed([&] {
            benchmark::DoNotOptimize(MatchFileParser::parse(*RegularFile::decodedText(bytes), "match/set-0.yml"));
        });
        state.SetIterationTime(seconds);
        total += seconds;
    }
    oneFileParseSeconds = total / double(state.iterations());
}

void BM_WarmReloadOfOneChangedFile(benchmark::State& state)
{
    const auto cache = std::make_shared<MatchFileCache>();
    (void)ConfigLoader(folder().scratch.path(), cache).load();
    int variant = 0;
    double total = 0;
    for (auto _ : state) {
        variant = 1 - variant;
        folder().scratch.write("match/set-0.yml", matchFile(0, variant));
        const double seconds = timed([&] { benchmark::DoNotOptimize(ConfigLoader(folder().scratch.path(), cache).load()); });
        state.SetIterationTime(seconds);
        total += seconds;
    }
    const double reload = total / double(state.iterations());
    state.counters["vs_one_file_parse"] = reload / oneFileParseSeconds;
    state.counters["changed_file_vs_its_parse"] = (reload - unchangedReloadSeconds) / oneFileParseSeconds;
}

void BM_WarmReloadOfAnUnchangedFolder(benchmark::State& state)
{
    const auto cache = std::make_shared<MatchFileCache>();
    (void)ConfigLoader(folder().scratch.path(), cache).load();
    double total = 0;
    for (auto _ : state) {
        const double seconds = timed([&] { benchmark::DoNotOptimize(ConfigLoader(folder().scratch.path(), cache).load()); });
        state.SetIterationTime(seconds);
        total += seconds;
    }
    unchangedReloadSeconds = total / double(state.iterations());
    state.counters["vs_one_file_parse"] = unchangedReloadSeconds / oneFileParseSeconds;
}

BENCHMARK(BM_RawEventParseOfAllFiles)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColdLoad)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseOfOneFile)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WarmReloadOfAnUnchangedFolder)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WarmReloadOfOneChangedFile)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
