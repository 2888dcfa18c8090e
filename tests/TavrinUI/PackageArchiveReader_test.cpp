/*
 * Runs the reader against zip archives built in memory, using the real external tools behind a
 * wrapper that records each environment and calls a hook after each run. The fixture points the
 * reader at a scratch folder and a clock the test sets, and read() blocks until the coroutine has
 * its result. Between two runs the hook is where a test can look at the temporary files or move
 * the clock, since both are out of reach while read() blocks.
 */
#include "TavrinUI/PackageArchiveReader.h"
#include "EspansoCLI/ProcessRunner.h"
#include "tests/TavrinUI/ModelTesting.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ZipArchive.h"

#include <QCoro/QCoroTask>
#include <gtest/gtest.h>

using namespace tavrin;
using test::ZipMember;

namespace {

// The real runner, with a hook after every run (a test moves its clock there).
class WatchedRunner final : public CommandRunner {
public:
    std::function<void()> afterRun = [] {};

    QCoro::Task<CommandOutcome<CommandResult>> run(QString executable, QStringList arguments,
        std::optional<EnvironmentVariables> environment, Seconds timeout, std::stop_token cancellation) override
    {
        // Recorded before the next line moves the environment away. An absent environment is kept
        // as an empty one, so the list has one entry per run, in order.
        environments.append(environment.value_or(EnvironmentVariables {}));
        auto outcome = co_await real.run(std::move(executable), std::move(arguments), std::move(environment), timeout,
            std::move(cancellation));
        // Called once the process has ended but before the reader sees the outcome, so its
        // temporary files still exist and a moved clock counts from its next look at the time.
        afterRun();
        co_return outcome;
    }

    ProcessRunner real;
    QList<EnvironmentVariables> environments;
};

struct ArchiveReaderTest : ::testing::Test {
    test::ScratchFolder temporary;
    std::shared_ptr<WatchedRunner> runner = std::make_shared<WatchedRunner>();
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
    PackageArchiveReader reader;

    ArchiveReaderTest()
    {
        reader.temporaryFolder = temporary.path();
        // Reads the member afresh on each call, so a test changes the reader's time by assigning
        // to now.
        reader.now = [this] { return now; };
    }

    std::expected<PackageContents, HubError> read(const QByteArray& archive)
    {
        return QCoro::waitFor(reader.readPackageArchive(archive, runner));
    }

    // Checked after each test, failed reads included: whatever the outcome, the reader must have
    // removed its own folder.
    void TearDown() override { EXPECT_EQ(temporary.entries(), QStringList {}); }
};

const QByteArray oneItem = "matches:\n  - trigger: \":hi\"\n    replace: \"Hello\"\n";

TEST_F(ArchiveReaderTest, ReadsTheReadmeAndTheItemsWithoutUnpackingAnything)
{
    // Filled in by the hook, because the folder is gone by the time read() returns. Each run
    // overwrites them, so the last run's values are compared.
    QString folder;
    int folderMode = -1;
    int archiveMode = -1;
    runner->afterRun = [&] {
        folder = temporary.entries().value(0);
        folderMode = temporary.mode(folder);
        archiveMode = temporary.mode(folder + "/package.zip");
    };
    const auto contents = read(test::zipArchive({{"README.md", "# Hi\n"}, {"package.yml", oneItem},
        {"_manifest.yml", "name: hi\n"}, {"scripts/run.sh", "echo\n"}}));
    ASSERT_TRUE(contents.has_value()) << contents.error().message.toStdString();
    EXPECT_EQ(contents->readme, "# Hi\n");
    ASSERT_EQ(contents->snippets.size(), 1);
    EXPECT_EQ(contents->snippets.first().triggers, QStringList {":hi"});
    EXPECT_FALSE(contents->hasUnreadableFiles);
    EXPECT_TRUE(folder.startsWith("tavrin-package-")) << folder.toStdString();
    EXPECT_EQ(folderMode, 0700);
    EXPECT_EQ(archiveMode, 0600);
    // Member names reach unzip as zipinfo listed them, whatever the locale.
    EXPECT_EQ(runner->environments.first().value("LC_ALL"), "C.UTF-8");
    EXPECT_EQ(runner->environments.first().value("HOME"), qEnvironmentVariable("HOME"));

    const auto empty = read(test::zipArchive({{"LICENSE", "MIT\n"}}));
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(empty->readme, std::nullopt);
    EXPECT_TRUE(empty->snippets.isEmpty());
}

TEST_F(ArchiveReaderTest, RefusesWhatIsNoZipOrHoldsMoreThanItSays)
{
    EXPECT_EQ(read("not a zip at all"), std::unexpected(HubError {"The archive is damaged or not a zip file."}));

    // The content is a little over 4 MiB (4,194,304 filler bytes and 15 others), while the zip
    // lists it as 100 bytes.
    ZipMember large {"package.yml", "matches: []\n# " + QByteArray(4'194'304, 'x') + "\n"};
    large.listedSize = 100;
    EXPECT_EQ(read(test::zipArchive({large})), std::unexpected(HubError {"The archive holds more than it says."}));
}

TEST_F(ArchiveReaderTest, TheDeadlineCoversEveryRun)
{
    // Time passes past the deadline while the first member is read.
    int runs = 0;
    // The first run leaves the clock alone and the second moves it 31 seconds on. The reader must
    // then give up before a third run, although b.yml is still unread, so the count stays at 2.
    runner->afterRun = [&] {
        if (++runs == 2)
            now += std::chrono::seconds(31);
    };
    EXPECT_EQ(read(test::zipArchive({{"a.yml", oneItem}, {"b.yml", oneItem}})),
        std::unexpected(HubError {"Reading the archive took too long."}));
    EXPECT_EQ(runs, 2);
}

TEST_F(ArchiveReaderTest, AnAliasBombIsReadUnderTheParsersBudgetsAndOnlyMarksTheFileUnreadable)
{
    QByteArray bomb = "a: &a [x, x, x, x, x, x, x, x, x, x]\n";
    // Each level names the one before it ten times: a holds 10 items, b stands for 100, and j for
    // 10 to the power of 10, all from a few hundred bytes of text.
    for (char level = 'b'; level <= 'j'; ++level)
        bomb += QByteArray(1, level) + ": &" + level + " [*" + char(level - 1) + ", *" + char(level - 1) + ", *"
              + char(level - 1) + ", *" + char(level - 1) + ", *" + char(level - 1) + ", *" + char(level - 1) + ", *"
              + char(level - 1) + ", *" + char(level - 1) + ", *" + char(level - 1) + ", *" + char(level - 1) + "]\n";
    // The replacement points at j, so reading this item would mean expanding the whole tree. The
    // one snippet expected below comes from package.yml.
    bomb += "matches:\n  - trigger: \":x\"\n    replace: *j\n";
    const auto contents = read(test::zipArchive({{"bomb.yml", bomb}, {"package.yml", oneItem}}));
    ASSERT_TRUE(contents.has_value());
    EXPECT_TRUE(contents->hasUnreadableFiles);
    EXPECT_EQ(contents->snippets.size(), 1);
}

TEST_F(ArchiveReaderTest, AReaderThatCantStartIsNamed)
{
    // Nothing exists at this path, so the listing tool fails to start, which must be told apart
    // from a damaged archive.
    reader.zipinfo = temporary.pathOf("no-zipinfo");
    const auto failed = read(test::zipArchive({{"package.yml", oneItem}}));
    ASSERT_FALSE(failed.has_value());
    EXPECT_TRUE(failed.error().message.startsWith("The archive reader could not be started: "))
        << failed.error().message.toStdString();
}

} // namespace
