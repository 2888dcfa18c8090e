// The whole application as a user starts it, offscreen, in a home of its
// own and without espanso, over a generated config folder (files of 100
// items), against a stock Qt program in the same run that opens a window
// and loads every file of the folder into libyaml documents:
//   start to folder loaded, at 20,000 items: from the program's start until
//     it has written config/tavrin.yml, which it does once the folder is
//     loaded; the target is 150 ms
//   memory per item: the resident memory of the application idle after its
//     start, at 20,000 and at 100,000 items, per item added between the
//     two; the target is 1 KB per item
// The stock program is this benchmark run again with --stock. Run on a
// release build:
//   cmake --preset release && cmake --build --preset release -j4
//   build/release/bench/StartupBenchmark
// TAVRIN_PROGRAM names another build of the application to start instead.

#include "bench/Timing.h"
#include "bench/GeneratedFolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <yaml.h>

#include <optional>
#include <thread>

using namespace tavrin;
using namespace tavrin::bench;

namespace {

const QString stockFlag = QStringLiteral("--stock");

QString markerOf(const QString& folder)
{
    return folder + QStringLiteral("/config/tavrin.yml");
}

// A home of the started programs' own: their settings, their runtime
// folder, no desktop session and no espanso.
struct Home {
    QTemporaryDir folder;

    QProcessEnvironment environment(const QString& configFolder) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "TAVRIN_CONFIG_TEMPLATE",
                                 "TAVRIN_ESPANSO_BINARY"})
            environment.remove(QString::fromLatin1(name));
        const QString home = folder.path();
        QDir().mkpath(home + QStringLiteral("/run"));
        QFile::setPermissions(home + QStringLiteral("/run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                  | QFileDevice::ExeOwner);
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
        environment.insert(QStringLiteral("XDG_STATE_HOME"), home + QStringLiteral("/.local/state"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
        environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("TAVRIN_CONFIG_DIR"), configFolder);
        return environment;
    }
};

// The CPU time the process has used, in clock ticks.
qint64 cpuTicksOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The fields after the command's name, which may hold spaces.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.value(11).toLongLong() + fields.value(12).toLongLong();
}

qint64 residentBytesOf(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return -1;
}

// One start of a program over the folder: the seconds until it wrote the
// marker, and, when asked, its resident memory once it has used no CPU
// for a third of a second. Ends the program.
struct Start {
    double seconds = 0;
    qint64 idleBytes = 0;
};

std::optional<Start> startOnce(const QString& program, const QStringList& arguments, const QString& folder,
                               const Home& home, bool measuresMemory)
{
    QFile::remove(markerOf(folder));
    QProcess process;
    process.setProcessEnvironment(home.environment(folder));
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    const auto start = Clock::now();
    process.start(program, arguments);
    if (!process.waitForStarted(10'000))
        return std::nullopt;
    const QString marker = markerOf(folder);
    std::optional<Start> result;
    while (process.state() == QProcess::Running && since(start) < 30) {
        if (QFile::exists(marker)) {
            result = Start {since(start), 0};
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (result && measuresMemory) {
        qint64 ticks = -1;
        for (int still = 0; still < 3 && since(start) < 60;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(110));
            const qint64 now = cpuTicksOf(process.processId());
            still = now == ticks ? still + 1 : 0;
            ticks = now;
        }
        result->idleBytes = residentBytesOf(process.processId());
    }
    process.kill();
    process.waitForFinished(10'000);
    return result;
}

// The build's application, or the one TAVRIN_PROGRAM names, to compare
// builds in one run.
QString tavrinProgram()
{
    const QString named = qEnvironmentVariable("TAVRIN_PROGRAM");
    return named.isEmpty() ? QStringLiteral(TAVRIN_EXECUTABLE) : named;
}

QString stockProgram()
{
    return QCoreApplication::applicationFilePath();
}

// The stock program's folder, as the application is given it.
QStringList stockArguments(const QString& folder)
{
    return {stockFlag, folder};
}

void startToFolderLoaded(benchmark::State& state)
{
    GeneratedFolder& folder = generatedFolder(int(state.range(0)));
    const QString path = folder.scratch.path();
    Home home;
    // The first start of all makes the settings and caches a later start finds.
    startOnce(tavrinProgram(), {}, path, home, false);
    SideBySide times;
    for (auto _ : state) {
        const std::optional<Start> tavrin = startOnce(tavrinProgram(), {}, path, home, false);
        const std::optional<Start> baseline = startOnce(stockProgram(), stockArguments(path), path, home, false);
        if (!tavrin || !baseline) {
            state.SkipWithError("a program did not load the folder");
            return;
        }
        times.add(tavrin->seconds, baseline->seconds);
        state.SetIterationTime(tavrin->seconds);
    }
    QFile::remove(markerOf(path));
    times.report(state);
}

void memoryPerAddedItem(benchmark::State& state)
{
    constexpr int fewer = 20'000;
    constexpr int more = 100'000;
    Home home;
    const auto idleBytes = [&](const QString& program, const QStringList& arguments, int items) -> std::optional<qint64> {
        const QString path = generatedFolder(items).scratch.path();
        const std::optional<Start> start = startOnce(program, arguments, path, home, true);
        QFile::remove(markerOf(path));
        return start ? std::optional(start->idleBytes) : std::nullopt;
    };
    idleBytes(tavrinProgram(), {}, fewer);
    double perItem = 0;
    double stockPerItem = 0;
    double atFewer = 0;
    double atMore = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const std::optional<qint64> ours[] = {idleBytes(tavrinProgram(), {}, fewer), idleBytes(tavrinProgram(), {}, more)};
        const std::optional<qint64> stock[] = {
            idleBytes(stockProgram(), stockArguments(generatedFolder(fewer).scratch.path()), fewer),
            idleBytes(stockProgram(), stockArguments(generatedFolder(more).scratch.path()), more)};
        if (!ours[0] || !ours[1] || !stock[0] || !stock[1]) {
            state.SkipWithError("a program did not load the folder");
            return;
        }
        state.SetIterationTime(since(start));
        perItem = double(*ours[1] - *ours[0]) / (more - fewer);
        stockPerItem = double(*stock[1] - *stock[0]) / (more - fewer);
        atFewer = double(*ours[0]) / 1e6;
        atMore = double(*ours[1]) / 1e6;
    }
    state.counters["bytes_per_added_item"] = perItem;
    state.counters["stock_bytes_per_added_item"] = stockPerItem;
    state.counters["mb_at_20k"] = atFewer;
    state.counters["mb_at_100k"] = atMore;
}

// The stock program: a window with a list of the folder's match files, and
// every file loaded into a libyaml document, each kept; then the marker.
int runStockProgram(int argc, char** argv, const QString& folder)
{
    QApplication application(argc, argv);
    QMainWindow window;
    auto* files = new QTreeWidget;
    window.setCentralWidget(files);
    window.resize(1280, 800);
    window.show();
    std::vector<std::unique_ptr<yaml_document_t>> documents;
    QTimer::singleShot(0, [&] {
        const QDir match(folder + QStringLiteral("/match"));
        for (const QString& name : match.entryList({QStringLiteral("*.yml")}, QDir::Files)) {
            QFile file(match.filePath(name));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = file.readAll();
            yaml_parser_t parser;
            yaml_parser_initialize(&parser);
            yaml_parser_set_input_string(&parser, reinterpret_cast<const unsigned char*>(bytes.constData()),
                                         size_t(bytes.size()));
            auto document = std::make_unique<yaml_document_t>();
            if (yaml_parser_load(&parser, document.get()))
                documents.push_back(std::move(document));
            yaml_parser_delete(&parser);
            new QTreeWidgetItem(files, {name});
        }
        QFile marker(markerOf(folder));
        if (marker.open(QIODevice::WriteOnly))
            marker.write("loaded\n");
    });
    const int status = application.exec();
    for (const auto& document : documents)
        yaml_document_delete(document.get());
    return status;
}

} // namespace

BENCHMARK(startToFolderLoaded)->Arg(20'000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(memoryPerAddedItem)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (argc == 3 && QString::fromLocal8Bit(argv[1]) == stockFlag)
        return runStockProgram(argc, argv, QString::fromLocal8Bit(argv[2]));
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
