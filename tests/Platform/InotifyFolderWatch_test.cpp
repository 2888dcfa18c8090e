/*
 * Runs InotifyFolderWatch on real scratch folders and checks which batches of changed paths it
 * delivers, and when. The watch calls the handler from its own thread; Batches stores each call
 * under a mutex, and the test thread fetches the result with taken() or waitFor(). The tests
 * declare the folder, then the batches, then the watch, so that the watch is destroyed before the
 * object its handler writes to.
 */
#include "Platform/InotifyFolderWatch.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScratchFolder.h"

#include <QFile>
#include <gtest/gtest.h>

#include <mutex>
#include <thread>

using namespace tavrin;
using tavrin::test::ScratchFolder;
using namespace std::chrono_literals;

namespace {

// The batches a watch delivered, collected from its thread.
class Batches {
public:
    explicit Batches(std::chrono::milliseconds latency = std::chrono::milliseconds(50))
        : latency(latency)
    {
    }

    FolderWatch::BatchHandler handler()
    {
        // The handler holds a bare pointer to this object, so the object must outlive the watch it
        // is given to.
        return [this](const QStringList& paths) {
            const std::lock_guard lock(m_mutex);
            m_batches.append(paths);
        };
    }

    QList<QStringList> taken()
    {
        const std::lock_guard lock(m_mutex);
        // Leaves an empty list behind, so each batch is handed out once.
        return std::exchange(m_batches, {});
    }

    // Waits until a batch holding `path` came, or a few seconds passed; then
    // a while longer, so that a second batch would have come too.
    QList<QStringList> waitFor(const QString& path)
    {
        QList<QStringList> batches;
        // 300 rounds of 10 ms make about 3 seconds. When the time runs out, the batches so far are
        // returned without the path, so callers still have to check for it.
        for (int round = 0; round < 300; ++round) {
            batches += taken();
            if (std::any_of(batches.begin(), batches.end(), [&](const QStringList& b) { return b.contains(path); }))
                break;
            std::this_thread::sleep_for(10ms);
        }
        std::this_thread::sleep_for(2 * latency);
        return batches + taken();
    }

    const std::chrono::milliseconds latency;

private:
    // Guards m_batches, which the watch's thread fills while the test's thread empties it.
    std::mutex m_mutex;
    QList<QStringList> m_batches;
};

TEST(InotifyFolderWatch, TheFirstChangeAfterAQuietSpellComesWithoutWaitingForTheLatency)
{
    ScratchFolder folder;
    folder.makeFolder("match");
    // The latency is far longer than a delivery should take, so a batch that had waited for it
    // can't be mistaken for one that came at once.
    Batches batches(10s);
    InotifyFolderWatch watch;
    ASSERT_TRUE(watch.start({folder.path()}, batches.latency, batches.handler()));

    const auto written = std::chrono::steady_clock::now();
    folder.write("match/base.yml", "matches: []\n");
    QList<QStringList> delivered;
    // Polls for up to 20 seconds, twice the latency, so a late batch still arrives and fails the
    // time check below.
    while (delivered.isEmpty() && std::chrono::steady_clock::now() - written < 2 * batches.latency) {
        std::this_thread::sleep_for(1ms);
        delivered = batches.taken();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - written, batches.latency);
    ASSERT_EQ(delivered.size(), 1);
    EXPECT_TRUE(delivered[0].contains(folder.pathOf("match/base.yml")));
    watch.stop();
}

TEST(InotifyFolderWatch, ABurstOfWritesIsTheFirstChangeAndOneBatchForTheRest)
{
    ScratchFolder folder;
    folder.makeFolder("match");
    // Long enough for the burst to end within it, however busy the machine.
    Batches batches(500ms);
    InotifyFolderWatch watch;
    ASSERT_TRUE(watch.start({folder.path()}, batches.latency, batches.handler()));

    for (int i = 0; i < 20; ++i)
        folder.write(QStringLiteral("match/file%1.yml").arg(i), "matches: []\n");
    const QList<QStringList> delivered = batches.waitFor(folder.pathOf("match/file19.yml"));
    // Two batches are usual, but one is allowed if the first already took in the whole burst;
    // first() and last() are then the same batch.
    ASSERT_GE(delivered.size(), 1);
    ASSERT_LE(delivered.size(), 2);
    EXPECT_TRUE(delivered.first().contains(folder.pathOf("match/file0.yml")));
    EXPECT_TRUE(delivered.last().contains(folder.pathOf("match/file19.yml")));
}

TEST(InotifyFolderWatch, FoldersThatAppearAreWatchedAndAStoppedWatchDeliversNothing)
{
    ScratchFolder folder;
    Batches batches;
    InotifyFolderWatch watch;
    ASSERT_TRUE(watch.start({folder.path()}, batches.latency, batches.handler()));

    folder.makeFolder("match/work");
    (void)batches.waitFor(folder.pathOf("match"));
    // Only the top folder was given to start(), so this change is seen only if the new folders are
    // watched too.
    folder.write("match/work/mail.yml", "matches: []\n");
    const QList<QStringList> delivered = batches.waitFor(folder.pathOf("match/work/mail.yml"));
    ASSERT_FALSE(delivered.isEmpty());
    EXPECT_TRUE(delivered.last().contains(folder.pathOf("match/work/mail.yml")));

    watch.stop();
    folder.write("match/base.yml", "matches: []\n");
    std::this_thread::sleep_for(4 * batches.latency);
    EXPECT_EQ(batches.taken(), QList<QStringList>());
    // Stopping a watch that has already stopped is allowed.
    watch.stop();

    // It may start again after a stop.
    ASSERT_TRUE(watch.start({folder.path()}, batches.latency, batches.handler()));
    folder.write("match/base.yml", "matches: [1]\n");
    EXPECT_FALSE(batches.waitFor(folder.pathOf("match/base.yml")).isEmpty());
}

TEST(InotifyFolderWatch, AFolderThatIsNotThereCantBeWatched)
{
    ScratchFolder folder;
    Batches batches;
    InotifyFolderWatch watch;
    EXPECT_FALSE(watch.start({folder.pathOf("missing")}, batches.latency, batches.handler()));
    // An empty list of folders is refused as well.
    EXPECT_FALSE(watch.start({}, batches.latency, batches.handler()));
}

} // namespace
