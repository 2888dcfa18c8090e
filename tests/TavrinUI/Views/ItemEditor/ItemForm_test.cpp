/*
 * Drives the item form through its widgets on match files on disk, then compares up to three
 * places: what the form shows, the model's draft, and the file parsed afresh. The fixture writes
 * the files and opens the pane, show() brings an item into the form, and pick() or type() changes
 * it. Picker choices and added tokens are expected in the file straight after the action, with no
 * save call between. Further tests cover items that are locked for different reasons, and the way
 * the focus travels through the form.
 */
#include "TavrinUI/Views/ItemEditor/ItemForm.h"

#include "TavrinUI/LenientMatchFile.h"
#include "TavrinUI/Views/ItemEditor/ChipTextView.h"
#include "TavrinUI/Views/ItemEditor/ExpansionSection.h"
#include "TavrinUI/Views/ItemEditor/ExpansionTypeBar.h"
#include "TavrinUI/Views/ItemEditor/Field.h"
#include "TavrinUI/Views/ItemEditor/RegexPatternNotes.h"
#include "TavrinUI/Views/ItemEditor/RegexTester.h"
#include "TavrinUI/Views/ItemEditor/TokenField.h"
#include "TavrinUI/Views/Widgets/EditorFrame.h"
#include "TavrinUI/Views/Widgets/FieldLabel.h"
#include "TavrinUI/Views/Widgets/Note.h"
#include "tests/TavrinUI/Views/ItemEditor/PaneTesting.h"
#include "tests/support/QtPrinters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QToolButton>

using namespace tavrin;
using test::plainItems;

namespace {

const QString base = QStringLiteral("match/base.yml");
const QString prefixed = QStringLiteral("match/prefixed.yml");

// Turns the notes into a plain list, so one comparison covers their number, order and wording.
QStringList texts(const QList<Note*>& notes)
{
    QStringList shown;
    for (const Note* note : notes)
        shown.append(note->text());
    return shown;
}

// Chooses a picker's entry as the user does.
void pick(QComboBox& picker, const QString& title)
{
    // findText gives -1 for an unknown title. The assertion leaves just this helper, so the
    // calling test goes on with the picker unchanged.
    const int index = picker.findText(title);
    ASSERT_GE(index, 0) << title.toStdString();
    picker.setCurrentIndex(index);
    // QComboBox emits activated for a user's choice but not for setCurrentIndex, so the signal is
    // sent by hand.
    Q_EMIT picker.activated(index);
}

struct ItemFormTest : test::PaneTest {
    // The files have to exist before open(), which loads the folder. Tests address items by
    // position: in base.yml 0 is "Brb", 1 is ":sig" and 2 is the regex rule. ":sig" is repeated in
    // other.yml and third.yml to give a clash between sets, and advanced.yml has a key that makes
    // the form lock its item.
    void SetUp() override
    {
        // The pattern is escaped twice: four backslashes here are two in the file, and YAML's
        // double quotes reduce them to one, giving =(\d+)km.
        parts.write("match/base.yml", plainItems({"Brb", ":sig"}) + "  - regex: \"=(\\\\d+)km\"\n    replace: \"$1 km\"\n");
        parts.write("match/prefixed.yml", plainItems({":brb", "hey"}));
        parts.write("match/other.yml", plainItems({":sig"}));
        parts.write("match/third.yml", plainItems({":sig"}));
        parts.write("match/packages/greek/package.yml", plainItems({":alpha"}));
        parts.write("match/advanced.yml", "matches:\n  - trigger: \":adv\"\n    replace: \"x\"\n    custom_key: 1\n");
        Sidecar notes;
        // The prefix belongs to prefixed.yml alone, named here without its match/ folder. Of that
        // file's triggers ":brb" carries the prefix and "hey" does not.
        SetInfo info;
        info.prefix = QStringLiteral(":");
        notes.setInfo(info, QStringLiteral("prefixed.yml"));
        writeNotes(notes);
        open();
    }

    // Selects the set first and then the item in it. The file must belong to a set the model has
    // loaded.
    void show(const QString& file, int index)
    {
        model->setSelectedSetID(model->setContaining(file)->id);
        select(file, index);
    }

    // Reads and parses the file again on every call, so it reports what was saved and not what the
    // draft holds. The result is empty when the file doesn't parse or has no item at that index.
    std::optional<Snippet> written(const QString& file, int index) const
    {
        const std::optional<ParsedMatchFile> parsed = parseLeniently(parts.read(file), file);
        if (!parsed || index >= parsed->snippets.size())
            return std::nullopt;
        return parsed->snippets[index];
    }
};

TEST_F(ItemFormTest, CaseDoesNotMatterWritesTheCaseFormsAndListsThem)
{
    show(base, 0);
    pick(*form().casePicker(), QStringLiteral("Case does not matter"));
    EXPECT_EQ(model->draft()->triggers, (QStringList {"Brb", "brb", "BRB"}));
    // The file already has the three forms, so the choice was saved without a further step.
    EXPECT_EQ(written(base, 0)->triggers, (QStringList {"Brb", "brb", "BRB"}));
    EXPECT_EQ(texts(form().shownTriggerNotes()),
              (QStringList {"Written as Brb, brb, BRB. Other mixes of capitals won't expand."}));
    EXPECT_EQ(form().shownTriggerNotes()[0]->symbol(), QStringLiteral("textformat"));

    // Back to "must match" after "affects expansion" with every word capitalised.
    pick(*form().casePicker(), QStringLiteral("Case affects expansion"));
    // The capitalise toggle can be used while case affects the expansion. Leaving that mode has to
    // take the option out again as well as disable the toggle, or the item would keep a style the
    // form no longer offers.
    EXPECT_TRUE(form().capitalizeToggle()->isEnabled());
    form().capitalizeToggle()->click();
    EXPECT_EQ(written(base, 0)->options.uppercaseStyle, UppercaseStyle::capitalizeWords);
    pick(*form().casePicker(), QStringLiteral("Case must match"));
    // The two forms added by the first choice are gone, and the trigger is back to the spelling it
    // started with.
    EXPECT_EQ(model->draft()->triggers, (QStringList {"Brb"}));
    EXPECT_EQ(model->draft()->options.uppercaseStyle, std::nullopt);
    EXPECT_FALSE(form().capitalizeToggle()->isChecked());
    EXPECT_FALSE(form().capitalizeToggle()->isEnabled());
    EXPECT_FALSE(model->hasUnsavedChanges());
}

TEST_F(ItemFormTest, TheSetsPrefixStandsBesideTheTriggerItCarries)
{
    show(prefixed, 0);
    // isVisibleTo asks whether the widget would show if the form did, so the answer doesn't depend
    // on the form itself being on screen.
    EXPECT_TRUE(form().prefixLabel()->isVisibleTo(&form()));
    EXPECT_EQ(form().prefixLabel()->text(), QStringLiteral(":"));
    EXPECT_EQ(form().prefixLabel()->toolTip(), QStringLiteral("Prefix of this set. Change it in Set Info."));
    EXPECT_FALSE(form().suffixLabel()->isVisibleTo(&form()));
    // The trigger ":brb" is split for display: ":" goes to the label and "brb" to the field. The
    // draft joins them again, so typing "brbx" gives ":brbx".
    EXPECT_EQ(form().triggerField()->text(), QStringLiteral("brb"));
    EXPECT_TRUE(form().shownTriggerNotes().isEmpty());

    // Typing keeps the prefix in the file.
    test::PaneTest::type(*form().triggerField(), QStringLiteral("brbx"));
    EXPECT_EQ(model->draft()->triggers, (QStringList {":brbx"}));

    show(prefixed, 1);
    // "hey" doesn't start with ":", so nothing is split off. The label hides and a note explains
    // why, since a visible prefix would suggest a trigger that isn't in the file.
    EXPECT_FALSE(form().prefixLabel()->isVisibleTo(&form()));
    EXPECT_EQ(form().triggerField()->text(), QStringLiteral("hey"));
    EXPECT_EQ(texts(form().shownTriggerNotes()),
              (QStringList {"This item doesn't carry the set's prefix, so it is shown and saved as written."}));
}

TEST_F(ItemFormTest, ATriggerOfOtherSetsIsNamed)
{
    // ":sig" is in three files, but the note names just the two other sets and leaves out the
    // item's own.
    show(base, 1);
    EXPECT_EQ(texts(form().shownTriggerNotes()),
              (QStringList {"Also used in Other, Third. Espanso will ask which one to use."}));
}

// One picker stands for three separate options, so a choice must also clear what an earlier one
// set: "At word break" turns word on and leftWord off.
TEST_F(ItemFormTest, TheExpandPickerSetsAllThreeWordOptions)
{
    show(base, 1);
    EXPECT_EQ(form().expandPicker()->currentText(), QStringLiteral("On match"));
    pick(*form().expandPicker(), QStringLiteral("At word start only"));
    // Copied once, so that the three checks look at the same reading of the file.
    const Snippet saved = *written(base, 1);
    EXPECT_TRUE(saved.options.leftWord);
    EXPECT_FALSE(saved.options.word);
    EXPECT_FALSE(saved.options.rightWord);
    pick(*form().expandPicker(), QStringLiteral("At word break"));
    EXPECT_TRUE(written(base, 1)->options.word);
    EXPECT_FALSE(written(base, 1)->options.leftWord);
}

TEST_F(ItemFormTest, AliasesSearchTermsAndInsertModeSaveAtOnce)
{
    show(base, 1);
    form().aliasesField()->entry()->setText(QStringLiteral(":signature"));
    QTest::keyClick(form().aliasesField()->entry(), Qt::Key_Return);
    // Aliases are stored after the main trigger in the same list. The file has ":sig",
    // ":signature", while the alias field shows ":signature" alone because the first one belongs
    // to the trigger field.
    EXPECT_EQ(written(base, 1)->triggers, (QStringList {":sig", ":signature"}));
    EXPECT_EQ(form().aliasesField()->tokens(), (QStringList {":signature"}));

    // Search terms are trimmed, so "  letter " is saved as "letter".
    form().searchTermsField()->entry()->setText(QStringLiteral("  letter "));
    QTest::keyClick(form().searchTermsField()->entry(), Qt::Key_Return);
    EXPECT_EQ(written(base, 1)->searchTerms(), (QStringList {"letter"}));

    pick(*form().insertModePicker(), QStringLiteral("Clipboard"));
    EXPECT_EQ(written(base, 1)->options.forceMode, ForceMode::clipboard);
    pick(*form().insertModePicker(), QStringLiteral("Automatic"));
    // "Automatic" is the absence of a forced mode, so going back to it removes the value instead
    // of storing another one.
    EXPECT_EQ(written(base, 1)->options.forceMode, std::nullopt);
    EXPECT_FALSE(form().paragraphToggle()->isEnabled());
}

// A rule uses the same trigger field for its pattern, with other labels. The parts that make no
// sense for a pattern are hidden or disabled, and the last step returns to a plain item to see
// that the rows are swapped back.
TEST_F(ItemFormTest, ARuleShowsItsPatternNotesAndTesterAndNoCaseOrExpand)
{
    show(base, 2);
    EXPECT_EQ(form().triggerFieldRow()->label()->text(), QStringLiteral("Pattern"));
    EXPECT_EQ(form().triggerField()->placeholderText(), QStringLiteral("Pattern"));
    EXPECT_EQ(form().triggerField()->text(), QStringLiteral("=(\\d+)km"));
    EXPECT_FALSE(form().caseAndExpand()->isVisibleTo(&form()));
    EXPECT_TRUE(form().patternNotes()->isVisibleTo(&form()));
    EXPECT_TRUE(form().tester()->isVisibleTo(&form()));
    EXPECT_FALSE(form().aliasesAndInsertMode()->isEnabled());

    test::PaneTest::type(*form().triggerField(), QStringLiteral("=(\\d+)mi"));
    EXPECT_EQ(model->draft()->regex, QStringLiteral("=(\\d+)mi"));

    show(base, 0);
    EXPECT_FALSE(form().tester()->isVisibleTo(&form()));
    EXPECT_FALSE(form().patternNotes()->isVisibleTo(&form()));
    EXPECT_TRUE(form().caseAndExpand()->isVisibleTo(&form()));
}

TEST_F(ItemFormTest, APackageItemIsShownLockedWithTheAdvancedGroupStillOpening)
{
    show(QStringLiteral("match/packages/greek/package.yml"), 0);
    EXPECT_TRUE(form().blockReason()->isVisibleTo(&form()));
    EXPECT_EQ(form().blockReason()->text(), QStringLiteral("Packages can't be edited."));
    EXPECT_EQ(form().blockReason()->symbol(), QStringLiteral("lock"));
    // The element type is spelled out because the controls are pointers to different widget
    // classes, from which a bare braced list could not deduce one.
    for (QWidget* control : std::initializer_list<QWidget*> {
             form().triggerField(), form().casePicker(), form().expandPicker(), form().descriptionField(),
             form().aliasesField()->entry(), form().insertModePicker(), form().searchTermsField()->entry(),
             form().capitalizeToggle(), form().paragraphToggle()})
        EXPECT_FALSE(control->isEnabled()) << control->accessibleName().toStdString();
    // Nothing invites an edit: no entry for another alias or search term,
    // "None" for an empty list, the expansion boxed as a disabled field.
    for (TokenField* list : {form().aliasesField(), form().searchTermsField()}) {
        EXPECT_FALSE(list->entry()->isVisibleTo(&form()));
        EXPECT_TRUE(list->noneLabel()->isVisibleTo(&form()));
        EXPECT_EQ(list->noneLabel()->text(), QStringLiteral("None"));
    }
    // The expansion is made read-only, which is a state of its frame, apart from the disabled
    // state checked for the controls above.
    EXPECT_TRUE(form().expansionSection()->editorFrame()->isReadOnly());
    EXPECT_TRUE(form().advancedToggle()->isEnabled());
    // The group starts open, so the first click closes it and the second opens it again. Its
    // toggle stays enabled because it changes just what is shown, not the item.
    form().advancedToggle()->click();
    EXPECT_FALSE(form().advancedFields()->isVisibleTo(&form()));
    form().advancedToggle()->click();
    EXPECT_TRUE(form().advancedFields()->isVisibleTo(&form()));

    // The reason and symbol differ from the package's: this item is locked for the form alone and
    // can still be changed on the YAML tab.
    show(QStringLiteral("match/advanced.yml"), 0);
    EXPECT_EQ(form().blockReason()->text(), QStringLiteral("Advanced YAML. This item can be changed on the YAML tab."));
    EXPECT_EQ(form().blockReason()->symbol(), QStringLiteral("curlybraces"));

    // Going on to an editable item must undo the whole locked look, or entries and fields would
    // stay blocked for the next item.
    show(base, 0);
    EXPECT_FALSE(form().blockReason()->isVisibleTo(&form()));
    EXPECT_TRUE(form().triggerField()->isEnabled());
    for (TokenField* list : {form().aliasesField(), form().searchTermsField()}) {
        EXPECT_TRUE(list->entry()->isVisibleTo(&form()));
        EXPECT_FALSE(list->noneLabel()->isVisibleTo(&form()));
    }
    EXPECT_FALSE(form().expansionSection()->editorFrame()->isReadOnly());
}

// A locked item's aliases show as chips that can't be removed.
TEST_F(ItemFormTest, ALockedItemsTokensHaveNoRemoveButtons)
{
    // The package from SetUp has an item without aliases or search terms, so there would be no
    // chips to look at. This one has one of each: the alias ":a" and the term "greek".
    parts.write("match/packages/greek/package.yml",
                "matches:\n  - triggers: [\":alpha\", \":a\"]\n    replace: \"α\"\n    search_terms: [\"greek\"]\n");
    // The pane was opened on the earlier contents, so the model has to read the folder again
    // before the item is shown.
    model->reload();
    show(QStringLiteral("match/packages/greek/package.yml"), 0);
    for (TokenField* list : {form().aliasesField(), form().searchTermsField()}) {
        // Without this, an empty list would let the loop below pass without checking anything. The
        // buttons exist, but are hidden.
        ASSERT_FALSE(list->removeButtons().isEmpty());
        for (QToolButton* remove : list->removeButtons())
            EXPECT_FALSE(remove->isVisibleTo(&form())) << remove->accessibleName().toStdString();
        EXPECT_FALSE(list->noneLabel()->isVisibleTo(&form()));
    }
    show(base, 0);
    EXPECT_TRUE(form().aliasesField()->entry()->isVisibleTo(&form()));
}

TEST_F(ItemFormTest, AnItemOfAReadOnlyFileIsShownLocked)
{
    // Written through the scratch folder to give the file mode 0444, with read permission alone.
    // The path therefore starts one level higher, at cf, the folder that contains match.
    parts.scratch.write("cf/match/locked.yml", plainItems({":lock"}), 0444);
    model->reload();
    show(QStringLiteral("match/locked.yml"), 0);
    EXPECT_TRUE(form().blockReason()->isVisibleTo(&form()));
    EXPECT_EQ(form().blockReason()->text(), QStringLiteral("The file is read-only."));
    EXPECT_EQ(form().blockReason()->symbol(), QStringLiteral("lock"));
    EXPECT_FALSE(form().triggerField()->isEnabled());
}

} // namespace

namespace {

TEST_F(ItemFormTest, TabAndShiftTabGoThroughTheFormWithoutTypingIntoTheExpansion)
{
    show(base, 1);
    // Adds an alias first, so that a chip's remove button takes part in the tab order. The
    // expected list below looks that button up and so has to come after this.
    form().aliasesField()->entry()->setText(QStringLiteral(":s"));
    QTest::keyClick(form().aliasesField()->entry(), Qt::Key_Return);
    // Kept for the comparison at the end: Tab must move on from the expansion editor, where a text
    // editor could otherwise insert it.
    const QString expansion = form().expansionSection()->editor()->source();
    const QList<QWidget*> expected {form().triggerField(),
                                    form().casePicker(),
                                    form().expandPicker(),
                                    form().descriptionField(),
                                    form().expansionSection()->typeBar(),
                                    form().expansionSection()->insertButton(),
                                    form().expansionSection()->editor(),
                                    form().advancedToggle(),
                                    form().aliasesField()->entry(),
                                    form().aliasesField()->removeButtons()[0],
                                    form().insertModePicker()};
    form().triggerField()->setFocus(Qt::TabFocusReason);
    // The starting widget is recorded before any key is pressed, so eleven expected stops need ten
    // presses.
    QList<QWidget*> forwards {QApplication::focusWidget()};
    for (qsizetype step = 1; step < expected.size(); ++step) {
        // The key goes to whichever widget has the focus now. If one of them kept the Tab, it
        // would appear twice in the list.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        forwards.append(QApplication::focusWidget());
    }
    EXPECT_EQ(forwards, expected);

    // Starts where the forward walk ended and prepends each stop, so the same expected list serves
    // for both directions.
    QList<QWidget*> backwards {QApplication::focusWidget()};
    for (qsizetype step = 1; step < expected.size(); ++step) {
        // Qt reports Shift+Tab as a key of its own, Backtab, with Shift still held.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        backwards.prepend(QApplication::focusWidget());
    }
    EXPECT_EQ(backwards, expected);
    EXPECT_EQ(form().expansionSection()->editor()->source(), expansion) << "no tab was typed";
    // There may be no draft, in which case there is no text that could contain a tab.
    EXPECT_FALSE(model->draft() && model->draft()->expansion.text().contains(u'\t'));
}

} // namespace
