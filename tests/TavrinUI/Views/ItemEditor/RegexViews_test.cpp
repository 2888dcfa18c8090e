/*
 * Tests what the form adds for regex rules: the notes on a pattern, the button that converts
 * numbered groups, the tester that tries a sample, and the bar of group buttons. The first three
 * run in the full pane on one file of five rules, picked by index, so the order of the rules
 * matters. The configured buffer size of 30 is the limit that the length notes quote. The group
 * bar needs no model and is built alone with a recording callback.
 */
#include "TavrinUI/Views/ItemEditor/RegexGroupBar.h"
#include "TavrinUI/Views/ItemEditor/RegexPatternNotes.h"
#include "TavrinUI/Views/ItemEditor/RegexTester.h"
#include "TavrinUI/Views/Widgets/Note.h"
#include "tests/TavrinUI/Views/ItemEditor/PaneTesting.h"
#include "tests/support/QtPrinters.h"

#include <QPushButton>

using namespace tavrin;

namespace {

const QString rules = QStringLiteral("match/rules.yml");
// Expected as the last note, whatever other notes the pattern brings, so the tests share this
// text.
const QString alwaysLast = QStringLiteral(
    "A rule is matched as you type, also in the middle of a word. Start the pattern with characters you would not "
    "type otherwise.");

// The rules of the set, one per case below.
struct RegexViewsTest : test::PaneTest {
    // Both files must be there before open() loads the folder. The buffer size is set low enough
    // for x{40} to exceed it: 40 characters needed, 30 available.
    void SetUp() override
    {
        parts.write("config/default.yml", "max_regex_buffer_size: 30\n");
        parts.write("match/rules.yml", "matches:\n"
                                       "  - regex: \"=(?P<city>[a-z]+)!\"\n"     // 0: named, bounded by nothing
                                       "    replace: \"in {{city}}\"\n"
                                       "  - regex: \"#(\\\\d+)\"\n"              // 1: numbered
                                       "    replace: \"number $1\"\n"
                                       "  - regex: \"x{40}\"\n"                  // 2: too long for the buffer
                                       "    replace: \"forty\"\n"
                                       "  - regex: \"go(?=on)\"\n"               // 3: look-ahead
                                       "    replace: \"went\"\n"
                                       "  - regex: \"bad[\"\n"                   // 4: ICU refuses it
                                       "    replace: \"never\"\n");
        open();
        model->setSelectedSetID(QStringLiteral("rules.yml"));
    }

    RegexPatternNotes& notes() const { return *form().patternNotes(); }
    RegexTester& tester() const { return *form().tester(); }

    // The texts in the order shown. Tests rely on the order, because the more specific notes come
    // before the general advice.
    QStringList noteTexts() const
    {
        QStringList texts;
        for (const Note* note : notes().notes())
            texts.append(note->text());
        return texts;
    }

    // Replaces the earlier sample instead of adding to it, since type() selects the whole field
    // first.
    void tryOn(const QString& sample) const { test::PaneTest::type(*tester().sampleField(), sample); }
};

TEST_F(RegexViewsTest, TheNotesSayWhatEspansoRefusesAndHowLongAMatchMayBe)
{
    // The + in this pattern has no upper limit, so a match can be short enough or too long. The
    // note therefore states the limit in the neutral tone and gives no warning.
    select(rules, 0);
    EXPECT_EQ(noteTexts(), (QStringList {
                               "Espanso looks only at the last 30 characters typed. A longer match does not expand.",
                               alwaysLast}));
    EXPECT_EQ(notes().notes()[0]->symbol(), QStringLiteral("ruler"));
    EXPECT_EQ(notes().notes()[0]->tone(), Tone::secondary);
    // The group already has a name, so there is nothing to convert.
    EXPECT_EQ(notes().convertButton(), nullptr);

    // Here even the shortest match is too long, so a warning stands in first place where the
    // neutral length note was.
    select(rules, 2);
    ASSERT_EQ(notes().notes().size(), 2);
    EXPECT_EQ(notes().notes()[0]->text(), QStringLiteral("A match needs at least 40 characters, but Espanso looks only "
                                                         "at the last 30 typed, so this rule never expands."));
    EXPECT_EQ(notes().notes()[0]->symbol(), QStringLiteral("exclamationmark.triangle"));
    EXPECT_EQ(notes().notes()[0]->tone(), Tone::orange);

    select(rules, 3);
    // The wording is taken from RegexIssue itself, so this checks which issue is found, and that
    // it comes first, without repeating its text.
    EXPECT_EQ(notes().notes()[0]->text(), RegexIssue::of(RegexIssue::Kind::lookAhead).message());
    EXPECT_EQ(notes().notes()[0]->tone(), Tone::red);
}

TEST_F(RegexViewsTest, ConvertNamesNumberedGroupsAndSaves)
{
    // The pattern has an unnamed group and the expansion refers to it as $1, which is the
    // combination the button is offered for.
    select(rules, 1);
    ASSERT_NE(notes().convertButton(), nullptr);
    EXPECT_TRUE(noteTexts().contains(QStringLiteral(
        "Espanso refers to groups by name, written (?P<name>…) in the pattern and {{name}} in the expansion.")));
    EXPECT_EQ(noteTexts().last(), alwaysLast);
    notes().convertButton()->click();
    test::settle();
    EXPECT_EQ(notes().convertButton(), nullptr);
    // The conversion is saved along with the click, so the draft has nothing left to write.
    EXPECT_FALSE(model->hasUnsavedChanges());
    // Looks just for the opening braces, which leaves the name given to the group open.
    EXPECT_TRUE(model->draft()->expansion.text().contains(QStringLiteral("{{")));
    EXPECT_EQ(form().triggerField()->text(), *model->draft()->regex);
}

TEST_F(RegexViewsTest, TheTesterShowsEachOutcome)
{
    select(rules, 0);
    EXPECT_TRUE(tester().outcomeTexts().isEmpty());
    // The sample is searched, not matched as a whole: "=paris!" is found in the middle, city
    // becomes "paris", and "in {{city}}" turns into "in paris".
    tryOn(QStringLiteral("I live =paris! now"));
    EXPECT_EQ(tester().outcomeTexts(),
              (QStringList {"Matches", "Typed: I live =paris! now", "city: paris", "Output: in paris"}));
    EXPECT_EQ(tester().statusNote()->tone(), Tone::green);
    tryOn(QStringLiteral("nowhere"));
    EXPECT_EQ(tester().outcomeTexts(), (QStringList {"No match"}));

    // In "goon" the pattern finds "go" because "on" follows. The tester can run a look-ahead that
    // Espanso refuses, so the match is reported in orange, with a caution in place of plain
    // "Matches".
    select(rules, 3);
    tryOn(QStringLiteral("goon"));
    EXPECT_EQ(tester().outcomeTexts().first(),
              QStringLiteral("Matches here, but Espanso will not accept the pattern as it is written."));
    EXPECT_EQ(tester().statusNote()->tone(), Tone::orange);

    select(rules, 4);
    tryOn(QStringLiteral("bad["));
    // The error is the single line shown, and the assertion also guards the index below. Just its
    // start is compared, as the rest is the reason the pattern failed.
    ASSERT_EQ(tester().outcomeTexts().size(), 1);
    EXPECT_TRUE(tester().outcomeTexts()[0].startsWith(QStringLiteral("The pattern can't be tried here: ")));
}

// Goes back and forth between two rules, because a sample kept in the field alone would show up
// under the other rule or be lost on return.
TEST_F(RegexViewsTest, EachItemKeepsItsOwnSample)
{
    select(rules, 0);
    tryOn(QStringLiteral("=rome!"));
    select(rules, 1);
    EXPECT_EQ(tester().sampleField()->text(), QString());
    tryOn(QStringLiteral("#12"));
    select(rules, 0);
    EXPECT_EQ(tester().sampleField()->text(), QStringLiteral("=rome!"));
    select(rules, 1);
    EXPECT_EQ(tester().sampleField()->text(), QStringLiteral("#12"));
}

TEST(RegexGroupBar, OffersEachGroupAndInsertsItsReference)
{
    // Declared before the bar, whose callback refers to it, so that it is destroyed after the bar.
    QStringList inserted;
    RegexGroupBar bar([&](const QString& text) { inserted.append(text); });
    bar.setNames({QStringLiteral("a"), QStringLiteral("b")});
    ASSERT_EQ(bar.buttons().size(), 2);
    EXPECT_EQ(bar.buttons()[0]->text(), QStringLiteral("a"));
    EXPECT_EQ(bar.buttons()[1]->toolTip(), QStringLiteral("Insert what the group b matched"));
    // The button shows the bare name, but hands over the reference as it is written in an
    // expansion: "a" gives "{{a}}".
    bar.buttons()[0]->click();
    EXPECT_EQ(inserted, (QStringList {"{{a}}"}));
    bar.setButtonsDisabled(true);
    EXPECT_FALSE(bar.buttons()[1]->isEnabled());
}

} // namespace
