/*
 * Checks that replacing one item of a match file changes the lines of the edited keys and leaves
 * the other bytes alone. Most tests parse the file, take the draft of one item, change it and pass
 * it back with the same bytes; the expected file is the original with a single piece of text
 * exchanged. Others cover refusals, the parse that rewriteItem returns beside its bytes, and the
 * lines itemLines writes for a new item. Because drafts come from the real parser, a parser fault
 * can show up here as well.
 */
#include "ConfigStore/MatchFileEditor.h"
#include "ConfigStore/MatchFileParser.h"
#include "tests/ConfigStore/EditPrinters.h"

#include <functional>
#include <gtest/gtest.h>

using namespace tavrin;

namespace {

const QString path = QStringLiteral("match/work.yml");

// The items are picked by index: 0 has single quotes and comments between its keys, 1 a trigger
// list and a literal block, 2 a regular expression, 3 a key the form doesn't know, and 4 both
// "trigger" and "triggers". The four backslashes in item 2 are two in the file, which YAML's
// double quotes read as one. Many tests look for exact pieces of this text, so a change here has
// to be followed there.
const QByteArray work =
    "# Work snippets\n"
    "matches:\n"
    "  # Greets\n"
    "  - trigger: ':hi'\n"
    "    replace: 'Hello, it''s me'\n"
    "    # about the greeting\n"
    "    label: Greeting\n"
    "    # under the label\n"
    "\n"
    "  - triggers: [\":addr\"]\n"
    "    replace: |\n"
    "      Main Street 1\n"
    "      Springfield\n"
    "    word: true\n"
    "\n"
    "  - regex: \"(?P<n>\\\\d+)x\"\n"
    "    replace: \"{{n}} times\"\n"
    "\n"
    "  - trigger: \":custom\"\n"
    "    replace: kept as it is\n"
    "    my_key: unknown to the form\n"
    "\n"
    "  - trigger: \":two\"\n"
    "    triggers: [\":2\"]\n"
    "    replace: two\n";

// A file that doesn't parse marks the test as failed and gives an empty result, so the caller goes
// on without an exception from value().
ParsedMatchFile parsed(const QByteArray& bytes)
{
    std::expected<ParsedMatchFile, MatchFileError> result = MatchFileParser::parse(QString::fromUtf8(bytes), path);
    EXPECT_TRUE(result.has_value()) << bytes.toStdString();
    return result.value_or(ParsedMatchFile {});
}

// Looks an item up by the index stored in its id and not by its place in the snippet list, as the
// editor's methods are given that same index.
MatchDraft draftOf(const QByteArray& bytes, int index)
{
    for (const Snippet& snippet : parsed(bytes).snippets) {
        if (snippet.id.index == index)
            return MatchDraft::from(snippet);
    }
    // ADD_FAILURE records the failure but doesn't leave the function, so an empty draft still has
    // to be returned.
    ADD_FAILURE() << "no item " << index;
    return {};
}

// The file after replacing the item with its own draft changed by `change`.
std::expected<QByteArray, EditError> edited(const QByteArray& bytes, int index, const std::function<void(MatchDraft&)>& change)
{
    // The draft starts as what the file already says, so the fields touched by `change` are the
    // only differences the editor gets to see.
    MatchDraft draft = draftOf(bytes, index);
    change(draft);
    return MatchFileEditor::replaceItem(index, draft, bytes, path);
}

// Builds the expected file. The array is taken by value because QByteArray::replace works in
// place, and it exchanges every occurrence, so `before` must be long enough to match just the
// place meant.
QByteArray replaced(QByteArray bytes, const QByteArray& before, const QByteArray& after)
{
    // Without this check a misspelt `before` would leave the bytes as they were, and the
    // expectation would quietly be the unchanged file.
    EXPECT_TRUE(bytes.contains(before)) << before.toStdString();
    return bytes.replace(before, after);
}

TEST(MatchFileEditorReplace, AnUnchangedDraftGivesBackTheSameBytes)
{
    // Item 3 is in the list on purpose: its unknown key blocks a change, as a later test shows,
    // but a draft without changes is still accepted and gives the file back.
    for (int index : {0, 1, 2, 3, 4}) {
        EXPECT_EQ(MatchFileEditor::replaceItem(index, draftOf(work, index), work, path), work) << index;
    }
}

TEST(MatchFileEditorReplace, AChangedTextKeepsItsQuotesAndEveryOtherLine)
{
    // The style of the old value is kept, so the apostrophe has to be doubled again inside the
    // single quotes.
    EXPECT_EQ(edited(work, 0, [](MatchDraft& d) { d.setExpansionText(QStringLiteral("Hi, it's you")); }),
              replaced(work, "    replace: 'Hello, it''s me'\n", "    replace: 'Hi, it''s you'\n"));
    // "plain" would need no quotes, but the old value had double ones and they stay.
    EXPECT_EQ(edited(work, 2, [](MatchDraft& d) { d.setExpansionText(QStringLiteral("plain")); }),
              replaced(work, "    replace: \"{{n}} times\"\n", "    replace: \"plain\"\n"));
    // Only the pattern of a regular expression changes.
    EXPECT_EQ(edited(work, 2, [](MatchDraft& d) { d.regex = QStringLiteral("(?P<n>\\d+)y"); }),
              replaced(work, "  - regex: \"(?P<n>\\\\d+)x\"\n", "  - regex: \"(?P<n>\\\\d+)y\"\n"));
}

TEST(MatchFileEditorReplace, ChoosesABlockOrDoubleQuotesForTextsOfSeveralLines)
{
    // The one-line text that becomes two lines is a literal block, "|-" as
    // it ends without a line break.
    EXPECT_EQ(edited(work, 0, [](MatchDraft& d) { d.setExpansionText(QStringLiteral("Hello,\nit's me")); }),
              replaced(work, "    replace: 'Hello, it''s me'\n", "    replace: |-\n      Hello,\n      it's me\n"));
    // The new text ends in exactly one line break, which is what a plain "|" stands for, so the
    // header line stays and only the changed line of the block differs.
    EXPECT_EQ(edited(work, 1, [](MatchDraft& d) { d.setExpansionText(QStringLiteral("Main Street 2\nSpringfield\n")); }),
              replaced(work, "      Main Street 1\n", "      Main Street 2\n"));
    // Final line breaks kept in a block ("|+") would take in the blank lines
    // after the item too: double quotes keep exactly two.
    const QByteArray blanksAfter = "matches:\n  - trigger: a\n    replace: b\n\n\n  - trigger: c\n    replace: d\n";
    // The text "b\nc\n\n" ends in two line breaks, and the file has two blank lines after the
    // item. In quotes the breaks are written as escapes, and both blank lines remain outside the
    // value.
    EXPECT_EQ(edited(blanksAfter, 0, [](MatchDraft& d) { d.setExpansionText("b\nc\n\n"); }),
              replaced(blanksAfter, "    replace: b\n", "    replace: \"b\\nc\\n\\n\"\n"));
    // A block can't hold a tab: double quotes with escapes on one line.
    EXPECT_EQ(edited(work, 1, [](MatchDraft& d) { d.setExpansionText(QStringLiteral("Street\t1\nSpringfield")); }),
              replaced(work, "    replace: |\n      Main Street 1\n      Springfield\n", "    replace: \"Street\\t1\\nSpringfield\"\n"));
}

TEST(MatchFileEditorReplace, SwitchingTheTypeRenamesTheExpansionKeyInPlace)
{
    // The value is written anew under the new key and not carried over with its quotes: an
    // apostrophe inside a word is fine in plain YAML, so the text stands without any.
    EXPECT_EQ(edited(work, 0, [](MatchDraft& d) { d.setKind(ExpansionKind::markdown); }),
              replaced(work, "    replace: 'Hello, it''s me'\n", "    markdown: Hello, it's me\n"));
}

TEST(MatchFileEditorReplace, RewritesTriggersAsOneTriggerOrAList)
{
    // With one trigger left the key itself changes from "triggers" to "trigger", and the brackets
    // go.
    EXPECT_EQ(edited(work, 1, [](MatchDraft& d) { d.triggers = {":address"}; }),
              replaced(work, "  - triggers: [\":addr\"]\n", "  - trigger: \":address\"\n"));
    // Growing from one to two turns the key into "triggers". Each entry is quoted by its own need:
    // "hi" stays plain, while ":hello" with its leading colon gets double quotes, and the old
    // single quotes are not carried into the list.
    EXPECT_EQ(edited(work, 0, [](MatchDraft& d) { d.triggers = {"hi", ":hello"}; }),
              replaced(work, "  - trigger: ':hi'\n", "  - triggers: [hi, \":hello\"]\n"));
    // A single trigger keeps its single quotes.
    EXPECT_EQ(edited(work, 0, [](MatchDraft& d) { d.triggers = {"hey"}; }), replaced(work, "  - trigger: ':hi'\n", "  - trigger: 'hey'\n"));
    // "trigger" and "triggers" together become one key where the first stood.
    EXPECT_EQ(edited(work, 4, [](MatchDraft& d) { d.triggers = {":two", ":2", ":II"}; }),
              replaced(work, "  - trigger: \":two\"\n    triggers: [\":2\"]\n", "  - triggers: [\":two\", \":2\", \":II\"]\n"));
}

TEST(MatchFileEditorReplace, AddsAndRemovesKeysWhereAReaderLooksForThem)
{
    // A cleared label goes with its value; the comment under it stays at
    // the end of the key above.
    EXPECT_EQ(edited(work, 0, [](MatchDraft& d) { d.label.clear(); }),
              replaced(work, "    # about the greeting\n    label: Greeting\n    # under the label\n",
                       "    # about the greeting\n    # under the label\n"));
    // The new key goes right below the label and above the comment that follows it, so that
    // comment ends up under "word".
    EXPECT_EQ(edited(work, 0, [](MatchDraft& d) { d.options.word = true; }),
              replaced(work, "    label: Greeting\n", "    label: Greeting\n    word: true\n"));
    // Serves as the expected file of the removal and then as the input of the addition.
    const QByteArray withoutWord = replaced(work, "      Springfield\n    word: true\n", "      Springfield\n");
    // Switching the option off takes the whole line out; it doesn't write "word: false".
    EXPECT_EQ(edited(work, 1, [](MatchDraft& d) { d.options.word = false; }), withoutWord);
    // Adding the key again has to give the first file byte for byte, which also proves that it
    // goes below the last line of the block and above the blank line after the item.
    EXPECT_EQ(edited(withoutWord, 1, [](MatchDraft& d) { d.options.word = true; }), work);

    // Added to an existing item, each key goes by the key order.
    EXPECT_EQ(edited(work, 2, [](MatchDraft& d) {
                  // The lambda sets these fields in the reverse of the order in which the keys are
                  // expected, so the result can't come from the order of the assignments.
                  d.options.paragraph = true;
                  d.options.uppercaseStyle = UppercaseStyle::capitalizeWords;
                  d.searchTerms = {"numbers", "times"};
              }),
              replaced(work, "    replace: \"{{n}} times\"\n",
                       "    replace: \"{{n}} times\"\n    search_terms: [numbers, times]\n"
                       "    uppercase_style: capitalize_words\n    paragraph: true\n"));
}

TEST(MatchFileEditorReplace, KeepsTheLinesOfUnchangedVariablesAndWritesNewOnes)
{
    // The first variable has a comment above, parameters in braces and a comment at the end of a
    // line. None of this is part of a draft's values, so it can survive only if the old lines are
    // kept.
    const QByteArray withVars =
        "matches:\n"
        "  - trigger: \":now\"\n"
        "    replace: \"{{time}} {{clip}}\"\n"
        "    vars:\n"
        "      # the time first\n"
        "      - name: time\n"
        "        type: date\n"
        "        params: {format: '%H:%M'}   # short\n"
        "      - name: clip\n"
        "        type: clipboard\n";
    // One variable is exchanged for another while "time" stays equal. Its lines come through
    // untouched, and the new one is written with its parameters on lines of their own, so both
    // styles stand side by side in the result.
    EXPECT_EQ(edited(withVars, 0, [](MatchDraft& d) {
                  d.variables.removeLast();
                  d.variables.append({"out", "shell", {{"cmd", ParamValue::string("date +%s")}}, {}});
                  d.setExpansionText("{{time}} {{out}}");
              }),
              QByteArray("matches:\n"
                         "  - trigger: \":now\"\n"
                         "    replace: \"{{time}} {{out}}\"\n"
                         "    vars:\n"
                         "      # the time first\n"
                         "      - name: time\n"
                         "        type: date\n"
                         "        params: {format: '%H:%M'}   # short\n"
                         "      - name: out\n"
                         "        type: shell\n"
                         "        params:\n"
                         "          cmd: date +%s\n"));
    // Changes three things in one edit: "replace" becomes "form" in place, the whole "vars" key
    // goes along with the comment inside it, and "form_fields" is added below, with its nested map
    // written one level deeper for each key.
    EXPECT_EQ(edited(withVars, 0, [](MatchDraft& d) {
                  d.variables.clear();
                  d.formFields = {{"name", ParamValue::map({{"type", ParamValue::string("text")}})}};
                  d.expansion = Expansion::of(Expansion::Kind::form, "Hi [[name]]");
              }),
              QByteArray("matches:\n"
                         "  - trigger: \":now\"\n"
                         "    form: Hi [[name]]\n"
                         "    form_fields:\n"
                         "      name:\n"
                         "        type: text\n"));
}

TEST(MatchFileEditorReplace, KeepsCommentsCrLfAndTheByteOrderMarkOfTheFile)
{
    // The mark is put in front before the line feeds are exchanged; `work` has no carriage
    // returns, so the exchange can't double one.
    QByteArray crlf = "\xEF\xBB\xBF" + work;
    crlf.replace("\n", "\r\n");
    // The expected file is made from `crlf`, so a lost mark or a single line written with a bare
    // line feed fails the comparison.
    EXPECT_EQ(edited(crlf, 1, [](MatchDraft& d) { d.setExpansionText("Main Street 1\nShelbyville\n"); }),
              replaced(crlf, "      Springfield\r\n", "      Shelbyville\r\n"));

    // A file mostly in line feeds: only the item's lines take its ending.
    const QByteArray mixed = replaced(work, "  - regex: \"(?P<n>\\\\d+)x\"\n", "  - regex: \"(?P<n>\\\\d+)x\"\r\n");
    // The edit is in item 4, so the one CR LF line, in item 2, has to stay. The new text gets
    // double quotes because a plain 2 would read back as a number.
    EXPECT_EQ(edited(mixed, 4, [](MatchDraft& d) { d.setExpansionText("2"); }), replaced(mixed, "    replace: two\n", "    replace: \"2\"\n"));
    // Now item 2 itself is edited, and its CR LF line takes the line feed of the rest. That is why
    // the expected file is built from `work` and not from `mixed`.
    EXPECT_EQ(edited(mixed, 2, [](MatchDraft& d) { d.setExpansionText("x"); }),
              replaced(work, "    replace: \"{{n}} times\"\n", "    replace: \"x\"\n"));
}

TEST(MatchFileEditorReplace, EditsTheItemThatEndsAFileWithoutAFinalLineBreak)
{
    // The block at the very end reads "one\ntwo": there is no line break to keep.
    const QByteArray unterminated = "matches:\n  - trigger: a\n    replace: |\n      one\n      two";
    // Only the first line of the item changes, so the file must still end without a line break.
    EXPECT_EQ(edited(unterminated, 0, [](MatchDraft& d) { d.triggers = {"b"}; }),
              replaced(unterminated, "trigger: a", "trigger: b"));
    // A key after the block would give it a line break: the new key goes
    // above it instead, and the block keeps its bytes.
    EXPECT_EQ(edited(unterminated, 0, [](MatchDraft& d) { d.label = "L"; }),
              QByteArray("matches:\n  - trigger: a\n    label: L\n    replace: |\n      one\n      two"));
    // Here the draft itself asks for the final line break, so the file gains one and the header
    // stays "|".
    EXPECT_EQ(edited(unterminated, 0, [](MatchDraft& d) { d.setExpansionText("one\ntwo\n"); }),
              QByteArray("matches:\n  - trigger: a\n    replace: |\n      one\n      two\n"));
}

TEST(MatchFileEditorReplace, RefusesWhatTheFormMayNotChangeWithItsSentence)
{
    // Item 3 holds "my_key". The refusal covers the whole item, even though the edit touches only
    // a text the form does know.
    EXPECT_EQ(edited(work, 3, [](MatchDraft& d) { d.setExpansionText("changed"); }),
              refusal(EditError::notEditable("This item uses YAML the form can't change. Use the YAML tab.")));
    // Sets a pattern on an item with triggers; the next check goes the other way and takes the
    // pattern from item 2.
    EXPECT_EQ(edited(work, 0, [](MatchDraft& d) { d.regex = "hi"; }),
              refusal(EditError::notEditable("An abbreviation can't be turned into a regular-expression rule, or the other way round.")));
    EXPECT_EQ(edited(work, 2, [](MatchDraft& d) {
                  d.regex.reset();
                  d.triggers = {":n"};
              }),
              refusal(EditError::notEditable("An abbreviation can't be turned into a regular-expression rule, or the other way round.")));
    EXPECT_EQ(edited(work, 0, [](MatchDraft& d) { d.triggers = {""}; }), refusal(EditError::invalidDraft("Enter an abbreviation.")));
    // `work` ends at item 4, so index 5 stands for an item that went away after its draft was
    // taken. The draft itself is valid, which leaves the index as the only reason to refuse.
    EXPECT_EQ(MatchFileEditor::replaceItem(5, draftOf(work, 0), work, path),
              refusal(EditError::notEditable("The item is no longer in the file.")));
    // The byte 0xFF can't occur in UTF-8. The draft comes from `work`, as a draft can't be read
    // from these bytes.
    EXPECT_EQ(MatchFileEditor::replaceItem(0, draftOf(work, 0), "matches: [\xFF]", path),
              refusal(EditError::notEditable("The file is not UTF-8 text.")));
    // Only the kind is compared, since the message for an unclosed bracket is worded elsewhere.
    EXPECT_EQ(MatchFileEditor::replaceItem(0, draftOf(work, 0), "matches:\n  - trigger: [\n", path).error().kind(),
              EditError::Kind::invalidYAML);
}

TEST(MatchFileEditorReplace, RefusesASpliceThatDoesNotReadBackAsTheDraft)
{
    // An expansion can't be taken away: "missing" is written as an empty
    // text, which reads back as a text.
    EXPECT_EQ(edited(work, 0, [](MatchDraft& d) { d.expansion = Expansion::missing(); }),
              refusal(EditError::verificationFailed("The change could not be written safely. The file was left as it is.")));

    // Renaming "markdown" to "replace" in an item that also has "replace"
    // repeats the key: the parser's own message comes back.
    const QByteArray twoExpansions = "matches:\n  - trigger: a\n    replace: b\n    markdown: c\n";
    // The draft is read from "markdown", so its new kind renames that key to the "replace" already
    // standing above it.
    const std::expected<QByteArray, EditError> result = edited(twoExpansions, 0, [](MatchDraft& d) { d.setKind(ExpansionKind::text); });
    // Has to stop the test on failure: error() may not be called on a result that holds a value.
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind(), EditError::Kind::invalidYAML);
    EXPECT_TRUE(result.error().message().startsWith("Parser: expected all keys to be unique")) << result.error().message().toStdString();

    // UTF-8 can't hold a lone surrogate: the file would read back as other text.
    const QString lone = QStringLiteral("half ") + QChar(0xD83D);
    // 0xD83D is the first half of a surrogate pair with no second half after it. A QString can
    // hold that, but its UTF-8 form can't give the same text back.
    EXPECT_FALSE(edited(work, 0, [&](MatchDraft& d) { d.expansion = Expansion::of(Expansion::Kind::text, lone); }));
    // The same half pair inside a variable's parameter, to show that the check reaches beyond the
    // expansion.
    EXPECT_FALSE(edited(work, 0, [&](MatchDraft& d) {
        d.variables = {SnippetVariable {"v", "echo", {ParamEntry {"echo", ParamValue::string(lone)}}, {}}};
    }));
}

// The parse an edit hands back with its bytes is the one a load of those
// bytes makes, whatever the file's line endings, byte-order mark and end.
TEST(MatchFileEditorReplace, TheParseHandedBackIsTheParseOfTheBytes)
{
    const QByteArray crlf = QByteArray(work).replace("\n", "\r\n");
    const QByteArray unterminated = "matches:\n  - trigger: a\n    replace: |\n      b";
    struct Case {
        const char* name;
        QByteArray bytes;
        int index;
        std::function<void(MatchDraft&)> change;
    };
    // Each row brings a different risk of drift between the two parses: moved lines, no change at
    // all, CR LF, a leading mark, and a block that ends the file without a line break.
    const QList<Case> cases {
        {"text changed", work, 1, [](MatchDraft& d) { d.expansion = Expansion::of(Expansion::Kind::text, "Elm Row 2"); }},
        {"key added", work, 0, [](MatchDraft& d) { d.options.word = true; }},
        {"unchanged", work, 0, [](MatchDraft&) {}},
        {"CRLF", crlf, 4, [](MatchDraft& d) { d.triggers = {":two", ":2", ":zwei"}; }},
        {"byte-order mark", "\xEF\xBB\xBF" + work, 0, [](MatchDraft& d) { d.label = "Hi"; }},
        {"no final line break", unterminated, 0, [](MatchDraft& d) { d.label = "last"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MatchDraft draft = draftOf(c.bytes, c.index);
        c.change(draft);
        // Parsed before the edit, so it describes the bytes the editor is given and not those it
        // returns.
        const ParsedMatchFile old = parsed(c.bytes);
        // Runs each case without a parse and with one made beforehand, as both have to give the
        // same result. The cast is needed because the braced list must have one element type, and
        // nullptr and &old differ.
        for (const ParsedMatchFile* given : {static_cast<const ParsedMatchFile*>(nullptr), &old}) {
            const std::expected<MatchFileEditor::EditedFile, EditError> edited
                = MatchFileEditor::rewriteItem(c.index, draft, c.bytes, path, given);
            // The lines below read through the result, so the test must stop here when the edit
            // was refused.
            ASSERT_TRUE(edited.has_value()) << edited.error().message().toStdString();
            EXPECT_EQ(edited->bytes, MatchFileEditor::replaceItem(c.index, draft, c.bytes, path));
            // Repeats what a load does: decode the bytes and drop a leading byte-order mark, so
            // that the text parsed for comparison starts with the YAML itself.
            QString text = QString::fromUtf8(edited->bytes);
            if (text.startsWith(QChar(0xFEFF)))
                text.remove(0, 1);
            EXPECT_EQ(edited->parsed, *MatchFileParser::parse(text, path));
        }
    }
}

TEST(MatchFileEditorReplace, WritesANewItemsKeysInTheirFixedOrder)
{
    // The fields are filled in a different order from the keys below; "paragraph" is set before
    // "word", for example, but is written after it.
    MatchDraft draft;
    draft.triggers = {":new"};
    draft.expansion = Expansion::of(Expansion::Kind::text, "New\ntext\n");
    draft.label = "A label";
    draft.searchTerms = {"fresh"};
    draft.options.paragraph = true;
    draft.options.word = true;
    draft.options.uppercaseStyle = UppercaseStyle::capitalize;
    draft.options.forceMode = ForceMode::clipboard;
    draft.variables = {{"clip", "clipboard", {}, {}}};
    // The second argument is the number of spaces before the dash. With 2, the keys stand at 4 and
    // the lines of the block at 6. The text ends in one line break, so its header is "|", and the
    // variable without parameters gets no "params" line.
    EXPECT_EQ(MatchFileEditor::itemLines(draft, 2),
              (QStringList {"  - trigger: \":new\"", "    replace: |", "      New", "      text", "    label: A label",
                            "    search_terms: [fresh]", "    word: true", "    paragraph: true", "    uppercase_style: capitalize",
                            "    force_mode: clipboard", "    vars:", "      - name: clip", "        type: clipboard"}));

    MatchDraft form;
    form.regex = "x(?P<n>\\d)";
    form.expansion = Expansion::of(Expansion::Kind::form, "[[a]]");
    form.formFields = {{"a", ParamValue::map({{"type", ParamValue::string("list")}})}};
    // With 0 the dash is at the margin and the keys at 2. The pattern can stand plain, but "[[a]]"
    // needs quotes, as a leading bracket would open a list.
    EXPECT_EQ(MatchFileEditor::itemLines(form, 0),
              (QStringList {"- regex: x(?P<n>\\d)", "  form: \"[[a]]\"", "  form_fields:", "    a:", "      type: list"}));

    // No expansion is set here, yet a "replace" with an empty text is written, so the item still
    // has an expansion key.
    MatchDraft several;
    several.triggers = {":a", ":b"};
    EXPECT_EQ(MatchFileEditor::itemLines(several, 0), (QStringList {"- triggers: [\":a\", \":b\"]", "  replace: \"\""}));
}

} // namespace
