/*
 * Edits the one item of small match files and checks the bytes that come out. A draft carries
 * plain values, so quotes, list layout and indentation have to be recovered from the old text, and
 * these cases pin down how. Besides tables for expectEdits and single calls to edited, the undone
 * helper saves a change and then the old values over it, and the result has to equal the starting
 * bytes. The last test also reads items, to check which insert mode the older key stands for.
 */
#include "tests/ConfigStore/ItemEditCases.h"

using namespace tavrin;
using namespace tavrin::itemEdits;

// What the user did not change inside an edited item keeps its bytes: the
// other entries of a list and the list's form, the place of a key, the
// other parameters of a variable or form field, the file's missing final
// line break, the indentation of a block, an older key Espanso still reads.
namespace {

// The change saved, then the item as it was saved again over it.
std::expected<QByteArray, EditError> undone(const QByteArray& bytes, const Change& change)
{
    // The draft is taken before the change, so the second save asks for the old values while it
    // works on the changed text. Nothing of the old layout is passed along except what the changed
    // file still shows.
    const MatchDraft before = MatchDraft::from(itemOf(bytes));
    const std::expected<QByteArray, EditError> changed = edited(bytes, change);
    // An error from the first save is returned as it is, so a comparison with the starting bytes
    // fails and shows that error rather than one from the second save.
    if (!changed)
        return changed;
    // Index 0 is enough because the files given to this helper hold a single item.
    return MatchFileEditor::replaceItem(0, before, *changed, path);
}

TEST(MatchFileEditorKeepsWriting, AChangedListEntryIsTheOnlyOneWritten)
{
    expectEdits({
        {"the first of a block list",
         "matches:\n  - triggers:\n      - 'dd;'\n      - 'date;'\n    replace: x\n",
         [](MatchDraft& d) { d.triggers.first() += "_x"; },
         "matches:\n  - triggers:\n      - 'dd;_x'\n      - 'date;'\n    replace: x\n"},
        {"the first of a flow list",
         "matches:\n  - triggers: [':mgs', 'mngs']\n    replace: x\n",
         [](MatchDraft& d) { d.triggers.first() += "_x"; },
         "matches:\n  - triggers: [':mgs_x', 'mngs']\n    replace: x\n"},
        {"an alias after entries quoted in two ways, quoted like the last",
         "matches:\n  - triggers: [\";pq\", ';p\"']\n    replace: x\n",
         [](MatchDraft& d) { d.triggers.append(":alias"); },
         "matches:\n  - triggers: [\";pq\", ';p\"', ':alias']\n    replace: x\n"},
        {"an alias below a block list's comments",
         "matches:\n  - triggers:\n    # the short ones\n    - 'wk;'  # week\n    - \"ww;\"\n    replace: x\n",
         [](MatchDraft& d) { d.triggers.append(":alias"); },
         "matches:\n  - triggers:\n    # the short ones\n    - 'wk;'  # week\n    - \"ww;\"\n    - \":alias\"\n    replace: x\n"},
        {"an entry taken out of a block list with its comment",
         "matches:\n  - triggers:\n      - ':week'\n      - ':wk'  # short\n      - 'wk;'\n    replace: x\n",
         [](MatchDraft& d) { d.triggers.removeAt(1); },
         "matches:\n  - triggers:\n      - ':week'\n      - 'wk;'\n    replace: x\n"},
        {"the last taken out of a flow list with its comma",
         "matches:\n  - triggers: [a,b,  c]\n    replace: x\n",
         [](MatchDraft& d) { d.triggers.removeLast(); },
         "matches:\n  - triggers: [a,b]\n    replace: x\n"},
        {"a flow list that grows past the line's length stays one",
         "matches:\n  - triggers: [a, b]\n    replace: x\n",
         [](MatchDraft& d) { d.triggers.append(QString(100, u'c')); },
         "matches:\n  - triggers: [a, b, " + QByteArray(100, 'c') + "]\n    replace: x\n"},
        {"a search term",
         "matches:\n  - trigger: a\n    replace: x\n    search_terms:\n    - 'one'\n    - two\n",
         [](MatchDraft& d) { d.searchTerms.last() = "three"; },
         "matches:\n  - trigger: a\n    replace: x\n    search_terms:\n    - 'one'\n    - three\n"},
        {"one choice of a variable",
         "matches:\n  - trigger: a\n    replace: \"{{c}}\"\n    vars:\n      - name: c\n        type: random\n        params:\n"
         "          choices:\n            - 'one'\n            - \"two\"\n",
         [](MatchDraft& d) {
             // The whole list is replaced, though only its second choice differs, so 'one' keeps
             // its single quotes only if the editor compares entry by entry. The double quotes
             // taken over from "two" also matter for the value: a plain 2 would read as a number.
             d.variables.first().params.first().value = ParamValue::list({ParamValue::string("one"), ParamValue::string("2")});
         },
         "matches:\n  - trigger: a\n    replace: \"{{c}}\"\n    vars:\n      - name: c\n        type: random\n        params:\n"
         "          choices:\n            - 'one'\n            - \"2\"\n"},
        {"one line of a script's arguments, beside a block",
         "matches:\n  - trigger: a\n    replace: \"{{s}}\"\n    vars:\n      - name: s\n        type: script\n        params:\n"
         "          args:\n           - python\n           - -c\n           - |\n            print(1)\n",
         [](MatchDraft& d) {
             // The third argument needs its final "\n", because that is how the "|" block reads.
             // Without it the entry would count as changed and the block would be written anew.
             // The entries stand one space deeper than "args", an unusual indentation that has to
             // survive as well.
             d.variables.first().params.first().value =
                 ParamValue::list({ParamValue::string("python3"), ParamValue::string("-c"), ParamValue::string("print(1)\n")});
         },
         "matches:\n  - trigger: a\n    replace: \"{{s}}\"\n    vars:\n      - name: s\n        type: script\n        params:\n"
         "          args:\n           - python3\n           - -c\n           - |\n            print(1)\n"},
    });
}

TEST(MatchFileEditorKeepsWriting, ATriggerKeepsItsBytesWhenItJoinsAListAndWhenItIsLeftAlone)
{
    const QByteArray single = "matches:\n  - trigger: ':espanso'  # hello\n    replace: x\n";
    // A second trigger turns the key into "triggers", yet ':espanso' is carried into the flow list
    // with its quotes, the alias copies them, and the two spaces before the comment stay.
    EXPECT_EQ(edited(single, [](MatchDraft& d) { d.triggers.append(":alias"); }),
              QByteArray("matches:\n  - triggers: [':espanso', ':alias']  # hello\n    replace: x\n"));
    // Back at one trigger, the key must become "trigger" again and the brackets must go, with
    // quotes, spacing and comment as at the start.
    EXPECT_EQ(undone(single, [](MatchDraft& d) { d.triggers.append(":alias"); }), single);
    // A variable added and taken away again leaves the others as they were.
    const QByteArray vars = "matches:\n  - trigger: a\n    replace: \"{{d}}\"\n    vars:\n      - name: d\n        type: date\n"
                            "        params: {format: '%H'}   # the hour\n";
    EXPECT_EQ(undone(vars, [](MatchDraft& d) { d.variables.append({"e", "echo", {{"echo", ParamValue::string("x")}}, {}}); }), vars);

    // The entry that is left moves behind the key "trigger" with its own quotes: single ones for
    // 'a;', double ones for ":b". In the block list the comment that follows it up is the entry's
    // own; in the flow list it is the one behind the whole list.
    expectEdits({
        {"the first of two left",
         "matches:\n  - triggers:\n      - 'a;'  # the short one\n      - \"b;\"\n    replace: x\n",
         [](MatchDraft& d) { d.triggers.removeLast(); },
         "matches:\n  - trigger: 'a;'  # the short one\n    replace: x\n"},
        {"the second of two left, beside the list's comment",
         "matches:\n  - triggers: [':a', \":b\"] # both\n    replace: x\n",
         [](MatchDraft& d) { d.triggers.removeFirst(); },
         "matches:\n  - trigger: \":b\" # both\n    replace: x\n"},
    });
}

TEST(MatchFileEditorKeepsWriting, AnOptionTurnedOffAndOnAgainKeepsItsPlace)
{
    // Out of the key order, the line stays and says false.
    const QByteArray early = "matches:\n  - trigger: a\n    word: true\n    replace: x\n";
    const QByteArray off = "matches:\n  - trigger: a\n    word: false\n    replace: x\n";
    // These two checks are each other's reverse. If the line were removed instead of set to false,
    // turning the option on again would put it at its regular place after "replace", and the
    // second check could not get back to the first file.
    EXPECT_EQ(edited(early, [](MatchDraft& d) { d.options.word = false; }), off);
    EXPECT_EQ(edited(off, [](MatchDraft& d) { d.options.word = true; }), early);
    // So does one with a comment behind it.
    EXPECT_EQ(edited("matches:\n  - trigger: a\n    replace: x\n    word: true # whole words\n",
                     [](MatchDraft& d) { d.options.word = false; }),
              QByteArray("matches:\n  - trigger: a\n    replace: x\n    word: false # whole words\n"));
    // Where the key order puts it, the line goes and comes back the same.
    const QByteArray inOrder = "matches:\n  - trigger: a\n    replace: x\n    word: true\n    paragraph: true\n";
    // An option that is missing reads as off, so the line can go when nothing would be lost by it:
    // no comment stands behind it, and a new "word" line would land in the same place, between
    // "replace" and "paragraph".
    EXPECT_EQ(edited(inOrder, [](MatchDraft& d) { d.options.word = false; }),
              QByteArray("matches:\n  - trigger: a\n    replace: x\n    paragraph: true\n"));
    EXPECT_EQ(undone(inOrder, [](MatchDraft& d) { d.options.word = false; }), inOrder);
    // At the end of a file without a final line break whose last block keeps its line break.
    const QByteArray atEnd = "matches:\n  - trigger: a\n    word: true\n    replace: |\n      one";
    // Here the line goes although it stands before "replace". A key added to this file has to go
    // above the final block anyway, since a line below would give "one" a line break it doesn't
    // have, so the option comes back exactly where it was.
    EXPECT_EQ(edited(atEnd, [](MatchDraft& d) { d.options.word = false; }),
              QByteArray("matches:\n  - trigger: a\n    replace: |\n      one"));
    EXPECT_EQ(undone(atEnd, [](MatchDraft& d) { d.options.word = false; }), atEnd);
}

TEST(MatchFileEditorKeepsWriting, AChangedParameterIsTheOnlyOneWritten)
{
    // In both rows the draft gets a rebuilt map, while only one scalar in the file may change. The
    // plain Europe/London stays plain, 'old' passes its single quotes on to 'new', and the
    // siblings keep their quotes, comments and flow form.
    expectEdits({
        {"a form field's default, beside its comment and a quoted sibling",
         "matches:\n  - trigger: a\n    form: \"[[tz]]\"\n    form_fields:\n      tz:\n        type: choice\n"
         "        values: '{{zones}}'\n        default: Europe/London # Change this to your zone\n",
         [](MatchDraft& d) {
             // The field is copied out as a list of entries, changed and wrapped into a new map.
             // The change relies on "default" being the last entry, as it is in the file above.
             QList<ParamEntry> field = *d.formFields.first().value.entries();
             field.last().value = ParamValue::string("Europe/Paris");
             d.formFields.first().value = ParamValue::map(field);
         },
         "matches:\n  - trigger: a\n    form: \"[[tz]]\"\n    form_fields:\n      tz:\n        type: choice\n"
         "        values: '{{zones}}'\n        default: Europe/Paris # Change this to your zone\n"},
        {"a field of a form variable, below a comment",
         "matches:\n  - trigger: a\n    replace: \"{{f.n}}\"\n    vars:\n      - name: f\n        type: form\n        params:\n"
         "          layout: \"[[n]]\"\n          fields:\n            # the name\n            n: {type: text}\n"
         "            m:\n              default: 'old'\n",
         [](MatchDraft& d) {
             SnippetVariable& form = d.variables.first();
             // The list given here is the complete set of parameters for field m, which has only
             // "default". Field n isn't named, so its flow map and the comment above it have to
             // stay.
             form.setFieldParams(QList<ParamEntry> {{"default", ParamValue::string("new")}}, "m");
         },
         "matches:\n  - trigger: a\n    replace: \"{{f.n}}\"\n    vars:\n      - name: f\n        type: form\n        params:\n"
         "          layout: \"[[n]]\"\n          fields:\n            # the name\n            n: {type: text}\n"
         "            m:\n              default: 'new'\n"},
    });
}

TEST(MatchFileEditorKeepsWriting, AFileWithoutAFinalLineBreakGainsNoneItsNewLinesDoNotNeed)
{
    // The script's block says it ends where the new variable begins; the
    // file still ends without a line break.
    const QByteArray script = "matches:\n  - trigger: a\n    replace: \"{{s}}\"\n    vars:\n      - name: s\n        type: script\n"
                              "        params:\n          args:\n           - |\n            print(1)";
    // With "|" unchanged, the argument would turn from "print(1)" into "print(1)\n" as soon as the
    // new variable follows it; "|-" keeps it as it was. The added text opens with a line break,
    // because the file had none after its last line, and ends without one.
    EXPECT_EQ(edited(script, [](MatchDraft& d) { d.variables.append({"e", "echo", {{"echo", ParamValue::string("x")}}, {}}); }),
              QByteArray(script).replace("- |\n", "- |-\n")
                  + "\n      - name: e\n        type: echo\n        params:\n          echo: x");
}

TEST(MatchFileEditorKeepsWriting, AnEditedBlockKeepsItsIndentationAndItsForm)
{
    // Indentation is taken from the old block: the key stands at column 4 and the text at 9, so a
    // new line goes to 9 too. When the first line begins with spaces, a reader would take its 11
    // columns as the block's indentation and "two" at 9 would fall outside, so the header states
    // the depth, 9 - 4 = 5, as "|5-". The ending follows the text: a final "\n" goes with "|",
    // none with "|-". A line ending in a space leaves the block form for a double-quoted string
    // with "\n" written as an escape.
    expectEdits({
        {"five spaces deep",
         "matches:\n  - trigger: a\n    replace: |\n         one\n         two\n",
         [](MatchDraft& d) { d.setExpansionText("one\ntwo\nthree\n"); },
         "matches:\n  - trigger: a\n    replace: |\n         one\n         two\n         three\n"},
        {"a first line that begins with a space gets its indentation said",
         "matches:\n  - trigger: a\n    replace: |-\n         one\n",
         [](MatchDraft& d) { d.setExpansionText("  one\ntwo"); },
         "matches:\n  - trigger: a\n    replace: |5-\n           one\n         two\n"},
        {"a one-line text stays a folded block",
         "matches:\n  - trigger: a\n    replace: >-\n      <!DOCTYPE html>\n",
         [](MatchDraft& d) { d.setExpansionText("<!DOCTYPE html> (edited)"); },
         "matches:\n  - trigger: a\n    replace: >-\n      <!DOCTYPE html> (edited)\n"},
        {"a parameter",
         "matches:\n  - trigger: a\n    replace: \"{{s}}\"\n    vars:\n      - name: s\n        type: shell\n        params:\n"
         "          cmd: |\n             echo one\n",
         [](MatchDraft& d) { d.variables.first().params.first().value = ParamValue::string("echo two\n"); },
         "matches:\n  - trigger: a\n    replace: \"{{s}}\"\n    vars:\n      - name: s\n        type: shell\n        params:\n"
         "          cmd: |\n             echo two\n"},
        // What the text itself rules out: a line that ends in a space.
        {"a text with a trailing space",
         "matches:\n  - trigger: a\n    replace: |\n         one\n",
         [](MatchDraft& d) { d.setExpansionText("one \ntwo"); },
         "matches:\n  - trigger: a\n    replace: \"one \\ntwo\"\n"},
    });
}

TEST(MatchFileEditorKeepsWriting, ForceClipboardIsTheClipboardInsertMode)
{
    const QByteArray legacy = "matches:\n  - trigger: a\n    replace: x\n    force_clipboard: true # tables\n    label: L\n";
    // The older key must not push the item out of the form: it reads as an ordinary insert mode,
    // and needsAdvancedYAML stays false.
    const Snippet item = itemOf(legacy);
    EXPECT_FALSE(item.needsAdvancedYAML);
    EXPECT_EQ(item.options.insertMode(), ForceMode::clipboard);
    // Left alone while the insert mode stays.
    EXPECT_EQ(edited(legacy, [](MatchDraft& d) { d.label = "M"; }),
              QByteArray("matches:\n  - trigger: a\n    replace: x\n    force_clipboard: true # tables\n    label: M\n"));
    // Setting the mode the item already has is no change, so the older key isn't replaced by
    // "force_mode: clipboard".
    EXPECT_EQ(edited(legacy, [](MatchDraft& d) { d.options.setInsertMode(ForceMode::clipboard); }), legacy);
    // Another insert mode takes its place.
    EXPECT_EQ(edited(legacy, [](MatchDraft& d) { d.options.setInsertMode(ForceMode::keys); }),
              QByteArray("matches:\n  - trigger: a\n    replace: x\n    force_mode: keys # tables\n    label: L\n"));
    // With no insert mode the line goes together with its comment, unlike a "word" line with a
    // comment, which stays and says false.
    EXPECT_EQ(edited(legacy, [](MatchDraft& d) { d.options.setInsertMode(std::nullopt); }),
              QByteArray("matches:\n  - trigger: a\n    replace: x\n    label: L\n"));
    // It wins over "force_mode", which goes on saying what it said.
    const QByteArray both = "matches:\n  - trigger: a\n    replace: x\n    force_clipboard: true\n    force_mode: keys\n";
    EXPECT_EQ(itemOf(both).options.insertMode(), ForceMode::clipboard);
    // The older key has to go here. Since it wins over "force_mode", leaving it would keep the
    // mode at clipboard however the other line reads; the existing "force_mode: keys" already says
    // what is wanted and isn't written twice.
    EXPECT_EQ(edited(both, [](MatchDraft& d) { d.options.setInsertMode(ForceMode::keys); }),
              QByteArray("matches:\n  - trigger: a\n    replace: x\n    force_mode: keys\n"));
    // A false value selects no mode at all, the same result as when the key is absent.
    EXPECT_EQ(itemOf("matches:\n  - trigger: a\n    replace: x\n    force_clipboard: false\n").options.insertMode(), std::nullopt);
}

} // namespace
