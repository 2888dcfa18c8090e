/*
 * Runs the same inserts, lookups and appends on an int-keyed map and on a QMap, and compares the
 * two after each run. The QMap serves as the model: most expected results are read from it, so the
 * tables hold inputs only. The tests cover reading after inserts in mixed order, equality together
 * with independent copies, and appending one map to another.
 */
#include "ConfigStore/IndexMap.h"
#include "SnippetModel/LineRange.h"

#include <gtest/gtest.h>

using namespace tavrin;

namespace {

LineRange lines(int first, int last)
{
    return LineRange {first, last};
}

// Filled in any order, the map reads as the QMap filled the same way.
TEST(IndexMap, ReadsAsTheQMapFilledTheSameWay)
{
    const QList<std::pair<int, LineRange>> inserts[] = {
        {},
        {{0, lines(2, 3)}, {1, lines(4, 6)}, {4, lines(9, 9)}},
        {{4, lines(9, 9)}, {0, lines(2, 3)}, {2, lines(7, 8)}},
        {{1, lines(4, 6)}, {1, lines(5, 5)}, {0, lines(2, 3)}, {0, lines(1, 1)}},
    };
    for (const auto& entries : inserts) {
        IndexMap<LineRange> map;
        QMap<int, LineRange> expected;
        for (const auto& [key, range] : entries) {
            map.insert(key, range);
            expected.insert(key, range);
        }
        EXPECT_EQ(map, expected);
        EXPECT_EQ(map.keys(), expected.keys());
        EXPECT_EQ(map.isEmpty(), expected.isEmpty());
        EXPECT_EQ(map.size(), expected.size());
        QList<LineRange> values;
        for (const LineRange& range : map)
            values.append(range);
        EXPECT_EQ(values, expected.values());
        // From one below the smallest key to one above the largest, 4, so both ends and the gaps
        // are looked up as missing keys.
        for (int key = -1; key <= 5; ++key) {
            EXPECT_EQ(map.contains(key), expected.contains(key)) << key;
            EXPECT_EQ(map.value(key, lines(99, 99)), expected.value(key, lines(99, 99))) << key;
            // A missing key reads as a default value here and must not be added by the read: the
            // constFind that follows would find it.
            EXPECT_EQ(map[key], expected.value(key)) << key;
            const auto found = map.constFind(key);
            ASSERT_EQ(found != map.constEnd(), expected.contains(key)) << key;
            if (found != map.constEnd()) {
                EXPECT_EQ(found.key(), key);
                EXPECT_EQ(found->first, expected.value(key).first);
            }
        }
    }
}

TEST(IndexMap, EqualOnlyWithTheSameKeysAndValues)
{
    IndexMap<LineRange> map;
    map.insert(0, lines(2, 3));
    map.insert(2, lines(5, 6));
    EXPECT_EQ(map, (QMap<int, LineRange> {{0, lines(2, 3)}, {2, lines(5, 6)}}));
    EXPECT_FALSE(map == (QMap<int, LineRange> {{0, lines(2, 3)}, {1, lines(5, 6)}}));
    EXPECT_FALSE(map == (QMap<int, LineRange> {{0, lines(2, 3)}, {2, lines(5, 7)}}));
    EXPECT_FALSE(map == (QMap<int, LineRange> {{0, lines(2, 3)}}));
    IndexMap<LineRange> copy = map;
    EXPECT_EQ(copy, map);
    // Overwrites key 2 in the copy; the original must still read 5 to 6 there.
    copy.insert(2, lines(5, 7));
    EXPECT_NE(copy, map);
    EXPECT_EQ(map.value(2), lines(5, 6));
}

// Appended, a map reads as if its entries were inserted one by one, whether
// its keys lie above the other's or among them.
TEST(IndexMap, AppendingAMapInsertsItsEntries)
{
    const QList<std::pair<int, LineRange>> firsts = {{0, lines(1, 1)}, {3, lines(4, 4)}};
    // Appended to keys 0 and 3: nothing, keys all above 3, and keys among them. In the last list 3
    // is in both maps, and the appended 9 to 9 must replace 4 to 4, giving keys 0, 2, 3 and 5.
    const QList<std::pair<int, LineRange>> seconds[] = {{}, {{4, lines(5, 5)}, {7, lines(8, 8)}}, {{2, lines(3, 3)}, {3, lines(9, 9)}, {5, lines(6, 6)}}};
    for (const auto& second : seconds) {
        for (const bool firstIsEmpty : {false, true}) {
            IndexMap<LineRange> map;
            IndexMap<LineRange> other;
            QMap<int, LineRange> expected;
            for (const auto& [key, range] : firstIsEmpty ? QList<std::pair<int, LineRange>> {} : firsts) {
                map.insert(key, range);
                expected.insert(key, range);
            }
            for (const auto& [key, range] : second) {
                other.insert(key, range);
                expected.insert(key, range);
            }
            map.append(std::move(other));
            EXPECT_EQ(map, expected) << second.size() << firstIsEmpty;
        }
    }
}

} // namespace
