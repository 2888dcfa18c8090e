/*
 * Checks both directions of dragging an item as text. SnippetRow::dragPayload turns a file and an
 * index into a marker line, a path line and an index line, and SnippetRow::draggedItem takes such
 * a text apart again or gives nullopt. The second test is a table of near misses, since a drop can
 * bring text from anywhere and a loose reading would act on the wrong item.
 */
#include "TavrinUI/SnippetRow.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace tavrin;

namespace {

TEST(SnippetRowDragTest, TheDragTextNamesTheFileAndIndexOnThreeLines)
{
    // The index is written in plain decimal, with a sign when negative, and the path goes in
    // unquoted even with a space.
    EXPECT_EQ(SnippetRow::dragPayload({"match/base.yml", 0}), QStringLiteral("tavrin-item\nmatch/base.yml\n0"));
    EXPECT_EQ(SnippetRow::dragPayload({"match/base.yml", 12}), QStringLiteral("tavrin-item\nmatch/base.yml\n12"));
    EXPECT_EQ(SnippetRow::dragPayload({"match/a b.yml", -1}), QStringLiteral("tavrin-item\nmatch/a b.yml\n-1"));
    // What is dragged out is read back as the same item.
    const Snippet::ID id {QStringLiteral("match/ünï code.yml"), 7};
    EXPECT_EQ(SnippetRow::draggedItem(SnippetRow::dragPayload(id)), id);
}

TEST(SnippetRowDragTest, OnlyTheThreeLinesOfAnItemAreReadAsOne)
{
    struct Case {
        const char* text;
        std::optional<Snippet::ID> item;
    };
    // The index is read as a number, so 007 gives 7 and +3 gives 3. The path is taken as it
    // stands: empty or with outer spaces it still counts. 2147483647 is the largest 32-bit int,
    // and one more is refused.
    const Case cases[] = {
        {"tavrin-item\nmatch/base.yml\n007", Snippet::ID {"match/base.yml", 7}},
        {"tavrin-item\nmatch/base.yml\n+3", Snippet::ID {"match/base.yml", 3}},
        {"tavrin-item\nmatch/base.yml\n-2", Snippet::ID {"match/base.yml", -2}},
        {"tavrin-item\n\n4", Snippet::ID {"", 4}},
        {"tavrin-item\n match/base.yml \n1", Snippet::ID {" match/base.yml ", 1}},
        {"tavrin-item\nmatch/base.yml\n2147483647", Snippet::ID {"match/base.yml", 2147483647}},
        // Text from other programs.
        {"match/base.yml", std::nullopt},
        {"Tavrin-item\nmatch/base.yml\n1", std::nullopt},
        {"tavrin-item \nmatch/base.yml\n1", std::nullopt},
        // A file name holding a line feed gives four lines.
        {"tavrin-item\nmatch/a\nb.yml\n1", std::nullopt},
        {"tavrin-item\nmatch/base.yml\n1\n", std::nullopt},
        {"tavrin-item\r\nmatch/base.yml\r\n1", std::nullopt},
        {"tavrin-item\nmatch/base.yml\n1 ", std::nullopt},
        {"tavrin-item\nmatch/base.yml\n", std::nullopt},
        {"tavrin-item\nmatch/base.yml\n-", std::nullopt},
        {"tavrin-item\nmatch/base.yml\n1e3", std::nullopt},
        {"tavrin-item\nmatch/base.yml\n\u0661", std::nullopt},
        // Beyond an index's range: wrapped, it would name another item.
        {"tavrin-item\nmatch/base.yml\n2147483648", std::nullopt},
        {"tavrin-item\nmatch/base.yml\n4294967296", std::nullopt},
        {"tavrin-item\nmatch/base.yml\n99999999999999999999", std::nullopt},
    };
    // Streaming the text names the failing row, as the loop carries on after a failed EXPECT.
    for (const Case& c : cases)
        EXPECT_EQ(SnippetRow::draggedItem(QString::fromUtf8(c.text)), c.item) << c.text;
}

} // namespace
