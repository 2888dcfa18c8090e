/*
 * Checks MatchLayouts, a container of MatchLayout values by item index, against a QMap filled with
 * the same calls. The tests fill it with insert, copy it or join two of them with append, and then
 * compare what comes back through lookup, iteration and equality. Indices may have gaps, and key
 * names may be ones the parser doesn't know, which have to survive each of these steps.
 */
#include "ConfigStore/MatchLayouts.h"

#include <gtest/gtest.h>

using namespace tavrin;

namespace {

// Each KeyLayout holds a key name, a line and an optional scalar style; nullopt stands for a value
// with no scalar style, as with vars.
MatchLayout layout(int first, int last, QList<KeyLayout> keys, int indent = 2)
{
    return MatchLayout {{first, last}, indent, std::move(keys)};
}

// Known and unknown key names, keys of every style and none, filled in any
// order: the layouts read back as the QMap filled the same way.
TEST(MatchLayouts, ReadBackAsTheQMapFilledTheSameWay)
{
    using S = ScalarStyle;
    const MatchLayout plain = layout(2, 3, {{"trigger", 2, S::doubleQuoted}, {"replace", 3, S::plain}});
    const MatchLayout unknown = layout(5, 8, {{"enabled", 5, S::plain}, {"vars", 6, std::nullopt}, {"x-note", 8, S::block}}, 4);
    const MatchLayout noKeys = layout(9, 9, {});
    const MatchLayout block = layout(10, 12, {{"regex", 10, S::singleQuoted}, {"markdown", 11, S::block}});
    // The last row inserts twice at 1 and twice at 0. The later layout has to replace the earlier
    // one, whether it has more keys (plain has two, unknown three) or fewer (block has two, noKeys
    // none).
    const QList<std::pair<int, MatchLayout>> inserts[] = {
        {},
        {{0, plain}, {1, unknown}, {3, noKeys}},
        {{3, block}, {0, unknown}, {2, plain}},
        {{1, plain}, {1, unknown}, {0, block}, {0, noKeys}},
    };
    for (const auto& entries : inserts) {
        MatchLayouts layouts;
        QMap<int, MatchLayout> expected;
        for (const auto& [index, value] : entries) {
            layouts.insert(index, value);
            expected.insert(index, value);
        }
        // squeeze comes before the comparisons, so it must not change what is read back.
        layouts.squeeze();
        EXPECT_EQ(layouts, expected);
        EXPECT_EQ(layouts.keys(), expected.keys());
        EXPECT_EQ(layouts.size(), expected.size());
        QList<MatchLayout> values;
        for (const MatchLayout& value : layouts)
            values.append(value);
        EXPECT_EQ(values, expected.values());
        // The highest index inserted is 3, so -1 and 4 probe both ends and the gaps lie between.
        // An index without an entry has to read as a default MatchLayout, which is what
        // QMap::value gives.
        for (int index = -1; index <= 4; ++index) {
            EXPECT_EQ(layouts.contains(index), expected.contains(index)) << index;
            EXPECT_EQ(layouts[index], expected.value(index)) << index;
            const auto found = layouts.constFind(index);
            ASSERT_EQ(found != layouts.constEnd(), expected.contains(index)) << index;
            // The end iterator refers to no entry, so key and range are read only when something
            // was found.
            if (found != layouts.constEnd()) {
                EXPECT_EQ(found.key(), index);
                EXPECT_EQ(found->range, expected.value(index).range);
            }
        }
    }
}

TEST(MatchLayouts, EqualOnlyWithTheSameIndicesAndLayouts)
{
    const MatchLayout a = layout(2, 3, {{"trigger", 2, ScalarStyle::plain}, {"replace", 3, ScalarStyle::plain}});
    // Range, lines and styles are those of `a`; just the second key name differs, so equality has
    // to look at names too.
    const MatchLayout renamed = layout(2, 3, {{"trigger", 2, ScalarStyle::plain}, {"markdown", 3, ScalarStyle::plain}});
    MatchLayouts one;
    one.insert(0, a);
    MatchLayouts other;
    other.insert(1, a);
    MatchLayouts changed;
    changed.insert(0, renamed);
    EXPECT_FALSE(one == other);
    EXPECT_FALSE(one == changed);
    EXPECT_FALSE(one == MatchLayouts());
    MatchLayouts copy = one;
    EXPECT_EQ(copy, one);
    copy.insert(0, renamed);
    EXPECT_EQ(copy, changed);
    // Changing the copy must leave the container it was copied from as it was.
    EXPECT_EQ(one.value(0), a);
}

// Layouts of a file read in parts, each with names of its own the parser
// does not know, read back as the whole file's.
TEST(MatchLayouts, AppendedPartsReadBackAsTheWhole)
{
    using S = ScalarStyle;
    // `x-both` occurs in both parts and `x-second` twice within the tail, so names known to one
    // part or to both have to come out right after joining.
    const MatchLayout first = layout(2, 4, {{"trigger", 2, S::plain}, {"x-first", 3, S::plain}, {"x-both", 4, S::block}});
    const MatchLayout second = layout(5, 7, {{"x-both", 5, S::plain}, {"replace", 6, S::singleQuoted}, {"x-second", 7, std::nullopt}});
    const MatchLayout third = layout(8, 8, {{"x-second", 8, S::doubleQuoted}});
    MatchLayouts whole;
    MatchLayouts head;
    MatchLayouts tail;
    whole.insert(0, first);
    whole.insert(1, second);
    whole.insert(3, third);
    head.insert(0, first);
    tail.insert(1, second);
    tail.insert(3, third);
    // The indices of the tail lie above those of the head and are kept as they are: 1 and 3 stay 1
    // and 3, with the gap at 2.
    head.append(std::move(tail));
    EXPECT_EQ(head, whole);
    EXPECT_EQ(head.keys(), (QList<int> {0, 1, 3}));
    EXPECT_EQ(head[3], third);
    // append promises more than a move does in general: the source has to be empty afterwards.
    EXPECT_TRUE(tail.isEmpty());
}

} // namespace
