/*
 * Runs the editor model over a small config folder and checks what it reports and writes for regex
 * rules. The fixture writes the files, loads the model and opens a rule; each test then changes
 * the selection, the draft or the files and reads the result back from the model or from disk. A
 * file changed after loading is followed by a reload before the model is asked about it.
 */
#include "tests/TavrinUI/EditingFixture.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace tavrin;

namespace {

const QString rules = QStringLiteral("match/rules.yml");

// A set of two rules: one with named groups, one with numbered groups and
// $1-style references.
struct RegexTools : test::EditingTest {
    void loadRules(const QByteArray& defaults = "show_notifications: false\n")
    {
        parts.write("config/default.yml", defaults);
        // The first pattern uses the name "a" twice on purpose: the tests of group names and of
        // the unreadable sample rest on it. In the second, the C++ literal puts two backslashes in
        // the file, which double-quoted YAML reads as one, so the model sees =(\d+)km.
        parts.write("match/rules.yml", "matches:\n"
                                       "  - regex: \"(?P<a>x)(?P<b>y)(?P<a>z)\"\n"
                                       "    replace: \"{{a}}-{{b}}\"\n"
                                       "  - regex: \"=(\\\\d+)km\"\n"
                                       "    replace: \"$1 kilometres\"\n");
        load();
        model->setSelectedSetID(QStringLiteral("rules.yml"));
        // Leaves the rule with named groups open; a test of the numbered one must select index 1
        // itself.
        select(rules, 0);
    }
};

TEST_F(RegexTools, TheBufferSizeIsTheOptionWhenPositiveAndReadByThisEspanso)
{
    struct Case {
        QByteArray defaults;
        std::optional<EngineVersion> version;
        qint64 size;
    };
    // An unknown version counts as able to read the option, so 50 stands, while 2.2.9 falls back
    // to 30. Zero, a negative number and a word fall back to 30 too.
    const Case cases[] = {
        {"show_notifications: false\n", std::nullopt, 30},
        {"max_regex_buffer_size: 50\n", std::nullopt, 50},
        {"max_regex_buffer_size: 50\n", EngineVersion {2, 3, 0}, 50},
        {"max_regex_buffer_size: 50\n", EngineVersion {2, 2, 9}, 30},
        {"max_regex_buffer_size: 0\n", std::nullopt, 30},
        {"max_regex_buffer_size: -5\n", std::nullopt, 30},
        {"max_regex_buffer_size: many\n", std::nullopt, 30},
    };
    loadRules();
    for (const Case& c : cases) {
        parts.write("config/default.yml", c.defaults);
        model->reload();
        // Set in every round, null included, because all cases share one model and would otherwise
        // keep the previous version.
        model->setEngineVersion(c.version);
        EXPECT_EQ(model->regexBufferSize(), c.size) << c.defaults.constData();
    }
}

TEST_F(RegexTools, GroupsAreNamedOnceInPatternOrderAndOnlyForAnOpenRule)
{
    loadRules();
    EXPECT_EQ(model->draftRegexGroups(), (QStringList {"a", "b"}));
    ASSERT_TRUE(model->draftRegexAnalysis());
    // The analysis keeps the repeated name, a, b, a, where the draft's group list above drops it.
    EXPECT_EQ(model->draftRegexAnalysis()->groupNames(), (QStringList {"a", "b", "a"}));

    parts.write("match/base.yml", test::plainItems({":a"}));
    model->reload();
    model->setSelectedSetID(QStringLiteral("base.yml"));
    select(QStringLiteral("match/base.yml"), 0);
    EXPECT_EQ(model->draftRegexAnalysis(), std::nullopt);
    EXPECT_TRUE(model->draftRegexGroups().isEmpty());
    EXPECT_EQ(model->regexTestOutcome(), RegexTest::Outcome::idle());
}

TEST_F(RegexTools, TheSampleIsKeptPerItemAndDroppedWithNothingSelected)
{
    loadRules();
    model->setRegexSample(QStringLiteral("xyz"));
    // ICU refuses the repeated group name that the pattern notes report.
    EXPECT_EQ(model->regexTestOutcome().kind, RegexTest::Outcome::Kind::unreadable);
    select(rules, 1);
    EXPECT_EQ(model->regexSample(), QString());
    model->setRegexSample(QStringLiteral("go =12km"));
    select(rules, 0);
    EXPECT_EQ(model->regexSample(), QStringLiteral("xyz"));
    select(rules, 1);
    EXPECT_EQ(model->regexSample(), QStringLiteral("go =12km"));
    ASSERT_EQ(model->regexTestOutcome().kind, RegexTest::Outcome::Kind::match);
    EXPECT_EQ(model->regexTestOutcome().match->matched, QStringLiteral("=12km"));

    // With no item selected there is nothing to keep a sample under, so "lost" is dropped and the
    // two earlier samples remain.
    model->setSelectedSnippetID(std::nullopt);
    model->setRegexSample(QStringLiteral("lost"));
    EXPECT_EQ(model->regexSample(), QString());
    EXPECT_EQ(model->regexSamples().size(), 2u);
}

TEST_F(RegexTools, ConvertingNamesTheGroupsRewritesTheReferencesAndSaves)
{
    loadRules();
    EXPECT_EQ(model->draftRegexConversion(), std::nullopt); // already named
    select(rules, 1);
    // Taken before converting, since the draft offers no conversion once its groups are named.
    const std::optional<RegexConversion::Result> conversion = model->draftRegexConversion();
    ASSERT_TRUE(conversion);
    model->convertDraftRegexGroups();
    EXPECT_EQ(model->draft()->regex, conversion->pattern);
    EXPECT_EQ(model->draft()->expansion.text(), conversion->body);
    // Nothing here saves or advances the clock, so the conversion itself must have written the
    // file.
    EXPECT_FALSE(model->hasUnsavedChanges());
    const QByteArray written = parts.read("match/rules.yml");
    // The pattern stands in double quotes in the file, so each backslash is doubled before the
    // search: \d is looked for as \\d.
    EXPECT_TRUE(written.contains(conversion->pattern.toUtf8().replace("\\", "\\\\"))) << written.constData();
    EXPECT_EQ(model->draftRegexConversion(), std::nullopt);
}

TEST_F(RegexTools, NoConversionWhereTheFormCantEditTheRule)
{
    parts.write("match/packages/units/package.yml", "matches:\n  - regex: \"=(\\\\d+)km\"\n    replace: \"$1 km\"\n");
    load();
    model->setSelectedSetID(QStringLiteral("packages/units"));
    select(QStringLiteral("match/packages/units/package.yml"), 0);
    // The same pattern converts in a user's own set, so this makes sure that the block is what
    // withholds the conversion here.
    ASSERT_TRUE(model->editBlockReason());
    EXPECT_EQ(model->draftRegexConversion(), std::nullopt);
    model->convertDraftRegexGroups();
    EXPECT_EQ(model->draft()->regex, QStringLiteral("=(\\d+)km"));
}

TEST_F(RegexTools, TheNewItemTitleFollowsTheSelectedSet)
{
    loadRules();
    parts.write("match/base.yml", test::plainItems({":a"}));
    model->reload();
    // The rules set is still selected after the reload.
    EXPECT_EQ(model->newItemTitle(), QStringLiteral("New Rule"));
    model->setSelectedSetID(QStringLiteral("base.yml"));
    EXPECT_EQ(model->newItemTitle(), QStringLiteral("New Abbreviation"));
    model->setSelectedSetID(std::nullopt);
    EXPECT_EQ(model->newItemTitle(), QStringLiteral("New Abbreviation"));
}

} // namespace
