/*
 * Checks edits of single keys in YAML files, made line by line so that the bytes around them
 * survive. The editor takes the file's bytes and returns either new bytes or an EditError: it
 * refuses forms it can't edit by lines, and it reads its own result back to see that nothing but
 * the wanted key changed. edited() and refusal() unwrap the two outcomes, and reread() parses the
 * result again. The last test runs the same edits over the corpus config files.
 */
#include "ConfigStore/ConfigFileEditor.h"
#include "ConfigStore/DoubleQuotedScalar.h"
#include "ConfigStore/ConfigFileParser.h"
#include "tests/ConfigStore/CorpusFiles.h"
#include "tests/support/Fixtures.h"
#include "tests/ConfigStore/EditPrinters.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace tavrin;

namespace {

// These texts are compared character for character with what the editor reports, so rewording a
// message there means changing it here too.
const QString alteredOtherSettings
    = QStringLiteral("The change would have altered other settings. The file was left as it is.");
const QString notWrittenSafely = QStringLiteral("The change could not be written safely. The file was left as it is.");
const QString writtenByHand = QStringLiteral("The file is written in a way the app can't change safely. Edit it by hand.");
const QString notSettings = QStringLiteral("The file doesn't hold settings as \"key: value\" lines.");
const QString statsWrittenByHand
    = QStringLiteral("The stats setting is written in a way the app can't change safely. Edit the file by hand.");

// A refusal is recorded as a failure and empty bytes are returned, so a table loop goes on with
// its next row. Dereferencing the result without the check would be undefined behaviour.
QByteArray edited(const std::expected<QByteArray, EditError>& result)
{
    if (!result) {
        ADD_FAILURE() << "refused: " << result.error().message().toStdString();
        return {};
    }
    return *result;
}

EditError refusal(const std::expected<QByteArray, EditError>& result)
{
    if (result) {
        ADD_FAILURE() << "accepted: " << result->toStdString();
        // The value is just a filler of the right type; the failure has already been recorded.
        return EditError::changedOnDisk();
    }
    return result.error();
}

ConfigFile reread(const QByteArray& bytes)
{
    return ConfigFileParser::parse(QString::fromUtf8(bytes), QStringLiteral("config/default.yml"), QString());
}

} // namespace

TEST(ConfigFileEditor, SettingAKeyChangesOnlyItsOwnLines)
{
    // An absent value means that the key is removed. A comment on the key's own line goes with it,
    // so "# the default" is lost while "# shown on start" stays. In the list case "# between" lies
    // among the items and goes, but the blank line and the comment after the last item stay. New
    // lines take the file's line ending, and a missing final line ending stays missing: removing b
    // from "a: 1\nb: 2" leaves "a: 1" without one.
    const struct {
        const char* name;
        QByteArray before;
        QString key;
        std::optional<ConfigValue> value;
        QByteArray after;
    } cases[] = {
        {"replaces in place, keeping comments, CRLF and order",
         "# Espanso\r\n\r\nbackend: Auto # the default\r\n\r\n# shown on start\r\nshow_icon: true\r\n", "backend",
         ConfigValue::word("Clipboard"),
         "# Espanso\r\n\r\nbackend: Clipboard\r\n\r\n# shown on start\r\nshow_icon: true\r\n"},
        {"appends on a new line and keeps the missing final line ending", "backend: Auto\n# last", "show_icon",
         ConfigValue::boolean(false), "backend: Auto\n# last\nshow_icon: false"},
        {"a new line takes the file's own ending", "a: 1\r\nb: 2\r\n", "c", ConfigValue::integer(-3),
         "a: 1\r\nb: 2\r\nc: -3\r\n"},
        {"replaces every line of a list and keeps the blank line and comment after it",
         "includes:\n  - a.yml\n  # between\n  - b.yml\n\n# about the next\nnext: 1\n", "includes",
         ConfigValue::string("none"), "includes: \"none\"\n\n# about the next\nnext: 1\n"},
        {"replaces a nested mapping", "stats:\n  enabled: true\n  other:\n    deep: 1\nlast: 2\n", "stats",
         ConfigValue::word("off"), "stats: off\nlast: 2\n"},
        {"removes a key and nothing else", "a: 1\n# keep\nb: [1, 2]\n\nc: 3\n", "b", std::nullopt, "a: 1\n# keep\n\nc: 3\n"},
        {"removing the last key keeps a missing final line ending", "a: 1\nb: 2", "b", std::nullopt, "a: 1"},
        {"an empty file gets one terminated line", "", "backend", ConfigValue::word("Inject"), "backend: Inject\n"},
        {"a file of comments gets the key after them", "# one\n# two\n", "x", ConfigValue::integer(5), "# one\n# two\nx: 5\n"},
        {"a byte-order mark survives", "\xEF\xBB\xBF" "a: 1\n", "a", ConfigValue::integer(2), "\xEF\xBB\xBF" "a: 2\n"},
        {"a block scalar's # lines go with it", "text: |\n  hello\n  # part of the text\nnext: 1\n", "text",
         ConfigValue::string("x"), "text: \"x\"\nnext: 1\n"},
        {"a document start and end stay", "# head\n---\na: 1\n...\n", "a", ConfigValue::integer(2), "# head\n---\na: 2\n...\n"},
        {"a quoted key is found", "\"backend\": Auto\nx: 1\n", "backend", ConfigValue::word("Clipboard"), "backend: Clipboard\nx: 1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(edited(ConfigFileEditor::set(c.key, c.value, c.before)), c.after);
    }
}

TEST(ConfigFileEditor, RemovingAMissingKeyGivesTheVeryBytes)
{
    // The CRLF and the uneven spaces would show up at once if the file were written anew instead
    // of being returned as it was.
    const QByteArray bytes = "# comment\r\nbackend:   Auto  \r\n";
    EXPECT_EQ(edited(ConfigFileEditor::set("show_icon", std::nullopt, bytes)), bytes);
    EXPECT_EQ(edited(ConfigFileEditor::setList("includes", std::nullopt, bytes)), bytes);
    EXPECT_EQ(edited(ConfigFileEditor::apply("x", std::nullopt, bytes)), bytes);
}

TEST(ConfigFileEditor, ANewKeyGoesAboveTheCommentBlockOfTheKeyBeforeWhichItIsInserted)
{
    // Comment lines directly above matches belong to it, so the new key goes above them and is
    // followed by a blank line. The block ends at a blank line, which is why "# head" stays on top
    // in the fourth row and only the indented comment moves down. A comment that opens the file is
    // the exception: in the second row it stays first and the key goes below it. Where matches is
    // missing, the key is appended without a blank line.
    const struct {
        QByteArray before;
        QByteArray after;
    } cases[] = {
        {"imports:\n  - a.yml\n\n# The items\n# of this file\nmatches:\n  - trigger: a\n",
         "imports:\n  - a.yml\n\nglobal_vars: []\n\n# The items\n# of this file\nmatches:\n  - trigger: a\n"},
        {"# Opens the file\nmatches: []\n", "# Opens the file\nglobal_vars: []\n\nmatches: []\n"},
        {"a: 1\nmatches: []\n", "a: 1\nglobal_vars: []\n\nmatches: []\n"},
        {"# head\n\n  # indented\nmatches: []\n", "# head\n\nglobal_vars: []\n\n  # indented\nmatches: []\n"},
        {"a: 1\n", "a: 1\nglobal_vars: []\n"}, // no such key: appended
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before.toStdString());
        EXPECT_EQ(edited(ConfigFileEditor::apply("global_vars", QStringList {"global_vars: []"}, c.before, "matches")), c.after);
    }
}

TEST(ConfigFileEditor, RefusesFilesItCannotChangeLineByLine)
{
    // The first six rows are valid mappings whose keys don't each start a plain line at the left
    // edge: a flow mapping, indented keys, an explicit ? key, an anchor, a tag and a list as key.
    // The next four have a root that is no mapping at all. The last two fail on their bytes: a
    // carriage return without a line feed, and 0xFF, which can't occur in UTF-8.
    const struct {
        QByteArray bytes;
        EditError::Kind kind;
        QString message;
    } cases[] = {
        {"{backend: Auto, show_icon: true}\n", EditError::Kind::notEditable, writtenByHand},
        {"  backend: Auto\n  show_icon: true\n", EditError::Kind::notEditable, writtenByHand},
        {"? backend\n: Auto\n", EditError::Kind::notEditable, writtenByHand},
        {"&anchor backend: Auto\n", EditError::Kind::notEditable, writtenByHand},
        {"!!str backend: Auto\n", EditError::Kind::notEditable, writtenByHand},
        {"[a, b]: 1\n", EditError::Kind::notEditable, writtenByHand},
        {"- a\n- b\n", EditError::Kind::notEditable, notSettings},
        {"just text\n", EditError::Kind::notEditable, notSettings},
        // A root of "~" or "null" is not settings, as the parser reports it.
        {"~\n", EditError::Kind::notEditable, notSettings},
        {"null\n", EditError::Kind::notEditable, notSettings},
        {"a: 1\r2\n", EditError::Kind::notEditable, "The file uses old Mac line endings."},
        {"a: \xFF\n", EditError::Kind::notEditable, "The file is not UTF-8 text."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        const EditError error = refusal(ConfigFileEditor::set("backend", ConfigValue::word("Clipboard"), c.bytes));
        EXPECT_EQ(error.kind(), c.kind);
        EXPECT_EQ(error.message(), c.message);
    }

    // The duplicate is a, not the key being set; a file that isn't valid YAML is refused whichever
    // key is edited. This error carries no line number, while the syntax error below does.
    const EditError duplicate = refusal(ConfigFileEditor::set("x", ConfigValue::integer(1), "a: 1\nb: 2\na: 3\n"));
    EXPECT_EQ(duplicate.kind(), EditError::Kind::invalidYAML);
    EXPECT_EQ(duplicate.line(), std::nullopt);
    EXPECT_TRUE(duplicate.text().startsWith("Parser: expected all keys to be unique")) << duplicate.text().toStdString();

    const EditError syntax = refusal(ConfigFileEditor::set("x", ConfigValue::integer(1), "a: 1\nb: \"open\n"));
    EXPECT_EQ(syntax.kind(), EditError::Kind::invalidYAML);
    EXPECT_TRUE(syntax.line().has_value());
}

TEST(ConfigFileEditor, RefusesAnEditWhoseResultWouldReadDifferently)
{
    // Another key takes its value from an anchor on the edited key.
    const EditError other = refusal(ConfigFileEditor::apply("a", QStringList {"a: &x 2"}, "a: &x 1\nb: *x\n"));
    EXPECT_EQ(other.kind(), EditError::Kind::verificationFailed);
    EXPECT_EQ(other.message(), alteredOtherSettings);

    // Lines that bring in a key of their own, or a key name that YAML trims.
    const EditError added = refusal(ConfigFileEditor::apply("a", QStringList {"a: 1", "c: 2"}, "a: 1\nb: 2\n"));
    EXPECT_EQ(added.kind(), EditError::Kind::verificationFailed);
    EXPECT_EQ(added.message(), alteredOtherSettings);
    // YAML drops the space before the colon, so the file would gain show_icon, which is not the
    // key that was asked for.
    EXPECT_EQ(refusal(ConfigFileEditor::set("show_icon ", ConfigValue::boolean(true), "a: 1\n")).message(), alteredOtherSettings);

    // The edited key's own value is read back: a key name that YAML reads as
    // a comment, or a text UTF-8 can't hold, would write something else
    // than was meant.
    for (const auto& [key, value] : {std::pair {QStringLiteral("#show_icon"), ConfigValue::boolean(true)},
                                     std::pair {QStringLiteral("search_trigger"), ConfigValue::string(QString(QChar(0xD800)))}}) {
        SCOPED_TRACE(key.toStdString());
        // No other key is touched in these two cases, so the message differs from the one above:
        // "#show_icon: true" reads as a comment and leaves the key missing, and 0xD800 is half of
        // a surrogate pair.
        const EditError error = refusal(ConfigFileEditor::set(key, value, "backend: Auto\n"));
        EXPECT_EQ(error.kind(), EditError::Kind::verificationFailed);
        EXPECT_EQ(error.message(), notWrittenSafely);
    }
}

TEST(ConfigFileEditor, RendersValuesAsYamlScalars)
{
    const struct {
        ConfigValue value;
        const char* rendered;
    } cases[] = {
        {ConfigValue::boolean(true), "true"},
        {ConfigValue::boolean(false), "false"},
        {ConfigValue::integer(0), "0"},
        {ConfigValue::integer(-9223372036854775807LL - 1), "-9223372036854775808"},
        {ConfigValue::word("CMD+SHIFT+V"), "CMD+SHIFT+V"},
        {ConfigValue::word("LEFT_CTRL"), "LEFT_CTRL"},
        {ConfigValue::word(QString::fromUtf8("Größe")), "Größe"},
        {ConfigValue::word(QString::fromUtf8("cafe\u0301")), "cafe\u0301"},
        {ConfigValue::word(QString::fromUtf8("\u0301e")), "\"\u0301e\""},
        {ConfigValue::word(QString::fromUtf8("A_\u0301")), "\"A_\u0301\""},
        {ConfigValue::word("ALT SPACE"), "\"ALT SPACE\""},
        {ConfigValue::word("a:b"), "\"a:b\""},
        {ConfigValue::word(""), "\"\""},
        {ConfigValue::string("Auto"), "\"Auto\""},
        {ConfigValue::string(""), "\"\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConfigFileEditor::render(c.value), QString::fromUtf8(c.rendered));
}

TEST(ConfigFileEditor, DoubleQuotesEveryCharacterYamlWouldNotReadBackRaw)
{
    // Control characters up to 0x9F without a short form such as \t or \n get two hex digits,
    // characters such as 0x2028 get four. 0xA0 is the last one escaped in its range: ¡, at 0xA1,
    // stays raw, and so does the emoji, although it takes two UTF-16 units.
    const struct {
        QString text;
        const char* quoted;
    } cases[] = {
        {"a\tb\"c\\d", "\"a\\tb\\\"c\\\\d\""},
        {"line\none\r\n", "\"line\\none\\r\\n\""},
        {QString(QChar(0xA0)), "\"\\xa0\""},
        {QString(QChar(0x1B)) + QChar(0x01) + QChar(0x7F), "\"\\x1B\\x01\\x7F\""},
        {QString(QChar(0x80)) + QChar(0x85) + QChar(0x9F), "\"\\x80\\x85\\x9F\""},
        {QString(QChar(0x2028)) + QChar(0x2029), "\"\\u2028\\u2029\""},
        {QString(QChar(0xFFFE)) + QChar(0xFFFF), "\"\\uFFFE\\uFFFF\""},
        {QString::fromUtf8("é 😀 ¡"), "\"é 😀 ¡\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quoted);
        EXPECT_EQ(ConfigFileEditor::doubleQuoted(c.text), QString::fromUtf8(c.quoted));
        // Written into a file, the text reads back exactly.
        const QByteArray bytes = edited(ConfigFileEditor::set("search_trigger", ConfigValue::string(c.text), "a: 1\n"));
        EXPECT_EQ(reread(bytes).values.value("search_trigger"), c.text);
    }
}

// Config files and package manifests write the no-break space in lower
// case, match files in upper case; the rest of the escapes are the same.
TEST(ConfigFileEditor, TheNoBreakSpaceIsWrittenInTheFormOfEachKindOfFile)
{
    const QString text = QStringLiteral("a\u00A0b\u001B");
    EXPECT_EQ(ConfigFileEditor::render(ConfigValue::string(text)), QStringLiteral("\"a\\xa0b\\x1B\""));
    // A word falls back on the same quoting as a string, so the escape has the same lower-case
    // form.
    EXPECT_EQ(ConfigFileEditor::render(ConfigValue::word(text)), QStringLiteral("\"a\\xa0b\\x1B\""));
    EXPECT_EQ(edited(ConfigFileEditor::setList("word_separators", QStringList {QString(QChar(0xA0))}, "a: 1\n")),
              "a: 1\nword_separators:\n  - \"\\xa0\"\n");
    // The form is the caller's choice. Of the two escapes in the text just the no-break space
    // changes; \x1B stays as it was.
    EXPECT_EQ(doubleQuotedScalar(text, NoBreakSpaceEscape::upperCase), QStringLiteral("\"a\\xA0b\\x1B\""));
}

TEST(ConfigFileEditor, WritesListsAsDoubleQuotedBlockItems)
{
    // The old items are indented by four spaces and have a comment between them. The list is
    // replaced as a whole, so the new items get two spaces and the comment goes, but the blank
    // line and "# after" stay.
    const QByteArray before = "filter_class: x\nextra_includes:\n    - \"../match/a.yml\"\n    # kept? no: inside the list\n    - b\n\n# after\n";
    // An empty list and no list are different requests: the empty one is written as [], which
    // still overrides an inherited list, while std::nullopt further down removes the key.
    EXPECT_EQ(edited(ConfigFileEditor::setList("extra_includes", QStringList(), before)),
              "filter_class: x\nextra_includes: []\n\n# after\n");
    EXPECT_EQ(edited(ConfigFileEditor::setList("extra_includes", QStringList {"../match/[[]x].yml"}, before)),
              "filter_class: x\nextra_includes:\n  - \"../match/[[]x].yml\"\n\n# after\n");
    // The file has no final line ending. One is added after "x: 1" to separate the lines, and the
    // result again ends without one.
    EXPECT_EQ(edited(ConfigFileEditor::setList("extra_excludes", QStringList {"a \"b\"", "c"}, "x: 1")),
              "x: 1\nextra_excludes:\n  - \"a \\\"b\\\"\"\n  - \"c\"");
    EXPECT_EQ(edited(ConfigFileEditor::setList("extra_includes", std::nullopt, before)), "filter_class: x\n\n# after\n");
}

TEST(ConfigFileEditor, FindsTheLinesOfOneKey)
{
    const QByteArray bytes = "# head\na: 1\nglobal_vars:\n  - name: x\n    type: echo\n\n# matches follow\nmatches: []\n";
    // The blank line and the comment before matches are not part of the key's lines.
    EXPECT_EQ(ConfigFileEditor::lines("global_vars", bytes).value(),
              std::optional(QStringList {"global_vars:", "  - name: x", "    type: echo"}));
    EXPECT_EQ(ConfigFileEditor::lines("matches", bytes).value(), std::optional(QStringList {"matches: []"}));
    // A missing key is not an error: the call succeeds and holds an empty optional, which is why
    // value() can be used here.
    EXPECT_EQ(ConfigFileEditor::lines("imports", bytes).value(), std::optional<QStringList>());
}

TEST(ConfigFileEditor, SwitchesStatisticsInsideTheStatsMapping)
{
    // The setting sits one level down, so the editor has to decide between changing a line and
    // changing the whole block. Removing the last entry removes stats: too, since an empty mapping
    // would be left over. When other entries exist, the new line goes directly below stats: and
    // takes their indent, four spaces in the "# usage" row. A flow mapping can be rewritten as a
    // block as long as it holds nothing but the setting.
    const struct {
        const char* name;
        QByteArray before;
        std::optional<bool> enabled;
        QByteArray after;
    } cases[] = {
        {"turning off the only entry removes the block", "a: 1\nstats:\n  enabled: true\nb: 2\n", std::nullopt, "a: 1\nb: 2\n"},
        {"turning on appends the block", "a: 1\nb: 2\n", true, "a: 1\nb: 2\nstats:\n  enabled: true\n"},
        {"no stats and no value changes nothing", "a: 1\n", std::nullopt, "a: 1\n"},
        {"the setting's own indent is kept", "stats:\n    enabled: true # on\n", false, "stats:\n    enabled: false\n"},
        {"other entries stay when the setting goes", "stats:\n  enabled: true\n  keep: 1\n", std::nullopt, "stats:\n  keep: 1\n"},
        {"the setting goes in below stats: with the entries' indent", "stats: # usage\n    keep: 1\n", true,
         "stats: # usage\n    enabled: true\n    keep: 1\n"},
        {"a flow mapping holding only the setting becomes a block", "stats: {enabled: true}\nz: 1\n", false,
         "stats:\n  enabled: false\nz: 1\n"},
        {"an empty flow mapping is removed", "stats: {}\nz: 1\n", std::nullopt, "z: 1\n"},
        {"a quoted key with only the setting", "\"stats\":\n  enabled: no\n", true, "stats:\n  enabled: true\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray after = edited(ConfigFileEditor::setStatsEnabled(c.enabled, c.before));
        EXPECT_EQ(after, c.after);
        // Comparing bytes isn't enough: the parser also has to find the value that was asked for,
        // or none after a removal.
        EXPECT_EQ(reread(after).statsEnabled, c.enabled);
    }

    // The first is no mapping, the second is a flow mapping with another entry that a rewrite
    // would lose, and the third holds a value that is not a boolean.
    for (const QByteArray& bytes : {QByteArray("stats: true\n"), QByteArray("stats: {enabled: true, keep: 1}\n"),
                                    QByteArray("stats: {enabled: sometimes}\n")}) {
        const EditError error = refusal(ConfigFileEditor::setStatsEnabled(false, bytes));
        EXPECT_EQ(error.kind(), EditError::Kind::notEditable);
        EXPECT_EQ(error.message(), statsWrittenByHand);
    }

    // The first line that begins with "enabled:" belongs to a nested
    // mapping: what would be written is read back and refused.
    const EditError nested = refusal(ConfigFileEditor::setStatsEnabled(false, "stats:\n  sub:\n    enabled: true\n  enabled: true\n"));
    // Refusing is the right outcome, since the edit would have turned off the entry under sub and
    // left the setting itself at true.
    EXPECT_EQ(nested.kind(), EditError::Kind::verificationFailed);
}

TEST(ConfigFileEditor, EditsTheCorpusConfigFilesWithoutTouchingOtherBytes)
{
    const QStringList files = test::corpusConfigFiles();
    // Without a lower limit the loop would pass without testing anything if the corpus files were
    // not found.
    ASSERT_GE(files.size(), 7);
    for (const QString& path : files) {
        SCOPED_TRACE(path.toStdString());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray original = file.readAll();

        // Adding a key the file lacks and removing it again gives the file back.
        const ConfigFile config = reread(original);
        // If a file already has toggle_key, the second name is used. The assertion stops the test
        // when both are present, because setting an existing key would change a line instead of
        // adding one.
        const QString absent = config.keys.contains("toggle_key") ? "search_shortcut" : "toggle_key";
        ASSERT_FALSE(config.keys.contains(absent));
        const QByteArray added = edited(ConfigFileEditor::set(absent, ConfigValue::word("OFF"), original));
        // The original must come first and unchanged. A file without a final line ending gets one
        // before the new line, and the removal below has to take it away again.
        EXPECT_TRUE(added.startsWith(original.endsWith('\n') ? original : original + '\n'));
        EXPECT_EQ(edited(ConfigFileEditor::set(absent, std::nullopt, added)), original);

        // Each existing key rewritten as it reads changes only its own lines.
        for (auto value = config.values.begin(); value != config.values.end(); ++value) {
            const QByteArray changed = edited(ConfigFileEditor::set(value.key(), ConfigValue::string("x"), original));
            ConfigFile expected = reread(changed);
            // Putting the old value back makes the two maps comparable as a whole, so a difference
            // in another key shows up.
            expected.values[value.key()] = value.value();
            EXPECT_EQ(expected.values, config.values);
            EXPECT_EQ(expected.keys, config.keys);
        }
        const QByteArray statsOn = edited(ConfigFileEditor::setStatsEnabled(true, original));
        // This round trip holds for files that don't set statistics themselves. A corpus file with
        // its own stats: enabled would lose it here and fail, so such a file needs a different
        // check.
        EXPECT_EQ(edited(ConfigFileEditor::setStatsEnabled(std::nullopt, statsOn)), original);
    }
}
