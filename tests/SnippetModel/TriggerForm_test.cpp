/*
 * Checks the conversion between the list of trigger strings an item stores and the form an editor
 * shows: one abbreviation, its aliases and two flags. fromTriggers reads a list into a form and
 * triggers writes a form back, so the later tests join the two and check the round trip. The
 * helpers for case variants and affixes are tested alone, since a wrong result there would show up
 * in both directions.
 */
#include "SnippetModel/TriggerForm.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace tavrin;

namespace tavrin {
// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of TriggerForm; elsewhere a failure would not print the form this way.
void PrintTo(const TriggerForm& form, std::ostream* out)
{
    *out << '{' << form.abbreviation.toStdString() << " [" << form.aliases.join(',').toStdString() << "] caseInsensitive "
         << form.isCaseInsensitive << " usesAffixes " << form.usesAffixes << '}';
}
} // namespace tavrin

namespace {

struct BuildCase {
    QString prefix;
    QString suffix;
    bool caseInsensitive;
    QStringList triggers;
    // The expected result, written as abbreviation, aliases, isCaseInsensitive, usesAffixes.
    TriggerForm form;
};

TEST(TriggerForm, BuildsTheEditorsViewOfTheTriggers)
{
    // Affixes are stripped from all triggers or from none: with prefix ":" the list ":a", "b"
    // stays as it is because "b" lacks the prefix. Case variants fold into one word only when the
    // whole set is there in order, so "btw", "BTW" without "Btw" stays two triggers and clears the
    // flag.
    const QList<BuildCase> cases {
        {"", "", false, {"x", "y"}, {"x", {"y"}, false, true}},
        {":", "", false, {":a", "b"}, {":a", {"b"}, false, false}},
        {":", "", false, {":"}, {":", {}, false, false}},
        {":", "", false, {}, {"", {}, false, true}},
        {":", "", false, {""}, {"", {}, false, true}},
        {":", ";", false, {":btw;", ":brb;"}, {"btw", {"brb"}, false, true}},
        {"", "", true, {"btw", "Btw", "BTW"}, {"btw", {}, true, true}},
        {"", "", true, {"btw", "BTW"}, {"btw", {"BTW"}, false, true}},
        {"", "", true, {}, {"", {}, true, true}},
        {":", "", true, {":btw", ":Btw", ":BTW"}, {"btw", {}, true, true}},
        {"", "", true, {"hi", "Hi", "HI", "yo", "Yo", "YO"}, {"hi", {"yo"}, true, true}},
        {"", "", true, {"Hi", "HI", "hi"}, {"Hi", {"HI", "hi"}, false, true}},
        {"", "", false, {"btw", "Btw", "BTW"}, {"btw", {"Btw", "BTW"}, false, true}},
        {":", "", false, {":a", ""}, {":a", {""}, false, false}},
        // Affixes are whole characters: a combining mark makes ":" another character.
        {":", "", false, {QStringLiteral(":\u0301a")}, {QStringLiteral(":\u0301a"), {}, false, false}},
        {QStringLiteral("\u00e9"), "", false, {QStringLiteral("e\u0301x")}, {"x", {}, false, true}},
    };
    for (const BuildCase& c : cases) {
        EXPECT_EQ(TriggerForm::fromTriggers(c.triggers, c.prefix, c.suffix, c.caseInsensitive), c.form)
            << c.triggers.join(',').toStdString() << " prefix " << c.prefix.toStdString();
    }
}

TEST(TriggerForm, CaseVariantsInTheirOrderEachOnce)
{
    // The order is the trigger as written, lower case, capitalized, upper case, with repeats
    // dropped. "ΟΔΟΣ" therefore has three variants, its upper case being the text itself, and
    // "42!" has one.
    const QList<std::pair<QString, QStringList>> cases {
        {"hello", {"hello", "Hello", "HELLO"}},
        {"HeLLo", {"HeLLo", "hello", "Hello", "HELLO"}},
        {"3d", {"3d", "3D"}},
        {";btw", {";btw", ";Btw", ";BTW"}},
        {"42!", {"42!"}},
        {QStringLiteral("ßx"), {QStringLiteral("ßx"), QStringLiteral("SSx"), QStringLiteral("SSX")}},
        {QStringLiteral("ΟΔΟΣ"), {QStringLiteral("ΟΔΟΣ"), QStringLiteral("οδος"), QStringLiteral("Οδος")}},
    };
    for (const auto& [trigger, variants] : cases)
        EXPECT_EQ(TriggerForm::caseVariants(trigger), variants) << trigger.toStdString();
}

TEST(TriggerForm, AffixesAreBorneOnlyByLongerTriggers)
{
    EXPECT_TRUE(TriggerForm::hasAffixes(":btw;", ":", ";"));
    // Both affixes are there, but nothing is left between them.
    EXPECT_FALSE(TriggerForm::hasAffixes(":;", ":", ";"));
    EXPECT_FALSE(TriggerForm::hasAffixes("btw;", ":", ";"));
    EXPECT_FALSE(TriggerForm::hasAffixes(":btw", ":", ";"));
    EXPECT_TRUE(TriggerForm::hasAffixes("x", "", ""));
    EXPECT_FALSE(TriggerForm::hasAffixes("", "", ""));

    EXPECT_EQ(TriggerForm::stripAffixes(":btw;", ":", ";"), QStringLiteral("btw"));
    // Stripping would leave an empty trigger, so the text comes back unchanged.
    EXPECT_EQ(TriggerForm::stripAffixes("::", "::", ""), QStringLiteral("::"));
    EXPECT_EQ(TriggerForm::stripAffixes(QStringLiteral("👍🏽x👍🏽"), QStringLiteral("👍🏽"), QStringLiteral("👍🏽")),
              QStringLiteral("x"));
    EXPECT_EQ(TriggerForm::replaceAffixes(":btw;", ":", ";", "//", ""), QStringLiteral("//btw"));
    // A trigger without the old affixes still gets the new ones.
    EXPECT_EQ(TriggerForm::replaceAffixes("btw", ":", ";", "//", "!"), QStringLiteral("//btw!"));
}

TEST(TriggerForm, WritesTriggersBack)
{
    // The alias "A" has the variants "A" and "a", both already written for "a", so neither is
    // added again.
    EXPECT_EQ((TriggerForm {"a", {"A"}, true, true}.triggers("", "")), (QStringList {"a", "A"}));
    EXPECT_EQ((TriggerForm {"btw", {}, false, true}.triggers(":", ";")), QStringList {":btw;"});
    EXPECT_EQ((TriggerForm {"btw", {"brb"}, true, true}.triggers(":", "")),
              (QStringList {":btw", ":Btw", ":BTW", ":brb", ":Brb", ":BRB"}));
    // Empty aliases get no affixes and, unlike other repeats, are all kept in place.
    EXPECT_EQ((TriggerForm {"x", {"", "y", ""}, false, true}.triggers(":", ";")),
              (QStringList {":x;", "", ":y;", ""}));
    EXPECT_EQ((TriggerForm {"x", {"x"}, false, false}.triggers(":", "")), QStringList {"x"});
}

TEST(TriggerForm, WrittenTriggersReadBackAsTheForm)
{
    // Each form here uses affixes; one that does not could not survive the pair of empty affixes,
    // which always reads back as using them.
    const QList<TriggerForm> forms {
        {"btw", {"brb"}, false, true}, {"btw", {"brb"}, true, true}, {"Hi", {"yo"}, true, true},
        {"3d", {}, true, true},        {"a", {"b", "c"}, false, true},
    };
    for (const TriggerForm& form : forms) {
        for (const auto& [prefix, suffix] : QList<std::pair<QString, QString>> {{"", ""}, {":", ""}, {":", ";"}}) {
            const QStringList written = form.triggers(prefix, suffix);
            // The case flag must be passed in: with false, "btw", "Btw", "BTW" would read back as
            // an abbreviation with two aliases.
            EXPECT_EQ(TriggerForm::fromTriggers(written, prefix, suffix, form.isCaseInsensitive), form)
                << written.join(',').toStdString();
        }
    }
}

TEST(TriggerForm, ReadingBackSettlesTheAffixFlag)
{
    // Without affixes in the set, every form reads back as using them.
    EXPECT_EQ(TriggerForm::fromTriggers({"x"}, "", "", false), (TriggerForm {"x", {}, false, true}));
    // Written bare, triggers that happen to bear the affixes read back with them stripped.
    const QStringList bare = TriggerForm {":x", {}, false, false}.triggers(":", "");
    EXPECT_EQ(TriggerForm::fromTriggers(bare, ":", "", false), (TriggerForm {"x", {}, false, true}));
    // An empty alias bears no affixes, so the others are no longer stripped.
    const QStringList withEmpty = TriggerForm {"x", {""}, false, true}.triggers(":", "");
    // The list read here is ":x", "".
    EXPECT_EQ(TriggerForm::fromTriggers(withEmpty, ":", "", false), (TriggerForm {":x", {""}, false, false}));
}

} // namespace
