/*
 * Checks the file operations on real files in scratch folders, and their failures through a layer
 * that makes chosen calls fail. Results carry either a value or a FileError with the system's
 * errno, and most tests compare both kinds directly. Where an operation takes several system
 * calls, the tests also look at the folder afterwards, to see that a failure replaced nothing and
 * left nothing behind.
 */
#include "Platform/FileSystem.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScratchFolder.h"

#include <QFile>
#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

using namespace tavrin;
using tavrin::test::FaultyFileSystem;
using tavrin::test::ScratchFolder;
using Call = FaultyFileSystem::Call;

namespace {

// Sets the process's file-creation mask for one test.
class Umask {
public:
    // The mask belongs to the whole process. Restoring it in the destructor also covers a test
    // that an ASSERT ends early.
    explicit Umask(mode_t mask) : m_previous(::umask(mask)) {}
    ~Umask() { ::umask(m_previous); }

private:
    mode_t m_previous;
};

TEST(FileSystem, ReadFileStopsAtTheLimit)
{
    ScratchFolder folder;
    folder.write("four", "abcd");
    FileSystem& files = *FileSystem::posix();

    EXPECT_EQ(files.readFile(folder.pathOf("four"), 4), QByteArray("abcd"));
    // The limit is inclusive: four bytes pass a limit of 4, while a limit of 3 gives an error and
    // not the first three bytes.
    EXPECT_EQ(files.readFile(folder.pathOf("four"), 3), std::unexpected(FileError {EFBIG}));
    EXPECT_EQ(files.readFile(folder.pathOf("four")), QByteArray("abcd"));
    EXPECT_EQ(files.readFile(folder.pathOf("missing")), std::unexpected(FileError {ENOENT}));
    EXPECT_EQ(files.readFile(folder.path()), std::unexpected(FileError {EISDIR}));
}

TEST(FileSystem, ReadFileOfAFifoWithoutWriterDoesNotHang)
{
    ScratchFolder folder;
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.pathOf("pipe")).constData(), 0600), 0);
    // Opening a FIFO for reading normally waits for a writer. Here it must return at once, and
    // having no writer reads as the end of an empty file.
    EXPECT_EQ(FileSystem::posix()->readFile(folder.pathOf("pipe")), QByteArray());
}

TEST(FileSystem, LargeFilesAreReadWhole)
{
    ScratchFolder folder;
    const QByteArray bytes(300'000, 'x');
    folder.write("large", bytes);
    // The limit equals the size, so the inclusive bound has to hold for a large file as well.
    EXPECT_EQ(FileSystem::posix()->readFile(folder.pathOf("large"), bytes.size()), bytes);
}

TEST(FileSystem, StatusTellsTypesAndLinks)
{
    ScratchFolder folder;
    folder.write("file", "x", 0640);
    folder.makeLink("link", folder.pathOf("file"));
    FileSystem& files = *FileSystem::posix();

    const FileResult<FileStatus> file = files.stat(folder.pathOf("file"));
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->isRegularFile());
    // Just the permission bits, without the file type that st_mode keeps beside them.
    EXPECT_EQ(file->permissions, 0640u);
    EXPECT_EQ(file->size, 1);
    // lstat describes the link itself, stat what it points to.
    EXPECT_TRUE(files.lstat(folder.pathOf("link"))->isSymbolicLink());
    EXPECT_TRUE(files.stat(folder.pathOf("link"))->isRegularFile());
    EXPECT_TRUE(files.stat(folder.path())->isFolder());
    EXPECT_EQ(files.readlink(folder.pathOf("link")), folder.pathOf("file"));
    EXPECT_EQ(files.realpath(folder.pathOf("link")), folder.pathOf("file"));
    EXPECT_EQ(files.listFolder(folder.path()).value_or(QStringList()).size(), 2);
}

TEST(FileSystem, StatusesBelowAFolderAreThoseOfTheirWholePaths)
{
    ScratchFolder folder;
    // The file name has 254 bytes, just under the usual limit of 255 for one name, and with its
    // subfolder the relative path is longer than that.
    const QString longName = QStringLiteral("sub/") + QString(250, u'x') + QStringLiteral(".yml");
    folder.write("match/a.yml", "a");
    folder.write("match/sub/b.yml", "bb");
    folder.write(QStringLiteral("match/caf\u00e9.yml"), "ccc");
    folder.write("match/" + longName, "dddd");
    folder.makeLink("match/link.yml", folder.pathOf("match/a.yml"));
    folder.makeLink("linked", folder.pathOf("match"));
    // Besides plain files there are a name outside ASCII, a link, a missing file, a path that goes
    // through a regular file, and a folder. The failures have to match as well as the statuses.
    const QStringList paths {"a.yml", "sub/b.yml", QStringLiteral("caf\u00e9.yml"), longName, "link.yml", "gone.yml",
                             "a.yml/inner.yml", "sub"};

    // This layer answers stat itself, so statBelow has to go through that stat for the injected
    // error to show up.
    FaultyFileSystem layered;
    layered.fail(Call::stat, EIO, "b.yml");
    struct Case {
        const char* name;
        FileSystem& files;
        QString folder;
    };
    const Case cases[] = {
        {"the system's", *FileSystem::posix(), folder.pathOf("match")},
        {"through a link to the folder", *FileSystem::posix(), folder.pathOf("linked")},
        {"of a missing folder", *FileSystem::posix(), folder.pathOf("missing")},
        {"a layer that overrides only stat", layered, folder.pathOf("match")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sized beforehand because statBelow fills a span, which can't grow. Result and path share
        // an index.
        std::vector<FileResult<FileStatus>> statuses(size_t(paths.size()));
        c.files.statBelow(c.folder, std::span(paths.constData(), size_t(paths.size())), statuses);
        for (qsizetype index = 0; index < paths.size(); ++index) {
            SCOPED_TRACE(paths[index].left(20).toStdString());
            // The yardstick is a plain stat of the joined path, taken from the real system even
            // when the layer is under test.
            const FileResult<FileStatus> whole = FileSystem::posix()->stat(c.folder + u'/' + paths[index]);
            // Index 1 is sub/b.yml, the path the layer was told to fail.
            if (&c.files == &layered && index == 1)
                EXPECT_EQ(statuses[size_t(index)], std::unexpected(FileError {EIO}));
            else
                EXPECT_EQ(statuses[size_t(index)], whole);
        }
    }
}

TEST(FileSystem, WriteNewFileGetsExactlyItsModeAndNeverReplaces)
{
    // Such a mask would cut 0644 down to 0600 at creation, so the exact mode has to come about in
    // spite of it.
    const Umask mask(077);
    ScratchFolder folder;
    FileSystem& files = *FileSystem::posix();

    ASSERT_TRUE(files.writeNewFile(folder.pathOf("new"), "bytes", 0644));
    EXPECT_EQ(folder.read("new"), QByteArray("bytes"));
    EXPECT_EQ(folder.mode("new"), 0644);

    EXPECT_EQ(files.writeNewFile(folder.pathOf("new"), "other", 0644), std::unexpected(FileError {EEXIST}));
    EXPECT_EQ(folder.read("new"), QByteArray("bytes"));

    // Not even through a link, dangling or not.
    folder.makeLink("dangling", folder.pathOf("nowhere"));
    // If the link were followed, the missing target would be created, which the next line rules
    // out.
    EXPECT_EQ(files.writeNewFile(folder.pathOf("dangling"), "x", 0644), std::unexpected(FileError {EEXIST}));
    EXPECT_FALSE(folder.exists("nowhere"));
}

TEST(FileSystem, WriteNewFileThatFailsLeavesNothing)
{
    // These calls come after the file has been created, so each failure has to take the new file
    // away again. A failed close counts too, as some file systems report a full disk only then.
    for (const Call call : {Call::write, Call::fsync, Call::close}) {
        SCOPED_TRACE(FaultyFileSystem::nameOf(call));
        ScratchFolder folder;
        FaultyFileSystem files;
        files.fail(call, ENOSPC);
        EXPECT_EQ(files.writeNewFile(folder.pathOf("new"), "bytes", 0644), std::unexpected(FileError {ENOSPC}));
        EXPECT_FALSE(folder.exists("new"));
    }
}

TEST(FileSystem, MoveNoReplaceRefusesToReplace)
{
    ScratchFolder folder;
    folder.write("from", "new");
    folder.write("to", "old");
    FileSystem& files = *FileSystem::posix();

    EXPECT_EQ(files.moveNoReplace(folder.pathOf("from"), folder.pathOf("to")), std::unexpected(FileError {EEXIST}));
    EXPECT_EQ(folder.read("to"), QByteArray("old"));
    ASSERT_TRUE(files.moveNoReplace(folder.pathOf("from"), folder.pathOf("free")));
    EXPECT_EQ(folder.read("free"), QByteArray("new"));
    EXPECT_FALSE(folder.exists("from"));
}

// File systems that can't rename without replacing get a hard link instead,
// which refuses to replace just the same; some FUSE and network mounts offer
// neither, and the new name is claimed with an exclusive create and the file
// renamed over that placeholder. A folder, which can't be linked, always
// takes the placeholder.
TEST(FileSystem, MoveNoReplaceFallsBackWhereTheFileSystemCantRenameWithoutReplacing)
{
    // The first number is the error of the rename that doesn't replace, the second that of the
    // hard link. The first two rows therefore end at the link, the last two at the placeholder.
    const struct {
        int rename;
        int link; // 0: links work
    } cases[] = {{EINVAL, 0}, {ENOSYS, 0}, {EINVAL, EPERM}, {EINVAL, EOPNOTSUPP}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.rename) + " " + std::to_string(c.link));
        ScratchFolder folder;
        folder.write("from", "new");
        folder.write("taken", "old");
        folder.write("folder/inside", "x");
        FaultyFileSystem files;
        // The fault has to last through all three moves below, hence the 0 in place of the
        // default, which is the first matching call.
        files.fail(Call::renameNoReplace, c.rename, {}, 0);
        if (c.link)
            files.fail(Call::link, c.link, {}, 0);

        EXPECT_EQ(files.moveNoReplace(folder.pathOf("from"), folder.pathOf("taken")),
                  std::unexpected(FileError {EEXIST}));
        EXPECT_EQ(folder.read("taken"), QByteArray("old"));
        ASSERT_TRUE(files.moveNoReplace(folder.pathOf("from"), folder.pathOf("free")));
        EXPECT_EQ(folder.read("free"), QByteArray("new"));
        EXPECT_FALSE(folder.exists("from"));
        ASSERT_TRUE(files.moveNoReplace(folder.pathOf("folder"), folder.pathOf("moved")));
        EXPECT_EQ(folder.read("moved/inside"), QByteArray("x"));
        // The full listing shows that the old names are gone and that no placeholder stayed
        // behind.
        EXPECT_EQ(folder.entries(), (QStringList {"free", "moved", "taken"}));
    }
}

TEST(FileSystem, APlaceholderIsNeverReplacedOnceAnotherProgramWroteIt)
{
    ScratchFolder folder;
    folder.write("from", "new");
    FaultyFileSystem files;
    // With both the rename and the link refused, the move is forced onto the placeholder.
    files.fail(Call::renameNoReplace, EINVAL, {}, 0);
    files.fail(Call::link, EPERM, {}, 0);
    // Another program writes the name between its claim and the rename.
    files.before(Call::lstat, [&] { folder.write("claimed", "theirs"); }, "claimed");
    // The move looks at the name once more before renaming over it. Finding something other than
    // its own empty placeholder, it gives up as if the name had been taken from the start, and
    // both files keep their bytes.
    EXPECT_EQ(files.moveNoReplace(folder.pathOf("from"), folder.pathOf("claimed")), std::unexpected(FileError {EEXIST}));
    EXPECT_EQ(folder.read("claimed"), QByteArray("theirs"));
    EXPECT_EQ(folder.read("from"), QByteArray("new"));

    // A rename that fails takes its placeholder away again.
    files.fail(Call::rename, EIO, "other");
    EXPECT_EQ(files.moveNoReplace(folder.pathOf("from"), folder.pathOf("other")), std::unexpected(FileError {EIO}));
    EXPECT_FALSE(folder.exists("other"));
    EXPECT_EQ(folder.read("from"), QByteArray("new"));
}

TEST(FileSystem, MakeFoldersGivesTheModeToTheLastOnly)
{
    // With this mask, folders made with the default 0777 end up as 0755, which tells the parents
    // apart from the last folder with its 0700.
    const Umask mask(022);
    ScratchFolder folder;
    FileSystem& files = *FileSystem::posix();

    ASSERT_TRUE(files.makeFolders(folder.pathOf("a/b/c"), 0700));
    EXPECT_EQ(folder.mode("a/b/c"), 0700);
    EXPECT_EQ(folder.mode("a"), 0755);
    ASSERT_TRUE(files.makeFolders(folder.pathOf("a/b/c"), 0700)); // already there
    folder.write("file", "x");
    // An existing folder is a success, but a file in its place is not, and the error says what is
    // wrong with it.
    EXPECT_EQ(files.makeFolders(folder.pathOf("file"), 0700), std::unexpected(FileError {ENOTDIR}));
}

TEST(FileSystem, ErrorsReadAsTheSystemWordsThem)
{
    // The words are the C library's English ones.
    EXPECT_EQ(FileError {ENOSPC}.description(), QStringLiteral("No space left on device"));
    EXPECT_EQ(FileError {EACCES}.description(), QStringLiteral("Permission denied"));
}

TEST(FaultyFileSystem, FailsTheChosenCallAndRunsActionsBeforeOthers)
{
    ScratchFolder folder;
    folder.write("a", "1");
    folder.write("b", "2");
    FaultyFileSystem files;
    // The text picks calls by path and the fault strikes once, so the second read of b gets
    // through.
    files.fail(Call::read, EIO, "/b");
    // The 2 ties the action to the second open of a. The first read below still sees "1", and the
    // last one sees what the action wrote just before the file was opened.
    files.before(Call::open, [&] { folder.write("a", "changed"); }, "/a", 2);

    EXPECT_EQ(files.readFile(folder.pathOf("a")), QByteArray("1"));
    EXPECT_EQ(files.readFile(folder.pathOf("b")), std::unexpected(FileError {EIO}));
    EXPECT_EQ(files.readFile(folder.pathOf("b")), QByteArray("2")); // only the first read of b
    EXPECT_EQ(files.readFile(folder.pathOf("a")), QByteArray("changed"));

    // Calls on a descriptor are recorded under the path it was opened with.
    ASSERT_GE(files.calls().size(), 2);
    EXPECT_EQ(files.calls()[1].call, Call::read);
    EXPECT_EQ(files.calls()[1].path, folder.pathOf("a"));

    FaultyFileSystem byPlace;
    // Fails a call by its place in the sequence, whatever its kind or path.
    byPlace.failAt(1, EACCES);
    EXPECT_EQ(byPlace.readFile(folder.pathOf("a")), std::unexpected(FileError {EACCES}));
}

} // namespace

namespace {

TEST(FileSystem, ReadTakesAtMostOneByteBeyondTheLimit)
{
    // A pipe stands for a file that keeps growing: whatever the read did not
    // take is still in it.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const QByteArray hundred(100, 'x');
    // The bytes fit into the pipe's buffer, so the write returns although nobody is reading yet.
    ASSERT_EQ(::write(ends[1], hundred.constData(), size_t(hundred.size())), 100);
    ::close(ends[1]);

    EXPECT_EQ(FileSystem::posix()->read(ends[0], 10), std::unexpected(FileError {EFBIG}));
    char rest[200];
    // Of the 100 bytes the limited read took 11: ten that are allowed and one that proves there is
    // more. That leaves 89.
    EXPECT_EQ(::read(ends[0], rest, sizeof rest), 89);
    ::close(ends[0]);
}

TEST(FileSystem, ListingTellsTheTypesItKnowsWithoutFollowingLinks)
{
    ScratchFolder folder;
    folder.write("file.yml", "");
    folder.makeFolder("folder");
    // The link points to a folder, so a listing that followed links would report the wrong type.
    folder.makeLink("link.yml", folder.pathOf("folder"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.pathOf("fifo")).constData(), 0600), 0);

    FileResult<QList<FileSystem::FolderEntry>> entries = FileSystem::posix()->listFolderEntries(folder.path());
    ASSERT_TRUE(entries.has_value());
    // The system lists a folder in no particular order, so the names are sorted before they are
    // compared by position.
    std::sort(entries->begin(), entries->end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    using Type = FileStatus::Type;
    const QList<FileSystem::FolderEntry> expected {
        {"fifo", Type::other}, {"file.yml", Type::regularFile}, {"folder", Type::folder}, {"link.yml", Type::symbolicLink}};
    // A file system may leave a type out; where it gives one, it is right.
    ASSERT_EQ(entries->size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(entries->at(i).name, expected[i].name);
        if (entries->at(i).type) {
            EXPECT_EQ(entries->at(i).type, expected[i].type) << expected[i].name.toStdString();
        }
    }
    EXPECT_EQ(FileSystem::posix()->listFolderEntries(folder.pathOf("missing")), std::unexpected(FileError {ENOENT}));

    // A layer that only lists names gives no types, so its lstat is asked.
    FaultyFileSystem names;
    FileResult<QList<FileSystem::FolderEntry>> untyped = names.listFolderEntries(folder.path());
    ASSERT_TRUE(untyped.has_value());
    // A missing type means unknown, and a caller has to ask for the status of that entry.
    EXPECT_TRUE(std::all_of(untyped->begin(), untyped->end(), [](const auto& entry) { return !entry.type; }));
}

} // namespace
