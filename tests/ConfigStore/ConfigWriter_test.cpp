/*
 * Checks that ConfigWriter replaces or creates a file completely or not at all. A write takes the
 * new bytes, a path relative to the config folder, and the bytes that the edit began from, or none
 * for a new file. It compares, makes a backup under .tavrin/backups, writes a temporary file
 * beside the target and renames it into place. The tests read the result from disk, and use
 * FaultyFileSystem to record the calls, to fail one of them, or to slip in another program's
 * change just before one. Path rules, links, permissions and the numbering of backups follow.
 */
#include "ConfigStore/ConfigWriter.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/ConfigStore/EditPrinters.h"
#include "tests/support/ScratchFolder.h"

#include <QDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <sys/types.h>

using namespace tavrin;
using tavrin::test::FaultyFileSystem;
using tavrin::test::ScratchFolder;
using Call = FaultyFileSystem::Call;

namespace {

// Both texts have the same length, so a comparison by size alone would take one for the other.
const QByteArray oldBytes = "matches:\n  - trigger: \":a\"\n    replace: \"old\"\n";
const QByteArray newBytes = "matches:\n  - trigger: \":a\"\n    replace: \"new\"\n";

// The mask belongs to the whole process, so it has to be put back even when a failed ASSERT leaves
// the test early; the destructor sees to that.
class Umask {
public:
    explicit Umask(mode_t mask) : m_previous(::umask(mask)) {}
    ~Umask() { ::umask(m_previous); }

private:
    mode_t m_previous;
};

// Names of temporary files a write may have left behind anywhere below the
// folder.
QStringList leftoverTemporaryFiles(const ScratchFolder& folder, const QString& relativeFolder)
{
    return folder.entries(relativeFolder).filter(QStringLiteral(".tmp"));
}

class ConfigWriterTest : public ::testing::Test {
protected:
    ScratchFolder folder;
    // Declared before the writer, whose initialiser uses it. The calls of this writer are recorded
    // here, while the set-up through folder is not.
    std::shared_ptr<FaultyFileSystem> files = std::make_shared<FaultyFileSystem>();
    ConfigWriter writer {folder.path(), ConfigWriter::defaultBackupLimit, files};

    // The expected bytes are fixed to oldBytes, so this succeeds only while match/base.yml holds
    // exactly those.
    std::expected<void, EditError> replaceBase(const QByteArray& bytes = newBytes)
    {
        return writer.write(bytes, "match/base.yml", oldBytes);
    }
};

TEST_F(ConfigWriterTest, ReplacesTheFileAndKeepsTheOldBytesAsBackup)
{
    folder.write("match/base.yml", oldBytes);
    ASSERT_EQ(writer.read("match/base.yml"), oldBytes);

    ASSERT_TRUE(replaceBase());
    EXPECT_EQ(folder.read("match/base.yml"), newBytes);
    // The backup's name is the relative path with its slash turned into two underscores, then a
    // number and .bak.
    EXPECT_EQ(folder.entries(".tavrin/backups"), QStringList {"match__base.yml.1.bak"});
    EXPECT_EQ(folder.read(".tavrin/backups/match__base.yml.1.bak"), oldBytes);
    // Backups hold the user's texts, so nobody but the owner gets into their folder.
    EXPECT_EQ(folder.mode(".tavrin/backups"), 0700);
    EXPECT_EQ(leftoverTemporaryFiles(folder, "match"), QStringList());

    // The rename is made durable by syncing the folder it happened in.
    const QList<FaultyFileSystem::Record>& calls = files->calls();
    qsizetype renameAt = -1;
    for (qsizetype i = 0; i < calls.size(); ++i) {
        // The search runs on to the end and so keeps the last rename. -1 stands for none.
        if (calls[i].call == Call::rename)
            renameAt = i;
    }
    ASSERT_GE(renameAt, 0);
    bool folderSynced = false;
    // The search starts at the rename because a sync made earlier would not cover the new
    // directory entry, and a crash could bring the old file back.
    for (qsizetype i = renameAt; i < calls.size(); ++i)
        folderSynced |= calls[i].call == Call::fsync && calls[i].path == folder.pathOf("match");
    EXPECT_TRUE(folderSynced);
}

TEST_F(ConfigWriterTest, WritingTheExpectedBytesAgainChangesNothing)
{
    folder.write("match/base.yml", oldBytes);
    const qint64 modified = folder.modifiedNanoseconds("match/base.yml");

    // New and expected bytes are equal, so the write succeeds without touching the disk: the time
    // of change stays, and no backup is made of a file that was not replaced.
    ASSERT_TRUE(writer.write(oldBytes, "match/base.yml", oldBytes));
    EXPECT_EQ(folder.modifiedNanoseconds("match/base.yml"), modified);
    EXPECT_FALSE(folder.exists(".tavrin"));
    EXPECT_EQ(folder.entries("match"), QStringList {"base.yml"});
}

// The replaced file keeps its mode exactly. The backup's modes in the table equal mode & 0644:
// 0755 and 0664 both give 0644, and 0700 gives 0600, so a backup is never open to more people than
// the file was.
TEST_F(ConfigWriterTest, KeepsPermissionsAndNeverWidensThemInBackups)
{
    const struct {
        int mode;
        int backupMode;
    } cases[] = {{0600, 0600}, {0755, 0644}, {0640, 0640}, {0644, 0644}, {0664, 0644}, {0700, 0600}};
    for (const auto& example : cases) {
        // The trace prints the mode in decimal, so 0600 shows up as 384.
        SCOPED_TRACE(example.mode);
        ScratchFolder scratch;
        scratch.write("match/base.yml", oldBytes, example.mode);
        ASSERT_TRUE(ConfigWriter(scratch.path()).write(newBytes, "match/base.yml", oldBytes));
        EXPECT_EQ(scratch.mode("match/base.yml"), example.mode);
        EXPECT_EQ(scratch.mode(".tavrin/backups/match__base.yml.1.bak"), example.backupMode);
    }
}

// Only the folder's permission counts for the rename that replaces a file,
// so a file its owner made read-only would be replaced all the same.
TEST_F(ConfigWriterTest, AFileItsOwnerMayNotWriteIsNotReplaced)
{
    ScratchFolder elsewhere;
    // This file serves all four rounds. That works because each write to it is refused and leaves
    // it as it was.
    elsewhere.write("dotfiles/base.yml", oldBytes, 0444);
    // What counts is the owner's write bit, which all four modes lack. 0464 lets the group write
    // and is refused all the same.
    for (const int mode : {0444, 0400, 0555, 0464}) {
        SCOPED_TRACE(mode);
        ScratchFolder scratch;
        scratch.write("match/base.yml", oldBytes, mode);
        scratch.makeLink("match/linked.yml", elsewhere.pathOf("dotfiles/base.yml"));
        const ConfigWriter own(scratch.path());
        for (const QString path : {"match/base.yml", "match/linked.yml"}) {
            EXPECT_EQ(own.write(newBytes, path, oldBytes), std::unexpected(EditError::readOnlyFile()));
            // Nothing to write is no refusal.
            EXPECT_TRUE(own.write(oldBytes, path, oldBytes));
        }
        EXPECT_EQ(own.write(newBytes, "match/base.yml", oldBytes).error().message(), "The file is read-only.");
        EXPECT_EQ(scratch.read("match/base.yml"), oldBytes);
        EXPECT_EQ(scratch.mode("match/base.yml"), mode);
        // The refusal comes before the backup and before the temporary file, so it leaves no trace
        // on disk.
        EXPECT_FALSE(scratch.exists(".tavrin"));
        EXPECT_EQ(leftoverTemporaryFiles(scratch, "match"), QStringList());
    }
    EXPECT_EQ(elsewhere.read("dotfiles/base.yml"), oldBytes);
    EXPECT_EQ(elsewhere.entries("dotfiles"), QStringList {"base.yml"});
}

// A missing file is reported like a changed one when the caller expected bytes in it: in both
// cases the edit no longer has the base it was made on.
TEST_F(ConfigWriterTest, RefusesWhenTheFileIsNotWhatTheEditBeganFrom)
{
    // Missing, then different.
    EXPECT_EQ(replaceBase(), std::unexpected(EditError::changedOnDisk()));
    folder.write("match/base.yml", "changed elsewhere\n");
    EXPECT_EQ(replaceBase(), std::unexpected(EditError::changedOnDisk()));
    EXPECT_EQ(folder.read("match/base.yml"), QByteArray("changed elsewhere\n"));
    EXPECT_FALSE(folder.exists(".tavrin"));
    EXPECT_EQ(replaceBase().error().message(), QStringLiteral("The file was changed by another program."));
}

// Another program writes the file after the writer compared its bytes, while
// it writes the temporary file that would have replaced them.
TEST_F(ConfigWriterTest, RefusesAChangeMadeWhileTheWriteIsUnderWay)
{
    folder.write("match/base.yml", oldBytes);
    // Opening the temporary file comes after the first comparison, so that one has already passed.
    // Only a second look at the file just before the rename can notice this change.
    files->before(Call::open, [&] { folder.write("match/base.yml", "written meanwhile\n"); }, ".tmp");

    EXPECT_EQ(replaceBase(), std::unexpected(EditError::changedOnDisk()));
    EXPECT_EQ(folder.read("match/base.yml"), QByteArray("written meanwhile\n"));
    EXPECT_EQ(leftoverTemporaryFiles(folder, "match"), QStringList());
}

// Whichever call of a write fails, the file holds either all of its old
// bytes (and the write reports the failure) or all of the new ones (and it
// reports success), and no temporary file is left.
TEST_F(ConfigWriterTest, AFailureAtAnyStepLeavesTheFileAsItWas)
{
    folder.write("match/base.yml", oldBytes);
    ASSERT_TRUE(replaceBase());
    // The successful run serves as a list of steps. Each of them is then failed once in a new
    // folder with the same starting content, so a position means the same call as in this run.
    const QList<FaultyFileSystem::Record> steps = files->calls();

    for (qsizetype position = 0; position < steps.size(); ++position) {
        SCOPED_TRACE(std::to_string(position) + ": " + FaultyFileSystem::nameOf(steps[position].call) + " "
                     + steps[position].path.toStdString());
        ScratchFolder scratch;
        scratch.write("match/base.yml", oldBytes, 0640);
        auto faulty = std::make_shared<FaultyFileSystem>();
        faulty->failAt(position, EIO);

        const std::expected<void, EditError> result
            = ConfigWriter(scratch.path(), ConfigWriter::defaultBackupLimit, faulty)
                  .write(newBytes, "match/base.yml", oldBytes);
        // Success is allowed although a call failed, provided that the new bytes are really there.
        // What must not happen is an error with new bytes, success with old ones, or a mixture.
        EXPECT_EQ(scratch.read("match/base.yml"), result ? newBytes : oldBytes);
        EXPECT_EQ(scratch.mode("match/base.yml"), 0640);
        EXPECT_EQ(leftoverTemporaryFiles(scratch, "match"), QStringList());
        // A failure shows the system's reason or says that the file changed on disk; any other
        // message would hide what went wrong.
        if (!result) {
            EXPECT_TRUE(result.error().message().contains("Input/output error")
                        || result.error() == EditError::changedOnDisk())
                << result.error().message().toStdString();
        }
    }
}

TEST_F(ConfigWriterTest, AFailureAtAnyStepOfACreationLeavesNoFile)
{
    folder.makeFolder("match");
    ASSERT_TRUE(writer.write(newBytes, "match/work.yml", std::nullopt));
    // As above, a run without faults tells how many steps there are to fail.
    const qsizetype stepCount = files->calls().size();

    for (qsizetype position = 0; position < stepCount; ++position) {
        SCOPED_TRACE(position);
        ScratchFolder scratch;
        scratch.makeFolder("match");
        auto faulty = std::make_shared<FaultyFileSystem>();
        faulty->failAt(position, EIO);

        const bool created = bool(ConfigWriter(scratch.path(), ConfigWriter::defaultBackupLimit, faulty)
                                      .write(newBytes, "match/work.yml", std::nullopt));
        // The whole folder is compared, so a forgotten temporary file would show here just like a
        // half-made work.yml.
        EXPECT_EQ(scratch.entries("match"), created ? QStringList {"work.yml"} : QStringList());
        if (created) {
            EXPECT_EQ(scratch.read("match/work.yml"), newBytes);
        }
    }
}

// The part of the path selects the file whose call fails: .tmp is the new content, backups and
// .bak belong to the backup. A failed backup has its own message, which says that nothing was
// saved, because without a backup the file is not replaced. The reasons are worded as the C
// library on Linux words them.
TEST_F(ConfigWriterTest, FailuresNameThePathAndTheSystemsReason)
{
    const struct {
        Call call;
        int error;
        const char* pathPart;
        const char* message;
    } cases[] = {
        {Call::rename, EXDEV, ".tmp", "match/base.yml could not be saved: Invalid cross-device link"},
        {Call::write, ENOSPC, ".tmp", "match/base.yml could not be saved: No space left on device"},
        {Call::fsync, EIO, ".tmp", "match/base.yml could not be saved: Input/output error"},
        {Call::open, EACCES, ".tmp", "match/base.yml could not be saved: Permission denied"},
        {Call::fstat, EACCES, "base.yml", "match/base.yml could not be saved: Permission denied"},
        {Call::mkdir, EACCES, "backups",
         "A backup of match/base.yml could not be made, so nothing was saved: Permission denied"},
        {Call::write, ENOSPC, ".bak",
         "A backup of match/base.yml could not be made, so nothing was saved: No space left on device"},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.message);
        ScratchFolder scratch;
        scratch.write("match/base.yml", oldBytes);
        auto faulty = std::make_shared<FaultyFileSystem>();
        faulty->fail(example.call, example.error, example.pathPart);

        const std::expected<void, EditError> result
            = ConfigWriter(scratch.path(), ConfigWriter::defaultBackupLimit, faulty)
                  .write(newBytes, "match/base.yml", oldBytes);
        EXPECT_EQ(result, std::unexpected(EditError::fileSystem(example.message)));
        EXPECT_EQ(scratch.read("match/base.yml"), oldBytes);
        EXPECT_EQ(leftoverTemporaryFiles(scratch, "match"), QStringList());
        // A half-written backup is removed with its failure.
        if (QByteArray(example.pathPart) == ".bak") {
            EXPECT_EQ(scratch.entries(".tavrin/backups"), QStringList());
        }
    }
}

TEST_F(ConfigWriterTest, LineEndingsAndByteOrderMarksSurviveUnchanged)
{
    // The byte order mark stands in a literal of its own because a hex escape takes in all hex
    // digits that follow, and the a after it is one. The text with a NUL needs its length, 9, or
    // it would end at the NUL. The empty string shows that an empty file is valid content.
    const QByteArray cases[] = {
        "a\r\nb\r\n", "a\rb\r", "a\r\nb\nc\rd", "\xEF\xBB\xBF" "a\n", "\xEF\xBB\xBF" "a\r\nb", "no final line feed",
        QByteArray("nul\0byte\n", 9), "",
    };
    // Each round expects the bytes that the round before wrote, so the cases form a chain over one
    // file.
    QByteArray current = oldBytes;
    folder.write("match/base.yml", current);
    for (const QByteArray& bytes : cases) {
        // Shown as hex because line endings, the mark and a NUL would be lost or unreadable in the
        // trace.
        SCOPED_TRACE(bytes.toHex().toStdString());
        ASSERT_TRUE(writer.write(bytes, "match/base.yml", current));
        EXPECT_EQ(folder.read("match/base.yml"), bytes);
        EXPECT_EQ(writer.read("match/base.yml"), bytes);
        current = bytes;
    }
}

TEST_F(ConfigWriterTest, CreatesNewFilesWithMode0644WhateverTheMask)
{
    // With this mask, a file opened with mode 0644 would end up as 0600, so the expected 0644
    // means that the mode is set apart from the opening.
    const Umask mask(077);
    folder.makeFolder("match");
    ASSERT_TRUE(writer.write(newBytes, "match/work.yml", std::nullopt));
    EXPECT_EQ(folder.read("match/work.yml"), newBytes);
    EXPECT_EQ(folder.mode("match/work.yml"), 0644);
    EXPECT_FALSE(folder.exists(".tavrin")); // nothing was replaced, so nothing was backed up
}

// Three things can stand in the way, each with its own answer: a regular file gives alreadyExists
// with the bare file name, a folder is not a regular file, and a dangling link is named as such.
// The link must not be followed either, or nowhere.yml would come into being at its far end.
TEST_F(ConfigWriterTest, CreatingRefusesWhatAlreadyStandsThere)
{
    folder.write("match/work.yml", oldBytes);
    folder.makeFolder("match/folder.yml");
    folder.makeLink("match/dangling.yml", folder.pathOf("nowhere.yml"));

    EXPECT_EQ(writer.write(newBytes, "match/work.yml", std::nullopt),
              std::unexpected(EditError::alreadyExists("work.yml")));
    EXPECT_EQ(writer.write(newBytes, "match/work.yml", std::nullopt).error().message(),
              QStringLiteral("A file named work.yml already exists."));
    EXPECT_EQ(writer.write(newBytes, "match/folder.yml", std::nullopt),
              std::unexpected(EditError::fileSystem("match/folder.yml is not a regular file.")));
    EXPECT_EQ(writer.write(newBytes, "match/dangling.yml", std::nullopt).error(),
              EditError::fileSystem("match/dangling.yml is a link to a file that is not there."));
    EXPECT_EQ(folder.read("match/work.yml"), oldBytes);
    EXPECT_FALSE(folder.exists("nowhere.yml"));
}

// A file that appears between the existence check and the rename is never
// replaced.
TEST_F(ConfigWriterTest, CreatingNeverReplacesAFileThatAppearedMeanwhile)
{
    folder.makeFolder("match");
    // At this point the existence check has passed and the temporary file is complete. Only a
    // rename that refuses an existing target can still protect the other program's file.
    files->before(Call::renameNoReplace, [&] { folder.write("match/work.yml", "theirs\n"); });

    EXPECT_EQ(writer.write(newBytes, "match/work.yml", std::nullopt),
              std::unexpected(EditError::alreadyExists("work.yml")));
    EXPECT_EQ(folder.read("match/work.yml"), QByteArray("theirs\n"));
    EXPECT_EQ(folder.entries("match"), QStringList {"work.yml"});
}

// Where the file system offers neither a rename that can't replace nor a
// hard link, as some FUSE and network mounts do, a file is still created,
// and still never over one that appeared meanwhile.
TEST_F(ConfigWriterTest, CreatingWorksWithoutANoReplaceRenameOrAHardLink)
{
    folder.makeFolder("match");
    // Both usual ways of putting a file in place without replacing another are made to fail, so
    // the writer has to fall back on a third.
    files->fail(Call::renameNoReplace, EINVAL, {}, 0);
    files->fail(Call::link, EPERM, {}, 0);

    ASSERT_TRUE(writer.write(newBytes, "match/work.yml", std::nullopt));
    EXPECT_EQ(folder.read("match/work.yml"), newBytes);
    EXPECT_EQ(folder.mode("match/work.yml"), 0644);
    EXPECT_EQ(folder.entries("match"), QStringList {"work.yml"});

    // The file appears when the writer tries the hard link, after the no-replace rename was
    // already turned down. The last fallback has to look again before it acts.
    files->before(Call::link, [&] { folder.write("match/late.yml", "theirs\n"); });
    EXPECT_EQ(writer.write(newBytes, "match/late.yml", std::nullopt), std::unexpected(EditError::alreadyExists("late.yml")));
    EXPECT_EQ(folder.read("match/late.yml"), QByteArray("theirs\n"));
    EXPECT_EQ(folder.entries("match"), (QStringList {"late.yml", "work.yml"}));
}

TEST_F(ConfigWriterTest, CreatingInAMissingFolderFailsAndCreatesNoFolder)
{
    // The writer does not make the parent folder for a new file; a caller that wants one uses
    // makeFolders() first. The empty listing below also rules out a .tavrin folder left by the
    // attempt.
    const std::expected<void, EditError> result = writer.write(newBytes, "match/sub/new.yml", std::nullopt);
    EXPECT_EQ(result, std::unexpected(EditError::fileSystem("match/sub/new.yml could not be saved: No such file or directory")));
    EXPECT_EQ(folder.entries(), QStringList());
}

// The config folder was removed or moved away while Tavrin runs: nothing is
// written, and nothing makes it again.
TEST_F(ConfigWriterTest, AConfigFolderThatIsGoneIsNeitherWrittenNorMadeAgain)
{
    ScratchFolder outer;
    const QString root = outer.pathOf("espanso");
    outer.write("espanso/match/base.yml", oldBytes);
    // The writer is made while the folder exists and used after it is gone, so the check has to
    // happen in each call and can't be done once in the constructor.
    const ConfigWriter gone(root);
    ASSERT_TRUE(QDir(root).removeRecursively());

    const EditError refused = EditError::configFolderGone(root);
    EXPECT_EQ(refused.message(), QStringLiteral("The config folder %1 is no longer there.").arg(root));
    EXPECT_EQ(gone.read("match/base.yml"), std::unexpected(refused));
    EXPECT_EQ(gone.write(newBytes, "match/base.yml", oldBytes), std::unexpected(refused));
    EXPECT_EQ(gone.write(newBytes, "match/new.yml", std::nullopt), std::unexpected(refused));
    // makeFolders() answers with the bare system error and not with an EditError. It has to refuse
    // a missing root, since making the whole chain of folders would bring the config folder back.
    EXPECT_EQ(gone.makeFolders("match", 0755), std::unexpected(FileError {ENOENT}));
    // A file where the folder was is no folder either.
    outer.write("espanso", "a file");
    EXPECT_EQ(gone.write(newBytes, "match/new.yml", std::nullopt), std::unexpected(refused));
    EXPECT_EQ(outer.entries(), QStringList {"espanso"});

    // A folder that is there gets the folders below it.
    EXPECT_TRUE(writer.makeFolders("match/work", 0755));
    EXPECT_TRUE(folder.exists("match/work"));
}

TEST_F(ConfigWriterTest, PathsMustStayInsideTheConfigFolder)
{
    // Refused are the empty path, absolute and home paths, a . or .. anywhere as a part, and empty
    // parts, as a double or trailing slash makes them. The answer depends on the text alone: none
    // of these files exists under the folder, and yet the error is about the place and not about a
    // missing file.
    const QString refused[] = {"", "/etc/hosts", "~/x.yml", "match/../x.yml", "match//x.yml", "match/x.yml/",
                               "./match/x.yml", "..", "match/.", "/"};
    for (const QString& path : refused) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(ConfigWriter::isSafeRelativePath(path));
        const EditError outside = EditError::fileSystem(path + " is outside the config folder.");
        EXPECT_EQ(writer.read(path), std::unexpected(outside));
        EXPECT_EQ(writer.write(newBytes, path, std::nullopt), std::unexpected(outside));
        EXPECT_EQ(writer.write(newBytes, path, oldBytes), std::unexpected(outside));
    }
    // Dots are fine within a name. Only a part that consists of nothing but . or .. is refused.
    EXPECT_TRUE(ConfigWriter::isSafeRelativePath(u"match/.hidden.yml"));
    EXPECT_TRUE(ConfigWriter::isSafeRelativePath(u"match/..x.yml"));
    EXPECT_TRUE(ConfigWriter::isSafeRelativePath(u"base.yml"));
    EXPECT_EQ(folder.entries(), QStringList());
}

// A folder of the path that is a link out of the config folder would let a
// path that reads as inside write anywhere.
TEST_F(ConfigWriterTest, FolderLinksOutOfTheConfigFolderAreRefused)
{
    ScratchFolder elsewhere;
    // The bytes are those that the writes below expect, so a refusal can't be put down to a
    // changed file.
    elsewhere.write("base.yml", oldBytes);
    elsewhere.write("deep/base.yml", oldBytes);
    folder.makeFolder("match");
    folder.makeFolder("config");
    folder.makeLink("match/sub", elsewhere.path());
    folder.makeLink("config/sub", elsewhere.pathOf("deep"));
    folder.makeLink("scripts", elsewhere.path());

    // The link is the first or the second folder of the path, with more folders after it or none.
    // match/sub/new/x.yml has no folder new behind the link, and the answer is still that the path
    // is outside.
    for (const QString path : {"match/sub/base.yml", "config/sub/base.yml", "match/sub/deep/base.yml",
                               "match/sub/new/x.yml", "scripts/base.yml"}) {
        SCOPED_TRACE(path.toStdString());
        const EditError outside = EditError::fileSystem(path + " is outside the config folder.");
        EXPECT_EQ(writer.read(path), std::unexpected(outside));
        EXPECT_EQ(writer.write(newBytes, path, oldBytes), std::unexpected(outside));
        EXPECT_EQ(writer.write(newBytes, path, std::nullopt), std::unexpected(outside));
    }
    EXPECT_EQ(elsewhere.read("base.yml"), oldBytes);
    EXPECT_EQ(elsewhere.entries(), (QStringList {"base.yml", "deep"}));

    // A folder link that stays inside is only another way in.
    folder.write("real/base.yml", oldBytes);
    folder.makeLink("inside", folder.pathOf("real"));
    // The link resolves to a folder within the config folder, so the write goes through it and the
    // real file changes.
    ASSERT_TRUE(writer.write(newBytes, "inside/base.yml", oldBytes));
    EXPECT_EQ(folder.read("real/base.yml"), newBytes);
}

// Users who keep their sets in a dotfiles repository link match/ or config/
// to it: the loader reads through those links, and so does the writer; its
// packages and links further in stay refused.
TEST_F(ConfigWriterTest, AMatchOrConfigFolderThatIsALinkIsWrittenThrough)
{
    ScratchFolder dotfiles;
    dotfiles.write("espanso/match/base.yml", oldBytes);
    dotfiles.write("espanso/match/work/mail.yml", oldBytes);
    dotfiles.write("espanso/match/packages/pkg/package.yml", oldBytes);
    dotfiles.write("espanso/config/default.yml", oldBytes);
    dotfiles.write("private/secret.yml", oldBytes);
    // A second link, inside the linked match/ folder, that leads out of it. Following match/
    // itself must not open the way through this one.
    dotfiles.makeLink("espanso/match/private", dotfiles.pathOf("private"));
    folder.makeLink("match", dotfiles.pathOf("espanso/match"));
    folder.makeLink("config", dotfiles.pathOf("espanso/config"));

    for (const QString path : {"match/base.yml", "match/work/mail.yml", "config/default.yml"}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(writer.read(path), oldBytes);
        ASSERT_TRUE(writer.write(newBytes, path, oldBytes));
        EXPECT_EQ(dotfiles.read("espanso/" + path), newBytes);
    }
    ASSERT_TRUE(writer.write(newBytes, "match/new.yml", std::nullopt));
    EXPECT_EQ(dotfiles.read("espanso/match/new.yml"), newBytes);
    // Three files were replaced, so there are three backups; new.yml had no earlier content. They
    // lie in the config folder's own .tavrin, not in the folder that the links lead to.
    EXPECT_EQ(folder.entries(".tavrin/backups").size(), 3);

    for (const QString path : {"match/packages/pkg/package.yml", "match/private/secret.yml", "match/../x.yml"}) {
        SCOPED_TRACE(path.toStdString());
        const EditError outside = EditError::fileSystem(path + " is outside the config folder.");
        EXPECT_EQ(writer.read(path), std::unexpected(outside));
        EXPECT_EQ(writer.write(newBytes, path, oldBytes), std::unexpected(outside));
    }
    EXPECT_EQ(dotfiles.read("espanso/match/packages/pkg/package.yml"), oldBytes);
    EXPECT_EQ(dotfiles.read("private/secret.yml"), oldBytes);
}

TEST_F(ConfigWriterTest, AConfigFolderThatIsALinkIsWrittenNormally)
{
    folder.write("espanso/match/base.yml", oldBytes);
    folder.makeLink("link", folder.pathOf("espanso"));
    // Here the root is the link. What is inside or outside is judged from where it leads, or every
    // file in it would count as outside.
    const ConfigWriter linked(folder.pathOf("link"));

    EXPECT_EQ(linked.read("match/base.yml"), oldBytes);
    ASSERT_TRUE(linked.write(newBytes, "match/base.yml", oldBytes));
    EXPECT_EQ(folder.read("espanso/match/base.yml"), newBytes);
}

// Renaming over the link would turn it into a plain file and cut it off from its target, so the
// writer works on the target. The backup is still named after the path in the config folder, and
// the target keeps its mode.
TEST_F(ConfigWriterTest, AFinalLinkHasItsTargetReplacedAndStaysALink)
{
    ScratchFolder elsewhere;
    elsewhere.write("dotfiles/default.yml", oldBytes, 0600);
    folder.makeLink("config/default.yml", elsewhere.pathOf("dotfiles/default.yml"));

    EXPECT_EQ(writer.read("config/default.yml"), oldBytes);
    ASSERT_TRUE(writer.write(newBytes, "config/default.yml", oldBytes));
    EXPECT_TRUE(folder.isLink("config/default.yml"));
    EXPECT_EQ(elsewhere.read("dotfiles/default.yml"), newBytes);
    EXPECT_EQ(elsewhere.mode("dotfiles/default.yml"), 0600);
    EXPECT_EQ(folder.entries(".tavrin/backups"), QStringList {"config__default.yml.1.bak"});

    // The temporary file was made beside the target, so the rename stays on
    // one file system.
    bool temporaryBesideTarget = false;
    for (const FaultyFileSystem::Record& record : files->calls()) {
        // The name is a dot, the target's name, something in between and .tmp. The leading dot and
        // the ending are also what makes the watcher ignore such files.
        if (record.call == Call::open && record.path.endsWith(".tmp"))
            temporaryBesideTarget = record.path.startsWith(elsewhere.pathOf("dotfiles/.default.yml."));
    }
    EXPECT_TRUE(temporaryBesideTarget);
    EXPECT_EQ(elsewhere.entries("dotfiles"), QStringList {"default.yml"});
}

// Reading and writing word the link to a folder differently: reading says that it is not a regular
// file, while writing also says that a link led there. Both refuse it, and a missing file is a
// plain system error for reading.
TEST_F(ConfigWriterTest, WhatIsNotARegularFileIsRefused)
{
    folder.makeFolder("match/folder.yml");
    folder.makeFolder("target-folder");
    folder.makeLink("match/to-folder.yml", folder.pathOf("target-folder"));
    folder.makeLink("match/dangling.yml", folder.pathOf("nowhere.yml"));

    EXPECT_EQ(writer.read("match/folder.yml"), std::unexpected(EditError::fileSystem("match/folder.yml is not a regular file.")));
    EXPECT_EQ(writer.read("match/to-folder.yml"), std::unexpected(EditError::fileSystem("match/to-folder.yml is not a regular file.")));
    EXPECT_EQ(writer.read("match/missing.yml"),
              std::unexpected(EditError::fileSystem("match/missing.yml could not be read: No such file or directory")));
    EXPECT_EQ(writer.write(newBytes, "match/folder.yml", oldBytes),
              std::unexpected(EditError::fileSystem("match/folder.yml is not a regular file.")));
    EXPECT_EQ(writer.write(newBytes, "match/to-folder.yml", oldBytes),
              std::unexpected(EditError::fileSystem("match/to-folder.yml is a link to something that is not a regular file.")));
    EXPECT_EQ(writer.write(newBytes, "match/dangling.yml", oldBytes),
              std::unexpected(EditError::fileSystem("match/dangling.yml is a link to a file that is not there.")));
}

TEST_F(ConfigWriterTest, BackupsAreNumberedOnFromTheHighest)
{
    folder.write("match/base.yml", oldBytes);
    // The highest number is 5, so the next backup is 6, and the gap at 3 and 4 is not filled. The
    // last three names carry no plain number: if +7 were read as 7, the new backup would be number
    // 8.
    for (const char* name : {"match__base.yml.1.bak", "match__base.yml.2.bak", "match__base.yml.5.bak",
                             "match__base.yml.old.bak", "match__base.yml.+7.bak", "match__base.yml..bak"})
        folder.write(QStringLiteral(".tavrin/backups/") + name, "earlier");

    ASSERT_TRUE(replaceBase());
    EXPECT_EQ(folder.read(".tavrin/backups/match__base.yml.6.bak"), oldBytes);
    EXPECT_TRUE(folder.exists(".tavrin/backups/match__base.yml.old.bak"));
    EXPECT_TRUE(folder.exists(".tavrin/backups/match__base.yml.+7.bak"));
}

TEST_F(ConfigWriterTest, BackupsArePrunedToTheLimitPerFile)
{
    // The series is full at 20, the default limit. Number 21 is added and number 1 is removed,
    // which leaves 2 to 21; the other file's backup is not counted.
    for (int number = 1; number <= 20; ++number)
        folder.write(QStringLiteral(".tavrin/backups/match__base.yml.%1.bak").arg(number), "earlier");
    folder.write(".tavrin/backups/match__other.yml.1.bak", "other file");
    folder.write("match/base.yml", oldBytes);

    ASSERT_TRUE(replaceBase());
    QStringList expected;
    for (int number = 2; number <= 21; ++number)
        expected << QStringLiteral("match__base.yml.%1.bak").arg(number);
    expected << "match__other.yml.1.bak";
    // Sorted as text to match the listing, so number 10 comes before number 2.
    expected.sort();
    EXPECT_EQ(folder.entries(".tavrin/backups"), expected);

    // A smaller limit clears the backlog in one write: 22 is added and 2 to 21 go, while the
    // numbering continues from the highest.
    const ConfigWriter keepingOne(folder.path(), 1);
    ASSERT_TRUE(keepingOne.write(oldBytes, "match/base.yml", newBytes));
    EXPECT_EQ(folder.entries(".tavrin/backups"), (QStringList {"match__base.yml.22.bak", "match__other.yml.1.bak"}));
    EXPECT_EQ(folder.read(".tavrin/backups/match__base.yml.22.bak"), newBytes);
}

// match/a.yml and a file named match__a.yml would share one series under
// the plain naming; pruning one would remove the other's backups.
TEST_F(ConfigWriterTest, BackupSeriesOfDifferentPathsNeverMix)
{
    // Two pairs that collide when slashes simply become two underscores: match/a.yml with
    // match__a.yml, and match/_b.yml with match_/b.yml, which both give match___b.yml.
    folder.write("match/a.yml", "slash 0");
    folder.write("match__a.yml", "underscores 0");
    folder.write("match/_b.yml", "disabled 0");
    folder.write("match_/b.yml", "odd folder 0");
    const ConfigWriter keepingTwo(folder.path(), 2);
    for (int round = 1; round <= 3; ++round) {
        for (const char* path : {"match/a.yml", "match__a.yml", "match/_b.yml", "match_/b.yml"}) {
            const QByteArray current = folder.read(path);
            QByteArray next = current;
            // The last character counts the rounds, so a backup's content tells from which file
            // and which round it came.
            next.back() = char('0' + round);
            ASSERT_TRUE(keepingTwo.write(next, path, current)) << path;
        }
    }
    // With a limit of 2, backups 2 and 3 of each file remain. Paths that can't be told apart by
    // the plain naming get a ~ in front and keep their slash as %2F, so they can't meet a plain
    // name.
    EXPECT_EQ(folder.entries(".tavrin/backups"),
              (QStringList {"match___b.yml.2.bak", "match___b.yml.3.bak", "match__a.yml.2.bak", "match__a.yml.3.bak",
                            "~match_%2Fb.yml.2.bak", "~match_%2Fb.yml.3.bak", "~match__a.yml.2.bak",
                            "~match__a.yml.3.bak"}));
    // Backup 3 holds what the third round replaced, and that is the content written in round 2.
    EXPECT_EQ(folder.read(".tavrin/backups/match__a.yml.3.bak"), QByteArray("slash 2"));
    EXPECT_EQ(folder.read(".tavrin/backups/~match__a.yml.3.bak"), QByteArray("underscores 2"));
    EXPECT_EQ(folder.read(".tavrin/backups/match___b.yml.3.bak"), QByteArray("disabled 2"));
    EXPECT_EQ(folder.read(".tavrin/backups/~match_%2Fb.yml.3.bak"), QByteArray("odd folder 2"));
}

// Unlike write(), this takes a full path and answers with the bare system error. A second call for
// the same path fails with EEXIST and does not overwrite the first file.
TEST_F(ConfigWriterTest, WriteNewFileReportsTheSystemsError)
{
    const Umask mask(077);
    ASSERT_TRUE(writer.writeNewFile("zip", folder.pathOf("package.zip"), 0600));
    EXPECT_EQ(folder.mode("package.zip"), 0600);
    EXPECT_EQ(writer.writeNewFile("zip", folder.pathOf("package.zip"), 0600), std::unexpected(FileError {EEXIST}));
}

TEST_F(ConfigWriterTest, RootIsStandardised)
{
    // The folder match does not exist here, so the path is tidied as text, without asking the file
    // system about its parts.
    EXPECT_EQ(ConfigWriter(folder.path() + "/./match/..").root(), folder.path());
    EXPECT_EQ(writer.url("match/base.yml"), folder.pathOf("match/base.yml"));
    EXPECT_EQ(writer.backupsFolder(), folder.pathOf(".tavrin/backups"));
    EXPECT_EQ(writer.backupLimit(), 20);
}

} // namespace
