/*
 * Covers the two edits that reach beyond a single item: renameTriggers, which rewrites the
 * triggers of several items in one result, and setGlobalVariables, which replaces the block above
 * the items. Both get the whole file as bytes and return the whole new file or one error, so there
 * is never a half-changed result to look at. The expected files are mostly written out in full, to
 * show that comments and untouched items keep their bytes.
 */
#include "ConfigStore/MatchFileEditor.h"
#include "tests/ConfigStore/EditPrinters.h"

#include <gtest/gtest.h>

using namespace tavrin;

namespace {

const QString path = QStringLiteral("match/work.yml");

// Items 0 to 2 have triggers that can be rewritten, in three spellings. Item 3 is a regular
// expression, 4 has an unknown key and 5 is written in braces, so the last two can't be changed.
const QByteArray set =
    "matches:\n"
    "  - trigger: 'one'\n"
    "    replace: \"1\"\n"
    "  - triggers: [two, zwei]\n"
    "    # the number\n"
    "    replace: \"2\"\n"
    "  - trigger: three\n"
    "    triggers: [drei]\n"
    "    replace: \"3\"\n"
    "  - regex: (?P<n>\\d+)x\n"
    "    replace: \"{{n}} times\"\n"
    "  - trigger: four\n"
    "    replace: \"4\"\n"
    "    my_key: unknown\n"
    "  - {trigger: five, replace: \"5\"}\n";

TEST(MatchFileEditorTriggers, RewritesEveryNamedItemInOneResult)
{
    // Items 4 and 5 don't hinder the change as long as no entry names them. Item 0 keeps its
    // single quotes, and the two keys of item 2 become one list.
    EXPECT_EQ(MatchFileEditor::renameTriggers({{0, {":one"}}, {1, {":two", ":zwei"}}, {2, {":three", ":drei"}}}, set, path),
              QByteArray("matches:\n"
                         "  - trigger: ':one'\n"
                         "    replace: \"1\"\n"
                         "  - triggers: [\":two\", \":zwei\"]\n"
                         "    # the number\n"
                         "    replace: \"2\"\n"
                         "  - triggers: [\":three\", \":drei\"]\n"
                         "    replace: \"3\"\n"
                         "  - regex: (?P<n>\\d+)x\n"
                         "    replace: \"{{n}} times\"\n"
                         "  - trigger: four\n"
                         "    replace: \"4\"\n"
                         "    my_key: unknown\n"
                         "  - {trigger: five, replace: \"5\"}\n"));

    // Entries equal to an item's triggers, and indices the file lacks, are no change.
    EXPECT_EQ(MatchFileEditor::renameTriggers({{0, {"one"}}, {2, {"three", "drei"}}, {9, {"nine"}}}, set, path), set);
    // A regular expression has no triggers, so the empty list for item 3 is equal to what it has.
    // For item 2 the same empty list would be a change, which the next test shows to be refused.
    EXPECT_EQ(MatchFileEditor::renameTriggers({{1, {"two", "zwei"}}, {3, {}}}, set, path), set);
}

TEST(MatchFileEditorTriggers, ChangesNothingWhenOneItemCantBeChanged)
{
    // Item 0 alone could be renamed. The sentence names both blocked items by their old triggers,
    // not just the first one met.
    EXPECT_EQ(MatchFileEditor::renameTriggers({{0, {":one"}}, {4, {":four"}}, {5, {":five"}}}, set, path),
              refusal(EditError::notEditable("These items use YAML the form can't change, so the triggers were left as they are: "
                                             "four, five. Change them on the YAML tab first.")));
    // One empty entry is enough to refuse the call, even beside a good one and a good item.
    EXPECT_EQ(MatchFileEditor::renameTriggers({{0, {":one"}}, {1, {":two", ""}}}, set, path),
              refusal(EditError::invalidDraft("A trigger can't be empty.")));
    EXPECT_EQ(MatchFileEditor::renameTriggers({{2, {}}}, set, path), refusal(EditError::invalidDraft("A trigger can't be empty.")));

    // An anchor on a rewritten trigger is what a later item's alias named.
    const QByteArray anchored = "matches:\n  - trigger: &t a\n    replace: b\n  - trigger: c\n    replace: *t\n";
    // Rewriting the value drops "&t" with it, and "*t" in the second item would then point at
    // nothing.
    EXPECT_EQ(MatchFileEditor::renameTriggers({{0, {"x"}}}, anchored, path).error().kind(), EditError::Kind::invalidYAML);
}

TEST(MatchFileEditorTriggers, AnItemThatGrowsDoesNotStopTheRenamingOfASkippedElementsFile)
{
    // The long list does not fit on one line; the skipped element below
    // moves down by two lines, and its problem is still the same one.
    const QByteArray withSkipped = "matches:\n  - trigger: a\n    replace: x\n  - just words\n";
    // On one line the list would take 109 characters: 15 up to the bracket, 45 and 46 for the
    // triggers, 2 for the comma and space and 1 for the closing bracket.
    const QString longer(45, u'a');
    EXPECT_EQ(MatchFileEditor::renameTriggers({{0, {longer, longer + "b"}}}, withSkipped, path),
              QByteArray("matches:\n  - triggers:\n      - " + longer.toUtf8() + "\n      - " + longer.toUtf8()
                         + "b\n    replace: x\n  - just words\n"));
}

// The first variable has its parameters in braces and a comment, the second has them on lines of
// their own, so a rewritten variable can be told from a kept one.
const QByteArray withGlobals =
    "global_vars:\n"
    "  # kept with its variable\n"
    "  - name: greeting\n"
    "    type: echo\n"
    "    params: {echo: 'Hi'}\n"
    "  - name: today\n"
    "    type: date\n"
    "    params:\n"
    "      format: \"%d\"\n"
    "\n"
    "matches:\n"
    "  - trigger: a\n"
    "    replace: \"{{greeting}}\"\n";

// The word "echo" is used twice: as the variable's type and as the name of its one parameter.
SnippetVariable echo(const QString& name, const QString& text)
{
    return {name, "echo", {{"echo", ParamValue::string(text)}}, {}};
}

// Has to stay equal to the first variable of `withGlobals`, since its lines are kept only while
// the values match. The same goes for today() and the second one.
SnippetVariable greeting()
{
    return echo("greeting", "Hi");
}

SnippetVariable today()
{
    return {"today", "date", {{"format", ParamValue::string("%d")}}, {}};
}

TEST(MatchFileEditorGlobalVariables, ReplacesTheBlockKeepingTheLinesOfUnchangedVariables)
{
    EXPECT_EQ(MatchFileEditor::setGlobalVariables({greeting(), today()}, withGlobals, path), withGlobals);
    // The second variable differs, so its lines are replaced, while "greeting" keeps its comment
    // and braces. The blank line above "matches:" is not part of the block and stays.
    EXPECT_EQ(MatchFileEditor::setGlobalVariables({greeting(), echo("name", "Ann")}, withGlobals, path),
              QByteArray("global_vars:\n"
                         "  # kept with its variable\n"
                         "  - name: greeting\n"
                         "    type: echo\n"
                         "    params: {echo: 'Hi'}\n"
                         "  - name: name\n"
                         "    type: echo\n"
                         "    params:\n"
                         "      echo: Ann\n"
                         "\n"
                         "matches:\n"
                         "  - trigger: a\n"
                         "    replace: \"{{greeting}}\"\n"));
    // An empty list takes out the key as well as its variables. The blank line after the block is
    // left, so the new file begins with it.
    EXPECT_EQ(MatchFileEditor::setGlobalVariables({}, withGlobals, path),
              QByteArray("\nmatches:\n  - trigger: a\n    replace: \"{{greeting}}\"\n"));

    const QByteArray without = "# My set\n\nmatches:\n  - trigger: a\n    replace: b\n";
    // A file without the block gets it right above "matches:", below the opening comment, with a
    // blank line after it.
    EXPECT_EQ(MatchFileEditor::setGlobalVariables({echo("name", "Ann")}, without, path),
              QByteArray("# My set\n\nglobal_vars:\n  - name: name\n    type: echo\n    params:\n      echo: Ann\n\n"
                         "matches:\n  - trigger: a\n    replace: b\n"));
    EXPECT_EQ(MatchFileEditor::setGlobalVariables({}, without, path), without);
}

TEST(MatchFileEditorGlobalVariables, RefusesBadNamesAndBlocksItCantRewrite)
{
    EXPECT_EQ(MatchFileEditor::setGlobalVariables({echo("my name", "x")}, withGlobals, path),
              refusal(EditError::invalidDraft("A variable name may contain only letters, numbers and underscores.")));
    EXPECT_EQ(MatchFileEditor::setGlobalVariables({echo("n", "x"), echo("n", "y")}, withGlobals, path),
              refusal(EditError::invalidDraft("Two variables are named n.")));
    const EditError writtenOtherwise =
        EditError::notEditable("The global variables of this file are written in a way the app can't change. Edit the file as YAML.");
    // The variable in the file has a name but no type, so the old block can't be read as
    // variables, and the good new list doesn't help.
    EXPECT_EQ(MatchFileEditor::setGlobalVariables({greeting()}, "global_vars:\n  - name: x\nmatches: []\n", path),
              refusal(writtenOtherwise));
    EXPECT_EQ(MatchFileEditor::setGlobalVariables({greeting()}, "global_vars: {name: x}\nmatches: []\n", path), refusal(writtenOtherwise));

    // An item's alias names an anchor in the block that would go.
    const QByteArray aliased = "global_vars:\n  - name: g\n    type: echo\n    params: {echo: &hi Hi}\nmatches:\n"
                               "  - trigger: a\n    replace: *hi\n";
    // The new variable is written without "&hi", so the item's "*hi" would lose its target. Unlike
    // in renameTriggers, the answer is the sentence about the block and not the parser's error.
    EXPECT_EQ(MatchFileEditor::setGlobalVariables({echo("g", "Hello")}, aliased, path), refusal(writtenOtherwise));
    EXPECT_EQ(MatchFileEditor::setGlobalVariables({}, aliased, path), refusal(writtenOtherwise));
}

} // namespace
