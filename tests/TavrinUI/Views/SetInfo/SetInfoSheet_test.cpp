/*
 * Runs the set info sheet over a config folder on disk, typing and clicking as a user would, and
 * compares the YAML, the app's own notes and the model afterwards. Pressing OK may lead through up
 * to two questions, first whether triggers that already carry the affix keep it as it is, then
 * whether the file is renamed too; saving waits until they are answered. Cancelling a question
 * returns to the sheet with its edits. A changed prefix or suffix rewrites triggers in the YAML,
 * while settings such as notes and search leave it alone.
 */
#include "TavrinUI/Views/MainWindow/MainWindow.h"
#include "TavrinUI/Views/SetInfo/Callout.h"
#include "TavrinUI/Views/SetInfo/SetInfoSheet.h"
#include "TavrinUI/Views/Widgets/Note.h"
#include "TavrinUI/Views/Widgets/Tag.h"
#include "tests/TavrinUI/EditingFixture.h"
#include "tests/support/QtPrinters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace tavrin;
using test::plainItems;

namespace {

const QString base = QStringLiteral("match/base.yml");
// Where the settings that don't belong in the YAML are kept. It doesn't exist until something is
// saved there.
const QString notesFile = QStringLiteral(".tavrin/metadata.json");

// A config folder on disk with match/base.yml loaded, and the sheet of its set.
struct SetInfoSheetTest : test::EditingTest {
    std::unique_ptr<SetInfoSheet> sheet;

    // The order matters: the file and the stored prefix are written before loading, so the model
    // starts with them, and the policy is set before the sheet is built. Without a prefix no notes
    // file is written, and some tests rely on its absence.
    void open(const QByteArray& items, const QString& prefix = {}, RenameFilePolicy policy = RenameFilePolicy::ask)
    {
        parts.write(base, items);
        if (!prefix.isEmpty()) {
            Sidecar notes;
            SetInfo info;
            info.prefix = prefix;
            notes.setInfo(info, QStringLiteral("base.yml"));
            writeNotes(notes);
        }
        load();
        model->preferences().setRenameFilePolicy(policy);
        sheet = std::make_unique<SetInfoSheet>(*model, QStringLiteral("base.yml"));
        sheet->show();
    }

    // Replaces the field's text as typing would.
    static void type(QLineEdit* field, const QString& text)
    {
        // Key events make the field emit textEdited, which setText doesn't. With an empty text
        // only the Backspace takes effect and the field ends up empty.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }

    // Needs an open question and the exact button text. It returns right after the click, since
    // that may close this question and bring up the next. A failure here ends only the helper, not
    // the calling test.
    void answer(const QString& button) const
    {
        ASSERT_TRUE(sheet->question());
        for (QAbstractButton* candidate : sheet->question()->buttons()) {
            if (candidate->text() == button) {
                candidate->click();
                return;
            }
        }
        FAIL() << "no button " << button.toStdString();
    }

    // Title and details in one string, joined by a slash; a null string when no question is open.
    QString questionText() const
    {
        return sheet->question() ? sheet->question()->text() + QStringLiteral(" / ") + sheet->question()->informativeText()
                                 : QString();
    }

    std::optional<QString> callout() const
    {
        // Visibility is asked relative to the sheet, so the answer is about the callout itself and
        // doesn't depend on the sheet being on screen.
        return sheet->affixCallout()->isVisibleTo(sheet.get()) ? std::optional(sheet->affixCallout()->text())
                                                               : std::nullopt;
    }

    // Null once the file has been renamed, since a set's ID follows its file name.
    const SnippetSet* baseSet() const { return model->setWithID(QStringLiteral("base.yml")); }
    QByteArray notes() const { return parts.exists(notesFile) ? parts.read(notesFile) : QByteArray(); }

    void TearDown() override
    {
        // Goes before the base teardown, because the sheet was built on the model.
        sheet.reset();
        test::EditingTest::TearDown();
    }
};

TEST_F(SetInfoSheetTest, TheNameMustHoldMoreThanSpacesAndIsSavedTrimmed)
{
    // Under the never policy OK closes the sheet directly; with ask, the new name would bring up
    // the file question.
    open(plainItems({":a"}), {}, RenameFilePolicy::never);
    EXPECT_EQ(sheet->nameField()->text(), "Base");
    EXPECT_EQ(sheet->headerName()->text(), "Base ·");
    EXPECT_EQ(sheet->headerPath()->text(), base);

    for (const char* blank : {"   ", "", " \t "}) {
        type(sheet->nameField(), blank);
        EXPECT_FALSE(sheet->okButton()->isEnabled()) << blank;
    }
    type(sheet->nameField(), " Work ");
    ASSERT_TRUE(sheet->okButton()->isEnabled());
    sheet->okButton()->click();

    EXPECT_EQ(sheet->result(), QDialog::Accepted);
    EXPECT_FALSE(sheet->isVisible());
    ASSERT_TRUE(baseSet());
    EXPECT_EQ(baseSet()->name, "Work");
}

// What the app keeps apart from the YAML is called Tavrin's, in the words
// of a user, not by the name of the file it lives in.
TEST_F(SetInfoSheetTest, NoTextSpeaksOfASidecar)
{
    open(plainItems({":a"}));
    QStringList texts;
    for (const QLabel* label : sheet->findChildren<QLabel*>())
        texts.append(label->text());
    for (const Tag* tag : sheet->findChildren<Tag*>())
        texts.append(tag->text());
    // Finding a known tag first shows that texts were really collected, so the loop below can't
    // pass on an empty list.
    EXPECT_TRUE(texts.contains(QStringLiteral("Tavrin · notes"))) << texts.join(u'|').toStdString();
    for (const QString& text : texts)
        EXPECT_FALSE(text.contains(QStringLiteral("sidecar"), Qt::CaseInsensitive)) << text.toStdString();
}

TEST_F(SetInfoSheetTest, TheNameNoteOnlyPromisesAQuestionWhenOneIsAsked)
{
    open(plainItems({":a"}));
    EXPECT_EQ(sheet->nameNote()->text(),
              "Sets the file name when the set is created. Renaming later asks before renaming the file.");
    for (RenameFilePolicy policy : {RenameFilePolicy::always, RenameFilePolicy::never}) {
        // The policy changes while the sheet is open, and the note has to follow without the sheet
        // being built again.
        model->preferences().setRenameFilePolicy(policy);
        EXPECT_EQ(sheet->nameNote()->text(), "Sets the file name when the set is created.");
    }
}

TEST_F(SetInfoSheetTest, TheFileQuestionIsAskedUnderTheAskPolicyOnly)
{
    open(plainItems({":a"}));
    const QByteArray items = parts.read(base);
    type(sheet->nameField(), "Work Notes");
    sheet->okButton()->click();
    // The file name is made from the typed name in lower case with a hyphen for the space, so Work
    // Notes gives work-notes.yml.
    EXPECT_EQ(questionText(), "Also rename the file? / The file base.yml would become work-notes.yml. Lines in config "
                              "files that mention it are updated.");

    // Cancel leaves it undecided: nothing saved, and OK asks again.
    answer("Cancel");
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(baseSet()->name, "Base");
    sheet->okButton()->click();
    answer("Keep File Name");
    EXPECT_FALSE(sheet->isVisible());
    ASSERT_TRUE(baseSet());
    EXPECT_EQ(baseSet()->name, "Work Notes");
    // Keeping the file name still saves the new set name, but the YAML stays byte for byte as it
    // was.
    EXPECT_EQ(parts.read(base), items);
}

TEST_F(SetInfoSheetTest, TheRenamePoliciesDecideWithoutAsking)
{
    open(plainItems({":a"}), {}, RenameFilePolicy::always);
    type(sheet->nameField(), "Work Notes");
    sheet->okButton()->click();
    EXPECT_FALSE(sheet->question());
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_FALSE(parts.exists(base));
    // The set is now found under its new file name, as the ID changes with the file.
    ASSERT_TRUE(model->setWithID("work-notes.yml"));
    EXPECT_EQ(model->setWithID("work-notes.yml")->name, "Work Notes");
}

TEST_F(SetInfoSheetTest, NeverRecordsTheNameAndANameGivingTheSameFileAsksNothing)
{
    open(plainItems({":a"}));
    // The name base leads to base.yml, the file the set already has. There is nothing to rename,
    // so even the ask policy asks nothing.
    type(sheet->nameField(), "base");
    sheet->okButton()->click();
    EXPECT_FALSE(sheet->question());
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(baseSet()->name, "base");

    model->preferences().setRenameFilePolicy(RenameFilePolicy::never);
    // The first sheet closed on OK, so a second one is needed to see the changed policy at work.
    sheet = std::make_unique<SetInfoSheet>(*model, QStringLiteral("base.yml"));
    sheet->show();
    type(sheet->nameField(), "Work Notes");
    sheet->okButton()->click();
    EXPECT_FALSE(sheet->question());
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_TRUE(parts.exists(base));
    EXPECT_EQ(baseSet()->name, "Work Notes");
}

TEST_F(SetInfoSheetTest, APrefixEveryTriggerHasIsAskedAboutBeforeItIsSaved)
{
    open(plainItems({":a", ":b"}));
    const QByteArray items = parts.read(base);
    type(sheet->prefixField(), ":");
    // The preview takes the typed prefix literally, putting it before the one the triggers have: :
    // and :a give ::a. The question about it comes only with OK.
    EXPECT_EQ(callout(), "Triggers become ::a ::b. All 2 are rewritten in one save.");
    EXPECT_EQ(sheet->affixCallout()->tint(), Callout::Tint::yellow);

    sheet->okButton()->click();
    EXPECT_EQ(sheet->question()->text(), "Triggers already start with “:”");
    answer("Use as Existing");
    EXPECT_FALSE(sheet->isVisible());
    // Adopting records the prefix in the set's info and leaves the triggers alone, so there is
    // also no step to undo.
    EXPECT_EQ(parts.read(base), items);
    EXPECT_EQ(baseSet()->info.prefix, ":");
    EXPECT_TRUE(model->undoStack().isEmpty());
}

TEST_F(SetInfoSheetTest, AddingThePrefixAgainRewritesEveryTriggerAsOneUndoableChange)
{
    open(plainItems({":a", ":b"}));
    type(sheet->prefixField(), ":");
    sheet->okButton()->click();
    answer("Add It Again");
    EXPECT_FALSE(sheet->isVisible());
    // Only triggers are rewritten, not the texts they expand to. The expected file is therefore
    // built with the new triggers and its texts put back, from text of ::a to text of :a.
    EXPECT_EQ(parts.read(base), plainItems({"::a", "::b"}).replace("text of ::", "text of :"));
    ASSERT_EQ(model->undoStack().size(), 1);
    EXPECT_EQ(model->undoStack().last().name, "Change Prefix");
}

// The adopt question comes first, and its answer leads to the file
// question; editing the prefix meanwhile takes the answer back.
TEST_F(SetInfoSheetTest, AnEditedPrefixTakesBackTheEarlierAnswer)
{
    open(plainItems({":a", ":b"}));
    type(sheet->prefixField(), ":");
    type(sheet->nameField(), "Work Notes");
    sheet->okButton()->click();
    EXPECT_EQ(sheet->question()->text(), "Triggers already start with “:”");
    answer("Use as Existing");
    EXPECT_EQ(sheet->question()->text(), "Also rename the file?");
    answer("Cancel");

    // The same character again, yet it counts as an edit, because typing first empties the field.
    // The answer given before is dropped and the question returns.
    type(sheet->prefixField(), ":");
    sheet->okButton()->click();
    EXPECT_EQ(sheet->question()->text(), "Triggers already start with “:”");
    answer("Add It Again");
    // This answers the second question, which the answer above has just opened; with the two
    // swapped, the helper would find no such button.
    answer("Rename File");
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(parts.read("match/work-notes.yml"), plainItems({"::a", "::b"}).replace("text of ::", "text of :"));
}

TEST_F(SetInfoSheetTest, ReplacingAStoredPrefixNeverAsksAboutAdopting)
{
    open(plainItems({":a"}), ":");
    EXPECT_EQ(sheet->prefixField()->text(), ":");
    EXPECT_EQ(callout(), std::nullopt);
    type(sheet->prefixField(), ";");
    // A stored prefix is taken off before the new one goes on, so :a becomes ;a and not ;:a. With
    // a single trigger the wording changes from a count to the singular.
    EXPECT_EQ(callout(), "Triggers become ;a. It is rewritten on save.");
    sheet->okButton()->click();
    EXPECT_FALSE(sheet->question());
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(parts.read(base), plainItems({";a"}).replace("text of ;", "text of :"));
}

TEST_F(SetInfoSheetTest, ItemsOnlyTheirYAMLCanChangeBlockTheAffixes)
{
    // The additional key is one the form doesn't know, so it can't rewrite this item. A single
    // such item blocks the change for the whole set.
    open(plainItems({":a"}) + "  - trigger: \":x\"\n    replace: \"y\"\n    custom_key: 1\n");
    type(sheet->prefixField(), ";");
    EXPECT_EQ(callout(), "These items use YAML the form can't change: :x. Change them on the YAML tab first; until "
                         "then the prefix and suffix stay as they are.");
    EXPECT_EQ(sheet->affixCallout()->tint(), Callout::Tint::red);
    EXPECT_FALSE(sheet->okButton()->isEnabled());
    // An empty prefix is what the set has stored, so there is no affix change left to block and OK
    // works again.
    type(sheet->prefixField(), "");
    EXPECT_TRUE(sheet->okButton()->isEnabled());
}

TEST_F(SetInfoSheetTest, AFailedSaveKeepsTheSheetAndItsEditsAndSaysWhy)
{
    open(plainItems({":a"}));
    // Broken behind the model's back after loading, so the sheet has valid items to preview while
    // the save itself fails.
    parts.write(base, "matches: [\n");
    type(sheet->prefixField(), ";");
    sheet->okButton()->click();
    EXPECT_TRUE(sheet->isVisible());
    ASSERT_TRUE(sheet->error());
    EXPECT_TRUE(sheet->errorNote()->isVisibleTo(sheet.get()));
    EXPECT_EQ(sheet->errorNote()->text(), *sheet->error());
    EXPECT_EQ(sheet->errorNote()->tone(), Tone::red);
    EXPECT_EQ(sheet->prefixField()->text(), ";");
    EXPECT_EQ(parts.read(base), "matches: [\n");

    parts.write(base, plainItems({":a"}));
    // The edit was kept, so with the file readable again a second OK is enough, and it clears the
    // error as well.
    sheet->okButton()->click();
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(sheet->error(), std::nullopt);
}

TEST_F(SetInfoSheetTest, ASetThatWentAwayIsNeverSaved)
{
    open(plainItems({":a"}));
    sheet = std::make_unique<SetInfoSheet>(*model, QStringLiteral("gone.yml"));
    sheet->show();
    // With no set the name is empty, which leaves only the separator.
    EXPECT_EQ(sheet->headerName()->text(), " ·");
    EXPECT_EQ(sheet->headerPath()->text(), "");
    type(sheet->nameField(), "Gone");
    const QByteArray before = notes();
    // OK closes the sheet even though the set is unknown, and no entry for gone.yml may turn up in
    // the notes.
    sheet->okButton()->click();
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(notes(), before);
}

TEST(SetInfoSheetTexts, TheCalloutCountsTriggersAndShowsAFewExamples)
{
    using Content = SetInfoSheet::CalloutContent;
    // Each preview gives the example triggers, the number to rewrite and the items that block the
    // change. The ellipsis appears when there are more triggers than examples, as with 3 shown of
    // 7. Blocking items win over the count: the last preview has 2 triggers to rewrite but gets
    // only the red text.
    const std::pair<AffixPreview, std::optional<Content>> cases[] = {
        {{}, std::nullopt},
        {{{";a", ";b", ";c"}, 7, {}, false}, Content {"Triggers become ;a ;b ;c … All 7 are rewritten in one save.",
                                                      Callout::Tint::yellow}},
        {{{";a"}, 1, {}, true}, Content {"Triggers become ;a. It is rewritten on save.", Callout::Tint::yellow}},
        {{{";a"}, 2, {":x", ":y"}, false},
         Content {"These items use YAML the form can't change: :x, :y. Change them on the YAML tab first; until then "
                  "the prefix and suffix stay as they are.",
                  Callout::Tint::red}},
    };
    for (const auto& [preview, content] : cases)
        EXPECT_EQ(SetInfoSheet::calloutFor(preview), content) << preview.count;
}

TEST(SetInfoSheetTexts, TheAdoptQuestionNamesThePrefixUnlessOnlyTheSuffixChanged)
{
    SetInfo stored;
    SetInfo typed;
    // Just the suffix differs from the stored info here. Once the prefix differs too, the title
    // speaks of the prefix alone.
    typed.suffix = "!";
    EXPECT_EQ(SetInfoSheet::adoptQuestionTitle(stored, typed), "Triggers already end with “!”");
    typed.prefix = ":";
    EXPECT_EQ(SetInfoSheet::adoptQuestionTitle(stored, typed), "Triggers already start with “:”");
}

TEST_F(SetInfoSheetTest, ItemDefaultsCountingSearchAndNotesAreSavedOnlyByOK)
{
    open(plainItems({":a"}));
    const QByteArray items = parts.read(base);
    EXPECT_EQ(sheet->caseMenu()->currentText(), "Case: Case must match");
    EXPECT_EQ(sheet->expandMenu()->currentText(), "Expand: On match");
    EXPECT_TRUE(sheet->countsAsExpansions()->isChecked());
    EXPECT_TRUE(sheet->searchesAbbreviations()->isChecked());
    EXPECT_TRUE(sheet->searchesExpansions()->isChecked());
    EXPECT_EQ(sheet->notesEditor()->toPlainText(), "");
    // The frame around the editor has a fixed height. It is checked again after five lines are
    // entered, since the text must not make the sheet grow.
    EXPECT_EQ(sheet->notesEditor()->parentWidget()->height(), 46);

    // Cancel drops every change.
    sheet->countsAsCorrections()->click();
    sheet->cancelButton()->click();
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(baseSet()->info.countAs, CountAs::expansions);

    sheet = std::make_unique<SetInfoSheet>(*model, QStringLiteral("base.yml"));
    sheet->show();
    sheet->caseMenu()->setCurrentIndex(sheet->caseMenu()->findText("Case: Case affects expansion"));
    // Setting the index in code doesn't emit activated, which a combo box sends only when a user
    // chooses, so the test sends it itself.
    Q_EMIT sheet->caseMenu()->activated(sheet->caseMenu()->currentIndex());
    sheet->expandMenu()->setCurrentIndex(0);
    Q_EMIT sheet->expandMenu()->activated(0);
    sheet->searchesAbbreviations()->click();
    sheet->searchesExpansions()->click();
    sheet->notesEditor()->setPlainText(QStringLiteral("one\ntwo\nthree\nfour\nfive"));
    EXPECT_EQ(sheet->notesEditor()->parentWidget()->height(), 46);
    // No notes file exists yet: the changes above live only in the sheet until OK.
    EXPECT_EQ(notes(), QByteArray());
    sheet->okButton()->click();

    EXPECT_FALSE(sheet->isVisible());
    // These settings go to the set's info and not to the YAML, which is why there is also no step
    // to undo.
    EXPECT_EQ(parts.read(base), items);
    const SetInfo& info = baseSet()->info;
    EXPECT_EQ(info.defaultCase, CaseMode::affectsExpansion);
    EXPECT_EQ(info.defaultExpand, ExpandMode::wordBreak);
    EXPECT_FALSE(info.searchAbbreviations);
    EXPECT_FALSE(info.searchExpansions);
    EXPECT_EQ(info.notes, "one\ntwo\nthree\nfour\nfive");
    EXPECT_TRUE(model->undoStack().isEmpty());
}

TEST_F(SetInfoSheetTest, TheWindowShowsTheSheetWhileTheModelShowsASetsInfo)
{
    open(plainItems({":a"}));
    // The window makes its own sheet when the model asks for one, so the fixture's must not be
    // around as well.
    sheet.reset();
    MainWindow window(*model);
    window.show();
    EXPECT_TRUE(test::waitUntil([&] { return !model->isLoading(); }));
    EXPECT_EQ(window.setInfoSheet(), nullptr);

    model->showSetInfo(QStringLiteral("base.yml"));
    SetInfoSheet* shown = window.setInfoSheet();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->windowModality(), Qt::WindowModal);
    EXPECT_EQ(shown->setID(), "base.yml");

    // Escape is Cancel, and however the sheet closes the model hears of it.
    QTest::keyClick(shown, Qt::Key_Escape);
    // Closing works both ways: the model forgets which set it was showing, and the window lets go
    // of the sheet. Otherwise asking for the same set again might change nothing.
    EXPECT_EQ(model->setShowingInfo(), std::nullopt);
    EXPECT_EQ(window.setInfoSheet(), nullptr);

    // A failure while the sheet is up is shown over it, where the keys are.
    model->showSetInfo(QStringLiteral("base.yml"));
    ASSERT_TRUE(window.setInfoSheet());
    model->setAlertMessage(QStringLiteral("The file could not be renamed."));
    ASSERT_TRUE(window.alert());
    // The sheet is window modal and blocks the window beneath, so an alert parented to the window
    // couldn't be answered.
    EXPECT_EQ(window.alert()->parentWidget(), window.setInfoSheet());
    model->setSetShowingInfo(std::nullopt);
    EXPECT_EQ(window.setInfoSheet(), nullptr);
    // The alert outlives the sheet it was shown over: it is asked for again here and must now
    // belong to the window.
    ASSERT_TRUE(window.alert());
    EXPECT_EQ(window.alert()->parentWidget(), &window);
    test::settle();
}

} // namespace
