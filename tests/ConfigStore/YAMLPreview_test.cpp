/*
 * Checks the YAML text written for snippet values, lists and variables, mostly by comparing exact
 * lines and in many cases by reading those lines back. The writer picks the simplest form that
 * returns the same value: plain, then quoted, with literal blocks for texts of several lines.
 * Values that can't come back unchanged give an error or no result instead of altered text.
 * Returned lines leave the key's own indentation off the first line while later lines carry theirs
 * in full, so a test that reads them back has to even that out first.
 */
#include "ConfigStore/MatchFileParser.h"
#include "ConfigStore/YAMLPreview.h"
#include "ConfigStore/YamlDocument.h"
#include "tests/ConfigStore/EditPrinters.h"

#include <gtest/gtest.h>

using namespace tavrin;

namespace {

// The literal is read up to its first zero character, so a text containing U+0000 can't be passed
// through here.
QString text(const char16_t* characters)
{
    return QString::fromUtf16(characters);
}

// What the lines written for key "k" read back as, as a parameter value.
std::optional<ParamValue> readBack(const QStringList& lines)
{
    const std::expected<YamlDocument, YamlError> document = YamlDocument::compose(lines.join(u'\n') + u'\n');
    // A refused text, an empty document and a missing key all give nullopt, which never equals the
    // value a caller expects and so fails its comparison.
    if (!document || !document->root() || !document->root()->value(u"k"))
        return std::nullopt;
    return MatchFileParser::paramValue(*document->root()->value(u"k"));
}

// Without a style the writer has no earlier quoting to keep. An expected nullopt means that the
// text has no one-line form by this route, as with text that holds a line break.
struct ScalarCase {
    const char16_t* text;
    std::optional<ScalarStyle> style;
    std::optional<QString> expected;
};

TEST(YAMLPreview, WritesOneLineTextsPlainWhenTheyReadBackAndKeepsTheirQuotes)
{
    // A kept style is a wish, not an order: "null" asked for as plain still gets quotes, since
    // unquoted it would read back as a null and not as text. A style that works is kept even where
    // plain would do.
    const ScalarCase cases[] = {
        {u"hello", std::nullopt, QStringLiteral("hello")},
        {u"Hello {{name}}!", ScalarStyle::plain, QStringLiteral("Hello {{name}}!")},
        {u"true", std::nullopt, QStringLiteral("\"true\"")},
        {u"123", std::nullopt, QStringLiteral("\"123\"")},
        {u"null", ScalarStyle::plain, QStringLiteral("\"null\"")},
        {u"~", std::nullopt, QStringLiteral("\"~\"")},
        {u"key: value", std::nullopt, QStringLiteral("\"key: value\"")},
        {u"a #comment", std::nullopt, QStringLiteral("\"a #comment\"")},
        {u":hi", std::nullopt, QStringLiteral("\":hi\"")},
        {u"ends in space ", std::nullopt, QStringLiteral("\"ends in space \"")},
        {u"", std::nullopt, QStringLiteral("\"\"")},
        {u"it's", ScalarStyle::singleQuoted, QStringLiteral("'it''s'")},
        {u"plain would do", ScalarStyle::doubleQuoted, QStringLiteral("\"plain would do\"")},
        // A block kept for a text that is now one line is written plain.
        {u"one line now", ScalarStyle::block, QStringLiteral("one line now")},
        // Single quotes can't carry a control character: double quotes take over.
        {u"bell\u0007", ScalarStyle::singleQuoted, QStringLiteral("\"bell\\x07\"")},
        {u"two\nlines", std::nullopt, std::nullopt},
        {u"next\u2028line", ScalarStyle::plain, std::nullopt},
    };
    for (const ScalarCase& c : cases) {
        SCOPED_TRACE(text(c.text).toStdString());
        const std::optional<QString> scalar = YAMLPreview::scalar(text(c.text), c.style);
        EXPECT_EQ(scalar, c.expected);
        // The expected strings alone would not show that they are valid YAML, so each result is
        // also parsed behind the key it would follow.
        if (scalar) {
            EXPECT_TRUE(YAMLPreview::roundTrips(QStringLiteral("k: ") + *scalar, text(c.text)));
        }
    }
}

struct BlockCase {
    const char16_t* text;
    std::optional<QStringList> expected;
};

TEST(YAMLPreview, WritesMultiLineTextsAsLiteralBlocksWithTheirChomping)
{
    // The header follows from the text's end and start. No final line feed gives "|-" and one
    // gives "|". A first line that begins with spaces needs the digit: in "  indented\nfirst" a
    // reader would otherwise take the indentation to be 6 columns, and "first" at column 4 would
    // fall out of the block. The 2 says that the content starts two columns deeper than the key.
    const BlockCase cases[] = {
        {u"one\ntwo", QStringList {"k: |-", "    one", "    two"}},
        {u"one\ntwo\n", QStringList {"k: |", "    one", "    two"}},
        // Kept final line breaks would take in the blank lines after the item.
        {u"one\ntwo\n\n", std::nullopt},
        {u"one\n\ntwo", QStringList {"k: |-", "    one", "", "    two"}},
        {u"  indented\nfirst", QStringList {"k: |2-", "      indented", "    first"}},
        {u"# not a comment\nin a block", QStringList {"k: |-", "    # not a comment", "    in a block"}},
        {u"one line", QStringList {"k: |-", "    one line"}},
        {u"space at end \nof a line", std::nullopt},
        {u"a\ttab\nb", std::nullopt},
        {u"windows\r\nending", std::nullopt},
        {u"bell\u0007\nb", std::nullopt},
        {u"next\u2028line\nb", std::nullopt},
        {u"\n\n", std::nullopt},
        {u"", std::nullopt},
    };
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(text(c.text).toStdString());
        // With the key at indentation 2 the body lines come back with four spaces, while the
        // header line comes back with none.
        const std::optional<QStringList> lines = YAMLPreview::blockScalar(text(c.text), QStringLiteral("k"), 2);
        EXPECT_EQ(lines, c.expected);
        if (lines) {
            // Read back in place: the key at indentation 2 under a parent key.
            QStringList nested {QStringLiteral("p:"), QStringLiteral("  ") + lines->first()};
            nested += lines->mid(1);
            // The pair "z: 1" after the block makes the parser end the block at a following key,
            // so the chomping is tested in the middle of a document and not just at its end.
            const std::expected<YamlDocument, YamlError> document = YamlDocument::compose(nested.join(u'\n') + QStringLiteral("\nz: 1\n"));
            ASSERT_TRUE(document.has_value());
            EXPECT_EQ(document->root()->value(u"p")->value(u"k")->text(), text(c.text));
        }
    }
}

TEST(YAMLPreview, DoubleQuotesEscapeEveryCharacterLibyamlWouldRefuseOrReadAsALineBreak)
{
    EXPECT_EQ(YAMLPreview::doubleQuoted(text(u"tab\t lf\n cr\r \"q\" \\")), QStringLiteral("\"tab\\t lf\\n cr\\r \\\"q\\\" \\\\\""));
    EXPECT_EQ(YAMLPreview::doubleQuoted(text(u"\u0001\u007F\u0085\u0090\u00A0\u2028\u2029\uFEFF")),
              QStringLiteral("\"\\x01\\x7F\\x85\\x90\\xA0\\u2028\\u2029\\uFEFF\""));
    // Printable characters outside ASCII stay as they are, including one that takes a surrogate
    // pair in UTF-16.
    EXPECT_EQ(YAMLPreview::doubleQuoted(text(u"é 😀")), text(u"\"é 😀\""));
    EXPECT_EQ(YAMLPreview::doubleQuoted(QString()), QStringLiteral("\"\""));

    // Every character below U+0100, the line and paragraph separators, the
    // byte-order mark and the two non-characters at the end of the plane,
    // between other text, reads back as written.
    QList<char16_t> characters;
    for (char16_t c = 0; c < 0x100; ++c)
        characters.append(c);
    characters << 0x2028 << 0x2029 << 0xFEFF << 0xFFFE << 0xFFFF;
    for (char16_t c : characters) {
        // The string is built from a QChar because the list starts with U+0000, where the text()
        // helper would stop.
        const QString value = QStringLiteral("a") + QChar(c) + QStringLiteral("b");
        // The cast prints the code as a number; C++20 deletes the stream operator for char16_t.
        EXPECT_TRUE(YAMLPreview::roundTrips(QStringLiteral("k: ") + YAMLPreview::doubleQuoted(value), value)) << "U+" << std::hex << int(c);
    }
}

TEST(YAMLPreview, TheProofRefusesWhatDoesNotComeBackAsTheSameText)
{
    EXPECT_TRUE(YAMLPreview::roundTrips(QStringLiteral("k: hello"), QStringLiteral("hello")));
    // The characters match, but unquoted they read as a number, and on the next line as a date.
    // The proof wants a string, so equal spelling is not enough.
    EXPECT_FALSE(YAMLPreview::roundTrips(QStringLiteral("k: 12"), QStringLiteral("12")));
    EXPECT_FALSE(YAMLPreview::roundTrips(QStringLiteral("k: 2001-12-14"), QStringLiteral("2001-12-14")));
    EXPECT_FALSE(YAMLPreview::roundTrips(QStringLiteral("k: a: b"), QStringLiteral("a: b")));
    EXPECT_FALSE(YAMLPreview::roundTrips(QStringLiteral("other: hello"), QStringLiteral("hello")));
    // Canonically equal is not enough: the proof wants the very characters.
    EXPECT_FALSE(YAMLPreview::roundTrips(text(u"k: \u00E9"), text(u"e\u0301")));

    EXPECT_TRUE(YAMLPreview::roundTripsInFlowList(QStringLiteral("plain"), QStringLiteral("plain")));
    // A comma or a closing bracket is harmless in a plain value after a key but ends an entry
    // inside brackets, which is why flow lists need a proof of their own.
    EXPECT_FALSE(YAMLPreview::roundTripsInFlowList(QStringLiteral("a, b"), QStringLiteral("a, b")));
    EXPECT_FALSE(YAMLPreview::roundTripsInFlowList(QStringLiteral("a]"), QStringLiteral("a]")));
}

TEST(YAMLPreview, WritesShortListsInFlowFormAndOthersAsEntryLines)
{
    EXPECT_EQ(YAMLPreview::list({"one", "two", "three"}, QStringLiteral("triggers"), 2), QStringList {"triggers: [one, two, three]"});
    EXPECT_EQ(YAMLPreview::list({":hi", "yes", "a, b"}, QStringLiteral("triggers"), 2),
              QStringList {"triggers: [\":hi\", \"yes\", \"a, b\"]"});
    EXPECT_EQ(YAMLPreview::list({}, QStringLiteral("search_terms"), 2), QStringList {"search_terms: []"});

    // 100 characters with the indentation still fit on the key's line; 101 don't.
    const QString fits(100 - 2 - QStringLiteral("k: []").size(), u'x');
    EXPECT_EQ(YAMLPreview::list({fits}, QStringLiteral("k"), 2), QStringList {"k: [" + fits + "]"});
    EXPECT_EQ(YAMLPreview::list({fits + "x"}, QStringLiteral("k"), 2), (QStringList {"k:", "    - " + fits + "x"}));

    // One item with a line break is enough to give up the flow form, however short the list. The
    // item itself is written with \n in double quotes, not as a block.
    EXPECT_EQ(YAMLPreview::list({"plain", "two\nlines", "yes"}, QStringLiteral("search_terms"), 2),
              (QStringList {"search_terms:", "    - plain", "    - \"two\\nlines\"", "    - \"yes\""}));
}

TEST(YAMLPreview, WritesParameterValuesSoTheyKeepTheirYAMLType)
{
    struct Case {
        ParamValue value;
        QStringList expected;
    };
    // An "other" value is YAML source written as it stands, while a string must come back as a
    // string: other "yes" stays bare, string "true" gets quotes. An empty "other" writes nothing
    // after the key or dash, so the last list entry is a dash with a trailing space. Map keys
    // follow the string rule as well, hence the quotes around "1".
    const Case cases[] = {
        {ParamValue::integer(-42), {"k: -42"}},
        {ParamValue::boolean(true), {"k: true"}},
        {ParamValue::other(QStringLiteral("0x1F")), {"k: 0x1F"}},
        {ParamValue::other(QStringLiteral("yes")), {"k: yes"}},
        {ParamValue::other(QStringLiteral("1.5")), {"k: 1.5"}},
        {ParamValue::other(QString()), {"k:"}},
        {ParamValue::string(QStringLiteral("true")), {"k: \"true\""}},
        {ParamValue::string(QStringLiteral("date +%H:%M")), {"k: date +%H:%M"}},
        {ParamValue::string(QStringLiteral("echo hi\necho there\n")), {"k: |", "    echo hi", "    echo there"}},
        {ParamValue::list({}), {"k: []"}},
        {ParamValue::map({}), {"k: {}"}},
        {ParamValue::list({ParamValue::string(QStringLiteral("a")), ParamValue::list({ParamValue::integer(1), ParamValue::integer(2)}),
                           ParamValue::map({{QStringLiteral("x"), ParamValue::other(QString())}}), ParamValue::other(QString())}),
         {"k:", "    - a", "    - - 1", "      - 2", "    - x:", "    - "}},
        {ParamValue::map({{QStringLiteral("1"), ParamValue::string(QStringLiteral("one"))},
                          {QStringLiteral("choices"), ParamValue::list({ParamValue::string(QStringLiteral("no"))})}}),
         {"k:", "    \"1\": one", "    choices:", "      - \"no\""}},
    };
    for (const Case& c : cases) {
        const std::expected<QStringList, EditError> lines = YAMLPreview::paramLines(c.value, QStringLiteral("k"), 2);
        ASSERT_TRUE(lines.has_value()) << c.expected.join(u'|').toStdString();
        EXPECT_EQ(*lines, c.expected);
        // Read back at indentation 0, as the writer's own lines say.
        QStringList unindented;
        // The first line carries no indentation and the rest start at column 4. Taking two columns
        // off the rest puts the key at column 0 and its contents at column 2, as in a document of
        // its own.
        for (const QString& line : *lines)
            unindented << (line.startsWith(QStringLiteral("  ")) ? line.mid(2) : line);
        EXPECT_EQ(readBack(unindented), std::optional(c.value)) << c.expected.join(u'|').toStdString();
    }
}

TEST(YAMLPreview, AFormLayoutStaysOnOneLine)
{
    // Elsewhere a string of two lines becomes a block, like the "echo hi" value above. Here the
    // break has to be written as \n, on the key's line.
    EXPECT_EQ(YAMLPreview::paramLines(ParamValue::string(QStringLiteral("Name: [[name]]\nCity: [[city]]")), QStringLiteral("layout"), 6),
              QStringList {"layout: \"Name: [[name]]\\nCity: [[city]]\""});
}

TEST(YAMLPreview, RefusesValuesThatCantBeWrittenWithTheKeysName)
{
    // An "other" scalar is proved too: text that would come back as a
    // string, or not at all, is refused rather than written changed.
    EXPECT_EQ(YAMLPreview::paramLines(ParamValue::other(QStringLiteral("hello")), QStringLiteral("format"), 4),
              std::unexpected(EditError::verificationFailed(QStringLiteral("The text of \"format\" can't be written as YAML."))));
    EXPECT_EQ(YAMLPreview::paramLines(ParamValue::other(QStringLiteral("a: b")), QStringLiteral("format"), 4),
              std::unexpected(EditError::verificationFailed(QStringLiteral("The text of \"format\" can't be written as YAML."))));
    // The value 1 would be fine; it is the name that is refused, and the message quotes it with
    // its line break.
    EXPECT_EQ(YAMLPreview::mapLines({{QStringLiteral("two\nlines"), ParamValue::integer(1)}}, 4),
              std::unexpected(EditError::verificationFailed(QStringLiteral("The name \"two\nlines\" can't be written as YAML."))));
    // A lone surrogate has no UTF-8 form at all.
    const QString loneSurrogate = QStringLiteral("a") + QChar(0xD800);
    // The first item can be written, but one bad item refuses the whole list, so a caller never
    // gets part of it.
    EXPECT_EQ(YAMLPreview::list({QStringLiteral("two\nlines"), loneSurrogate}, QStringLiteral("search_terms"), 2),
              std::unexpected(EditError::verificationFailed(QStringLiteral("An item of \"search_terms\" can't be written as YAML."))));
    // The bad string sits inside the list, yet the error names the outermost key.
    EXPECT_EQ(YAMLPreview::paramLines(ParamValue::list({ParamValue::string(loneSurrogate)}), QStringLiteral("values"), 2),
              std::unexpected(EditError::verificationFailed(QStringLiteral("The text of \"values\" can't be written as YAML."))));
}

TEST(YAMLPreview, WritesAVariableAsOneListEntry)
{
    // The fields are the name, the type, the parameters and then the further keys of the entry,
    // and they are written in that order. The dash stands at the given indentation, the keys two
    // columns deeper and the parameters two deeper again.
    SnippetVariable variable {QStringLiteral("now"), QStringLiteral("date"),
                              {{QStringLiteral("format"), ParamValue::string(QStringLiteral("%H:%M"))},
                               {QStringLiteral("offset"), ParamValue::integer(3600)}},
                              {{QStringLiteral("inject_vars"), ParamValue::boolean(false)}}};
    EXPECT_EQ(YAMLPreview::variableLines(variable, 4),
              (QStringList {"    - name: now", "      type: date", "      params:", "        format: \"%H:%M\"",
                            "        offset: 3600", "      inject_vars: false"}));
    // Without parameters there is no "params:" line, and the rendered text has no final line feed.
    EXPECT_EQ(YAMLPreview::render(SnippetVariable {QStringLiteral("clip"), QStringLiteral("clipboard"), {}, {}}),
              QStringLiteral("- name: clip\n  type: clipboard"));
    // "plain" is no valid "other" value because it reads back as a string. Rendering reports that
    // as an empty string, where paramLines would return an error.
    EXPECT_EQ(YAMLPreview::render(SnippetVariable {QStringLiteral("x"), QStringLiteral("echo"),
                                                   {{QStringLiteral("echo"), ParamValue::other(QStringLiteral("plain"))}}, {}}),
              QString());
}

TEST(YAMLPreview, AVariablesBlockKeepsTheLinesOfEveryUnchangedVariable)
{
    const SnippetVariable clip {QStringLiteral("clip"), QStringLiteral("clipboard"), {}, {}};
    const SnippetVariable shell {QStringLiteral("out"), QStringLiteral("shell"),
                                 {{QStringLiteral("cmd"), ParamValue::string(QStringLiteral("date"))}}, {}};
    const SnippetVariable added {QStringLiteral("when"), QStringLiteral("date"),
                                 {{QStringLiteral("format"), ParamValue::string(QStringLiteral("%Y"))}}, {}};
    // The odd indentation, quotes and comments are there to be noticed: writing any old entry anew
    // would lose them.
    const QStringList old {"vars: # the item's variables", "      # clipboard first", "      - name: clip",
                           "        type: 'clipboard'", "      - name: out", "        type: shell", "        params:",
                           "          cmd: \"date\"   # keep"};

    // Reordered, one added: the old entries keep their lines, comments and
    // quotes; the new one is written at the old entries' indentation.
    EXPECT_EQ(YAMLPreview::variablesLines({shell, added, clip}, QStringLiteral("vars"), QList {clip, shell}, old, 4),
              (QStringList {"vars: # the item's variables", "      # clipboard first", "      - name: out",
                            "        type: shell", "        params:", "          cmd: \"date\"   # keep", "      - name: when",
                            "        type: date", "        params:", "          format: \"%Y\"", "      - name: clip",
                            "        type: 'clipboard'"}));
    // Without old variables, or when the lines don't split into as many
    // entries, every variable is written anew two columns deeper than the key.
    const QStringList fresh {"vars:", "      - name: clip", "        type: clipboard"};
    EXPECT_EQ(YAMLPreview::variablesLines({clip}, QStringLiteral("vars"), std::nullopt, {}, 4), fresh);
    // The old lines split into two entries but only one old variable is given, so entries and
    // variables can't be paired. The comments and the quotes around 'clipboard' are then lost.
    EXPECT_EQ(YAMLPreview::variablesLines({clip}, QStringLiteral("vars"), QList {clip}, old, 4), fresh);
}

TEST(YAMLPreview, SplitsAnOldBlockIntoEntries)
{
    // The key's own line is dropped. Lines before the first dash are kept apart from the entries,
    // and the final 2 is the column of the dashes. A dash alone on its line starts an entry just
    // as "- name" does.
    EXPECT_EQ(YAMLPreview::splitEntries({"global_vars:", "", "# about", "  - name: a", "    type: echo", "  -", "    name: b"}),
              (YAMLPreview::Entries {{"", "# about"}, {{"  - name: a", "    type: echo"}, {"  -", "    name: b"}}, 2}));
    EXPECT_EQ(YAMLPreview::splitEntries({}), std::nullopt);
    EXPECT_EQ(YAMLPreview::splitEntries({"vars: []"}), std::nullopt);
    EXPECT_EQ(YAMLPreview::splitEntries({"vars:", "  # only a comment"}), std::nullopt);
    EXPECT_EQ(YAMLPreview::splitEntries({"vars:", "  name: not a list"}), std::nullopt);
    // A dash counts only at exactly the given column and only when a space or the end of the line
    // follows; "-x" is an ordinary scalar.
    EXPECT_TRUE(YAMLPreview::isListItemStart(u"  -", 2));
    EXPECT_FALSE(YAMLPreview::isListItemStart(u"  -x", 2));
    EXPECT_FALSE(YAMLPreview::isListItemStart(u"   - x", 2));
}

} // namespace
