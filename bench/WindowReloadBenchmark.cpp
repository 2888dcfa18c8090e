// What the windows add to the model's reload and save roads, with the main
// window open (offscreen) and the Quick Search model alive, as the running
// application has them; each against libyaml's raw parse of the file the
// round wrote, in the same run:
//   one changed file reloaded, at 20,000 and 200,000 items in files of 100:
//     the GUI thread's CPU time from the watch's report until everything is
//     idle again (the read, the sweep after it and the Quick Search index
//     done, every view brought up to date and painted), and the wall time
//     until then; the target is a frame, 16 ms, whatever the folder's size
//   the detail pane's autosave in a file of 10,000 items: a letter typed in
//     the description, then the save the pause would make, until the saved
//     item is shown (wall and GUI CPU time), and apart until idle; the
//     target is three times the raw parse of the file. The same bytes
//     written and synced by hand show the disk's part of the wall time.
// The changed set is the one shown, with an item of it open, so the list
// and the detail pane have something to bring up to date. Run on a release
// build:
//   cmake --preset release && cmake --build --preset release -j4
//   build/release/bench/WindowReloadBenchmark

#include "bench/BenchModel.h"
#include "bench/GeneratedFolder.h"
#include "bench/RawYamlParse.h"
#include "Platform/FakeInsertionDevice.h"
#include "Platform/FakeWorkspace.h"
#include "TavrinUI/QuickSearchModel.h"
#include "TavrinUI/Views/ItemEditor/DetailView.h"
#include "TavrinUI/Views/ItemEditor/ItemForm.h"
#include "TavrinUI/Views/MainWindow/MainWindow.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

using namespace tavrin;
using namespace tavrin::bench;

namespace {

// The running application's objects over a folder: the model, its Quick
// Search model and the main window on screen, the folder loaded.
struct OpenWindow {
    FakeFolderWatch watch;
    std::unique_ptr<AppModel> model;
    QuickSearchModel quickSearch;
    MainWindow window;
    // How many times the model announced new sets.
    int setsChanges = 0;

    explicit OpenWindow(const QString& folder)
        : model(modelOf(folder, watch))
        , quickSearch(*model, std::make_shared<FakeInsertionDevice>())
        , window(*model, environment())
    {
        QObject::connect(model.get(), &AppModel::setsChanged, &window, [this] { ++setsChanges; });
        window.resize(1280, 800);
        // Showing the window loads the folder.
        window.show();
        waitUntilIdle();
    }

    static MainWindow::Environment environment()
    {
        MainWindow::Environment environment;
        environment.workspace = std::make_shared<FakeWorkspace>();
        return environment;
    }

    // Shows the file's set with one of its items open.
    bool open(const QString& file, int item)
    {
        const SnippetSet* set = model->setContaining(file);
        if (!set)
            return false;
        model->setSelectedSetID(set->id);
        model->setSelectedSnippetID(Snippet::ID {file, item});
        waitUntilIdle();
        return model->editingID() == Snippet::ID {file, item};
    }

    bool isIdle() const
    {
        return model->hasLoaded() && !model->isLoading() && !model->isReadingOutsideChanges()
            && QThreadPool::globalInstance()->activeThreadCount() == 0 && folderReadPool().activeThreadCount() == 0;
    }

    // Runs the event loop until nothing is left to do: no read, no worker,
    // and two looks a millisecond apart that find it so, the events posted
    // by what ended handled in between.
    void waitUntilIdle()
    {
        QEventLoop loop;
        QTimer look;
        int idleLooks = 0;
        QObject::connect(&look, &QTimer::timeout, &loop, [&] {
            idleLooks = isIdle() ? idleLooks + 1 : 0;
            if (idleLooks == 2)
                loop.quit();
        });
        look.start(1);
        loop.exec();
    }
};

// What one round cost: the GUI thread's CPU time and the wall time.
struct Round {
    double gui = 0;
    double wall = 0;
};

template<typename Work>
Round measure(OpenWindow& open, Work&& work)
{
    const double cpuStart = threadCpuSeconds();
    const auto start = Clock::now();
    work();
    open.waitUntilIdle();
    return {threadCpuSeconds() - cpuStart, since(start)};
}

void reloadOfOneChangedFile(benchmark::State& state)
{
    GeneratedFolder& folder = generatedFolder(int(state.range(0)));
    OpenWindow open(folder.scratch.path());
    if (!open.open(setPath(0), itemsPerFile / 2)) {
        state.SkipWithError("the folder did not load");
        return;
    }
    const QString changedPath = folder.scratch.pathOf(setPath(0));
    const QByteArray variants[] = {setFile(0, 1), setFile(0)};
    Medians rounds;
    int round = 0;
    for (auto _ : state) {
        const QByteArray& bytes = variants[round++ % 2];
        folder.scratch.write(setPath(0), bytes);
        const int appliedBefore = open.setsChanges;
        const Round cost = measure(open, [&] { open.watch.deliver({changedPath}); });
        if (open.setsChanges == appliedBefore) {
            state.SkipWithError("the reload did not apply the file");
            return;
        }
        rounds.add("gui", cost.gui);
        rounds.add("idle", cost.wall);
        state.SetIterationTime(cost.gui);
        const auto start = Clock::now();
        rawEventParse(bytes);
        rounds.add("raw_parse", since(start));
    }
    folder.scratch.write(setPath(0), folder.contents[0]);
    rounds.report(state);
    state.counters["gui_vs_raw_parse"] = rounds.ratio("gui", "raw_parse");
    state.counters["idle_vs_raw_parse"] = rounds.ratio("idle", "raw_parse");
}

// Writes the bytes to the file and waits until they are on the disk, as a
// save does before it renames its file into place.
void writeAndSync(const QString& path, const QByteArray& bytes)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (descriptor < 0)
        return;
    for (qsizetype written = 0; written < bytes.size();) {
        const ssize_t step = ::write(descriptor, bytes.constData() + written, size_t(bytes.size() - written));
        if (step <= 0)
            break;
        written += step;
    }
    ::fsync(descriptor);
    ::close(descriptor);
}

void autosaveInTheDetailPane(benchmark::State& state)
{
    test::ScratchFolder scratch;
    const QString file = QStringLiteral("match/big.yml");
    scratch.write(file, generatedMatchFile(10'000));
    OpenWindow open(scratch.path());
    if (!open.open(file, 5'000)) {
        state.SkipWithError("the generated file did not load");
        return;
    }
    QLineEdit& description = *open.window.detail()->form()->descriptionField();
    description.setFocus(Qt::OtherFocusReason);
    open.waitUntilIdle();
    Medians rounds;
    int round = 0;
    for (auto _ : state) {
        // A letter, then Backspace, so that the text keeps its length.
        const bool types = round++ % 2 == 0;
        const double cpuStart = threadCpuSeconds();
        const auto start = Clock::now();
        QKeyEvent press(QEvent::KeyPress, types ? Qt::Key_A : Qt::Key_Backspace, Qt::NoModifier,
                        types ? QStringLiteral("a") : QString());
        QApplication::sendEvent(&description, &press);
        QApplication::processEvents();
        // The save the pause after the keystroke makes, and what it shows.
        open.model->saveNow();
        QApplication::processEvents();
        const double seconds = since(start);
        rounds.add("gui", threadCpuSeconds() - cpuStart);
        rounds.add("saved", seconds);
        state.SetIterationTime(seconds);
        if (open.model->saveState().kind != SaveState::Kind::saved) {
            state.SkipWithError("the save failed");
            return;
        }
        // What the save left to worker threads ends before the baseline.
        open.waitUntilIdle();
        rounds.add("idle", since(start));
        const QByteArray bytes = scratch.read(file);
        const auto parseStart = Clock::now();
        rawEventParse(bytes);
        rounds.add("raw_parse", since(parseStart));
        // The disk's part of a save: the same bytes written and synced.
        const auto writeStart = Clock::now();
        writeAndSync(scratch.pathOf(QStringLiteral("written.yml")), bytes);
        rounds.add("write_and_sync", since(writeStart));
    }
    rounds.report(state);
    state.counters["vs_raw_parse"] = rounds.ratio("saved", "raw_parse");
    state.counters["gui_vs_raw_parse"] = rounds.ratio("gui", "raw_parse");
}

} // namespace

BENCHMARK(reloadOfOneChangedFile)->Arg(20'000)->Arg(200'000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(autosaveInTheDetailPane)->UseManualTime()->Unit(benchmark::kMillisecond);
