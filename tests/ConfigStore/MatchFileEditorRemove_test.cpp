/*
 * Runs tables of small YAML files through MatchFileEditor::removeItem and duplicateItem and
 * compares the answers byte for byte, so a stray blank line or changed line ending fails a case. A
 * removal answers with the new file, a duplication with the new file and the index of the copy.
 * Requests that can't be met are compared with the exact error, or its kind where a change would
 * break an alias. The multi-line file shared by both halves is never changed, so the cases don't
 * depend on their order.
 */
#include "ConfigStore/MatchFileEditor.h"
#include "tests/ConfigStore/EditPrinters.h"

#include <gtest/gtest.h>

using namespace tavrin;

namespace tavrin {

// GoogleTest finds this by argument-dependent lookup, which is why it stands in the item's
// namespace and not in the unnamed one below. A failed comparison then shows the index as well as
// the bytes.
inline void PrintTo(const MatchFileEditor::NewItem& item, std::ostream* out)
{
    *out << "item " << item.index << ": " << ::testing::PrintToString(item.bytes);
}

} // namespace tavrin

namespace {

using NewItem = MatchFileEditor::NewItem;

const QString path = QStringLiteral("match/work.yml");

// Items 0 to 2 each have a comment above and a blank line between them, so the cases can tell an
// item's own comment from the one after the last item, which has to survive any removal.
const QByteArray apart =
    "matches:\n"
    "  # first\n"
    "  - trigger: one\n"
    "    replace: \"1\"\n"
    "\n"
    "  # second\n"
    "  - trigger: two\n"
    "    replace: \"2\"\n"
    "\n"
    "  # third\n"
    "  - trigger: three\n"
    "    replace: \"3\"\n"
    "  # after the last item\n";

// One removal: `index` counts from 0 in `before`, and `after` is the whole expected file.
struct RemoveCase {
    const char* name;
    QByteArray before;
    int index;
    QByteArray after;
};

TEST(MatchFileEditorRemove, TakesTheItemWithItsCommentsAndOneBlankLineBetweenNeighbours)
{
    // Removing item 0 leaves the blank line that followed it, now right below "matches:", while
    // removing item 1 leaves a single blank line between its neighbours. When no item is left the
    // key gets an explicit empty list, "matches: []", since a bare "matches:" would read as null.
    // Spaces after the colon go with that rewrite, but a byte-order mark, CR LF endings and later
    // lines stay.
    const QList<RemoveCase> cases {
        {"the first item", apart, 0,
         "matches:\n\n  # second\n  - trigger: two\n    replace: \"2\"\n\n  # third\n  - trigger: three\n    replace: \"3\"\n"
         "  # after the last item\n"},
        {"a middle item", apart, 1,
         "matches:\n  # first\n  - trigger: one\n    replace: \"1\"\n\n  # third\n  - trigger: three\n    replace: \"3\"\n"
         "  # after the last item\n"},
        // The blank line that set it apart goes too, as a new item adds one.
        {"the last item", apart, 2,
         "matches:\n  # first\n  - trigger: one\n    replace: \"1\"\n\n  # second\n  - trigger: two\n    replace: \"2\"\n"
         "  # after the last item\n"},
        {"the only item", "matches:\n  - trigger: a\n    replace: b\n# end\n", 0, "matches: []\n# end\n"},
        {"the only item after blanks", "matches:   \n\n  - trigger: a\n    replace: b\n", 0, "matches: []\n\n"},
        {"the only item of a CR LF file", "\xEF\xBB\xBFmatches:\r\n  - trigger: a\r\n    replace: b\r\n", 0,
         "\xEF\xBB\xBFmatches: []\r\n"},
        {"an item of a CR LF file", "matches:\r\n  - trigger: a\r\n    replace: b\r\n\r\n  - trigger: c\r\n    replace: d\r\n\r\n"
                                    "  - trigger: e\r\n    replace: f\r\n", 1,
         "matches:\r\n  - trigger: a\r\n    replace: b\r\n\r\n  - trigger: e\r\n    replace: f\r\n"},
        // The item left at the end keeps its line break, and its block its text.
        {"the last item without a final line break", "matches:\n  - trigger: a\n    replace: |\n      x\n  - trigger: b\n    replace: c",
         1, "matches:\n  - trigger: a\n    replace: |\n      x\n"},
        // "#" lines that end the block above are its text, not the item's comments.
        {"an item below a block ending in \"#\" lines",
         "matches:\n  - trigger: a\n    replace: |\n      text\n      # still text\n  - trigger: b\n    replace: c\n", 1,
         "matches:\n  - trigger: a\n    replace: |\n      text\n      # still text\n"},
        {"an item next to a skipped element", "matches:\n  - just words\n  - trigger: a\n    replace: b\n", 1,
         "matches:\n  - just words\n"},
    };
    for (const RemoveCase& c : cases)
        EXPECT_EQ(MatchFileEditor::removeItem(c.index, c.before, path), c.after) << c.name;
}

TEST(MatchFileEditorRemove, RefusesWhatItCantTakeOutAlone)
{
    const EditError cantRemove = EditError::notEditable("This item can't be removed from the form. Edit the file as YAML.");
    // An element of plain words is no item the form knows, though the table above shows it may
    // stay beside a removed one.
    EXPECT_EQ(MatchFileEditor::removeItem(0, "matches:\n  - just words\n", path), refusal<QByteArray>(cantRemove));
    // The items end at index 2, so 3 is the first index out of range. It gets the same sentence as
    // an element of the wrong shape.
    EXPECT_EQ(MatchFileEditor::removeItem(3, apart, path), refusal<QByteArray>(cantRemove));
    // Here the list is in brackets on one line, so the item has no lines of its own to take out.
    EXPECT_EQ(MatchFileEditor::removeItem(0, "matches: [{trigger: a, replace: b}]\n", path), refusal<QByteArray>(cantRemove));

    // A later item names an anchor of the removed one.
    EXPECT_EQ(MatchFileEditor::removeItem(0, "matches:\n  - trigger: a\n    replace: &r b\n  - trigger: c\n    replace: *r\n", path)
                  .error()
                  .kind(),
              EditError::Kind::invalidYAML);
}

// In each case `after.index` is `index` plus one, the place right below the original.
struct DuplicateCase {
    const char* name;
    QByteArray before;
    int index;
    NewItem after;
};

TEST(MatchFileEditorDuplicate, InsertsTheCopyRightBelowWithoutTheCommentsAbove)
{
    // Item 0 has a comment but no blank line before item 1, so its copy goes in without one.
    // Compare the only item with a comment, whose copy is set apart by a blank line: with
    // neighbours, their spacing decides.
    const QByteArray compact = "matches:\n  # a\n  - trigger: a\n    replace: b\n  - trigger: c\n    replace: d\n";
    const QList<DuplicateCase> cases {
        {"a middle item of a file that sets items apart", apart, 1,
         {"matches:\n  # first\n  - trigger: one\n    replace: \"1\"\n\n  # second\n  - trigger: two\n    replace: \"2\"\n"
          "\n  - trigger: two\n    replace: \"2\"\n\n  # third\n  - trigger: three\n    replace: \"3\"\n  # after the last item\n",
          2}},
        {"the last item, above the comments after it", apart, 2,
         {QByteArray(apart).replace("    replace: \"3\"\n", "    replace: \"3\"\n\n  - trigger: three\n    replace: \"3\"\n"), 3}},
        {"a compact file", compact, 0,
         {"matches:\n  # a\n  - trigger: a\n    replace: b\n  - trigger: a\n    replace: b\n  - trigger: c\n    replace: d\n", 1}},
        {"the only item, with comments", "matches:\n  # a\n  - trigger: a\n    replace: b\n", 0,
         {"matches:\n  # a\n  - trigger: a\n    replace: b\n\n  - trigger: a\n    replace: b\n", 1}},
        {"the only item", "matches:\n  - trigger: a\n    replace: b\n", 0,
         {"matches:\n  - trigger: a\n    replace: b\n  - trigger: a\n    replace: b\n", 1}},
        {"a CR LF file", "matches:\r\n  - trigger: a\r\n    replace: b\r\n", 0,
         {"matches:\r\n  - trigger: a\r\n    replace: b\r\n  - trigger: a\r\n    replace: b\r\n", 1}},
    };
    for (const DuplicateCase& c : cases)
        EXPECT_EQ(MatchFileEditor::duplicateItem(c.index, c.before, path), c.after) << c.name;
}

TEST(MatchFileEditorDuplicate, RefusesAnItemWithoutThePlainLayout)
{
    const EditError cantDuplicate = EditError::notEditable("This item can't be duplicated from the form. Edit the file as YAML.");
    // The braces make this a valid item, yet it is not laid out with one key on each line, so
    // copying is refused.
    EXPECT_EQ(MatchFileEditor::duplicateItem(0, "matches:\n  - {trigger: a, replace: b}\n", path), refusal<NewItem>(cantDuplicate));
    EXPECT_EQ(MatchFileEditor::duplicateItem(0, "matches:\n  - just words\n", path), refusal<NewItem>(cantDuplicate));
    // The file holds only item 0, so index 1 has nothing to copy.
    EXPECT_EQ(MatchFileEditor::duplicateItem(1, "matches:\n  - trigger: a\n    replace: b\n", path), refusal<NewItem>(cantDuplicate));
    // The item that ends a file without a final line break would gain one,
    // and its block a line break at the end of its text.
    EXPECT_EQ(MatchFileEditor::duplicateItem(0, "matches:\n  - trigger: a\n    replace: |\n      x", path),
              refusal<NewItem>(EditError::verificationFailed("The change would have altered other items. The file was left as it is.")));
}

} // namespace
