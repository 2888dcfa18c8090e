/*
 * Adds items to match files, copies them between files and writes new files, comparing the results
 * byte for byte. A success gives the new bytes of the whole file and the index of the item in its
 * list; a refusal gives an error with the exact sentence for the user and no bytes. The expected
 * texts show how an item adapts to its target: it takes over the indentation and line endings, and
 * added items also the blank lines between items. The refusals cover lists that can't be extended,
 * items that depend on other parts of their file, and results that would not read back as meant.
 */
#include "ConfigStore/MatchFileEditor.h"
#include "tests/ConfigStore/EditPrinters.h"

#include <gtest/gtest.h>

using namespace tavrin;

namespace tavrin {

// Lets a failed comparison show index and bytes readably. GoogleTest finds it by
// argument-dependent lookup, so it has to stay in the namespace of the type, not in the unnamed
// one below.
inline void PrintTo(const MatchFileEditor::NewItem& item, std::ostream* out)
{
    *out << "item " << item.index << ": " << ::testing::PrintToString(item.bytes);
}

} // namespace tavrin

namespace {

using NewItem = MatchFileEditor::NewItem;

const QString path = QStringLiteral("match/work.yml");
const QString targetPath = QStringLiteral("match/target.yml");

MatchDraft textItem(const QString& trigger, const QString& text)
{
    MatchDraft draft;
    draft.triggers = {trigger};
    draft.expansion = Expansion::of(Expansion::Kind::text, text);
    return draft;
}

struct AddCase {
    const char* name;
    QByteArray before;
    QByteArray after;
    // Position among all elements of the list, those that are no items included: after one item
    // and one plain text the new item is 2.
    int index;
};

TEST(MatchFileEditorAdd, PutsTheNewItemAtTheEndOfTheList)
{
    const MatchDraft draft = textItem(":new", "New");
    const QByteArray item = "  - trigger: \":new\"\n    replace: New\n";
    // The new item goes directly after the last one, before any comments that follow it. It takes
    // the indentation of the items there, or two spaces in an empty list, and a blank line before
    // it only if the existing items are set apart by one. Where the key is missing, it is written
    // at the end after one blank line, which is not doubled if the file has one already.
    const QList<AddCase> cases {
        {"an empty flow list", "matches: []\n", "matches:\n" + item, 0},
        {"nothing after the key", "matches:\n", "matches:\n" + item, 0},
        {"a tilde", "matches: ~\n", "matches:\n" + item, 0},
        {"null and blanks", "matches:  null \t\n", "matches:\n" + item, 0},
        {"the key above other keys", "matches: []\nglobal_vars: []\n", "matches:\n" + item + "global_vars: []\n", 0},
        {"no key after text", "imports:\n  - other.yml\n", "imports:\n  - other.yml\n\nmatches:\n" + item, 0},
        {"no key after a blank line", "# notes\n\n", "# notes\n\nmatches:\n" + item, 0},
        {"an empty file", "", "matches:\n" + item, 0},
        {"comments after the last item", "matches:\n  - trigger: a\n    replace: b\n  # about a\n\n# the end\n",
         "matches:\n  - trigger: a\n    replace: b\n" + item + "  # about a\n\n# the end\n", 1},
        {"items apart", "matches:\n  - trigger: a\n    replace: b\n\n  # c\n  - trigger: c\n    replace: d\n",
         "matches:\n  - trigger: a\n    replace: b\n\n  # c\n  - trigger: c\n    replace: d\n\n" + item, 2},
        // One item tells nothing about the file's habit.
        {"one item apart", "matches:\n\n  - trigger: a\n    replace: b\n", "matches:\n\n  - trigger: a\n    replace: b\n" + item, 1},
        {"items at four spaces", "matches:\n    - trigger: a\n      replace: b\n",
         "matches:\n    - trigger: a\n      replace: b\n    - trigger: \":new\"\n      replace: New\n", 1},
        {"items at no indentation", "matches:\n- trigger: a\n  replace: b\n",
         "matches:\n- trigger: a\n  replace: b\n- trigger: \":new\"\n  replace: New\n", 1},
        {"CR LF line endings", "\xEF\xBB\xBFmatches:\r\n  - trigger: a\r\n    replace: b\r\n",
         "\xEF\xBB\xBFmatches:\r\n  - trigger: a\r\n    replace: b\r\n  - trigger: \":new\"\r\n    replace: New\r\n", 1},
        {"CR LF after an empty list", "matches: []\r\n", "matches:\r\n  - trigger: \":new\"\r\n    replace: New\r\n", 0},
        // The file still ends without a line break where the new item reads back so.
        {"no final line break", "matches:\n  - trigger: a\n    replace: b",
         "matches:\n  - trigger: a\n    replace: b\n" + item.chopped(1), 1},
        // "#" lines that end a block are its text, not comments after the item.
        {"a block ending in \"#\" lines", "matches:\n  - trigger: a\n    replace: |\n      text\n\n      # still text\n",
         "matches:\n  - trigger: a\n    replace: |\n      text\n\n      # still text\n" + item, 1},
        {"a skipped last element", "matches:\n  - trigger: a\n    replace: b\n  - just words\n",
         "matches:\n  - trigger: a\n    replace: b\n  - just words\n" + item, 2},
    };
    for (const AddCase& c : cases)
        EXPECT_EQ(MatchFileEditor::addItem(draft, c.before, path), (NewItem {c.after, c.index})) << c.name;

    // The label is written after the block, so the block keeps its own final line break and the
    // file can end without one, as it did before.
    MatchDraft block = textItem(":sig", "Best,\nAnn\n");
    block.label = "Signature";
    EXPECT_EQ(MatchFileEditor::addItem(block, "matches: []", path),
              (NewItem {"matches:\n  - trigger: \":sig\"\n    replace: |\n      Best,\n      Ann\n    label: Signature", 0}));
    // A block at the end reads as written only with a line break after it.
    block.label.clear();
    // Now the block comes last. Without a line break at the end, its text would read back as
    // "Best,\nAnn" and lose the final one, so the file gains a line break here.
    EXPECT_EQ(MatchFileEditor::addItem(block, "matches: []", path),
              (NewItem {"matches:\n  - trigger: \":sig\"\n    replace: |\n      Best,\n      Ann\n", 0}));
}

TEST(MatchFileEditorAdd, RefusesWithItsSentenceAndNoBytes)
{
    const EditError cantAdd = EditError::notEditable("New items can't be added to this file from the form. Edit the file as YAML.");
    const MatchDraft draft = textItem(":new", "New");
    // Three forms of the list that are not rewritten: items in brackets, a comment behind the
    // empty list, and a quoted key. Each gets the same sentence.
    EXPECT_EQ(MatchFileEditor::addItem(draft, "matches: [{trigger: a, replace: b}]\n", path), refusal<NewItem>(cantAdd));
    EXPECT_EQ(MatchFileEditor::addItem(draft, "matches: [] # none yet\n", path), refusal<NewItem>(cantAdd));
    EXPECT_EQ(MatchFileEditor::addItem(draft, "\"matches\": []\n", path), refusal<NewItem>(cantAdd));
    // The list could take an item here; the refusal comes from the draft, whose trigger is empty.
    EXPECT_EQ(MatchFileEditor::addItem(textItem("", "x"), "matches: []\n", path),
              refusal<NewItem>(EditError::invalidDraft("Enter an abbreviation.")));

    // A missing expansion is written as an empty text, which reads back as text.
    MatchDraft missing = draft;
    missing.expansion = Expansion::missing();
    // The item read back then has an expansion of kind text where the draft has none, and this
    // mismatch stops the write.
    EXPECT_EQ(MatchFileEditor::addItem(missing, "matches: []\n", path),
              refusal<NewItem>(EditError::verificationFailed("The new item could not be written safely. The file was left as it is.")));

    // The block that ends a file without a final line break would gain one.
    EXPECT_EQ(MatchFileEditor::addItem(draft, "matches:\n  - trigger: a\n    replace: |\n      text", path),
              refusal<NewItem>(EditError::verificationFailed("The change would have altered other items. The file was left as it is.")));
}

// Four elements, used by index below. Item 0 has a comment above it, a block with a blank line and
// an unknown key. Item 1 has a comment line at column 0 in its middle, item 2 merges an anchor
// defined outside the list, and element 3 is a plain text rather than a mapping.
const QByteArray source =
    "matches:\n"
    "  # greets\n"
    "  - trigger: hi\n"
    "    replace: |\n"
    "      Hello\n"
    "\n"
    "      there\n"
    "    vars:\n"
    "      - name: d\n"
    "        type: date\n"
    "        params: {format: '%H'}\n"
    "    my_key: unknown\n"
    "  - trigger: odd\n"
    "# written at the margin\n"
    "    replace: x\n"
    "  - <<: *base\n"
    "    trigger: merged\n"
    "  - just words\n";

// Defines the anchor that item 2 refers to. YAML doesn't allow an alias without its anchor, so the
// list can't stand alone.
const QByteArray sourceWithAnchors = "base: &base {replace: b}\n" + source;

std::expected<NewItem, EditError> copied(int index, const QByteArray& target)
{
    return MatchFileEditor::copyItem(index, sourceWithAnchors, path, target, targetPath);
}

TEST(MatchFileEditorCopy, CopiesTheItemWithItsCommentsToTheIndentationOfTheTarget)
{
    // The same lines as in the source, which is indented by two already. The cases below derive
    // their expected texts from these.
    const QByteArray atTwo =
        "  # greets\n"
        "  - trigger: hi\n"
        "    replace: |\n"
        "      Hello\n"
        "\n"
        "      there\n"
        "    vars:\n"
        "      - name: d\n"
        "        type: date\n"
        "        params: {format: '%H'}\n"
        "    my_key: unknown\n";
    // An item the form can't change (an unknown key) is copied line for line.
    EXPECT_EQ(copied(0, "matches:\n  - trigger: a\n    replace: b\n"),
              (NewItem {"matches:\n  - trigger: a\n    replace: b\n" + atTwo, 1}));
    // An empty list has no items to take an indentation from, so the item is written at two
    // spaces.
    EXPECT_EQ(copied(0, "matches: []\n"), (NewItem {"matches:\n" + atTwo, 0}));

    QByteArray atFour = atTwo;
    // Every line moves right by two. The first has no line break before it, so it gets its spaces
    // from prepend(). The blank line in the block must stay empty and not become a line of spaces.
    atFour.replace("\n  ", "\n    ").prepend("  ").replace("\n    \n", "\n\n");
    EXPECT_EQ(copied(0, "matches:\n    - trigger: a\n      replace: b\n"),
              (NewItem {"matches:\n    - trigger: a\n      replace: b\n" + atFour, 1}));

    QByteArray atZero = atTwo;
    // The reverse: each line loses two spaces, the first through remove().
    atZero.replace("\n  ", "\n").remove(0, 2);
    EXPECT_EQ(copied(0, "matches:\n- trigger: a\n  replace: b\n"), (NewItem {"matches:\n- trigger: a\n  replace: b\n" + atZero, 1}));

    // Into a CR LF file, from one.
    QByteArray crlfAtTwo = atTwo;
    crlfAtTwo.replace("\n", "\r\n");
    EXPECT_EQ(copied(0, "matches:\r\n  - trigger: a\r\n    replace: b\r\n"),
              (NewItem {"matches:\r\n  - trigger: a\r\n    replace: b\r\n" + crlfAtTwo, 1}));
    // The other way round: a CR LF source copied into a file with bare line feeds leaves no
    // carriage return behind.
    QByteArray crlfSource = sourceWithAnchors;
    crlfSource.replace("\n", "\r\n");
    EXPECT_EQ(MatchFileEditor::copyItem(0, crlfSource, path, "matches: []\n", targetPath), (NewItem {"matches:\n" + atTwo, 0}));
}

TEST(MatchFileEditorCopy, RefusesWhatCantBeMovedAndNamesTheTarget)
{
    const QByteArray target = "matches:\n  - trigger: a\n    replace: b\n";
    const EditError refersElsewhere =
        EditError::notEditable("This item refers to another part of its file, so it can't be moved. Edit the file as YAML.");
    // Item 2 merges *base, whose anchor stands above the list and would not come along.
    EXPECT_EQ(copied(2, target), refusal<NewItem>(refersElsewhere));
    const EditError cantMove = EditError::notEditable("This item can't be moved from the form. Edit the file as YAML.");
    // Element 3 is only a text, so there is no item to move. An index past the end, such as 9
    // below, gets the same answer.
    EXPECT_EQ(copied(3, target), refusal<NewItem>(cantMove));
    // An item that is an alias stands for another part of the file.
    EXPECT_EQ(MatchFileEditor::copyItem(1, "matches:\n  - &a {trigger: a, replace: b}\n  - *a\n", path, target, targetPath),
              refusal<NewItem>(refersElsewhere));
    EXPECT_EQ(MatchFileEditor::copyItem(0, "a: &a\n  trigger: a\nmatches:\n  - *a\n", path, target, targetPath),
              refusal<NewItem>(refersElsewhere));
    EXPECT_EQ(copied(9, target), refusal<NewItem>(cantMove));
    // In a bracketed list the item shares its line with the key, so it has no lines of its own to
    // copy.
    EXPECT_EQ(MatchFileEditor::copyItem(0, "matches: [{trigger: a, replace: b}]\n", path, target, targetPath),
              refusal<NewItem>(cantMove));

    // Fitting into a list at column 0 means taking two columns off each line, and the comment in
    // the middle of item 1 starts at column 0 and has none to give.
    EXPECT_EQ(copied(1, "matches:\n- trigger: a\n  replace: b\n"),
              refusal<NewItem>(EditError::notEditable("This item's lines can't be fitted into match/target.yml. Edit the file as YAML.")));
    // The source item could be copied here; it is the target's list that takes no more items. The
    // sentence therefore names the target file, which the user may not be looking at.
    EXPECT_EQ(copied(0, "matches: [{trigger: a, replace: b}]\n"),
              refusal<NewItem>(EditError::notEditable("Items can't be added to match/target.yml from the form. Edit the file as YAML.")));
    EXPECT_EQ(copied(0, "matches: [] # later\n"),
              refusal<NewItem>(EditError::notEditable("Items can't be added to match/target.yml from the form. Edit the file as YAML.")));

    // An alias below the item's dash line, whatever the target defines.
    const QByteArray signature = "global_vars:\n  - name: s\n    type: echo\n    params: {echo: &sig Best}\n"
                                 "matches:\n  - trigger: sig\n    replace: *sig\n"
                                 "  - trigger: form\n    form: \"[[a]]\"\n    vars:\n      - name: form\n        type: form\n"
                                 "        params:\n          layout: \"[[a]]\"\n          fields: *sig\n"
                                 "  - trigger: star\n    replace: \"*sig &sig\" # *sig\n";
    // The first target has a &sig of its own: a copied *sig would parse there but mean "Cheers"
    // instead of "Best". In the second the alias would have no anchor at all. Both must be
    // refused, for an alias as the direct value of a key (item 0) and for one deep inside the
    // form's parameters (item 1).
    for (const QByteArray& into : {QByteArray("matches:\n  - trigger: a\n    replace: &sig Cheers\n"), target}) {
        EXPECT_EQ(MatchFileEditor::copyItem(0, signature, path, into, targetPath), refusal<NewItem>(refersElsewhere));
        EXPECT_EQ(MatchFileEditor::copyItem(1, signature, path, into, targetPath), refusal<NewItem>(refersElsewhere));
    }
    // A star in a text or a comment is no alias.
    EXPECT_EQ(MatchFileEditor::copyItem(2, signature, path, target, targetPath)->index, 1);
}

TEST(MatchFileEditorNewFile, WritesTheItemsOneAfterAnother)
{
    // No items give an empty list in brackets, the same text as emptyFileText(). addItem() accepts
    // this form and turns it into a list of lines when the first item is added.
    EXPECT_EQ(MatchFileEditor::writeItems({}, path), QByteArray("matches: []\n"));
    EXPECT_EQ(MatchFileEditor::emptyFileText(), "matches: []\n");

    MatchDraft pattern;
    pattern.regex = "x(?P<n>\\d)";
    pattern.expansion = Expansion::of(Expansion::Kind::markdown, "**{{n}}**");
    // The markdown text has to be quoted: a plain YAML value can't start with "*", which marks an
    // alias. The regex needs no quotes, and its backslash stays single.
    EXPECT_EQ(MatchFileEditor::writeItems({textItem(":a", "A"), pattern}, path),
              QByteArray("matches:\n"
                         "  - trigger: \":a\"\n"
                         "    replace: A\n"
                         "  - regex: x(?P<n>\\d)\n"
                         "    markdown: \"**{{n}}**\"\n"));

    // One invalid draft refuses the whole file; the valid item before it is not written alone.
    EXPECT_EQ(MatchFileEditor::writeItems({textItem(":a", "A"), textItem("", "B")}, path),
              refusal<QByteArray>(EditError::invalidDraft("Enter an abbreviation.")));
    MatchDraft missing = textItem(":m", "");
    // As with addItem(), a missing expansion would read back as an empty text, so the check of the
    // written items fails.
    missing.expansion = Expansion::missing();
    EXPECT_EQ(MatchFileEditor::writeItems({textItem(":a", "A"), missing}, path),
              refusal<QByteArray>(EditError::verificationFailed("The items could not be written safely. Nothing was saved.")));
}

} // namespace
