/*
 * Checks how InotifyWatchTree maps folders to watch numbers and turns inotify events into changed
 * paths. The folders are real and lie in a scratch tree, but the kernel is faked: it hands out
 * numbers, fails chosen folders and notes removals. No events arrive by themselves; a test looks
 * up a folder's number in the fake and passes a handmade event to handle().
 */
#include "Platform/InotifyWatchTree.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/inotify.h>

using namespace tavrin;
using tavrin::test::ScratchFolder;

namespace {

// Kernel calls that hand out watch numbers and fail chosen folders.
class FakeKernel {
public:
    QHash<QString, int> failures; // folder → error number
    QHash<QString, int> watches;  // folder → watch, as added
    QList<int> removed;

    // The returned functions point back to this object, so it must outlive the tree using them;
    // the fixture declares it before the tree for that reason.
    InotifyWatchTree::Calls calls()
    {
        return {
            [this](const QString& folder) -> std::expected<int, int> {
                if (failures.contains(folder))
                    return std::unexpected(failures.value(folder));
                // A folder added again gets its earlier number, as inotify does for a path already
                // watched. Numbers start at 1.
                if (!watches.contains(folder))
                    watches.insert(folder, int(watches.size()) + 1);
                return watches.value(folder);
            },
            [this](int watch) { removed.append(watch); },
        };
    }
};

class InotifyWatchTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder.write("match/base.yml", "matches: []\n");
        folder.write("match/work/mail.yml", "matches: []\n");
        folder.makeFolder("config");
        folder.makeFolder("elsewhere/deep");
        folder.makeLink("match/linked", folder.pathOf("elsewhere"));
    }

    QString at(const QString& relative) const { return folder.pathOf(relative); }

    ScratchFolder folder;
    FakeKernel kernel;
    InotifyWatchTree tree {kernel.calls()};
};

TEST_F(InotifyWatchTreeTest, WatchesEveryFolderOfTheTreeButNotThroughLinks)
{
    QStringList missed;
    ASSERT_TRUE(tree.addTop(folder.path(), missed));
    EXPECT_EQ(missed, QStringList());
    // The link match/linked is absent, and elsewhere/deep appears just once, under its own path.
    EXPECT_EQ(tree.watchedFolders(), QStringList({folder.path(), at("config"), at("elsewhere"), at("elsewhere/deep"),
                                                  at("match"), at("match/work")}));
}

TEST_F(InotifyWatchTreeTest, AFolderThatCantBeWatchedIsMissedUnlessItWentAway)
{
    // ENOSPC means there are no watches left: the folder exists and its changes would go unseen,
    // so it is reported. ENOENT means it is gone, which leaves nothing to miss.
    kernel.failures.insert(at("match/work"), ENOSPC);
    kernel.failures.insert(at("config"), ENOENT);
    QStringList missed;
    ASSERT_TRUE(tree.addTop(folder.path(), missed));
    EXPECT_EQ(missed, QStringList {at("match/work")});

    kernel.failures.insert(folder.path(), ENOSPC);
    InotifyWatchTree other(kernel.calls());
    // A failure below the top is only reported, but when the top itself can't be watched, addTop()
    // fails.
    EXPECT_FALSE(other.addTop(folder.path(), missed));
}

TEST_F(InotifyWatchTreeTest, EventsNameTheChangedPathAndKeepTheWatchesInStep)
{
    QStringList missed;
    ASSERT_TRUE(tree.addTop(at("match"), missed));
    const int match = kernel.watches.value(at("match"));

    EXPECT_EQ(tree.handle({match, IN_CLOSE_WRITE, "base.yml"}), QStringList {at("match/base.yml")});
    // An event without a name concerns the watched folder itself.
    EXPECT_EQ(tree.handle({match, IN_DELETE_SELF, {}}), QStringList {at("match")});

    // A folder that appears is watched at once, with what it already holds;
    // one that can't be watched for lack of watches is reported, not lost.
    folder.write("match/new/inner/x.yml", "");
    folder.makeFolder("match/new/full");
    kernel.failures.insert(at("match/new/full"), ENOSPC);
    EXPECT_EQ(tree.handle({match, IN_CREATE | IN_ISDIR, "new"}),
              QStringList({at("match/new"), at("match/new/full")}));
    EXPECT_TRUE(tree.watchedFolders().contains(at("match/new/inner")));

    // A folder moved out of the tree takes its watches with it.
    const int work = kernel.watches.value(at("match/work"));
    EXPECT_EQ(tree.handle({match, IN_MOVED_FROM | IN_ISDIR, "new"}), QStringList {at("match/new")});
    EXPECT_FALSE(tree.watchedFolders().contains(at("match/new/inner")));
    // One removal each for match/new and match/new/inner; match/new/full never got a watch.
    EXPECT_EQ(kernel.removed.size(), 2);

    // The kernel's notice that a watch is gone only tells of the watch.
    EXPECT_EQ(tree.handle({work, IN_IGNORED, {}}), QStringList());
    EXPECT_FALSE(tree.watchedFolders().contains(at("match/work")));
    // The number is unknown to the tree since IN_IGNORED, so the event yields no path.
    EXPECT_EQ(tree.handle({work, IN_MODIFY, "mail.yml"}), QStringList());
}

TEST_F(InotifyWatchTreeTest, AQueueOverflowCountsAsAChangeOfEveryTreeAndWatchesWhatAppearedMeanwhile)
{
    QStringList missed;
    ASSERT_TRUE(tree.addTop(at("match"), missed));
    ASSERT_TRUE(tree.addTop(at("config"), missed));
    folder.makeFolder("match/unseen");
    folder.makeFolder("config/blocked");
    kernel.failures.insert(at("config/blocked"), ENOSPC);

    // An overflow belongs to no watch, hence -1. Both tops are reported because anything below
    // them may have changed. config/blocked is named as well since it can't be watched, while
    // match/unseen simply gets its watch.
    EXPECT_EQ(tree.handle({-1, IN_Q_OVERFLOW, {}}), QStringList({at("match"), at("config"), at("config/blocked")}));
    EXPECT_TRUE(tree.watchedFolders().contains(at("match/unseen")));
}

} // namespace
