/*
 * Checks that ExportedFile::write either puts the new content in place or leaves the folder as it
 * was, using a file system that fails a chosen call and then the real one.
 */
#include "ConfigStore/ExportedFile.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/ScratchFolder.h"

#include <cerrno>
#include <gtest/gtest.h>

using namespace tavrin;
using test::FaultyFileSystem;

namespace {

TEST(ExportedFile, AFailedStepLeavesTheOldFileAndNoTemporaryFile)
{
    for (const FaultyFileSystem::Call call : {FaultyFileSystem::Call::write, FaultyFileSystem::Call::fsync,
                                              FaultyFileSystem::Call::rename}) {
        // A new folder for each failing call, so that nothing left by one pass can hide or cause a
        // failure in the next.
        test::ScratchFolder scratch;
        scratch.write("list.csv", "old");
        FaultyFileSystem files;
        files.fail(call, ENOSPC);
        const FileResult<void> written = ExportedFile::write(files, scratch.pathOf("list.csv"), "new");
        EXPECT_EQ(written, std::unexpected(FileError {ENOSPC})) << FaultyFileSystem::nameOf(call);
        EXPECT_EQ(scratch.read("list.csv"), "old") << FaultyFileSystem::nameOf(call);
        // Compares the whole listing, so a temporary file left behind under whatever name would
        // show.
        EXPECT_EQ(scratch.entries(), QStringList {"list.csv"}) << FaultyFileSystem::nameOf(call);
    }
}

TEST(ExportedFile, ANewFileGetsReadablePermissions)
{
    test::ScratchFolder scratch;
    ASSERT_TRUE(ExportedFile::write(*FileSystem::posix(), scratch.pathOf("list.csv"), "new"));
    EXPECT_EQ(scratch.read("list.csv"), "new");
    // Octal: the owner may read and write, everyone else may read.
    EXPECT_EQ(scratch.mode("list.csv"), 0644);
}

} // namespace
