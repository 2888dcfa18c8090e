/*
 * Checks that RegularFile::read returns the bytes of regular files within a limit and a typed
 * failure otherwise, and that decodedText turns bytes into text or nullopt. Real files cover type
 * and size; a faulty file system changes or fails a file between the steps of a read.
 */
#include "ConfigStore/RegularFile.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScratchFolder.h"

#include <QFile>
#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

using namespace tavrin;
using tavrin::test::FaultyFileSystem;
using tavrin::test::ScratchFolder;
using Kind = RegularFile::Failure::Kind;

namespace {

// An errorNumber of 0 goes with refusals that no failed system call caused, such as tooLarge.
std::expected<QByteArray, RegularFile::Failure> failure(Kind kind, int errorNumber = 0)
{
    return std::unexpected(RegularFile::Failure {kind, FileError {errorNumber}});
}

TEST(RegularFile, ReadsRegularFilesUpToTheLimitAndRefusesEverythingElse)
{
    ScratchFolder folder;
    folder.write("four.yml", "abcd");
    folder.makeLink("link.yml", folder.pathOf("four.yml"));
    folder.makeFolder("folder.yml");
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.pathOf("fifo.yml")).constData(), 0600), 0);
    FileSystem& files = *FileSystem::posix();

    // The limit is inclusive: four bytes pass at 4 and fail at 3. A link is judged by its target.
    EXPECT_EQ(RegularFile::read(files, folder.pathOf("four.yml"), 4), QByteArray("abcd"));
    EXPECT_EQ(RegularFile::read(files, folder.pathOf("link.yml"), 4), QByteArray("abcd"));
    EXPECT_EQ(RegularFile::read(files, folder.pathOf("four.yml"), 3), failure(Kind::tooLarge));
    EXPECT_EQ(RegularFile::read(files, folder.pathOf("folder.yml"), 4), failure(Kind::notRegularFile));
    // Opened without blocking, so a FIFO with no writer is refused at once.
    EXPECT_EQ(RegularFile::read(files, folder.pathOf("fifo.yml"), 4), failure(Kind::notRegularFile));
    // The device yields bytes without end, so its type has to rule it out.
    EXPECT_EQ(RegularFile::read(files, "/dev/zero", 4), failure(Kind::notRegularFile));
    EXPECT_EQ(RegularFile::read(files, folder.pathOf("missing.yml"), 4), failure(Kind::system, ENOENT));
}

TEST(RegularFile, AFileThatGrowsPastTheLimitAfterItWasExaminedIsTooLarge)
{
    ScratchFolder folder;
    folder.write("base.yml", "abcd");
    FaultyFileSystem files;
    // Runs after the size of 4 was found to fit the limit of 10. The read then meets 100 bytes, so
    // the limit must hold while reading too.
    files.before(FaultyFileSystem::Call::read, [&] { folder.write("base.yml", QByteArray(100, 'x')); });
    EXPECT_EQ(RegularFile::read(files, folder.pathOf("base.yml"), 10), failure(Kind::tooLarge));

    FaultyFileSystem failing;
    failing.fail(FaultyFileSystem::Call::read, EIO);
    // The file now holds 100 bytes, well under 1000, so the failure can come from the read alone.
    EXPECT_EQ(RegularFile::read(failing, folder.pathOf("base.yml"), 1000), failure(Kind::system, EIO));
}

TEST(RegularFile, TextIsStrictUtf8WithOneByteOrderMarkDropped)
{
    EXPECT_EQ(RegularFile::decodedText("matches: []\n"), QString("matches: []\n"));
    EXPECT_EQ(RegularFile::decodedText("\xEF\xBB\xBFx"), QString("x"));
    EXPECT_EQ(RegularFile::decodedText("\xEF\xBB\xBF\xEF\xBB\xBFx"), QString(QChar(0xFEFF)) + u'x');
    EXPECT_EQ(RegularFile::decodedText("caf\xE9"), std::nullopt);
    // \xC3 opens a two-byte sequence that is cut off here; the result is nullopt, not text with a
    // replacement character.
    EXPECT_EQ(RegularFile::decodedText("cut \xC3"), std::nullopt);
    EXPECT_EQ(RegularFile::decodedText(""), QString(""));
}

} // namespace
