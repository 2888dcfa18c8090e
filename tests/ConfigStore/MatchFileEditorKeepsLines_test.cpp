/*
 * Saves single changes to match files held as byte strings and compares the whole result, so a
 * moved comment or a lost blank line fails a test just as a wrong value does. Tables for
 * expectEdits hold a label, the file before, a change to a MatchDraft and the file after. Other
 * tests call edited with one change, or MatchFileEditor itself for global variables and for
 * adding, duplicating and removing items. Expected text is either written out or made from the
 * input with QByteArray::replace, so whatever the replacement does not name has to stay as it was.
 */
#include "tests/ConfigStore/ItemEditCases.h"

using namespace tavrin;
using namespace tavrin::itemEdits;

namespace {

TEST(MatchFileEditorKeepsLines, ARewrittenKeyKeepsTheCommentBehindItsValue)
{
    // The key follows the number of triggers: one is written as "trigger", two or more as
    // "triggers", and the comment stays behind whichever key takes the line. A "#" starts a
    // comment only outside quotes and after a space, so "one #1" is all value, while everything
    // from the "#" after the closing bracket is comment. The text "hi\nthere" gets "|-" because it
    // has no final line break, and "# greeting" goes behind that header, since inside the block it
    // would become text.
    expectEdits({
        {"a trigger added to a flow list",
         "matches:\n  - triggers: [\";a\", ';b'] # full date with time\n    replace: x\n",
         [](MatchDraft& d) { d.triggers.append(";c"); },
         "matches:\n  - triggers: [\";a\", ';b', ';c'] # full date with time\n    replace: x\n"},
        {"a commented-out tail of a flow list",
         "matches:\n  - triggers: [ \":div\"] #, \":/\" ]\n    replace: \"÷\"\n",
         [](MatchDraft& d) { d.triggers = {":div", ":divide"}; },
         "matches:\n  - triggers: [ \":div\", \":divide\"] #, \":/\" ]\n    replace: \"÷\"\n"},
        {"a quoted value holding \" #\", and the spaces before the comment",
         "matches:\n  - trigger: a\n    replace: \"one #1\"    # the first\n",
         [](MatchDraft& d) { d.setExpansionText("two #2"); },
         "matches:\n  - trigger: a\n    replace: \"two #2\"    # the first\n"},
        {"a value that now needs several lines keeps it on the key's line",
         "matches:\n  - trigger: a\n    replace: hi # greeting\n",
         [](MatchDraft& d) { d.setExpansionText("hi\nthere"); },
         "matches:\n  - trigger: a\n    replace: |- # greeting\n      hi\n      there\n"},
        {"one trigger becoming two",
         "matches:\n  - trigger: a # short\n    replace: x\n",
         [](MatchDraft& d) { d.triggers.append("b"); },
         "matches:\n  - triggers: [a, b] # short\n    replace: x\n"},
        {"a list of entry lines becoming a flow list",
         "matches:\n  - triggers:  # two of them\n      - a\n      - b\n    replace: x\n",
         [](MatchDraft& d) { d.triggers = {"c"}; },
         "matches:\n  - trigger: c  # two of them\n    replace: x\n"},
        {"a switched expansion type, a label and a flag",
         "matches:\n  - trigger: a\n    replace: x  # plain\n    label: Old # shown\n    word: false # not yet\n",
         [](MatchDraft& d) {
             // Three changes are saved together and each has to land on its own line. The kind
             // swaps the key "replace" for "markdown" and leaves the value x and the two spaces
             // before the comment alone; the label and the flag change only the value in front of
             // their comments.
             d.setKind(ExpansionKind::markdown);
             d.label = "New";
             d.options.word = true;
         },
         "matches:\n  - trigger: a\n    markdown: x  # plain\n    label: New # shown\n    word: true # not yet\n"},
    });
}

// Lines added after a block scalar can change its value. A "|" block that ends the file without a
// line break reads without one, but gains one as soon as another line follows. The editor has
// three ways round this below: put the key higher, end the block with "|-", or simply append when
// the header already strips the break.
TEST(MatchFileEditorKeepsLines, AKeyAddedToTheItemEndingAFileWithoutALineBreakLeavesTheOthersAlone)
{
    // The last block keeps its final line break ("|") and reads "…</html>"
    // only at the very end: the new key goes above it, and no byte of the
    // block changes, not even the spaces of its blank line.
    const QByteArray clipped = "matches:\n  - trigger: \"::doc\"\n    replace: |\n      <html>\n      \n      </html>";
    EXPECT_EQ(edited(clipped, [](MatchDraft& d) { d.label = "Page"; }),
              QByteArray("matches:\n  - trigger: \"::doc\"\n    label: Page\n    replace: |\n      <html>\n      \n      </html>"));
    // The comment above the block stays above it.
    const QByteArray commented = "matches:\n  - trigger: a\n    # the page\n    replace: |\n      one";
    EXPECT_EQ(edited(commented, [](MatchDraft& d) { d.label = "L"; }),
              QByteArray("matches:\n  - trigger: a\n    label: L\n    # the page\n    replace: |\n      one"));
    // A last value that a following line does not change stays where it is,
    // and the file still ends without a line break.
    const QByteArray stripped = "matches:\n  - trigger: a\n    replace: >-\n      one\n      two";
    // With ">-" the text reads "one two" whether or not a line follows, so the label can go below
    // it.
    EXPECT_EQ(edited(stripped, [](MatchDraft& d) { d.label = "L"; }),
              QByteArray("matches:\n  - trigger: a\n    replace: >-\n      one\n      two\n    label: L"));
    // Variables keep their order: one added after a script at the file's
    // end tells the script's block that it ends there, and no other byte
    // changes: the file still ends without a line break.
    const QByteArray script = "matches:\n  - trigger: \":u\"\n    replace: \"{{u}}\"\n    vars:\n      - name: u\n"
                              "        type: script\n        params:\n          args:\n            - python\n            - |\n"
                              "              import uuid\n              \n              print(uuid.uuid4())";
    // Placing the variable above the script would change the order of the list, so the block's
    // header changes instead. Left as "|", the script would end in "print(uuid.uuid4())\n" once
    // more lines follow. The search text "- |\n" occurs once in this file, and the appended text
    // starts with the line break that the last line lacked.
    EXPECT_EQ(edited(script, [](MatchDraft& d) { d.variables.append({"added", "echo", {{"echo", ParamValue::string("hi")}}, {}}); }),
              QByteArray(script).replace("- |\n", "- |-\n")
                  + "\n      - name: added\n        type: echo\n        params:\n          echo: hi");
    // A removed last key gives the block above it the line break it had.
    const QByteArray flagged = "matches:\n  - trigger: a\n    replace: |\n      one\n    word: true";
    // The flag's line goes, but the line break before it belongs to the block: if that were cut
    // too, the text would shrink from "one\n" to "one".
    EXPECT_EQ(edited(flagged, [](MatchDraft& d) { d.options.word = false; }),
              QByteArray("matches:\n  - trigger: a\n    replace: |\n      one\n"));
}

// Expected results are made from this text with QByteArray::replace, which changes every match, so
// a searched line has to occur just once and is given with its full indentation. Comments stand
// between two keys, behind a value and directly under "params", and one line of the script holds
// only spaces. The second item shows whether anything beyond the blank line moves.
const QByteArray scripted =
    "matches:\n"
    "  - trigger: \":uuid\"\n"
    "    replace: \"{{uuid}} {{day}}\"\n"
    "    vars:\n"
    "      - name: uuid\n"
    "        type: script\n"
    "        params:\n"
    "          args:\n"
    "            - python\n"
    "            - -c\n"
    "            - |\n"
    "              import uuid\n"
    "              \n"
    "              print(uuid.uuid4())\n"
    "          # run it where the scripts are\n"
    "          cwd: '~/scripts'\n"
    "      - name: day\n"
    "        type: date  # today\n"
    "        params:\n"
    "          # YYYY-MM-DD\n"
    "          format: '%Y-%m-%d'\n"
    "\n"
    "  - trigger: \":next\"\n"
    "    replace: x\n";

// Returns a reference into the draft's own list, so an assignment through it changes the draft.
// The name must be that of a variable in the draft, because the search result is dereferenced
// without a comparison with end(). Don't hold the reference across a call that adds or removes
// variables.
SnippetVariable& variableNamed(MatchDraft& draft, const QString& name)
{
    return *std::find_if(draft.variables.begin(), draft.variables.end(), [&](const SnippetVariable& v) { return v.name == name; });
}

TEST(MatchFileEditorKeepsLines, AChangedVariableIsWrittenOverItsOldLinesKeyByKey)
{
    const auto withParam = [](const QString& name, const QString& key, ParamValue value) {
        // The change runs only after withParam has returned, so name, key and value are captured
        // by copy; references to the arguments would dangle by then.
        return [=](MatchDraft& d) { ParamEntry::set(value, key, variableNamed(d, name).params); };
    };
    const QByteArray added = "          format: '%Y-%m-%d'\n          locale: de-DE\n";
    // Removing "args" takes its whole nested script along, but not the comment below it, which
    // stays with "cwd". Renaming day to today also has to rewrite {{day}} in the replacement text,
    // or the placeholder would name no variable. A variable added last goes above the blank line
    // that separates the two items.
    expectEdits({
        {"a parameter added", scripted, withParam("day", "locale", ParamValue::string("de-DE")),
         QByteArray(scripted).replace("          format: '%Y-%m-%d'\n", added)},
        {"a parameter changed beside a list and a script",
         scripted, withParam("uuid", "cwd", ParamValue::string("/tmp")),
         QByteArray(scripted).replace("          cwd: '~/scripts'\n", "          cwd: '/tmp'\n")},
        {"a parameter removed, the comment above the next one kept",
         scripted, [](MatchDraft& d) { variableNamed(d, "uuid").params.removeFirst(); },
         QByteArray(scripted).replace("          args:\n            - python\n            - -c\n            - |\n"
                                      "              import uuid\n              \n              print(uuid.uuid4())\n", "")},
        {"a variable's type changed",
         scripted, [](MatchDraft& d) { variableNamed(d, "day").type = "shell"; },
         QByteArray(scripted).replace("        type: date  # today\n", "        type: shell  # today\n")},
        {"a variable renamed",
         scripted, [](MatchDraft& d) { d.replaceVariable("day", [&] { SnippetVariable v = variableNamed(d, "day"); v.name = "today"; return v; }()); },
         QByteArray(scripted).replace("{{day}}", "{{today}}").replace("      - name: day\n", "      - name: today\n")},
        {"a variable added after the others",
         scripted, [](MatchDraft& d) { d.variables.append({"clip", "clipboard", {}, {}}); },
         QByteArray(scripted).replace("          format: '%Y-%m-%d'\n", "          format: '%Y-%m-%d'\n      - name: clip\n        type: clipboard\n")},
    });
}

TEST(MatchFileEditorKeepsLines, AGlobalVariableChangedKeepsTheLinesOfTheOthersAndOfItsOtherParameters)
{
    const QByteArray file = "global_vars:\n  # greet\n  - name: hi\n    type: echo\n    params:\n      echo: 'Hi'   # short\n"
                            "      trim: yes\n  - name: now\n    type: date\n    params: {format: '%H'}\nmatches: []\n";
    std::expected<ParsedMatchFile, MatchFileError> parsed = MatchFileParser::parse(QString::fromUtf8(file), path);
    ASSERT_TRUE(parsed.has_value());
    QList<SnippetVariable> variables = parsed->globalVariableList;
    // Setting a key that exists replaces its value instead of adding a second "echo". The new
    // value brings no quotes along: the single ones around Hello are those of the old 'Hi'.
    ParamEntry::set(ParamValue::string("Hello"), "echo", variables.first().params);
    // Both variables are handed over though one parameter differs, so the editor has to find the
    // difference itself. The plain "yes", the flow map of "now" and both comments must come
    // through as they were typed.
    EXPECT_EQ(MatchFileEditor::setGlobalVariables(variables, file, path),
              QByteArray(file).replace("echo: 'Hi'", "echo: 'Hello'"));
}

TEST(MatchFileEditorKeepsLines, AVariableSharingLinesWithOtherPlacesIsLeftToTheYamlTab)
{
    const QByteArray file = "matches:\n"
                            "  - trigger: \":a\"\n"
                            "    form: \"[[name]]\"\n"
                            "    vars:\n"
                            "      - name: form\n"
                            "        type: form\n"
                            "        params:\n"
                            "          layout: \"[[name]]\"\n"
                            "          fields: &formfields\n"
                            "            name: {type: text}\n"
                            "  - trigger: \":b\"\n"
                            "    form: \"[[name]]\"\n"
                            "    vars:\n"
                            "      - name: form\n"
                            "        type: form\n"
                            "        params:\n"
                            "          layout: \"[[name]]\"\n"
                            "          fields: *formfields\n"
                            "      - name: other\n"
                            "        type: clipboard\n";
    // Both forms share one node: "&formfields" in item 0 names it and "*formfields" in item 1
    // refers to it. Rewriting the variable at either end could drop the anchor or cut the link
    // between them, so the save is refused from both sides.
    const auto refused = refusal(EditError::notEditable("This item uses YAML the form can't change. Use the YAML tab."));
    for (int index : {0, 1}) {
        EXPECT_EQ(edited(file, [](MatchDraft& d) { ParamEntry::set(ParamValue::string("x"), "extra", d.variables.first().params); }, index),
                  refused) << index;
        // Clearing the variables of item 0 would take the anchor away and leave the alias in item
        // 1 without a target.
        EXPECT_EQ(edited(file, [](MatchDraft& d) { d.variables.clear(); }, index), refused) << index;
    }
    // The variable beside it can change: the alias keeps its line.
    EXPECT_EQ(edited(file, [](MatchDraft& d) { d.variables.last().type = "random"; }, 1),
              QByteArray(file).replace("        type: clipboard\n", "        type: random\n"));
}

TEST(MatchFileEditorKeepsLines, RemovingAnItemJustAddedOrDuplicatedGivesBackTheFile)
{
    MatchDraft draft;
    draft.triggers = {":new"};
    draft.expansion = Expansion::of(Expansion::Kind::text, "New");
    // The files differ where an item meets the text around it: no final line break, a comment
    // after the last item, a blank line right below "matches:", and CRLF line breaks with a block
    // at the end. One line break too many or too few after the removal shows up as a difference.
    const QList<QByteArray> files {
        "matches:\n  - trigger: a\n    replace: b\n\n  - trigger: c\n    replace: d",
        "matches:\n  - trigger: a\n    replace: b\n\n  - trigger: c\n    replace: d\n  # after c\n",
        "matches:\n\n  - trigger: a\n    replace: b",
        "matches:\r\n  - trigger: a\r\n    replace: b\r\n\r\n  - trigger: c\r\n    replace: |\r\n      d\r\n",
    };
    for (const QByteArray& file : files) {
        const std::expected<MatchFileEditor::NewItem, EditError> added = MatchFileEditor::addItem(draft, file, path);
        ASSERT_TRUE(added.has_value()) << file.toStdString();
        // The removal takes the index and the bytes that the addition returned, because that index
        // counts items in the new file, not in the one it started from.
        EXPECT_EQ(MatchFileEditor::removeItem(added->index, added->bytes, path), file) << "added to " << file.toStdString();
        // The indices below the new item's serve as those of the items already there. Each copy
        // starts from the untouched file, so one round cannot affect the next.
        for (int index = 0; index < added->index; ++index) {
            const std::expected<MatchFileEditor::NewItem, EditError> copy = MatchFileEditor::duplicateItem(index, file, path);
            ASSERT_TRUE(copy.has_value()) << file.toStdString();
            EXPECT_EQ(MatchFileEditor::removeItem(copy->index, copy->bytes, path), file)
                << "item " << index << " duplicated in " << file.toStdString();
        }
    }
}

} // namespace
