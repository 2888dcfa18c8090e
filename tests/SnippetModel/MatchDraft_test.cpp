/*
 * Pins down how a draft of a match is checked and edited: the one problem that blocks a save, the
 * warnings that don't, and the trigger, alias and expansion text views that write through to the
 * stored fields. The builders stack, with abbreviation() underneath pattern() and withVariables(),
 * so a table row spells out little beyond what it tests. Problems are compared as whole sentences,
 * and rows with two faults fix which one is reported. The last test makes a draft from a stored
 * item and compares it field by field.
 */
#include "SnippetModel/MatchDraft.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace tavrin;

namespace {

SnippetVariable variable(const QString& name, const QString& type = QStringLiteral("echo"))
{
    return SnippetVariable {name, type, {}, {}};
}

// The default expansion is a non-empty text, so a row that names just triggers can't get its
// result from the expansion.
MatchDraft abbreviation(QStringList triggers, Expansion expansion = Expansion::of(Expansion::Kind::text, "x"))
{
    MatchDraft draft;
    draft.triggers = std::move(triggers);
    draft.expansion = std::move(expansion);
    return draft;
}

// The regex is set even when it is the empty string. A draft with an empty pattern and a draft
// with no pattern are different things, and the problem tests rely on that: the first asks for a
// pattern, the second for an abbreviation.
MatchDraft pattern(QString regex, QStringList triggers = {})
{
    MatchDraft draft = abbreviation(std::move(triggers));
    draft.regex = std::move(regex);
    return draft;
}

MatchDraft withVariables(QList<SnippetVariable> variables)
{
    // A valid trigger and a text expansion let problem() get past its earlier tests, so the
    // variables decide the result.
    MatchDraft draft = abbreviation({":a"});
    draft.variables = std::move(variables);
    return draft;
}

struct ProblemCase {
    const char* what;
    MatchDraft draft;
    // nullopt means that nothing blocks a save.
    std::optional<QString> problem;
};

const QString nameRule = QStringLiteral("A variable name may contain only letters, numbers and underscores.");

// The order held here is empty pattern, empty first trigger, empty alias, picture without a path,
// then the variables from first to last. A row with two faults fails if two of these tests change
// places.
TEST(MatchDraft, ProblemIsTheFirstTestThatApplies)
{
    // Take the triggers ":a" and "" with an image that has no path: the alias and the picture are
    // both at fault, and the alias message must win. Among the variables a, a, x-y the repeat is
    // met at the second one, before the bad name at the third.
    const QList<ProblemCase> cases {
        {"empty pattern, whatever the triggers", pattern("", {":a"}), "Enter a pattern."},
        {"no triggers and no pattern", abbreviation({}), "Enter an abbreviation."},
        {"empty first trigger before an empty alias", abbreviation({"", ""}), "Enter an abbreviation."},
        {"empty alias", abbreviation({":a", ""}), "An alias can't be empty."},
        {"aliases are tested on a pattern too", pattern("a+", {":a", ""}), "An alias can't be empty."},
        {"empty alias before an empty picture",
         abbreviation({":a", ""}, Expansion::of(Expansion::Kind::image, "")), "An alias can't be empty."},
        {"picture without a path", abbreviation({":a"}, Expansion::of(Expansion::Kind::image, "")), "Choose a picture."},
        {"empty picture before a bad variable name",
         [] { MatchDraft d = withVariables({variable("a-b")}); d.expansion = Expansion::of(Expansion::Kind::image, ""); return d; }(),
         "Choose a picture."},
        {"name with a dash", withVariables({variable("my-var")}), nameRule},
        {"empty name", withVariables({variable("")}), nameRule},
        {"letter outside ASCII", withVariables({variable(QStringLiteral("über"))}), nameRule},
        {"name with a dot", withVariables({variable("a.b")}), nameRule},
        {"name with a space", withVariables({variable("a b")}), nameRule},
        {"repeated name", withVariables({variable("date"), variable("date")}), "Two variables are named date."},
        {"repeat found before a later bad name", withVariables({variable("a"), variable("a"), variable("x-y")}),
         "Two variables are named a."},
        {"bad name found before a later repeat", withVariables({variable("x-y"), variable("a"), variable("a")}), nameRule},
        // Nothing below blocks a save.
        {"only trigger is one space", abbreviation({" "}), std::nullopt},
        {"names differing in case", withVariables({variable("date"), variable("Date")}), std::nullopt},
        {"names starting with a digit or underscore", withVariables({variable("1st"), variable("_x")}), std::nullopt},
        {"empty text", abbreviation({":a"}, Expansion::of(Expansion::Kind::text, "")), std::nullopt},
        {"missing expansion", abbreviation({":a"}, Expansion::missing()), std::nullopt},
        {"pattern without triggers", pattern("a+"), std::nullopt},
    };
    for (const ProblemCase& c : cases)
        EXPECT_EQ(c.draft.problem(), c.problem) << c.what;
}

// However often its cause occurs, a warning is listed once, and the cursor warning comes before
// the one for repeated triggers.
TEST(MatchDraft, WarningsComeInTheirOrderEachOnce)
{
    const QString cursor = QStringLiteral("Espanso uses only the first cursor position.");
    const QString twice = QStringLiteral("The same trigger is listed twice.");
    struct Case {
        QStringList triggers;
        QString text;
        QStringList warnings;
    };
    // Markers are counted without overlap. In "$|$|$" the first marker takes three characters and
    // leaves "|$", which is no marker, so there is no warning. Triggers are compared with letter
    // case, so "hi" and "HI" are not a repeat.
    const QList<Case> cases {
        {{"hi"}, "a $|$ b $|$ c", {cursor}},
        {{"hi"}, "$|$$|$$|$", {cursor}},
        {{"hi"}, "one $|$|$ marker", {}},
        {{"hi", "HI"}, "x", {}},
        {{"hi", "x", "hi", "hi"}, "x", {twice}},
        {{"hi", "hi"}, "$|$ and $|$", {cursor, twice}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(abbreviation(c.triggers, Expansion::of(Expansion::Kind::text, c.text)).warnings(), c.warnings)
            << c.text.toStdString();
}

TEST(MatchDraft, TriggerViewWritesThePatternOrTheFirstTrigger)
{
    MatchDraft draft;
    // With no triggers yet there is no first one to replace, so the list must grow to one.
    draft.setTrigger(":new");
    EXPECT_EQ(draft.triggers, QStringList {":new"});

    draft.triggers = {":a", ":b"};
    draft.setTrigger(":c");
    EXPECT_EQ(draft.triggers, (QStringList {":c", ":b"}));
    EXPECT_EQ(draft.trigger(), QStringLiteral(":c"));

    MatchDraft regex = pattern("a+", {":keep"});
    // With a pattern set, the trigger view reads and writes the pattern. The trigger list stays as
    // it was, so a user's abbreviations aren't lost while a pattern is edited.
    regex.setTrigger("b+");
    EXPECT_EQ(regex.regex, QStringLiteral("b+"));
    EXPECT_EQ(regex.triggers, QStringList {":keep"});
    EXPECT_EQ(regex.trigger(), QStringLiteral("b+"));
}

TEST(MatchDraft, AliasesViewKeepsTheFirstTrigger)
{
    MatchDraft draft;
    // Aliases start at the second place. Without a first trigger an empty one is put before them,
    // or ":b" would turn from an alias into the abbreviation. That empty one is then what
    // problem() reports.
    draft.setAliases({":b", ":c"});
    EXPECT_EQ(draft.triggers, (QStringList {"", ":b", ":c"}));
    EXPECT_EQ(draft.problem(), QStringLiteral("Enter an abbreviation."));

    draft.triggers = {":a", ":old"};
    EXPECT_EQ(draft.aliases(), QStringList {":old"});
    // Clearing the aliases cuts the list after its first trigger; it doesn't empty it.
    draft.setAliases({});
    EXPECT_EQ(draft.triggers, QStringList {":a"});
    EXPECT_TRUE(draft.aliases().isEmpty());
}

// Typing text into a missing expansion makes it a plain text one. The other kinds tried here keep
// their kind and change just their payload.
TEST(MatchDraft, ExpansionTextKeepsTheKind)
{
    struct Case {
        Expansion before;
        Expansion after;
    };
    const QList<Case> cases {
        {Expansion::missing(), Expansion::of(Expansion::Kind::text, "new")},
        {Expansion::of(Expansion::Kind::image, "a.png"), Expansion::of(Expansion::Kind::image, "new")},
        {Expansion::of(Expansion::Kind::form, "[[a]]"), Expansion::of(Expansion::Kind::form, "new")},
        {Expansion::of(Expansion::Kind::html, "<b>"), Expansion::of(Expansion::Kind::html, "new")},
    };
    for (const Case& c : cases) {
        MatchDraft draft = abbreviation({":a"}, c.before);
        draft.setExpansionText("new");
        EXPECT_EQ(draft.expansion, c.after);
        EXPECT_EQ(draft.expansionText(), QStringLiteral("new"));
    }
    // QString() equals an empty string in Qt, so this holds for a null and for an empty result.
    EXPECT_EQ(abbreviation({":a"}, Expansion::missing()).expansionText(), QString());
}

TEST(MatchDraft, MadeFromAnItem)
{
    Snippet item;
    // The id, the unknown keys and the source are filled in although the expected draft has no
    // place for them: they must not stop two drafts from being equal.
    item.id = {"match/base.yml", 3};
    item.triggers = {":a", ":b"};
    item.expansion = Expansion::of(Expansion::Kind::markdown, "**x**");
    item.setSearchTerms({"bold"});
    item.options.word = true;
    item.setVariables({variable("v")});
    item.setFormFields({{"f", ParamValue::map({})}});
    item.setUnknownKeys({"extra"});
    item.source = "- trigger: :a";

    const MatchDraft draft = MatchDraft::from(item);
    // The values follow the order in which the draft declares its fields, so a field added in the
    // middle shifts those after it. An item without a label gives an empty label here, not a
    // missing one.
    EXPECT_EQ(draft, (MatchDraft {{":a", ":b"}, std::nullopt, item.expansion, "", {"bold"}, item.options,
                                  item.variables(), item.formFields()}));
    EXPECT_EQ(draft, MatchDraft::from(item));
    // Equal drafts must hash alike, or a hashed container could not find one by the other.
    EXPECT_EQ(std::hash<MatchDraft> {}(draft), std::hash<MatchDraft> {}(MatchDraft::from(item)));

    // The draft made earlier holds its own values, so changing the item now makes a new draft
    // differ from it by the label alone.
    item.label = QStringLiteral("Bold");
    EXPECT_EQ(MatchDraft::from(item).label, QStringLiteral("Bold"));
    EXPECT_NE(MatchDraft::from(item), draft);
}

} // namespace
