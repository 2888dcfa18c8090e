/*
 * Checks how the YAML of a match item turns into a Snippet, a ParamValue, a SnippetVariable or a
 * GlobalVariable. Small helpers compose a text into a YamlDocument and hand its root node to a
 * static method of MatchFileParser, so no file and no surrounding list of matches is needed. Most
 * tests run a table of texts and print the YAML text when a row fails. Two outcomes have to be
 * kept apart: a value of the wrong shape may simply be dropped, while structure that the form
 * can't hold also sets needsAdvancedYAML.
 */
#include "ConfigStore/MatchFileParser.h"
#include "ConfigStore/YamlDocument.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace tavrin;

namespace {

// Composes a YAML text and hands its root to a reader.
template<typename Read>
auto readRoot(const QString& text, Read&& read)
{
    // This local document ends with readRoot, so read has to return something that doesn't refer
    // to its nodes. The plain auto return type helps by dropping a reference, but a pointer or a
    // view into the document would dangle.
    const std::expected<YamlDocument, YamlError> document = YamlDocument::compose(text);
    // An ASSERT macro can't stand here, because it returns without a value and this function has
    // to return what read gives.
    EXPECT_TRUE(document.has_value()) << text.toStdString();
    return read(*document->root());
}

Snippet item(const QString& text)
{
    // The path and the index 4 come back unchanged as snippet.id, which the first test compares
    // with the same pair.
    return readRoot(text, [](const YamlNode& node) { return MatchFileParser::readItem(node, QStringLiteral("match/a.yml"), 4); });
}

ParamValue value(const QString& text)
{
    return readRoot(text, [](const YamlNode& node) { return MatchFileParser::paramValue(node); });
}

std::optional<SnippetVariable> variable(const QString& text)
{
    return readRoot(text, [](const YamlNode& node) { return MatchFileParser::readVariable(node); });
}

std::optional<GlobalVariable> globalRow(const QString& text)
{
    return readRoot(text, [](const YamlNode& node) { return MatchFileParser::globalVariable(node); });
}

TEST(MatchItemReader, ReadsEveryKeyOfAnItem)
{
    const Snippet snippet = item(QStringLiteral("triggers: [\":b\", [nested], \":c\"]\n"
                                                "trigger: \":a\"\n"
                                                "regex: x\\d\n"
                                                "replace: Hello {{name}}\n"
                                                "label: Greeting\n"
                                                "search_terms: [hi, {no: scalar}, hello]\n"
                                                "word: yes\n"
                                                "left_word: On\n"
                                                "right_word: TRUE\n"
                                                "propagate_case: true\n"
                                                "uppercase_style: capitalize_words\n"
                                                "force_mode: clipboard\n"
                                                "paragraph: true\n"
                                                "vars:\n"
                                                "  - name: name\n"
                                                "    type: form\n"
                                                "    params: {layout: 'Name [[n]]'}\n"
                                                "    inject_vars: false\n"
                                                "form_fields:\n"
                                                "  n: {multiline: true}\n"));
    EXPECT_EQ(snippet.id, (Snippet::ID {QStringLiteral("match/a.yml"), 4}));
    // The single `trigger` comes first although the text lists `triggers` before it. The nested
    // list between `:b` and `:c` is skipped without ending the list, just as the map inside
    // search_terms is.
    EXPECT_EQ(snippet.triggers, (QStringList {":a", ":b", ":c"}));
    EXPECT_EQ(snippet.regex(), std::optional(QStringLiteral("x\\d")));
    EXPECT_EQ(snippet.expansion, Expansion::of(Expansion::Kind::text, QStringLiteral("Hello {{name}}")));
    EXPECT_EQ(snippet.label, std::optional(QStringLiteral("Greeting")));
    EXPECT_EQ(snippet.searchTerms(), (QStringList {"hi", "hello"}));
    // The three spellings yes, On and TRUE all have to arrive as true here. The booleans are set
    // to true throughout, so this line can't tell two swapped fields apart.
    EXPECT_EQ(snippet.options, (SnippetOptions {true, true, true, true, UppercaseStyle::capitalizeWords, ForceMode::clipboard, true}));
    // name, type and params fill the first three members of a SnippetVariable. A further key such
    // as inject_vars goes into the fourth with its typed value, so it isn't lost and doesn't force
    // advanced YAML.
    EXPECT_EQ(snippet.variables(),
              (QList<SnippetVariable> {{"name", "form", {{"layout", ParamValue::string("Name [[n]]")}},
                                        {{"inject_vars", ParamValue::boolean(false)}}}}));
    EXPECT_EQ(snippet.formFields(), (QList<ParamEntry> {{"n", ParamValue::map({{"multiline", ParamValue::boolean(true)}})}}));
    EXPECT_TRUE(snippet.unknownKeys().isEmpty());
    // The skipped elements of triggers and search_terms leave the flag unset: a wrong shape in a
    // text list is ignored, not reported.
    EXPECT_FALSE(snippet.needsAdvancedYAML);
    // readItem gets a node, a path and an index, and leaves the source range unset.
    EXPECT_EQ(snippet.sourceRange, std::nullopt);
}

TEST(MatchItemReader, ExpansionKeysAndTheirKinds)
{
    struct Case {
        QString text;
        Expansion expansion;
    };
    using K = Expansion::Kind;
    // An item without an expansion key gives missing(), which differs from a text expansion that
    // is empty: `replace:`, `replace: [a]` and `replace: {a: b}` keep the kind text with "". When
    // replace is followed by markdown, the markdown is taken. An unquoted 12 is read as the text
    // "12", not as a number.
    const Case cases[] = {
        {QStringLiteral("trigger: a"), Expansion::missing()},
        {QStringLiteral("replace: x\nmarkdown: '**y**'"), Expansion::of(K::markdown, "**y**")},
        {QStringLiteral("html: <b>x</b>"), Expansion::of(K::html, "<b>x</b>")},
        {QStringLiteral("image_path: $CONFIG/a.png"), Expansion::of(K::image, "$CONFIG/a.png")},
        {QStringLiteral("form: Hi [[name]]"), Expansion::of(K::form, "Hi [[name]]")},
        {QStringLiteral("replace: {a: b}"), Expansion::of(K::text, "")},
        {QStringLiteral("replace: [a]"), Expansion::of(K::text, "")},
        {QStringLiteral("replace:"), Expansion::of(K::text, "")},
        {QStringLiteral("replace: 12"), Expansion::of(K::text, "12")},
    };
    for (const Case& c : cases) {
        const Snippet snippet = item(c.text);
        EXPECT_EQ(snippet.expansion, c.expansion) << c.text.toStdString();
        EXPECT_FALSE(snippet.needsAdvancedYAML) << c.text.toStdString();
    }
}

TEST(MatchItemReader, TextKeysTakeOnlyScalars)
{
    // Each key has the shape that another one would accept: a list for trigger, a scalar for
    // triggers and for search_terms. Neither is converted into the other, so the fields stay empty
    // and the flag stays false.
    const Snippet wrongShapes = item(QStringLiteral("trigger: [a]\ntriggers: b\nregex: {x: y}\nlabel: [l]\nsearch_terms: s"));
    EXPECT_TRUE(wrongShapes.triggers.isEmpty());
    EXPECT_EQ(wrongShapes.regex(), std::nullopt);
    EXPECT_EQ(wrongShapes.label, std::nullopt);
    EXPECT_TRUE(wrongShapes.searchTerms().isEmpty());
    EXPECT_FALSE(wrongShapes.needsAdvancedYAML);

    const Snippet quoted = item(QStringLiteral("trigger: 'yes'\nlabel: ~\nregex: ''"));
    EXPECT_EQ(quoted.triggers, QStringList {"yes"});
    // Text keys take a plain scalar as it is written, so `~` becomes a label of one character and
    // not an absent label.
    EXPECT_EQ(quoted.label, std::optional(QStringLiteral("~")));
    // A regex that is present but empty differs from no regex: the optional holds a value. QString
    // treats a null and an empty string as equal, so QString() serves as the expected text.
    EXPECT_EQ(quoted.regex(), std::optional(QString()));
}

TEST(MatchItemReader, OptionsReadOnlyExactForms)
{
    // `tRue` counts as true only because of its !!bool tag; the same spelling without the tag is
    // among the false values below.
    const QString trueValues[] = {QStringLiteral("yes"), QStringLiteral("On"), QStringLiteral("TRUE"), QStringLiteral("!!bool tRue")};
    for (const QString& text : trueValues)
        EXPECT_TRUE(item(QStringLiteral("word: ") + text).options.word) << text.toStdString();
    // The quotes make 'true' a string, so it doesn't switch the option on. The last entry,
    // QString(), leaves `word: ` without a value.
    const QString falseValues[] = {QStringLiteral("'true'"), QStringLiteral("1"), QStringLiteral("tRue"), QStringLiteral("sure"),
                                   QStringLiteral("[true]"), QString()};
    for (const QString& text : falseValues)
        EXPECT_FALSE(item(QStringLiteral("word: ") + text).options.word) << text.toStdString();

    // Style and mode names are compared with case: `Keys` gives nullopt where `keys` gives
    // ForceMode::keys. The unknown spelling is dropped without asking for advanced YAML.
    const Snippet inexact = item(QStringLiteral("uppercase_style: Capitalize\nforce_mode: Keys"));
    EXPECT_EQ(inexact.options.uppercaseStyle, std::nullopt);
    EXPECT_EQ(inexact.options.forceMode, std::nullopt);
    EXPECT_FALSE(inexact.needsAdvancedYAML);
    EXPECT_EQ(item(QStringLiteral("force_mode: keys")).options.forceMode, std::optional(ForceMode::keys));
}

TEST(MatchItemReader, WhatTheFormCannotRepresentNeedsAdvancedYaml)
{
    struct Case {
        QString text;
        bool advanced;
        qsizetype variables;
    };
    // `variables` is the number of variables still read, which can be above zero while the flag is
    // set: of the entries a and b, the first has no type and is dropped, b stays, so the row
    // expects true and 1. An empty list or map is fine, but `vars:` with no value is not. For
    // params, `~` and nothing at all count as no params, while the word null rejects the variable.
    // A name or field key of 5 is refused unquoted and accepted as '5', since it has to be a
    // string.
    const Case cases[] = {
        {QStringLiteral("vars: []"), false, 0},
        {QStringLiteral("vars:"), true, 0},
        {QStringLiteral("vars: {name: a, type: echo}"), true, 0},
        {QStringLiteral("vars:\n  - name: a\n  - name: b\n    type: echo"), true, 1},
        {QStringLiteral("vars:\n  - name: a\n    type: echo\n    params: [x]"), true, 0},
        {QStringLiteral("vars:\n  - name: a\n    type: echo\n    params: null"), true, 0},
        {QStringLiteral("vars:\n  - name: a\n    type: echo\n    params: ~"), false, 1},
        {QStringLiteral("vars:\n  - name: a\n    type: echo\n    params:"), false, 1},
        {QStringLiteral("vars:\n  - name: a\n    type: echo\n    [k]: v"), true, 0},
        {QStringLiteral("form_fields: [a]"), true, 0},
        {QStringLiteral("form_fields: {}"), false, 0},
        {QStringLiteral("form_fields: {5: {type: text}}"), true, 0},
        {QStringLiteral("form_fields: {'5': {type: text}}"), false, 0},
        {QStringLiteral("vars:\n  - name: 5\n    type: echo"), true, 0},
        {QStringLiteral("vars:\n  - name: '5'\n    type: echo"), false, 1},
        {QStringLiteral("vars:\n  - name: a\n    type: true"), true, 0},
    };
    for (const Case& c : cases) {
        const Snippet snippet = item(c.text);
        EXPECT_EQ(snippet.needsAdvancedYAML, c.advanced) << c.text.toStdString();
        EXPECT_EQ(snippet.variables().size(), c.variables) << c.text.toStdString();
    }

    const Snippet unknown = item(QStringLiteral("trigger: a\nenabled: false\n[x]: 1\nfilter_title: b\n"));
    // The key `[x]` is not a scalar, so it has no text to list. The two others keep the order of
    // the file, and the known trigger is still read beside them.
    EXPECT_EQ(unknown.unknownKeys(), (QStringList {"enabled", "filter_title"}));
    EXPECT_TRUE(unknown.needsAdvancedYAML);
    EXPECT_EQ(unknown.triggers, QStringList {"a"});
}

TEST(MatchItemReader, ValuesKeepTheirYamlType)
{
    struct Case {
        QString text;
        ParamValue expected;
    };
    // A plain scalar becomes an integer only in decimal form with an optional sign, and a boolean
    // only as lower-case true or false. Other typed spellings, such as 0x1F, yes or 1.5, become
    // other() with their text kept exactly. 99999999999999999999 goes the same way because it
    // exceeds the signed 64-bit maximum of 9223372036854775807. Quotes win over a tag: `!!int '5'`
    // is a string, `!!int 5` an integer. In a map, a key that isn't a scalar becomes "" and its
    // value is kept.
    const Case cases[] = {
        {QStringLiteral("42"), ParamValue::integer(42)},
        {QStringLiteral("-7"), ParamValue::integer(-7)},
        {QStringLiteral("+7"), ParamValue::integer(7)},
        {QStringLiteral("'42'"), ParamValue::string("42")},
        {QStringLiteral("0x1F"), ParamValue::other("0x1F")},
        {QStringLiteral("017"), ParamValue::other("017")},
        {QStringLiteral("1_000"), ParamValue::other("1_000")},
        {QStringLiteral("1:30"), ParamValue::other("1:30")},
        {QStringLiteral("99999999999999999999"), ParamValue::other("99999999999999999999")},
        {QStringLiteral("true"), ParamValue::boolean(true)},
        {QStringLiteral("false"), ParamValue::boolean(false)},
        {QStringLiteral("yes"), ParamValue::other("yes")},
        {QStringLiteral("True"), ParamValue::other("True")},
        {QStringLiteral("\"true\""), ParamValue::string("true")},
        {QStringLiteral("1.5"), ParamValue::other("1.5")},
        {QStringLiteral("~"), ParamValue::other("~")},
        {QStringLiteral("2024-01-02"), ParamValue::other("2024-01-02")},
        {QStringLiteral("!!int '5'"), ParamValue::string("5")},
        {QStringLiteral("!!int 5"), ParamValue::integer(5)},
        {QStringLiteral("|\n  block\n"), ParamValue::string("block\n")},
        {QStringLiteral("plain words"), ParamValue::string("plain words")},
        {QStringLiteral("[a, 1, [b]]"), ParamValue::list({ParamValue::string("a"), ParamValue::integer(1),
                                                          ParamValue::list({ParamValue::string("b")})})},
        {QStringLiteral("{b: 1, a: , [k]: v}"), ParamValue::map({{"b", ParamValue::integer(1)}, {"a", ParamValue::other("")},
                                                                {"", ParamValue::string("v")}})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(value(c.text), c.expected) << c.text.toStdString();
}

TEST(MatchItemReader, VariablesKeepTheirParamsAndOtherKeysInOrder)
{
    // The order of params is that of the text, shell before cmd, and not alphabetical. depends_on
    // and x stand on either side of name and params, and are still gathered in their own order.
    EXPECT_EQ(variable(QStringLiteral("{type: shell, depends_on: [x], name: out, params: {shell: bash, cmd: ls}, x: 1}")),
              (SnippetVariable {"out", "shell", {{"shell", ParamValue::string("bash")}, {"cmd", ParamValue::string("ls")}},
                                {{"depends_on", ParamValue::list({ParamValue::string("x")})}, {"x", ParamValue::integer(1)}}}));
    EXPECT_EQ(variable(QStringLiteral("{name: \"3\", type: echo}")), (SnippetVariable {"3", "echo", {}, {}}));
    // The 3 is an integer here and a string in the line above, and just the string can be a name.
    // The same rule turns down null.
    EXPECT_EQ(variable(QStringLiteral("{name: 3, type: echo}")), std::nullopt);
    EXPECT_EQ(variable(QStringLiteral("{name: null, type: echo}")), std::nullopt);
    EXPECT_EQ(variable(QStringLiteral("{name: a}")), std::nullopt);
    EXPECT_EQ(variable(QStringLiteral("[name, a]")), std::nullopt);
    EXPECT_EQ(variable(QStringLiteral("{name: {a: b}, type: echo}")), std::nullopt);
}

TEST(MatchItemReader, GlobalVariableRowsShowOneValue)
{
    struct Case {
        QString text;
        std::optional<GlobalVariable> row;
    };
    // The value shown depends on the type: for shell it is cmd although the shell param comes
    // first, for date it is format although offset comes first. Elsewhere it is the first param
    // that is a string: in the row with seed 7, echo 5 and x true, those three are passed over and
    // y gives "shown". With no string param the value is "". A missing or non-string type leaves
    // "" and keeps the row, unlike readVariable, but without a string name there is no row.
    const Case cases[] = {
        {QStringLiteral("{name: out, type: shell, params: {shell: bash, cmd: ls -l}}"), GlobalVariable {"out", "shell", "ls -l"}},
        {QStringLiteral("{name: d, type: date, params: {offset: 3600, format: '%H'}}"), GlobalVariable {"d", "date", "%H"}},
        {QStringLiteral("{name: r, type: random, params: {choices: [a, b]}}"), GlobalVariable {"r", "random", ""}},
        {QStringLiteral("{name: s, type: script, params: {args: [python, x.py], x: first}}"), GlobalVariable {"s", "script", "first"}},
        {QStringLiteral("{name: e, params: {echo: hi}}"), GlobalVariable {"e", "", "hi"}},
        {QStringLiteral("{name: n, type: echo, params: [echo]}"), GlobalVariable {"n", "echo", ""}},
        {QStringLiteral("{name: r, type: random, params: {seed: 7, echo: 5, x: true, y: 'shown'}}"), GlobalVariable {"r", "random", "shown"}},
        {QStringLiteral("{name: t, type: 5, params: {echo: hi}}"), GlobalVariable {"t", "", "hi"}},
        {QStringLiteral("{name: 5, type: echo, params: {echo: hi}}"), std::nullopt},
        {QStringLiteral("{type: echo, params: {echo: hi}}"), std::nullopt},
        {QStringLiteral("just text"), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(globalRow(c.text), c.row) << c.text.toStdString();
}

} // namespace
