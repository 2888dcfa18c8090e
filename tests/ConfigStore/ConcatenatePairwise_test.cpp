/*
 * Checks that each line is joined with the ending at the same index and that whatever the longer
 * list has left is dropped.
 */
#include "ConfigStore/ConcatenatePairwise.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace tavrin;

TEST(ConcatenatePairwise, JoinsEachLineWithItsEndingUpToTheShorterList)
{
    EXPECT_EQ(concatenatePairwise({"a", "b", "c"}, {"\r\n", "\n"}), (QStringList {"a\r\n", "b\n"}));
    EXPECT_EQ(concatenatePairwise({"a"}, {"\n", "\n"}), QStringList {"a\n"});
    EXPECT_EQ(concatenatePairwise({}, {"\n"}), QStringList());
}
