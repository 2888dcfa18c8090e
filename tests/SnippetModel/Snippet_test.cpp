/*
 * Checks the snippet model: what an item reports about itself, how it compares and hashes, and how
 * its parameter values, variables and enumerations behave. Two small helpers build items that are
 * equal until a test changes one, so a difference can be traced to that change. Equality and hash
 * are tested together because equal items must hash alike to work as keys. The parameter tests
 * treat maps as ordered lists of entries, in which a key may occur more than once.
 */
#include "SnippetModel/Snippet.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tavrin;

namespace {

// Leaves the parameters and extras empty, so only the name and type set two variables apart.
SnippetVariable variable(const QString& name, const QString& type)
{
    return SnippetVariable {name, type, {}, {}};
}

// The same id and default text each time make two plain items equal, which the comparison tests
// rely on.
Snippet item(Expansion expansion = Expansion::of(Expansion::Kind::text, QStringLiteral("hello")))
{
    Snippet snippet;
    snippet.id = {QStringLiteral("match/base.yml"), 0};
    snippet.expansion = std::move(expansion);
    return snippet;
}

TEST(Snippet, DisplayTriggerAndAliases)
{
    Snippet snippet = item();
    EXPECT_EQ(snippet.displayTrigger(), QString());
    EXPECT_TRUE(snippet.aliases().isEmpty());

    snippet.triggers = {":a"};
    EXPECT_EQ(snippet.displayTrigger(), QStringLiteral(":a"));
    EXPECT_TRUE(snippet.aliases().isEmpty());

    snippet.triggers = {":a", ":b", ":c"};
    EXPECT_EQ(snippet.aliases(), (QStringList {":b", ":c"}));

    // The three triggers are still set here, so this also shows that the pattern takes precedence
    // over them as the displayed trigger.
    snippet.setRegex(QStringLiteral(":d(?P<n>\\d)"));
    EXPECT_TRUE(snippet.isRegex());
    EXPECT_EQ(snippet.displayTrigger(), QStringLiteral(":d(?P<n>\\d)"));
}

TEST(Snippet, ExpansionTextOfEveryCase)
{
    EXPECT_EQ(Expansion::missing().text(), QString());
    EXPECT_EQ(Expansion::of(Expansion::Kind::image, QStringLiteral("$CONFIG/a.png")).text(),
              QStringLiteral("$CONFIG/a.png"));
    EXPECT_EQ(Expansion::of(Expansion::Kind::form, QStringLiteral("Hi [[name]]")).text(), QStringLiteral("Hi [[name]]"));
    // The kind is part of the value: the same "x" as text and as HTML is not the same expansion.
    EXPECT_NE(Expansion::of(Expansion::Kind::text, QStringLiteral("x")), Expansion::of(Expansion::Kind::html, QStringLiteral("x")));
    EXPECT_EQ(Expansion::missing(), Expansion::missing());
}

TEST(Snippet, CursorFormScriptAndDynamicFlags)
{
    // The cursor mark counts in any expansion text, even an image path, and a cursor alone makes
    // the item dynamic.
    EXPECT_TRUE(item(Expansion::of(Expansion::Kind::image, QStringLiteral("a$|$b.png"))).hasCursor());
    EXPECT_TRUE(item(Expansion::of(Expansion::Kind::image, QStringLiteral("a$|$b.png"))).isDynamic());

    Snippet formOnly = item();
    // A form variable alone does not make an item dynamic, but a date variable beside it does.
    formOnly.setVariables({variable("f", "form")});
    EXPECT_TRUE(formOnly.hasForm());
    EXPECT_FALSE(formOnly.isDynamic());
    formOnly.setVariables({variable("f", "form"), variable("d", "date")});
    EXPECT_TRUE(formOnly.isDynamic());

    Snippet capitalForm = item();
    // Type names are case-sensitive. "Form" is not a form, so it counts as some other variable and
    // the item becomes dynamic.
    capitalForm.setVariables({variable("f", "Form")});
    EXPECT_FALSE(capitalForm.hasForm());
    EXPECT_TRUE(capitalForm.isDynamic());

    // An expansion of the form kind has a form without any variable.
    EXPECT_TRUE(item(Expansion::of(Expansion::Kind::form, QStringLiteral("[[x]]"))).hasForm());

    Snippet script = item();
    script.setVariables({variable("s", "Shell")});
    EXPECT_FALSE(script.runsScript());
    script.setVariables({variable("s", "shell")});
    EXPECT_TRUE(script.runsScript());
    script.setVariables({variable("s", "script")});
    EXPECT_TRUE(script.runsScript());
}

TEST(Snippet, ItemsDifferingOnlyInSourceRangeAreDifferent)
{
    Snippet a = item();
    a.sourceRange = LineRange {3, 5};
    Snippet b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<Snippet>{}(a), std::hash<Snippet>{}(b));
    b.sourceRange = LineRange {4, 6};
    EXPECT_NE(a, b);
    // Both ends belong to the range, so 7 to 7 is one line, not none.
    EXPECT_EQ(LineRange({7, 7}).count(), 1);
}

TEST(Snippet, CanonicallyEquivalentTextsMakeEqualItems)
{
    // "é" is one code point here and "e" with a combining accent below. The hash must treat both
    // spellings alike too, or equal items could land in different buckets of a hash table.
    Snippet a = item(Expansion::of(Expansion::Kind::text, QStringLiteral("caf\u00e9")));
    Snippet b = item(Expansion::of(Expansion::Kind::text, QStringLiteral("cafe\u0301")));
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<Snippet>{}(a), std::hash<Snippet>{}(b));
}

// Pattern, search terms, variables, form fields and unknown keys live in a
// block that copies share: each must still compare, hash and copy as a
// member of the item's own.
TEST(Snippet, RarelySetMembersCompareHashAndCopyAsTheItemsOwn)
{
    // Each case sets a single member through its setter, and its name appears in the failure
    // message.
    struct Case {
        const char* member;
        std::function<void(Snippet&)> set;
    };
    const QList<Case> cases {
        {"regex", [](Snippet& s) { s.setRegex(QStringLiteral(":d(\\d)")); }},
        {"empty regex", [](Snippet& s) { s.setRegex(QString()); }},
        {"search terms", [](Snippet& s) { s.setSearchTerms({QStringLiteral("mail")}); }},
        {"variables", [](Snippet& s) { s.setVariables({variable("now", "date")}); }},
        {"form fields", [](Snippet& s) { s.setFormFields({ParamEntry {"name", ParamValue::map({})}}); }},
        {"unknown keys", [](Snippet& s) { s.setUnknownKeys({QStringLiteral("enabled")}); }},
    };
    const Snippet plain = item();
    for (const Case& c : cases) {
        Snippet changed = plain;
        c.set(changed);
        EXPECT_NE(changed, plain) << c.member;
        // Unequal items may share a hash in general. For these fixed values the check shows that
        // the member takes part in the hash.
        EXPECT_NE(std::hash<Snippet>()(changed), std::hash<Snippet>()(plain)) << c.member;

        // Taken before the clearing below, so that the last check of the loop can tell whether
        // writing to one copy reached another.
        const Snippet copy = changed;
        EXPECT_EQ(copy, changed) << c.member;
        Snippet emptied = changed;
        // All five members are cleared whichever one the case set, so clearing those that were
        // already empty must also leave the item plain.
        emptied.setRegex(std::nullopt);
        emptied.setSearchTerms({});
        emptied.setVariables({});
        emptied.setFormFields({});
        emptied.setUnknownKeys({});
        // A block left with nothing in it is the same item as one without a block.
        EXPECT_EQ(emptied, plain) << c.member;
        EXPECT_EQ(std::hash<Snippet>()(emptied), std::hash<Snippet>()(plain)) << c.member;
        EXPECT_EQ(copy, changed) << c.member << ": changing a copy changed the original";
    }

    Snippet both = plain;
    both.setRegex(QStringLiteral("a+"));
    both.setVariables({variable("v", "shell")});
    Snippet other = both;
    // Replacing one member of a copy must carry the others over: other keeps the pattern "a+", and
    // both keeps its own "shell" variable.
    other.setVariables({variable("v", "script")});
    EXPECT_EQ(both.variables(), QList<SnippetVariable> {variable("v", "shell")});
    EXPECT_EQ(other.regex(), std::optional(QStringLiteral("a+")));
    EXPECT_TRUE(both.runsScript());
    EXPECT_TRUE(other.runsScript());
    EXPECT_NE(both, other);
}

// The kind decides first, so a string, an integer and an unclassified value that all read "1"
// differ. Scalars can be turned into text but not the reverse: the string "1" has no integer
// value, and a list has no text.
TEST(ParamValue, CasesAreDistinctEvenWithTheSameText)
{
    const ParamValue text = ParamValue::string("1");
    const ParamValue number = ParamValue::integer(1);
    const ParamValue other = ParamValue::other("1");
    EXPECT_NE(text, number);
    EXPECT_NE(text, other);
    EXPECT_NE(number, other);
    EXPECT_EQ(number.text(), QStringLiteral("1"));
    EXPECT_EQ(ParamValue::integer(-42).text(), QStringLiteral("-42"));
    EXPECT_EQ(ParamValue::boolean(false).text(), QStringLiteral("false"));
    EXPECT_FALSE(ParamValue::list({}).text().has_value());
    EXPECT_EQ(ParamValue::boolean(true).boolValue(), true);
    EXPECT_FALSE(text.intValue().has_value());
}

// A map is a sequence of entries, so the same pairs in another order make a different value.
TEST(ParamValue, MapsCompareInOrder)
{
    const ParamValue ab = ParamValue::map({{"a", ParamValue::integer(1)}, {"b", ParamValue::integer(2)}});
    const ParamValue ba = ParamValue::map({{"b", ParamValue::integer(2)}, {"a", ParamValue::integer(1)}});
    EXPECT_NE(ab, ba);
    EXPECT_EQ(ab, ParamValue::map({{"a", ParamValue::integer(1)}, {"b", ParamValue::integer(2)}}));
}

TEST(ParamValue, StringsFlattenInOrderWithoutKeys)
{
    const ParamValue value = ParamValue::map({
        {"k", ParamValue::string("a")},
        {"l", ParamValue::list({ParamValue::integer(1), ParamValue::boolean(false)})},
    });
    // Nested values are visited depth first and scalars become text. The keys "k" and "l" don't
    // appear.
    EXPECT_EQ(value.strings(), (QStringList {"a", "1", "false"}));
}

TEST(ParamEntry, KeyedAccessTakesTheFirstEntry)
{
    QList<ParamEntry> entries {{"a", ParamValue::string("x")}, {"b", ParamValue::string("y")}, {"a", ParamValue::string("z")}};
    EXPECT_EQ(ParamEntry::valueFor("a", entries), ParamValue::string("x"));
    EXPECT_FALSE(ParamEntry::valueFor("c", entries).has_value());

    // Replaces the first "a" where it stands and leaves the later one at index 2 alone.
    ParamEntry::set(ParamValue::string("new"), "a", entries);
    EXPECT_EQ(entries[0], (ParamEntry {"a", ParamValue::string("new")}));
    EXPECT_EQ(entries[2], (ParamEntry {"a", ParamValue::string("z")}));

    const QList<ParamEntry> before = entries;
    // No value means remove. For a key that isn't there, this changes nothing.
    ParamEntry::set(std::nullopt, "missing", entries);
    EXPECT_EQ(entries, before);

    // Only the first "a" goes, so b and the later a remain, in that order.
    ParamEntry::set(std::nullopt, "a", entries);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].key, QStringLiteral("b"));
    EXPECT_EQ(entries[1].key, QStringLiteral("a"));

    // A key not yet present is added at the end.
    ParamEntry::set(ParamValue::integer(3), "c", entries);
    EXPECT_EQ(entries.last(), (ParamEntry {"c", ParamValue::integer(3)}));
}

TEST(SnippetVariable, ScalarParamsLaterKeysWinAndCollectionsAreLeftOut)
{
    SnippetVariable variable {"v", "echo", {
        {"a", ParamValue::string("x")},
        {"a", ParamValue::integer(2)},
        {"l", ParamValue::list({ParamValue::string("q")})},
        {"b", ParamValue::boolean(true)},
    }, {}};
    const QMap<QString, QString> scalars = variable.scalarParams();
    // The later "a" wins, so 2 replaces "x". This is the opposite of ParamEntry::valueFor, which
    // takes the first entry.
    EXPECT_EQ(scalars.value("a"), QStringLiteral("2"));
    EXPECT_EQ(scalars.value("b"), QStringLiteral("true"));
    EXPECT_FALSE(scalars.contains("l"));
}

// "B" is U+0042, "f" U+0066 and "é" U+00E9, which gives the order tested. Sorting by language
// rules would put "é" before "format".
TEST(SnippetVariable, StringParamsAreSortedByCodePoint)
{
    const SnippetVariable variable = SnippetVariable::withStringParams(
        "d", "date", {{"format", "%H"}, {"B", "1"}, {"\u00e9", "2"}});
    ASSERT_EQ(variable.params.size(), 3);
    EXPECT_EQ(variable.params[0].key, QStringLiteral("B"));
    EXPECT_EQ(variable.params[1].key, QStringLiteral("format"));
    EXPECT_EQ(variable.params[2].key, QStringLiteral("\u00e9"));
    EXPECT_TRUE(variable.extras.isEmpty());
}

TEST(SnippetEnums, TextFormsAreExactAndCaseSensitive)
{
    EXPECT_EQ(textOf(UppercaseStyle::capitalizeWords), QStringLiteral("capitalize_words"));
    EXPECT_EQ(uppercaseStyleFromText(u"capitalize_words"), UppercaseStyle::capitalizeWords);
    EXPECT_FALSE(uppercaseStyleFromText(u"Capitalize_words").has_value());
    EXPECT_FALSE(uppercaseStyleFromText(u"capitalize words").has_value());
    EXPECT_FALSE(uppercaseStyleFromText(u"capitalizeWords").has_value());
    EXPECT_EQ(forceModeFromText(u"clipboard"), ForceMode::clipboard);
    EXPECT_FALSE(forceModeFromText(u"Keys").has_value());
    // Goes over the whole list, so a mode whose text can't be read back to the same mode fails
    // here.
    for (ForceMode mode : allForceModes)
        EXPECT_EQ(forceModeFromText(textOf(mode)), mode);
}

} // namespace
