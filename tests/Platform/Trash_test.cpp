#include "Platform/FakeTrash.h"
#include "Platform/FreedesktopTrash.h"
#include "Platform/PosixFileSystem.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScratchFolder.h"

#include <QDateTime>
#include <QFile>
#include <gtest/gtest.h>

#include <cerrno>
#include <unistd.h>

using namespace tavrin;
using tavrin::test::FaultyFileSystem;
using tavrin::test::ScopedEnvironment;
using tavrin::test::ScratchFolder;

namespace {

// infoOf() spells out the same moment as text, so the two must change together.
const QDateTime deletionTime(QDate(2024, 3, 5), QTime(6, 7, 8));

QDateTime fixedNow()
{
    return deletionTime;
}

// Expects a path that is already percent-encoded and puts it in as it is.
QByteArray infoOf(const QByteArray& encodedPath)
{
    return "[Trash Info]\nPath=" + encodedPath + "\nDeletionDate=2024-03-05T06:07:08\n";
}

// A scratch home with its own data folder, so that the user's Trash is the
// test's; the config folder lies in it, with a match folder.
class TrashTest : public ::testing::Test {
protected:
    TrashTest()
        : home("HOME", folder.pathOf("home").toLocal8Bit())
        , dataHome("XDG_DATA_HOME", folder.pathOf("data").toLocal8Bit())
    {
        folder.makeFolder("home");
        // The data folder is left out on purpose of this setup: the trash has to make data/Trash
        // and its subfolders itself.
        folder.makeFolder("config/match");
    }

    QString configFolder() const { return folder.pathOf("config"); }
    QString trashed(const QString& name) const { return "data/Trash/files/" + name; }
    QString info(const QString& name) const { return "data/Trash/info/" + name + ".trashinfo"; }

    FreedesktopTrash trash(std::shared_ptr<FileSystem> files = FileSystem::posix()) const
    {
        return FreedesktopTrash(std::move(files), &fixedNow);
    }

    // Must stay ahead of the two environment members, whose initializers ask it for paths.
    ScratchFolder folder;
    ScopedEnvironment home;
    ScopedEnvironment dataHome;
};

TEST_F(TrashTest, MovesAFileWithItsInfo)
{
    const QString name = QStringLiteral("Café menü 100%.yml");
    folder.write("config/match/" + name, "matches: []\n");
    FreedesktopTrash trash = this->trash();

    const TrashResult<QString> moved = trash.moveToTrash(folder.pathOf("config/match/" + name), configFolder());

    ASSERT_TRUE(moved) << moved.error().description().toStdString();
    EXPECT_EQ(*moved, folder.pathOf(trashed(name)));
    EXPECT_FALSE(folder.exists("config/match/" + name));
    EXPECT_EQ(folder.read(trashed(name)), "matches: []\n");
    // Slashes are exempt from the encoding. In the name, é becomes its two UTF-8 bytes %C3%A9, a
    // space %20 and the percent sign %25.
    const QByteArray encodedFolder = QFile::encodeName(folder.pathOf("config/match")).toPercentEncoding("/");
    EXPECT_EQ(folder.read(info(name)), infoOf(encodedFolder + "/Caf%C3%A9%20men%C3%BC%20100%25.yml"));
    // Only the owner may look into the Trash.
    EXPECT_EQ(folder.mode("data/Trash"), 0700);
}

TEST_F(TrashTest, FoldersAndLinksGoWhole)
{
    folder.write("config/match/team/work.yml", "matches: []\n");
    folder.write("outside.yml", "mine");
    folder.makeLink("config/match/linked.yml", folder.pathOf("outside.yml"));
    FreedesktopTrash trash = this->trash();

    // The slash at the end must not lead to an empty name: the folder arrives in the Trash as
    // team.
    ASSERT_TRUE(trash.moveToTrash(folder.pathOf("config/match/team/"), configFolder()));
    ASSERT_TRUE(trash.moveToTrash(folder.pathOf("config/match/linked.yml"), configFolder()));

    EXPECT_EQ(folder.read(trashed("team/work.yml")), "matches: []\n");
    // The link itself was moved, not the file it points to, which keeps its place and content.
    EXPECT_TRUE(folder.isLink(trashed("linked.yml")));
    EXPECT_EQ(folder.read("outside.yml"), "mine");
    EXPECT_EQ(folder.entries("config/match"), QStringList());
}

TEST_F(TrashTest, NameClashesGetNumberedNames)
{
    struct Case {
        QString name;
        bool isFolder;
        QStringList namesInTrash;
    };
    // The number goes before the last suffix, so archive.tar.gz becomes archive.tar.2.gz. The
    // leading dot of .env doesn't start a suffix, so the number is appended there, as it is for
    // the folder.
    const Case cases[] = {
        {"work.yml", false, {"work.yml", "work.2.yml", "work.3.yml"}},
        {".env", false, {".env", ".env.2", ".env.3"}},
        {"archive.tar.gz", false, {"archive.tar.gz", "archive.tar.2.gz", "archive.tar.3.gz"}},
        {"notes", true, {"notes", "notes.2", "notes.3"}},
    };
    FreedesktopTrash trash = this->trash();
    for (const Case& c : cases) {
        // The copies lie in folders 1, 2 and 3, so they have the same name but different original
        // paths.
        for (int copy = 1; copy <= 3; ++copy) {
            const QString path = QStringLiteral("config/match/%1/%2").arg(copy).arg(c.name);
            if (c.isFolder)
                folder.makeFolder(path);
            else
                folder.write(path, QByteArray::number(copy));
            ASSERT_TRUE(trash.moveToTrash(folder.pathOf(path), configFolder())) << path.toStdString();
        }
        for (int copy = 1; copy <= 3; ++copy) {
            const QString inTrash = c.namesInTrash[copy - 1];
            SCOPED_TRACE(inTrash.toStdString());
            EXPECT_TRUE(folder.exists(trashed(inTrash)));
            const QString original = folder.pathOf(QStringLiteral("config/match/%1/%2").arg(copy).arg(c.name));
            // The numbered name exists only in the Trash. The info file of work.2.yml still
            // records the path ending in 2/work.yml, which is what restoring needs.
            EXPECT_EQ(folder.read(info(inTrash)), infoOf(QFile::encodeName(original).toPercentEncoding("/")));
            if (!c.isFolder) {
                EXPECT_EQ(folder.read(trashed(inTrash)), QByteArray::number(copy));
            }
        }
    }
}

TEST_F(TrashTest, NeverReplacesWhatAnotherProgramLeftInTheTrash)
{
    // An item without info and an info file without item: both names are taken.
    folder.write(trashed("work.yml"), "someone else's");
    folder.write(info("work.2.yml"), "[Trash Info]\n");
    folder.write("config/match/work.yml", "mine");

    ASSERT_TRUE(trash().moveToTrash(folder.pathOf("config/match/work.yml"), configFolder()));

    EXPECT_EQ(folder.read(trashed("work.yml")), "someone else's");
    EXPECT_EQ(folder.read(info("work.2.yml")), "[Trash Info]\n");
    // work.yml is taken by an item and work.2.yml by an info file, so 3 is the first number free
    // in both folders.
    EXPECT_EQ(folder.read(trashed("work.3.yml")), "mine");
    // An attempt at work.yml must not leave an info file behind, as it would then describe the
    // other program's item.
    EXPECT_FALSE(folder.exists(info("work.yml")));
}

TEST_F(TrashTest, PathsOutsideTheConfigFolderAreRefused)
{
    folder.write("other.yml", "not a set");
    folder.write("elsewhere/x.yml", "not a set");
    folder.makeLink("config/match/out", folder.pathOf("elsewhere"));
    folder.write("config/match/inside.yml", "a set");
    // A path with ".." is refused even if it ends inside the config folder, as
    // match/../match/inside.yml does. The config folder itself is refused with and without a slash
    // at the end. configuration.yml merely begins with the same letters, so comparing text without
    // the separator would let it through.
    const QString paths[] = {
        folder.pathOf("other.yml"),
        folder.pathOf("config/../other.yml"),
        folder.pathOf("config/match/out/../../../other.yml"),
        folder.pathOf("config/match/../match/inside.yml"),
        folder.pathOf("config"),
        folder.pathOf("config/"),
        folder.pathOf("configuration.yml"),
    };
    FreedesktopTrash trash = this->trash();
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        const TrashResult<QString> moved = trash.moveToTrash(path, configFolder());
        ASSERT_FALSE(moved);
        EXPECT_EQ(moved.error(), TrashError::outsideConfigFolder());
    }
    EXPECT_EQ(trash.moveToTrash(folder.pathOf("other.yml"), configFolder()).error().description(),
              "It lies outside the config folder");
    EXPECT_TRUE(folder.exists("other.yml"));
    EXPECT_TRUE(folder.exists("config/match/inside.yml"));
    // The refusal comes before any folder of the Trash is made.
    EXPECT_FALSE(folder.exists("data/Trash"));

    // A link the user keeps inside the config folder leads where it points.
    ASSERT_TRUE(trash.moveToTrash(folder.pathOf("config/match/out/x.yml"), configFolder()));
    // The info file records the real folder the link leads to, not the path through
    // config/match/out.
    const QByteArray encodedFolder = QFile::encodeName(folder.pathOf("elsewhere")).toPercentEncoding("/");
    EXPECT_EQ(folder.read(info("x.yml")), infoOf(encodedFolder + "/x.yml"));
}

TEST_F(TrashTest, AMissingItemGetsTheSystemsReason)
{
    FreedesktopTrash trash = this->trash();
    // In the first path only the file is missing, in the second its folder too; both must give the
    // same reason.
    for (const QString& path : {folder.pathOf("config/match/gone.yml"), folder.pathOf("config/gone/work.yml")}) {
        SCOPED_TRACE(path.toStdString());
        const TrashResult<QString> moved = trash.moveToTrash(path, configFolder());
        ASSERT_FALSE(moved);
        EXPECT_EQ(moved.error(), TrashError::of(FileError {ENOENT}));
        EXPECT_EQ(moved.error().description(), "No such file or directory");
    }
    EXPECT_FALSE(folder.exists("data/Trash"));
}

TEST_F(TrashTest, AFailedMoveLeavesTheItemAndNoInfo)
{
    struct Case {
        FaultyFileSystem::Call call;
        int errorNumber;
        QString pathPart;
    };
    // Each case breaks a different step: making the Trash, moving the item, and creating or
    // filling the info file.
    const Case cases[] = {
        {FaultyFileSystem::Call::mkdir, EROFS, "Trash"}, // first: the Trash is made by the later cases
        {FaultyFileSystem::Call::renameNoReplace, EACCES, "work.yml"},
        {FaultyFileSystem::Call::open, ENOSPC, ".trashinfo"},
        {FaultyFileSystem::Call::write, EIO, ".trashinfo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(FaultyFileSystem::nameOf(c.call));
        folder.write("config/match/work.yml", "mine");
        auto files = std::make_shared<FaultyFileSystem>();
        files->fail(c.call, c.errorNumber, c.pathPart);

        const TrashResult<QString> moved = trash(files).moveToTrash(folder.pathOf("config/match/work.yml"));

        ASSERT_FALSE(moved);
        EXPECT_EQ(moved.error(), TrashError::of(FileError {c.errorNumber}));
        EXPECT_EQ(folder.read("config/match/work.yml"), "mine");
        // After the mkdir case there may be no Trash at all. Where there is one, both folders must
        // be empty, so an info file written before the failure has to be removed again.
        if (folder.exists("data/Trash/info")) {
            EXPECT_EQ(folder.entries("data/Trash/info"), QStringList());
            EXPECT_EQ(folder.entries("data/Trash/files"), QStringList());
        }
    }
}

TEST_F(TrashTest, WithoutADataHomeTheTrashLiesInTheHomeFolder)
{
    // An empty or relative XDG_DATA_HOME counts as unset, so the Trash falls back to .local/share
    // below HOME.
    for (const char* value : {"", "relative/data"}) {
        SCOPED_TRACE(value);
        ScopedEnvironment unset("XDG_DATA_HOME", QByteArray(value));
        folder.write("config/match/work.yml", "mine");
        ASSERT_TRUE(trash().moveToTrash(folder.pathOf("config/match/work.yml")));
        EXPECT_TRUE(folder.exists("home/.local/share/Trash/files/work.yml"));
        EXPECT_TRUE(folder.exists("home/.local/share/Trash/info/work.yml.trashinfo"));
        // Both files are removed so that the name is free in the next round; otherwise the item
        // would become work.2.yml.
        ASSERT_EQ(::unlink(QFile::encodeName(folder.pathOf("home/.local/share/Trash/files/work.yml"))), 0);
        ASSERT_EQ(::unlink(QFile::encodeName(folder.pathOf("home/.local/share/Trash/info/work.yml.trashinfo"))), 0);
    }
}

// Everything below one folder seems to lie on a device of its own, as if a
// drive were mounted there.
class MountedFileSystem final : public PosixFileSystem {
public:
    explicit MountedFileSystem(QString mountPoint) : m_mountPoint(std::move(mountPoint)) {}

    // Both calls are overridden so that a path gets the same device whether or not links are
    // followed.
    FileResult<FileStatus> stat(const QString& path) override { return onDevice(path, PosixFileSystem::stat(path)); }
    FileResult<FileStatus> lstat(const QString& path) override { return onDevice(path, PosixFileSystem::lstat(path)); }

private:
    FileResult<FileStatus> onDevice(const QString& path, FileResult<FileStatus> status) const
    {
        // The slash keeps a neighbour whose name merely begins like the mount point, such as
        // drive2 beside drive, off the pretended device. Failed lookups pass through unchanged,
        // and on success only the device number is replaced.
        if (status && (path == m_mountPoint || path.startsWith(m_mountPoint + u'/')))
            status->device = 0xdecade;
        return status;
    }

    QString m_mountPoint;
};

TEST_F(TrashTest, ItemsOnOtherMountsGoToThatMountsTrash)
{
    const QString uid = QString::number(::getuid());
    struct Case {
        const char* setUp;
        QString trashFolder; // below the mount
    };
    // The shared .Trash is used only if it is a real folder with the sticky bit, and then through
    // a subfolder named after the user id. In the other cases the trash makes its own .Trash-uid
    // folder beside it.
    const Case cases[] = {
        {"nothing", ".Trash-" + uid},
        {"a shared sticky .Trash", ".Trash/" + uid},
        {"a shared .Trash that is not sticky", ".Trash-" + uid},
        {"a link named .Trash", ".Trash-" + uid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setUp);
        ScratchFolder drive;
        drive.write("sets/work.yml", "mine");
        // The string_view makes this compare the text; two plain char pointers would be compared
        // by address.
        if (c.setUp == std::string_view("a shared sticky .Trash"))
            drive.makeFolder(".Trash", 01777);
        else if (c.setUp == std::string_view("a shared .Trash that is not sticky"))
            drive.makeFolder(".Trash", 0777);
        else if (c.setUp == std::string_view("a link named .Trash")) {
            // The link's target has the sticky bit, so the link alone is the reason for passing it
            // over.
            drive.makeFolder("elsewhere", 01777);
            drive.makeLink(".Trash", drive.pathOf("elsewhere"));
        }

        const TrashResult<QString> moved = trash(std::make_shared<MountedFileSystem>(drive.path()))
                                                .moveToTrash(drive.pathOf("sets/work.yml"));

        ASSERT_TRUE(moved) << moved.error().description().toStdString();
        EXPECT_EQ(*moved, drive.pathOf(c.trashFolder + "/files/work.yml"));
        EXPECT_EQ(drive.read(c.trashFolder + "/files/work.yml"), "mine");
        // On a mount the path is recorded relative to the mount's top.
        EXPECT_EQ(drive.read(c.trashFolder + "/info/work.yml.trashinfo"), infoOf("sets/work.yml"));
        EXPECT_EQ(drive.mode(c.trashFolder), 0700);
        // The user's own Trash stays unused, since the item lies on a different device.
        EXPECT_FALSE(folder.exists("data/Trash"));
    }
}

TEST_F(TrashTest, AMountPointItselfIsNotMoved)
{
    folder.write("config/match/drive/work.yml", "mine");
    const TrashResult<QString> moved = trash(std::make_shared<MountedFileSystem>(folder.pathOf("config/match/drive")))
                                           .moveToTrash(folder.pathOf("config/match/drive"));
    ASSERT_FALSE(moved);
    // EBUSY is also what the system gives for renaming a folder that is in use as a mount point.
    EXPECT_EQ(moved.error(), TrashError::of(FileError {EBUSY}));
    EXPECT_EQ(folder.read("config/match/drive/work.yml"), "mine");
}

TEST(FakeTrash, TakesItemsAwayAndFailsOnRequest)
{
    ScratchFolder folder;
    folder.write("config/match/work.yml", "mine");
    folder.write("config/match/home.yml", "also mine");
    FakeTrash trash;

    const TrashResult<QString> moved = trash.moveToTrash(folder.pathOf("config/match/work.yml"), folder.pathOf("config"));
    ASSERT_TRUE(moved);
    EXPECT_FALSE(folder.exists("config/match/work.yml"));
    EXPECT_EQ(trash.trashedPaths(), QStringList {folder.pathOf("config/match/work.yml")});
    // The fake really moves the item, so the returned path can be opened and read.
    QFile inTrash(*moved);
    ASSERT_TRUE(inTrash.open(QIODevice::ReadOnly));
    EXPECT_EQ(inTrash.readAll(), "mine");

    // x.yml was never created: the path is refused for where it lies, before its absence could
    // matter.
    EXPECT_EQ(trash.moveToTrash(folder.pathOf("config/../x.yml"), folder.pathOf("config")).error(),
              TrashError::outsideConfigFolder());
    trash.failWith(FileError {EPERM});
    // The requested error comes back although the file exists, and the file stays in place.
    EXPECT_EQ(trash.moveToTrash(folder.pathOf("config/match/home.yml")).error(), TrashError::of(FileError {EPERM}));
    EXPECT_TRUE(folder.exists("config/match/home.yml"));
    // The refused and the failed call add nothing to the record.
    EXPECT_EQ(trash.trashedPaths().size(), 1);
}

} // namespace
