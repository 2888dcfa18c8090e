#include "ConfigStore/FileStatuses.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tavrin;

namespace {

FileStatus statusOfSize(qint64 size)
{
    FileStatus status;
    status.type = FileStatus::Type::regularFile;
    status.size = size;
    return status;
}

std::vector<std::optional<FileStatus>> entries(const FileStatuses& statuses)
{
    std::vector<std::optional<FileStatus>> all;
    for (qsizetype index = 0; index < statuses.size(); ++index)
        all.push_back(statuses[index]);
    return all;
}

} // namespace

// Sizes around the block length, changes in the first, a middle and the
// last block: a copy keeps the entries it had whatever its source does.
TEST(FileStatuses, ACopyAndItsSourceChangeApart)
{
    for (const qsizetype count : {1, 63, 64, 65, 200}) {
        SCOPED_TRACE(count);
        FileStatuses source(count);
        EXPECT_EQ(source.size(), count);
        for (qsizetype index = 0; index < count; ++index) {
            EXPECT_EQ(source[index], std::nullopt);
            source.set(index, statusOfSize(index));
        }
        FileStatuses copy = source;
        const std::vector<std::optional<FileStatus>> before = entries(source);
        for (const qsizetype index : {qsizetype(0), count / 2, count - 1})
            copy.set(index, std::nullopt);
        EXPECT_EQ(entries(source), before);
        for (qsizetype index = 0; index < count; ++index) {
            const bool changed = index == 0 || index == count / 2 || index == count - 1;
            EXPECT_EQ(copy[index], changed ? std::nullopt : std::optional(statusOfSize(index))) << index;
        }
        source.set(count - 1, statusOfSize(-1));
        EXPECT_EQ(copy[count - 1], std::nullopt);
    }
}

// Made its own beforehand, a copy's blocks take changes without touching
// the blocks it shared.
TEST(FileStatuses, OwnedPlacesAreChangedInTheCopyAlone)
{
    FileStatuses source(130);
    source.set(5, statusOfSize(5));
    source.set(129, statusOfSize(129));
    FileStatuses copy = source;
    const std::vector<qsizetype> places {5, 129};
    copy.own(places);
    copy.set(5, statusOfSize(50));
    copy.set(129, std::nullopt);
    EXPECT_EQ(source[5], statusOfSize(5));
    EXPECT_EQ(source[129], statusOfSize(129));
    EXPECT_EQ(copy[5], statusOfSize(50));
    EXPECT_EQ(copy[129], std::nullopt);
}
