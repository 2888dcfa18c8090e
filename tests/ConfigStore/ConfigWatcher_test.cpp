/*
 * Checks how ConfigWatcher turns reports of changed paths into few changed signals. The watch
 * hands over batches of paths, the watcher drops those that don't matter, and one pending signal
 * stands for the rest until the event loop delivers it; takeChanges() then tells which paths were
 * meant. Most tests deliver batches by hand through a FakeFolderWatch, and the last one uses files
 * on disk. In both cases the watcher has to be started first, and the events have to be processed
 * before signals are counted.
 */
#include "ConfigStore/ConfigWatcher.h"
#include "Platform/FakeFolderWatch.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScratchFolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

using namespace tavrin;
using tavrin::test::ScratchFolder;
using namespace std::chrono_literals;

namespace {

// Counts the signals a watcher emits on this thread.
struct SignalCount {
    // The connection keeps a pointer to this object, so it has to stay where it is for as long as
    // the watcher may emit.
    explicit SignalCount(ConfigWatcher& watcher)
    {
        QObject::connect(&watcher, &ConfigWatcher::changed, [this] { ++count; });
    }
    int count = 0;
};

// A delivered batch does not raise the count by itself: the signal waits in the event queue. Tests
// call this between a delivery and the check of the count.
void deliverQueuedSignals()
{
    QCoreApplication::processEvents();
}

// Runs the event loop until `done` holds or a few seconds passed.
template<typename Condition>
void runEventsUntil(Condition done, std::chrono::milliseconds atMost = 5s)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before any waiting, so one that already holds returns at once.
    // Running out of time is not reported, and the caller has to check the outcome itself.
    while (!done() && timer.elapsed() < atMost.count()) {
        QCoreApplication::processEvents();
        // The pause keeps the loop from taking a whole processor while it waits.
        QThread::msleep(5);
    }
}

// The condition never holds, so the full duration always passes. That is what a test needs to show
// that no further signal arrives.
void runEventsFor(std::chrono::milliseconds duration)
{
    runEventsUntil([] { return false; }, duration);
}

// Ignored names have to match as a whole: .tavrin is skipped with all that is in it, but
// .tavrin-old is not, and notes.tmpl does not pass for a temporary file because of the .tmp in it.
TEST(ConfigWatcher, OnlyTheNotesFolderTemporaryFilesAndDSStoreAreIgnored)
{
    const QStringList folders {"/home/u/.config/espanso", "/home/u/dotfiles/match"};
    struct Case {
        QString path;
        bool isRelevant;
    };
    const Case cases[] = {
        {"/home/u/.config/espanso/match/base.yml", true},
        {"/home/u/.config/espanso", true}, // the folder itself, as an overflow reports it
        {"/home/u/.config/espanso/.tavrin/metadata.json", false},
        {"/home/u/.config/espanso/.tavrin/backups/match__base.yml.3.bak", false},
        {"/home/u/.config/espanso/.tavrin", false},
        {"/home/u/.config/espanso/.tavrin-old", true},
        {"/home/u/.config/espanso/.tavrin-old/x.yml", true},
        {"/home/u/.config/espanso/match/.base.yml.1A2B3C4D.tmp", false},
        {"/home/u/.config/espanso/match/.DS_Store", false},
        {"/home/u/.config/espanso/match/notes.tmpl", true},
        // Below a folder that the match link leads to.
        {"/home/u/dotfiles/match/work.yml", true},
        {"/home/u/dotfiles/match/.tavrin/x", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConfigWatcher::isRelevant(c.path, folders), c.isRelevant) << c.path.toStdString();

    // Only the part below the watched folder counts.
    EXPECT_TRUE(ConfigWatcher::isRelevant("/home/u/.tavrin/espanso/match/base.yml", {"/home/u/.tavrin/espanso"}));
}

class ConfigWatcherTest : public ::testing::Test {
protected:
    ScratchFolder folder;
    // The watcher gets a copy of this object, and the tests go on using this one. That works
    // because copies share their state: what is delivered here reaches the watcher, and its start
    // and stop show up in state().
    FakeFolderWatch watch;
    // Members are built in the order of their declaration, so folder and watch have to stand above
    // the watcher, and signals below it. The 200ms are there to be found again in the watch's
    // state.
    ConfigWatcher watcher {folder.path(), std::make_unique<FakeFolderWatch>(watch), 200ms};
    SignalCount signals {watcher};

    QString at(const QString& relative) const { return folder.pathOf(relative); }
};

TEST_F(ConfigWatcherTest, ABatchGivesOneSignalWhenItHoldsARelevantPath)
{
    ASSERT_TRUE(watcher.start());
    EXPECT_EQ(watch.state().folders, QStringList {folder.path()});
    EXPECT_EQ(watch.state().latency, 200ms);

    // Three ignored paths together give no signal. The next batch swaps one of them for a set
    // file, and that one path is enough.
    watch.deliver({at("match/.base.yml.0F1E2D3C.tmp"), at("match/.DS_Store"), at(".tavrin/metadata.json")});
    deliverQueuedSignals();
    EXPECT_EQ(signals.count, 0);

    watch.deliver({at("match/.base.yml.0F1E2D3C.tmp"), at("match/.DS_Store"), at("match/base.yml")});
    deliverQueuedSignals();
    EXPECT_EQ(signals.count, 1);
}

TEST_F(ConfigWatcherTest, BatchesThatArriveWhileASignalIsPendingMergeIntoIt)
{
    ASSERT_TRUE(watcher.start());
    // Ten batches arrive before the event loop runs once, so they all meet the same pending
    // signal.
    for (int i = 0; i < 10; ++i)
        watch.deliver({at(QStringLiteral("match/file%1.yml").arg(i))});
    deliverQueuedSignals();
    EXPECT_EQ(signals.count, 1);

    // A batch during the reload that the signal started gives one more.
    QObject::connect(&watcher, &ConfigWatcher::changed, [&] {
        // Slots run in the order they were connected, so the counter has already counted the
        // signal when this code looks at it. Testing for exactly 2 feeds the extra batches in
        // once; without the test each signal would cause another one.
        if (signals.count == 2) {
            watch.deliver({at("match/a.yml")});
            watch.deliver({at("match/b.yml")});
        }
    });
    watch.deliver({at("match/base.yml")});
    deliverQueuedSignals();
    // The signal caused inside the slot may be left over by the first pass, so the events are
    // processed a second time. The total is 1 from the ten batches, 1 for base.yml and 1 for a.yml
    // and b.yml together.
    deliverQueuedSignals();
    EXPECT_EQ(signals.count, 3);
}

TEST_F(ConfigWatcherTest, AFolderThatCantBeWatchedGivesNoSignalAndAStoppedWatcherGivesNoMore)
{
    watch.state().refusesStart = true;
    EXPECT_FALSE(watcher.start());
    watch.deliver({at("match/base.yml")});
    deliverQueuedSignals();
    EXPECT_EQ(signals.count, 0);

    watch.state().refusesStart = false;
    ASSERT_TRUE(watcher.start());
    watch.deliver({at("match/base.yml")});
    // The batch is already queued as a signal when the watcher stops. Stopping has to drop it, or
    // a reload would start after stop() returned.
    watcher.stop();
    EXPECT_FALSE(watch.state().isRunning);
    deliverQueuedSignals();
    EXPECT_EQ(signals.count, 0);
    // Stopping twice is allowed and reaches the watch once. The refused start above did not cause
    // a stop either.
    watcher.stop();
    EXPECT_EQ(watch.state().stops, 1);
}

TEST(ConfigWatcherFolders, TheFoldersThatTheMatchAndConfigLinksLeadToAreWatchedToo)
{
    ScratchFolder folder;
    folder.makeFolder("dotfiles/espanso-match");
    folder.makeFolder("espanso/config");
    folder.makeLink("espanso/match", folder.pathOf("dotfiles/espanso-match"));
    folder.makeLink("link-to-espanso", folder.pathOf("espanso"));
    // Declared outside the inner block, so the state can still be read after the watcher is gone.
    FakeFolderWatch watch;
    {
        ConfigWatcher watcher(folder.pathOf("link-to-espanso/../link-to-espanso"), std::make_unique<FakeFolderWatch>(watch));
        // The watcher resolves links in its root, where the loader keeps the path it was given.
        // The target of match/ is added as a second folder because it lies outside the root;
        // config/ is a real folder in the root and needs no entry.
        EXPECT_EQ(watcher.root(), folder.pathOf("espanso"));
        ASSERT_TRUE(watcher.start());
        EXPECT_EQ(watch.state().folders, QStringList({folder.pathOf("espanso"), folder.pathOf("dotfiles/espanso-match")}));
        EXPECT_EQ(watch.state().latency, ConfigWatcher::defaultLatency);
    }
    // Going away stops the watch.
    EXPECT_FALSE(watch.state().isRunning);
    EXPECT_EQ(watch.state().stops, 1);
}

// The watch reports a file behind the match link by its real path, and the watcher translates that
// back: dotfiles/espanso-match/work.yml becomes match/work.yml, the form that the loader uses.
TEST(ConfigWatcherChanges, ReportedPathsAreTakenOnceRelativeToTheConfigFolderThroughItsLinks)
{
    ScratchFolder folder;
    folder.makeFolder("dotfiles/espanso-match");
    folder.makeFolder("espanso/config");
    folder.makeLink("espanso/match", folder.pathOf("dotfiles/espanso-match"));
    FakeFolderWatch watch;
    ConfigWatcher watcher(folder.pathOf("espanso"), std::make_unique<FakeFolderWatch>(watch));
    ASSERT_TRUE(watcher.start());
    watch.deliver({folder.pathOf("dotfiles/espanso-match/work.yml"), folder.pathOf("espanso/config/default.yml"),
                   folder.pathOf("espanso/.tavrin/metadata.json"), folder.pathOf("espanso/match/.base.yml.1A2B.tmp")});
    watch.deliver({folder.pathOf("dotfiles/espanso-match/packages/greek")});

    // The changes of both batches are there without any event processing, because the paths are
    // gathered on delivery and not with the signal.
    const FolderChanges changes = watcher.takeChanges();
    EXPECT_FALSE(changes.coversAnything());
    // A reported path covers itself and what lies below it, compared by whole folder names:
    // match/packages/greek covers greek/package.yml, but neither greek-extra nor its parent
    // match/packages.
    const std::pair<QString, bool> covered[] = {
        {"match/work.yml", true},
        {"config/default.yml", true},
        {"match/packages/greek/package.yml", true}, // a reported folder covers what it holds
        {"match/packages/greek", true},
        {"match/packages/greek-extra/package.yml", false},
        {"match/packages", false},
        {"match/base.yml", false},
        {".tavrin/metadata.json", false},
    };
    for (const auto& [path, isCovered] : covered)
        EXPECT_EQ(changes.covers(path), isCovered) << path.toStdString();
    // Taking the changes empties the store, so a path is handed out once.
    EXPECT_TRUE(watcher.takeChanges().isEmpty());

    // The config folder itself, as the watch reports a change it may have
    // missed, stands for anything.
    watch.deliver({folder.pathOf("espanso")});
    EXPECT_TRUE(watcher.takeChanges().coversAnything());
}

TEST(ConfigWatcherOnDisk, ABurstOfWritesGivesAtMostTwoSignalsAndTheNotesFolderGivesNone)
{
    ScratchFolder folder;
    folder.makeFolder("match");
    folder.makeFolder(".tavrin/backups");
    // A latency long enough for the burst to end within it on a busy machine.
    ConfigWatcher watcher(folder.path(), nullptr, 500ms);
    SignalCount signals(watcher);
    ASSERT_TRUE(watcher.start());

    for (int i = 0; i < 3; ++i) {
        folder.write(".tavrin/metadata.json", "{}\n");
        folder.write(QStringLiteral(".tavrin/backups/match__base.yml.%1.bak").arg(i + 1), "matches: []\n");
        folder.write("match/.base.yml.0F1E2D3C.tmp", "matches: []\n");
    }
    // Three times the latency: long enough for a signal that the ignored files had caused to
    // arrive.
    runEventsFor(1500ms);
    EXPECT_EQ(signals.count, 0);

    for (int i = 0; i < 20; ++i) {
        folder.write("match/.base.yml.0F1E2D3C.tmp", "matches: []\n");
        folder.write(QStringLiteral("match/file%1.yml").arg(i), "matches: []\n");
    }
    // The first change at once, the rest of the burst gathered into one.
    runEventsUntil([&] { return signals.count > 0; });
    // Two more latencies give the gathered rest of the burst time to arrive before the upper limit
    // is checked.
    runEventsFor(1s);
    EXPECT_GE(signals.count, 1);
    EXPECT_LE(signals.count, 2);
}

} // namespace
