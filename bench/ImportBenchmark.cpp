// The import of a 100,000-row CSV file: a keystroke in the import sheet's
// name field (target: at most 16 ms; the file is not parsed again), and
// preparing the import (reading, decoding, naming) next to reading and
// decoding the same bytes alone in the same run (target: at most 3 times
// that). Run on a release build:
//   cmake --preset release && cmake --build --preset release -j4
//   build/release/bench/ImportBenchmark

#include "ConfigStore/RegularFile.h"
#include "TavrinUI/AppModel.h"
#include "TavrinUI/MemorySettingsStore.h"
#include "TavrinUI/Views/Transfer/ImportSheet.h"
#include "tests/support/ScratchFolder.h"

#include <QLineEdit>
#include <benchmark/benchmark.h>

using namespace tavrin;

namespace {

constexpr int rowCount = 100000;

QByteArray csvRows()
{
    QByteArray text = "abbreviation,expansion,description\n";
    for (int i = 0; i < rowCount; ++i)
        text += ":row" + QByteArray::number(i) + ",\"Expansion number " + QByteArray::number(i)
            + ", with a comma\",Row " + QByteArray::number(i) + "\n";
    return text;
}

struct ImportFile {
    test::ScratchFolder scratch;
    QString path;

    ImportFile()
    {
        scratch.write("rows.csv", csvRows());
        path = scratch.pathOf("rows.csv");
    }
};

AppModel::Services services()
{
    AppModel::Services services;
    services.defaults = std::make_shared<MemorySettingsStore>();
    return services;
}

void keystrokeInTheNameField(benchmark::State& state)
{
    const ImportFile file;
    AppModel model(AppEnvironment {}, services());
    model.prepareImport(file.path);
    ImportSheet sheet(model, *model.pendingImport());
    QString name = sheet.nameField()->text();
    for (auto _ : state) {
        name += u'x';
        sheet.nameField()->setText(name);
        if (name.size() > 40)
            name.truncate(4);
    }
}

void preparingTheImport(benchmark::State& state)
{
    const ImportFile file;
    AppModel model(AppEnvironment {}, services());
    for (auto _ : state) {
        model.prepareImport(file.path);
        benchmark::DoNotOptimize(model.pendingImport());
    }
}

// The baseline: the file's bytes read and decoded as UTF-8, nothing more.
void readingAndDecoding(benchmark::State& state)
{
    const ImportFile file;
    for (auto _ : state) {
        const std::expected<QByteArray, RegularFile::Failure> bytes
            = RegularFile::read(*FileSystem::posix(), file.path, AppModel::importSizeLimit);
        benchmark::DoNotOptimize(RegularFile::decodedText(*bytes));
    }
}

} // namespace

BENCHMARK(keystrokeInTheNameField)->Unit(benchmark::kMillisecond);
BENCHMARK(preparingTheImport)->Unit(benchmark::kMillisecond);
BENCHMARK(readingAndDecoding)->Unit(benchmark::kMillisecond);
