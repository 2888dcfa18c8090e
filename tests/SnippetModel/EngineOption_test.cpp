/*
 * Pins the catalog of Espanso settings behind EngineOption: the order of rows on each tab, their
 * texts, kinds, bounds and defaults, and the engine version a row needs. It also fixes how a raw
 * text or list is read into a typed EngineOptionValue, with nullopt for input the row's kind
 * cannot use. Most tests fetch a row by its key through the option helper and check one aspect of
 * it. The expected values are written out here, so a change to the catalog has to be repeated in
 * these tables.
 */
#include "SnippetModel/EngineOption.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QSet>

using tavrin::EngineOption;
using tavrin::EngineOptionValue;
using tavrin::EngineVersion;

namespace {

// Looks a row up by key and reports an unknown key as a test failure. It uses EXPECT because
// ASSERT needs a function returning void, and it falls back to an empty row so that the calling
// test goes on without reading an empty optional.
EngineOption option(const char* key)
{
    const auto found = EngineOption::named(QString::fromUtf8(key));
    EXPECT_TRUE(found.has_value()) << key;
    return found.value_or(EngineOption {});
}

// Reduces rows to their keys, so that a comparison shows order and membership without the other
// fields.
QStringList keysOf(const QList<EngineOption>& rows)
{
    QStringList keys;
    for (const EngineOption& row : rows)
        keys.append(row.key);
    return keys;
}

TEST(EngineOption, TabsHoldTheirRowsInCatalogOrder)
{
    const QStringList expansion {"backend", "clipboard_threshold", "preserve_clipboard", "undo_backspace",
                                 "backspace_limit", "auto_restart", "word_separators", "toggle_key"};
    const QStringList espansoUI {"search_shortcut", "search_trigger", "show_icon", "show_notifications",
                                 "max_form_width", "max_form_height"};
    const QStringList timing {"inject_delay", "key_delay", "pre_paste_delay", "restore_clipboard_delay",
                              "paste_shortcut", "paste_shortcut_event_delay", "post_form_delay",
                              "post_search_delay", "max_regex_buffer_size"};
    // QStringList compares element by element, so a row in another position fails just as a
    // missing one does.
    EXPECT_EQ(keysOf(EngineOption::options(EngineOption::Tab::expansion)), expansion);
    EXPECT_EQ(keysOf(EngineOption::options(EngineOption::Tab::espansoUI)), espansoUI);
    EXPECT_EQ(keysOf(EngineOption::options(EngineOption::Tab::timing)), timing);
    // The whole catalog is the three tabs one after another, in this order, with no row outside
    // them.
    EXPECT_EQ(keysOf(EngineOption::all()), expansion + espansoUI + timing);
    // A set drops repeated keys, so equal sizes mean that no key of this tab occurs twice.
    EXPECT_EQ(QSet<QString>(expansion.begin(), expansion.end()).size(), expansion.size());
}

TEST(EngineOption, TabTextForms)
{
    // Round trip over the tabs: the text form of a tab must lead back to the same tab.
    for (const auto tab : tavrin::allEngineOptionTabs)
        EXPECT_EQ(tavrin::engineOptionTabFromText(textOf(tab)), tab);
    EXPECT_EQ(textOf(EngineOption::Tab::espansoUI), QStringLiteral("espansoUI"));
    // Letter case counts and, in the next check, a trailing space is not trimmed; both give
    // nullopt, not a nearest match.
    EXPECT_EQ(tavrin::engineOptionTabFromText(u"EspansoUI"), std::nullopt);
    EXPECT_EQ(tavrin::engineOptionTabFromText(u"timing "), std::nullopt);
}

TEST(EngineOption, NamedIsExact)
{
    EXPECT_EQ(EngineOption::named(u"toggle_key")->title, QStringLiteral("Toggle key"));
    // Other letter case, a hyphen for the underscore, a leading space and an empty key: a lookup
    // must not normalise any of them.
    for (const char16_t* key : {u"Toggle_Key", u"toggle-key", u" toggle_key", u""})
        EXPECT_EQ(EngineOption::named(key), std::nullopt);
}

TEST(EngineOption, RowsCarryTheirTextsAndKinds)
{
    const EngineOption backend = option("backend");
    EXPECT_EQ(backend.note,
              QStringLiteral("How the expansion gets into the app: typed, pasted, or whichever suits its length."));
    // std::get throws if the variant holds another alternative, so this line checks the kind of
    // the row as well as its values.
    EXPECT_EQ(std::get<EngineOption::Choice>(backend.kind).values, (QStringList {"auto", "inject", "clipboard"}));
    EXPECT_EQ(option("show_icon").title, QStringLiteral("Show Espanso's tray icon"));
    EXPECT_EQ(option("show_icon").note, std::nullopt);

    const auto buffer = std::get<EngineOption::Number>(option("max_regex_buffer_size").kind);
    // The members are the default, the unit, the lower bound and the upper bound; DefaultValues
    // expects the same 30 for this row.
    EXPECT_EQ(buffer, (EngineOption::Number {30, "characters", 1, 10000}));
    EXPECT_EQ(std::get<EngineOption::Number>(option("max_form_width").kind).lowerBound, 100);
    EXPECT_EQ(std::get<EngineOption::Number>(option("clipboard_threshold").kind).upperBound, 100000);
    // The row has to offer the same list that toggleKeys returns, in the same order.
    EXPECT_EQ(std::get<EngineOption::Choice>(option("toggle_key").kind).values, EngineOption::toggleKeys());
    EXPECT_EQ(EngineOption::toggleKeys().size(), 13);
    EXPECT_EQ(EngineOption::toggleKeys().last(), QStringLiteral("RIGHT_META"));

    const QStringList separators = EngineOption::defaultWordSeparators();
    // ASSERT stops the test here, because a shorter list would make the positions read below
    // invalid.
    ASSERT_EQ(separators.size(), 22);
    EXPECT_EQ(separators.first(), QStringLiteral(" "));
    EXPECT_EQ(separators[5], QStringLiteral("\r"));
    EXPECT_EQ(separators[10], QStringLiteral("\f"));
    EXPECT_EQ(separators.last(), QStringLiteral("\u00A0"));
    // QString counts UTF-16 units, so each separator is a single unit; a pair such as CR LF would
    // not qualify.
    for (const QString& token : separators)
        EXPECT_EQ(token.size(), 1);
}

// A nullopt default means that the row states no value of its own, which differs from zero or an
// empty text; inject_delay and paste_shortcut are such rows.
TEST(EngineOption, DefaultValues)
{
    using V = EngineOptionValue;
    const std::pair<const char*, std::optional<V>> cases[] = {
        {"backend", V::string("auto")},
        {"clipboard_threshold", V::integer(100)},
        {"preserve_clipboard", V::boolean(true)},
        {"backspace_limit", V::integer(5)},
        {"toggle_key", V::string("OFF")},
        {"search_shortcut", V::string("ALT+SPACE")},
        {"search_trigger", V::string("off")},
        {"max_form_height", V::integer(500)},
        {"inject_delay", std::nullopt},
        {"key_delay", std::nullopt},
        {"pre_paste_delay", V::integer(100)}, // what Espanso waits when the key is absent
        {"restore_clipboard_delay", V::integer(300)},
        {"paste_shortcut", std::nullopt},
        {"paste_shortcut_event_delay", V::integer(10)},
        {"max_regex_buffer_size", V::integer(30)},
        {"word_separators", V::list(EngineOption::defaultWordSeparators())},
    };
    for (const auto& [key, expected] : cases)
        EXPECT_EQ(option(key).defaultValue(), expected) << key;
}

// One input and the value it must be read as. A case gives a text or a list or neither, and
// neither stands for an absent key.
struct ReadCase {
    const char* key;
    // Optional, because an absent text and an empty one differ: for search_trigger the first gives
    // nullopt and the second an empty string value.
    std::optional<QString> text;
    // Filled only for the word_separators cases, where an empty list is a value in its own right
    // and not an absent one.
    std::optional<QStringList> list;
    // Nullopt where the input does not fit the row's kind.
    std::optional<EngineOptionValue> expected;
};

TEST(EngineOption, ReadsValuesByKind)
{
    using V = EngineOptionValue;
    const std::optional<QString> absent;
    // The number cases sit on the 64-bit edges: 9223372036854775807 is read and one more gives
    // nullopt. The lowest value is written as -9223372036854775807LL - 1 because the literal
    // 9223372036854775808 does not fit a long long before the minus applies.
    const ReadCase cases[] = {
        // toggle: "true" or "false" in any letter case, nothing else
        {"show_icon", QStringLiteral("TRUE"), {}, V::boolean(true)},
        {"show_icon", QStringLiteral("False"), {}, V::boolean(false)},
        {"show_icon", QStringLiteral("yes"), {}, std::nullopt},
        {"show_icon", QStringLiteral("1"), {}, std::nullopt},
        {"show_icon", QStringLiteral(" true"), {}, std::nullopt},
        {"show_icon", absent, {}, std::nullopt},
        // number: optional sign and ASCII digits within 64 bits; the range is not applied
        {"backspace_limit", QStringLiteral("7"), {}, V::integer(7)},
        {"backspace_limit", QStringLiteral("+7"), {}, V::integer(7)},
        {"backspace_limit", QStringLiteral("-3"), {}, V::integer(-3)},
        {"backspace_limit", QStringLiteral("500"), {}, V::integer(500)},
        {"backspace_limit", QStringLiteral("9223372036854775807"), {}, V::integer(9223372036854775807LL)},
        {"backspace_limit", QStringLiteral("-9223372036854775808"), {}, V::integer(-9223372036854775807LL - 1)},
        {"backspace_limit", QStringLiteral("9223372036854775808"), {}, std::nullopt},
        {"backspace_limit", QStringLiteral("99999999999999999999"), {}, std::nullopt},
        {"backspace_limit", QStringLiteral(" 7"), {}, std::nullopt},
        {"backspace_limit", QStringLiteral("7 "), {}, std::nullopt},
        {"backspace_limit", QStringLiteral("7.0"), {}, std::nullopt},
        {"backspace_limit", QStringLiteral("1e3"), {}, std::nullopt},
        {"backspace_limit", QStringLiteral("1_000"), {}, std::nullopt},
        {"backspace_limit", QStringLiteral("+"), {}, std::nullopt},
        {"backspace_limit", QStringLiteral("-+1"), {}, std::nullopt},
        {"backspace_limit", QStringLiteral(""), {}, std::nullopt},
        {"backspace_limit", QStringLiteral("\u0667"), {}, std::nullopt}, // an Arabic-Indic seven
        {"backspace_limit", absent, {}, std::nullopt},
        // choice: the catalog's spelling when a word matches in any case, else the text unchanged
        {"backend", QStringLiteral("Clipboard"), {}, V::string("clipboard")},
        {"backend", QStringLiteral("typed"), {}, V::string("typed")},
        {"backend", QStringLiteral(""), {}, V::string("")},
        {"backend", absent, {}, std::nullopt},
        {"toggle_key", QStringLiteral("left_ctrl"), {}, V::string("LEFT_CTRL")},
        // text: unchanged, also when empty
        {"paste_shortcut", QStringLiteral("CTRL+SHIFT+V"), {}, V::string("CTRL+SHIFT+V")},
        {"search_trigger", QStringLiteral(""), {}, V::string("")},
        {"search_trigger", absent, {}, std::nullopt},
        // tokens: only a list counts
        {"word_separators", absent, QStringList {",", "."}, V::list({",", "."})},
        {"word_separators", absent, QStringList {}, V::list({})},
        {"word_separators", QStringLiteral(","), {}, std::nullopt},
    };
    for (const ReadCase& c : cases) {
        // Both inputs are handed over and the row's kind decides which counts: a text given to
        // word_separators is ignored, so "," yields nullopt and not a list of one.
        EXPECT_EQ(option(c.key).value(c.text, c.list), c.expected)
            << c.key << " " << (c.text ? c.text->toStdString() : "(absent)");
    }
}

TEST(EngineOption, SupportByVersion)
{
    const EngineOption buffer = option("max_regex_buffer_size");
    EXPECT_TRUE(buffer.isSupported(EngineVersion {2, 3, 0}));
    EXPECT_TRUE(buffer.isSupported(EngineVersion {3, 0, 0}));
    // Without a known version the row counts as supported.
    EXPECT_TRUE(buffer.isSupported(std::nullopt));
    // 2.2.9 is below the minimum although its last number is larger, since the middle number
    // decides first.
    EXPECT_FALSE(buffer.isSupported(EngineVersion {2, 2, 9}));
    // The other rows have no minimum, so even a version as low as 0.1.0 supports them.
    for (const EngineOption& row : EngineOption::all()) {
        if (row.key != buffer.key) {
            EXPECT_TRUE(row.isSupported(EngineVersion {0, 1, 0})) << row.key.toStdString();
        }
    }
}

TEST(EngineOption, TokenNames)
{
    // Only single whitespace characters have a name here. Anything else is returned unchanged,
    // including the empty token and the two-character "\r\n", which is not described as return
    // plus newline.
    const std::pair<QString, QString> cases[] = {
        {" ", "space"},     {"\r", "return"}, {"\n", "newline"}, {"\t", "tab"},
        {"\f", "form feed"}, {"\u00A0", "no-break space"},       {"x", "x"},
        {"\r\n", "\r\n"},    {"", ""},
    };
    for (const auto& [token, name] : cases)
        EXPECT_EQ(EngineOption::tokenName(token), name);
}

TEST(EngineOptionValue, EqualityAndHashKeepCasesApart)
{
    using V = EngineOptionValue;
    // The case of a value is part of its identity, so the text "5" and the number 5 must not meet
    // as equal.
    EXPECT_NE(V::string("5"), V::integer(5));
    EXPECT_NE(V::boolean(true), V::integer(1));
    // Lists compare with order and repetition, unlike sets.
    EXPECT_NE(V::list({"a", "b"}), V::list({"b", "a"}));
    EXPECT_NE(V::list({"a"}), V::list({"a", "a"}));
    EXPECT_EQ(V::list({"a", "b"}), V::list({"a", "b"}));
    // Texts compare by canonical equivalence, and hash alike.
    EXPECT_EQ(V::string(QStringLiteral("\u00E9")), V::string(QStringLiteral("e\u0301")));
    const std::hash<V> hash;
    // Values that compare equal must hash equal, or a hashed container would miss an entry. Here é
    // as one code point and e followed by a combining acute are equal, so hashing the raw
    // characters would break that rule.
    EXPECT_EQ(hash(V::string(QStringLiteral("\u00E9"))), hash(V::string(QStringLiteral("e\u0301"))));
    EXPECT_EQ(hash(V::list({"a", "b"})), hash(V::list({"a", "b"})));
}

TEST(EngineOption, RowsCompareByEveryField)
{
    const EngineOption row = option("backspace_limit");
    EngineOption changed = row;
    EXPECT_EQ(changed, row);
    EXPECT_EQ(std::hash<EngineOption> {}(changed), std::hash<EngineOption> {}(row));
    // Same kind and default as the catalog row but an upper bound of 101, which must be enough to
    // make the rows differ.
    changed.kind = EngineOption::Number {5, "keys", 0, 101};
    EXPECT_NE(changed, row);
    // Reset first, so that the next inequality comes from minimumVersion alone.
    changed = row;
    changed.minimumVersion = EngineVersion {2, 0, 0};
    EXPECT_NE(changed, row);
    // Both alternatives hold "5", but a variant compares which alternative is active before it
    // compares contents.
    EXPECT_NE(EngineOption::Kind(EngineOption::Text {"5"}), EngineOption::Kind(EngineOption::Choice {{"5"}, "5"}));
}

} // namespace
