/*
 * Runs SidecarStore against real scratch folders, with its system calls passing through a
 * FaultyFileSystem that logs them and can make a chosen one fail. The fixture gives each test its
 * own folder, call log and store, so a test counts just its own calls. A typical test writes or
 * saves notes, then compares the bytes on disk, the listing of .tavrin, and the call log or the
 * returned EditError. The tests on failure pin down one promise: a save that reports an error
 * leaves the notes file with the bytes it had.
 */
#include "ConfigStore/SidecarStore.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/ConfigStore/EditPrinters.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace tavrin;
using tavrin::test::FaultyFileSystem;
using tavrin::test::ScratchFolder;
using Call = FaultyFileSystem::Call;

namespace {

const QString notesPath = QStringLiteral(".tavrin/metadata.json");

// Calls with the same item give equal notes and so the same bytes, which lets a test call this
// again for the expected value instead of keeping the first result.
Sidecar someNotes(const QString& item = "hi")
{
    Sidecar notes;
    notes.setCaseInsensitive(true, item, "base.yml");
    return notes;
}

// Gives the whole expected error, so comparing with it checks both the fixed sentence and the
// reason at its end, as in "could not be saved: Permission denied".
EditError notSaved(const char* reason)
{
    return EditError::fileSystem(QStringLiteral("The app's notes (.tavrin/metadata.json) could not be saved: ")
                                 + reason);
}

class SidecarStoreTest : public ::testing::Test {
protected:
    ScratchFolder folder;
    // Shared with the store, so a test can set failures and read the log after the store is built.
    // Members are initialised in the order they are declared, so folder and this one must stay
    // above store.
    std::shared_ptr<FaultyFileSystem> files = std::make_shared<FaultyFileSystem>();
    SidecarStore store {folder.path(), files};
};

TEST_F(SidecarStoreTest, AFolderWithoutNotesLoadsEmptyAndTheFirstSaveCreatesThem)
{
    // load() answers a missing file with empty notes rather than an error; currentData() is the
    // one that shows there was nothing to read.
    EXPECT_EQ(store.load(), Sidecar());
    EXPECT_EQ(store.currentData(), std::nullopt);
    EXPECT_EQ(store.fileURL(), folder.pathOf(notesPath));

    ASSERT_TRUE(store.save(someNotes()));
    EXPECT_EQ(folder.read(notesPath), someNotes().encodedData());
    EXPECT_EQ(store.load(), someNotes());
    // The whole listing is compared, so a leftover temporary file or an unneeded backup fails here
    // too.
    EXPECT_EQ(folder.entries(".tavrin"), QStringList {"metadata.json"});
}

TEST_F(SidecarStoreTest, NotesAreNotSavedIntoAConfigFolderThatIsGone)
{
    ScratchFolder outer;
    // pathOf only builds the name and the folder is not created. A save may make .tavrin inside an
    // existing root, but it must not bring back the root itself.
    const QString root = outer.pathOf("espanso");
    const SidecarStore gone(root, files);
    EXPECT_FALSE(gone.save(someNotes().encodedData()));
    EXPECT_EQ(outer.entries(), QStringList());
}

TEST_F(SidecarStoreTest, SavingTheSameNotesTwiceGivesIdenticalBytesAndWritesOnce)
{
    ASSERT_TRUE(store.save(someNotes()));
    const std::optional<QByteArray> first = store.currentData();
    const qint64 modified = folder.modifiedNanoseconds(notesPath);
    const qsizetype callsBefore = files->calls().size();

    // Saving what was just loaded also needs decoding and encoding to give back the same bytes.
    // The records from callsBefore on cover this load, this save and the currentData() below, and
    // none of the three may write.
    ASSERT_TRUE(store.save(store.load()));
    EXPECT_EQ(store.currentData(), first);
    // A rewrite with equal bytes would pass the comparison above; the modification time gives it
    // away.
    EXPECT_EQ(folder.modifiedNanoseconds(notesPath), modified);
    for (qsizetype i = callsBefore; i < files->calls().size(); ++i) {
        const FaultyFileSystem::Record& record = files->calls()[i];
        EXPECT_TRUE(record.call == Call::open || record.call == Call::fstat || record.call == Call::read
                    || record.call == Call::close)
            << FaultyFileSystem::nameOf(record.call) << " " << record.path.toStdString();
        EXPECT_EQ(record.path, folder.pathOf(notesPath)); // only read, never a temporary file
    }
}

TEST_F(SidecarStoreTest, TheTemporaryFileIsSyncedBeforeTheRenameAndNeverFollowsALink)
{
    ScratchFolder elsewhere;
    elsewhere.write("victim", "keep me");
    // The link lies exactly where the save puts its temporary file. Writing through it would
    // overwrite victim in the other folder.
    folder.makeLink(".tavrin/.metadata.json.tmp", elsewhere.pathOf("victim"));

    ASSERT_TRUE(store.save(someNotes()));
    EXPECT_EQ(elsewhere.read("victim"), QByteArray("keep me"));
    EXPECT_EQ(folder.read(notesPath), someNotes().encodedData());
    EXPECT_EQ(folder.entries(".tavrin"), QStringList {"metadata.json"});

    // Both start at -1 so that a call that was not made fails the checks: without an fsync synced
    // stays below 0, and without a rename renamed can't be greater than synced.
    qsizetype synced = -1, renamed = -1;
    for (qsizetype i = 0; i < files->calls().size(); ++i) {
        const FaultyFileSystem::Record& record = files->calls()[i];
        if (record.call == Call::fsync && record.path.endsWith(".metadata.json.tmp"))
            synced = i;
        if (record.call == Call::rename)
            renamed = i;
    }
    // If the rename came first, a crash could leave metadata.json naming a file whose bytes had
    // not reached the disk.
    EXPECT_GE(synced, 0);
    EXPECT_GT(renamed, synced);
}

TEST_F(SidecarStoreTest, NotesThatDidNotReadBackWholeAreCopiedBeforeEverySaveReplacesThem)
{
    // This is valid JSON, but an array instead of an object, so nothing of it can be used and the
    // save has to keep a copy.
    folder.write(notesPath, "[\"not\", \"notes\"]");
    EXPECT_EQ(store.load(), Sidecar());
    ASSERT_TRUE(store.save(someNotes()));
    EXPECT_EQ(folder.read(".tavrin/metadata.unreadable.bak"), QByteArray("[\"not\", \"notes\"]"));

    // A valid file is not copied.
    ASSERT_TRUE(store.save(someNotes("other")));
    EXPECT_EQ(folder.entries(".tavrin"), (QStringList {"metadata.json", "metadata.unreadable.bak"}));

    // A second broken file (here: one note that can't be read, which drops
    // every note) gets a copy of its own; the first copy stays.
    const QByteArray oneBadNote = R"({"matches": {"a.yml": {"x": {"caseMode": "shouting"}}}, "sets": {}, "version": 1})";
    folder.write(notesPath, oneBadNote);
    ASSERT_TRUE(store.save(someNotes()));
    EXPECT_EQ(folder.read(".tavrin/metadata.unreadable.bak"), QByteArray("[\"not\", \"notes\"]"));
    EXPECT_EQ(folder.read(".tavrin/metadata.unreadable.2.bak"), oneBadNote);

    folder.write(notesPath, "{ broken");
    // Removing the file loses its bytes just as replacing it does, so a copy is made first, under
    // the next free number.
    ASSERT_TRUE(store.save(std::nullopt));
    EXPECT_FALSE(folder.exists(notesPath));
    EXPECT_EQ(folder.read(".tavrin/metadata.unreadable.3.bak"), QByteArray("{ broken"));
}

TEST_F(SidecarStoreTest, AnExtraMemberLoadsNormallyAndDisappearsAtTheNextSave)
{
    // The version is left out as well. Neither a missing nor an extra member counts as damage, so
    // the save below makes no backup.
    folder.write(notesPath, R"({"extra": true, "matches": {"base.yml": {"hi": {"caseMode": "insensitive"}}}})");
    EXPECT_EQ(store.load(), someNotes());
    Sidecar changed = store.load();
    changed.setCaseInsensitive(true, "yo", "base.yml");
    ASSERT_TRUE(store.save(changed));
    EXPECT_FALSE(folder.read(notesPath).contains("extra"));
    EXPECT_EQ(folder.entries(".tavrin"), QStringList {"metadata.json"});
}

TEST_F(SidecarStoreTest, SavingNoBytesRemovesTheFile)
{
    // With nothing to remove the save succeeds, and it does not create .tavrin on the way.
    ASSERT_TRUE(store.save(std::nullopt));
    EXPECT_FALSE(folder.exists(".tavrin"));

    ASSERT_TRUE(store.save(someNotes()));
    const std::optional<QByteArray> after = store.currentData();
    ASSERT_TRUE(store.save(std::nullopt));
    EXPECT_FALSE(folder.exists(notesPath));
    // Undo and redo write recorded bytes back.
    ASSERT_TRUE(store.save(after));
    EXPECT_EQ(store.load(), someNotes());
}

// Whichever call of a save fails, the notes file holds either its old bytes
// (and the save reports the failure) or the new ones.
TEST_F(SidecarStoreTest, AFailureAtAnyStepLeavesTheNotesFileAsItWas)
{
    // Broken old notes make the save take its longest route, backup included, so the backup's
    // calls are among those that get to fail.
    const QByteArray oldNotes = "{ not quite JSON";
    folder.write(notesPath, oldNotes);
    ASSERT_TRUE(store.save(someNotes()));
    // This run without failures counts the calls of one save. Each faulty run starts from the same
    // bytes, so a position means the same call there, and this log can name it.
    const qsizetype stepCount = files->calls().size();

    for (qsizetype position = 0; position < stepCount; ++position) {
        SCOPED_TRACE(std::to_string(position) + ": " + FaultyFileSystem::nameOf(files->calls()[position].call));
        ScratchFolder scratch;
        scratch.write(notesPath, oldNotes);
        auto faulty = std::make_shared<FaultyFileSystem>();
        faulty->failAt(position, EIO);

        const std::expected<void, EditError> result = SidecarStore(scratch.path(), faulty).save(someNotes());
        EXPECT_EQ(scratch.read(notesPath), result ? someNotes().encodedData() : oldNotes);
        if (result) {
            // A save may succeed in spite of the failed call, but then the old bytes must have
            // reached the backup too.
            EXPECT_EQ(scratch.read(".tavrin/metadata.unreadable.bak"), oldNotes);
        } else {
            EXPECT_EQ(result.error(), notSaved("Input/output error"));
        }
        EXPECT_FALSE(scratch.entries(".tavrin").contains(".metadata.json.tmp"));
    }
}

TEST_F(SidecarStoreTest, FailuresGiveTheSentenceWithTheSystemsReason)
{
    // Each row fails one kind of call on one path and expects the system's text for that error
    // number. The texts are those of the GNU C library; other systems word some of them
    // differently.
    const struct {
        Call call;
        int error;
        const char* pathPart;
        const char* reason;
    } cases[] = {
        {Call::mkdir, EACCES, ".tavrin", "Permission denied"},
        {Call::write, ENOSPC, ".metadata.json.tmp", "No space left on device"},
        {Call::open, EROFS, ".metadata.json.tmp", "Read-only file system"},
        {Call::rename, EXDEV, ".metadata.json.tmp", "Invalid cross-device link"},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.reason);
        ScratchFolder scratch;
        auto faulty = std::make_shared<FaultyFileSystem>();
        faulty->fail(example.call, example.error, example.pathPart);
        EXPECT_EQ(SidecarStore(scratch.path(), faulty).save(someNotes()), std::unexpected(notSaved(example.reason)));
        EXPECT_FALSE(scratch.exists(notesPath));
        EXPECT_FALSE(scratch.exists(".tavrin/.metadata.json.tmp"));
    }
}

// A notes file that can't be read can't be copied aside, so it is not
// replaced either.
TEST_F(SidecarStoreTest, ANotesFileThatCantBeReadIsNotReplaced)
{
    folder.write(notesPath, "{\"version\": 1}");
    files->fail(Call::read, EACCES, "/.tavrin/metadata.json", 0);
    EXPECT_EQ(store.load(), Sidecar());
    EXPECT_EQ(store.currentData(), std::nullopt);
    // Since load() came back empty, a save that went ahead would replace notes nobody has seen.
    // Passing nullopt is refused for the same reason.
    EXPECT_EQ(store.save(someNotes()), std::unexpected(notSaved("Permission denied")));
    EXPECT_EQ(store.save(std::nullopt), std::unexpected(notSaved("Permission denied")));
    EXPECT_EQ(folder.read(notesPath), QByteArray("{\"version\": 1}"));
}

TEST_F(SidecarStoreTest, FailingToCopyTheOldNotesSavesNothing)
{
    folder.write(notesPath, "not JSON");
    // Only the backup's name matches, so the new notes could still be written. The save must give
    // up before that point.
    files->fail(Call::open, ENOSPC, "metadata.unreadable");
    EXPECT_EQ(store.save(someNotes()), std::unexpected(notSaved("No space left on device")));
    EXPECT_EQ(folder.read(notesPath), QByteArray("not JSON"));
    EXPECT_EQ(folder.entries(".tavrin"), QStringList {"metadata.json"});
}

TEST_F(SidecarStoreTest, RootIsStandardised)
{
    // Nothing named x exists in the folder, so the store has to drop the "x/.." pair itself.
    EXPECT_EQ(SidecarStore(folder.path() + "/x/..").root(), folder.path());
}

} // namespace
