/*
 * Checks the variable sheet as a whole, through its title, name check, buttons, saving and
 * removal, and then the forms for several kinds of variable. An edit in a form goes into the
 * sheet's own copy of the variable, and the YAML shown and the state of the save button follow
 * from that copy. Saving passes the copy to a callback, whose answer either closes the sheet or
 * appears in it as an error. The fixture plays the owner's part: it records what is handed over
 * and can refuse it. The engine version has to be set on the model before a sheet is opened.
 */
#include "TavrinUI/Views/DynamicContent/VariableSheet.h"

#include "ConfigStore/YAMLPreview.h"
#include "TavrinUI/Views/DynamicContent/AbbreviationChooser.h"
#include "TavrinUI/Views/DynamicContent/ChoiceList.h"
#include "TavrinUI/Views/DynamicContent/CodeBox.h"
#include "TavrinUI/Views/DynamicContent/DateForm.h"
#include "TavrinUI/Views/DynamicContent/SheetField.h"
#include "TavrinUI/Views/DynamicContent/SheetNote.h"
#include "TavrinUI/Views/DynamicContent/ShellCommandEditor.h"
#include "TavrinUI/Views/DynamicContent/StringList.h"
#include "TavrinUI/Views/DynamicContent/TestArea.h"
#include "TavrinUI/Views/DynamicContent/YAMLBox.h"
#include "TavrinUI/Views/Widgets/BusyIndicator.h"
#include "TavrinUI/Views/Widgets/Tone.h"
#include "tests/TavrinUI/EditingFixture.h"
#include "tests/support/Gate.h"
#include "tests/support/QtPrinters.h"

#include <QCoro/QCoroFuture>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

using namespace tavrin;
using test::plainItems;

namespace {

const QString base = QStringLiteral("match/base.yml");

// Stands in for a command that ends when the test says so: it is suspended until the gate opens
// and then returns the output. The gate is taken by reference and must outlive the task. The
// output is taken by value, so it lives in the coroutine itself while that waits.
QCoro::Task<QString> afterGate(test::Gate& gate, QString output)
{
    co_await gate.passage;
    co_return output;
}

// A sheet on a model that has loaded a folder with a few items; what the
// sheet hands over is recorded, and answered with `refusal` while it is set.
struct VariableSheetTest : test::EditingTest {
    // Refers to the fixture's model, so TearDown destroys it before the base class cleans up.
    std::unique_ptr<VariableSheet> sheet;
    QList<SnippetVariable> saved;
    // Read when a save happens, not when the sheet opens, so a test can set or clear it while the
    // sheet is shown.
    std::optional<QString> refusal;
    // Counts the calls of the remove callback, which exists only when open() was given canRemove.
    int removals = 0;

    void SetUp() override
    {
        // The capital in :Hello serves the search that ignores case, and the label Farewell the
        // search in details.
        parts.write(base, "matches:\n"
                          "  - trigger: \":Hello\"\n    replace: \"Hello there\"\n"
                          "  - trigger: \":bye\"\n    replace: \"Goodbye\"\n    label: \"Farewell\"\n");
        parts.write("match/other.yml", plainItems({":sig"}));
        load();
        // The open item's own triggers are not offered.
        select("match/other.yml", 0);
    }

    // Shows a new sheet in place of the previous one, whose reference is dangling from then on. An
    // originalName makes this an edit of a stored variable, and taken lists the names in use,
    // which may include the variable's own.
    VariableSheet& open(const SnippetVariable& variable, std::optional<QString> originalName = std::nullopt,
                        QSet<QString> taken = {}, bool canRemove = false)
    {
        VariableSheet::Remove remove;
        // Left empty otherwise, and a sheet given an empty function has no remove button.
        if (canRemove)
            remove = [this] { ++removals; };
        sheet = std::make_unique<VariableSheet>(
            *model, VariableRequest {QUuid::createUuid(), variable, std::move(originalName)}, std::move(taken),
            [this](const SnippetVariable& handed) {
                saved.append(handed);
                // No text accepts the variable and closes the sheet; a text keeps it open and is
                // shown as the reason.
                return refusal;
            },
            std::move(remove));
        sheet->show();
        return *sheet;
    }

    // Leaves the extras empty, so that whole variables can be compared in the tests.
    static SnippetVariable variable(const char* name, const char* type, QList<ParamEntry> params = {})
    {
        return SnippetVariable {QString::fromUtf8(name), QString::fromUtf8(type), std::move(params), {}};
    }

    QString yaml() const { return sheet->yamlBox()->text(); }

    void TearDown() override
    {
        // Has to come before the base class's TearDown, because the sheet still refers to the
        // model.
        sheet.reset();
        test::EditingTest::TearDown();
    }
};

TEST_F(VariableSheetTest, TheTitleAndButtonsSayWhetherAVariableIsNewOrEdited)
{
    struct Case {
        const char* type;
        std::optional<QString> originalName;
        const char* title;
    };
    // An original name turns "Insert" into "Edit". The last case shows that types are matched by
    // exact case: "Echo" isn't "echo" and gets the general title "Edit Variable".
    for (const Case& kind : {Case {"date", std::nullopt, "Insert Date/Time"}, Case {"shell", "v", "Edit Shell Command"},
                             Case {"match", std::nullopt, "Insert Abbreviation"}, Case {"script", std::nullopt, "Insert Script"},
                             Case {"choice", "v", "Edit Choice Dialog"}, Case {"random", "v", "Edit Random Text"},
                             Case {"clipboard", std::nullopt, "Insert Clipboard"}, Case {"echo", "v", "Edit Text"},
                             Case {"Echo", "v", "Edit Variable"}}) {
        // Removal is offered here just for the edited variables, so the button's presence can be
        // checked against the same condition.
        VariableSheet& shown = open(variable("v", kind.type), kind.originalName, {}, kind.originalName.has_value());
        EXPECT_EQ(shown.title(), kind.title);
        EXPECT_EQ(shown.titleLabel()->text(), kind.title);
        EXPECT_EQ(shown.saveButton()->text(), kind.originalName ? "Done" : "Insert") << kind.type;
        EXPECT_EQ(shown.removeButton() != nullptr, kind.originalName.has_value()) << kind.type;
        EXPECT_TRUE(shown.saveButton()->isDefault());
    }
    // The fixture's pointer is used because the loop's references end with the loop; it holds the
    // last sheet opened.
    EXPECT_EQ(sheet->width(), VariableSheet::sheetWidth);
}

TEST_F(VariableSheetTest, ANameMustBeValidAndFreeButMayStayWhatItWas)
{
    struct Case {
        const char* name;
        std::optional<QString> problem;
    };
    // Contains date1, the name of the variable being edited, to show that its own name is not held
    // against it.
    const QSet<QString> taken {"date1", "date2"};
    VariableSheet& shown = open(variable("date1", "date", {{"format", ParamValue::string("%Y")}}), "date1", taken);
    // Names are compared by exact case, so "Date2" is free although "date2" is taken. An empty
    // name fails the same rule as one with a space, and a leading underscore is allowed.
    for (const Case& entry : {Case {"date1", std::nullopt}, Case {"date2", "Another variable has this name."},
                              Case {"Date2", std::nullopt}, Case {"", "Use only letters, numbers and underscores."},
                              Case {"my date", "Use only letters, numbers and underscores."},
                              Case {"_2", std::nullopt}}) {
        shown.nameField()->selectAll();
        QTest::keyClick(shown.nameField(), Qt::Key_Backspace);
        QTest::keyClicks(shown.nameField(), QString::fromUtf8(entry.name));
        // The copy takes over even an invalid name. What holds it back is the disabled save
        // button.
        EXPECT_EQ(shown.variable().name, entry.name);
        EXPECT_EQ(shown.nameProblem(), entry.problem) << entry.name;
        EXPECT_EQ(shown.nameNote()->isVisible(), entry.problem.has_value()) << entry.name;
        EXPECT_EQ(shown.nameNote()->text(), entry.problem.value_or(QString()));
        EXPECT_EQ(shown.nameNote()->tone(), Tone::red);
        EXPECT_EQ(shown.saveButton()->isEnabled(), !entry.problem) << entry.name;
    }
    // A new variable may not take a taken name either.
    VariableSheet& fresh = open(variable("date2", "date", {{"format", ParamValue::string("%Y")}}), std::nullopt, taken);
    // Without an original name there is no exception, so the name it opened with counts as taken.
    EXPECT_EQ(fresh.nameProblem(), "Another variable has this name.");
    EXPECT_FALSE(fresh.saveButton()->isEnabled());
}

TEST_F(VariableSheetTest, AVariableTheFormDoesNotCoverIsOnlyShown)
{
    // Four ways to be uncovered: a form variable, a type the sheet doesn't know, a script run by
    // another interpreter, and an empty type.
    const SnippetVariable form = variable("form1", "form", {{"layout", ParamValue::string("Name: [[name]]")}});
    const SnippetVariable unknown = variable("x", "weather", {{"city", ParamValue::string("Oslo")}});
    const SnippetVariable mac = variable("s", "script",
                                         {{"args", ParamValue::list({ParamValue::string("osascript"),
                                                                     ParamValue::string("%CONFIG%/scripts/s.applescript")})}});
    for (const SnippetVariable& stored : {form, unknown, mac, variable("e", "")}) {
        VariableSheet& shown = open(stored, stored.name, {}, true);
        EXPECT_FALSE(shown.formCovers()) << stored.type.toStdString();
        ASSERT_NE(shown.uncoveredNote(), nullptr);
        EXPECT_EQ(shown.uncoveredNote()->text(),
                  "This variable is written in a way the form doesn't cover. Change it on the YAML tab.");
        EXPECT_EQ(shown.yamlField()->title(), "Written as:");
        // The preview shows the stored variable as it is, with nothing dropped or rewritten by a
        // form.
        EXPECT_EQ(yaml(), YAMLPreview::render(stored));
        EXPECT_FALSE(shown.nameField()->isEnabled());
        EXPECT_FALSE(shown.saveButton()->isEnabled());
        EXPECT_TRUE(shown.cancelButton()->isEnabled());
        // Calls save() directly, past the disabled button, to show that the method itself refuses
        // as well.
        shown.save();
        EXPECT_TRUE(saved.isEmpty());
    }
    // Remove still works.
    sheet->removeButton()->click();
    // The sheet left from the loop is the one for "e", so this is the only removal so far.
    EXPECT_EQ(removals, 1);
    // Removing ends the dialog as accepted, the same result a successful save gives.
    EXPECT_EQ(sheet->result(), QDialog::Accepted);
    EXPECT_FALSE(sheet->isVisible());
}

TEST_F(VariableSheetTest, ARefusedVariableKeepsTheSheetOpenWithTheReasonInRed)
{
    VariableSheet& shown = open(variable("greeting", "echo", {{"echo", ParamValue::string("Hi")}}));
    EXPECT_EQ(shown.yamlField()->title(), "Writes to vars:");
    EXPECT_FALSE(shown.errorNote()->isVisible());
    refusal = "This item can't be changed.";
    // Sent to the sheet and not to a field, so it reaches the default button, which is the save
    // button.
    QTest::keyClick(&shown, Qt::Key_Return);
    // The variable was handed over once. The refusal is the answer to that call, not a check
    // before it.
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved.last(), variable("greeting", "echo", {{"echo", ParamValue::string("Hi")}}));
    EXPECT_TRUE(shown.isVisible());
    EXPECT_TRUE(shown.errorNote()->isVisible());
    EXPECT_EQ(shown.errorNote()->text(), "This item can't be changed.");
    EXPECT_EQ(shown.errorNote()->tone(), Tone::red);

    refusal.reset();
    // The same sheet can be saved again after a refusal, and the second call is recorded too.
    shown.saveButton()->click();
    EXPECT_EQ(saved.size(), 2);
    EXPECT_FALSE(shown.isVisible());
    EXPECT_EQ(shown.result(), QDialog::Accepted);
}

TEST_F(VariableSheetTest, EscapeCancelsAndHandsNothingOver)
{
    VariableSheet& shown = open(variable("clip1", "clipboard"));
    // A clipboard variable needs no params, so it is complete as soon as it opens and Escape
    // really does pass up a possible save.
    EXPECT_TRUE(shown.saveButton()->isEnabled());
    QTest::keyClick(&shown, Qt::Key_Escape);
    EXPECT_FALSE(shown.isVisible());
    EXPECT_EQ(shown.result(), QDialog::Rejected);
    EXPECT_TRUE(saved.isEmpty());
}

TEST_F(VariableSheetTest, ChoiceRowsAreReadFromAndWrittenAsStringsOrLabelledMaps)
{
    // One entry of each sort: a plain string, a map with label and id, a map without a label, a
    // nested list and a number.
    const ParamValue values = ParamValue::list({
        ParamValue::string("Yes"),
        ParamValue::map({{"label", ParamValue::string("No")}, {"id", ParamValue::string("n")}}),
        ParamValue::map({{"id", ParamValue::string("lost")}}),
        ParamValue::list({ParamValue::string("nested")}),
        ParamValue::integer(3),
    });
    VariableSheet& shown = open(variable("choice1", "choice", {{"values", values}, {"other", ParamValue::boolean(true)}}),
                                "choice1");
    // The map without a label and the nested list give no row, and the number 3 becomes the label
    // "3". Five entries leave three rows.
    EXPECT_EQ(shown.choiceRows(), (QList<ChoiceRow> {{"Yes", ""}, {"No", "n"}, {"3", ""}}));
    ASSERT_NE(shown.choiceList(), nullptr);
    EXPECT_EQ(shown.choiceList()->rows(), shown.choiceRows());

    // Giving the first row an inserted text makes it a map; the entries
    // that can't be shown are gone, the other param stays where it was.
    shown.choiceList()->editInserted(0, "y");
    const SnippetVariable& edited = shown.variable();
    ASSERT_EQ(edited.params.size(), 2);
    EXPECT_EQ(edited.params[0].key, "values");
    // The list is written anew from the rows. Yes now has an inserted text and becomes a map,
    // while 3 has none and is written as the string "3", no longer as a number.
    EXPECT_EQ(edited.params[0].value,
              ParamValue::list({ParamValue::map({{"label", ParamValue::string("Yes")}, {"id", ParamValue::string("y")}}),
                                ParamValue::map({{"label", ParamValue::string("No")}, {"id", ParamValue::string("n")}}),
                                ParamValue::string("3")}));
    EXPECT_EQ(edited.params[1].key, "other");
    EXPECT_EQ(yaml(), YAMLPreview::render(shown.variable()));
    EXPECT_TRUE(yaml().contains("- label: \"Yes\"\n        id: y\n")) << yaml().toStdString();

    // Without rows the variable is not complete.
    for (int row = 2; row >= 0; --row)
        shown.choiceList()->remove(row);
    // The rows were removed from the last to the first, so that each index was still valid. The
    // param stays, with an empty list as its value.
    EXPECT_EQ(ParamEntry::valueFor("values", shown.variable().params), ParamValue::list({}));
    EXPECT_FALSE(shown.kindIsComplete());
    EXPECT_FALSE(shown.saveButton()->isEnabled());
}

TEST_F(VariableSheetTest, ReturnInAListsEntryFieldAddsTheEntryAndInsertsNothing)
{
    VariableSheet& shown = open(variable("random1", "random"));
    EXPECT_FALSE(shown.saveButton()->isEnabled());
    QLineEdit* entry = shown.alternativesList()->entryField();
    entry->setFocus();
    QTest::keyClicks(entry, "heads");
    // This Return makes the variable complete and enables the save button. If the key went on to
    // the dialog, the default button could save the sheet at once, so the list has to keep it.
    QTest::keyClick(entry, Qt::Key_Return);
    EXPECT_TRUE(shown.isVisible());
    EXPECT_TRUE(saved.isEmpty());
    EXPECT_EQ(shown.stringList("choices"), QStringList {"heads"});
    EXPECT_TRUE(shown.saveButton()->isEnabled());

    // Removing the last alternative leaves an empty list, not complete.
    shown.alternativesList()->remove(0);
    // The key stays with an empty list instead of being dropped, and the YAML shows it as such.
    EXPECT_EQ(ParamEntry::valueFor("choices", shown.variable().params), ParamValue::list({}));
    EXPECT_TRUE(yaml().contains("choices: []"));
    EXPECT_FALSE(shown.saveButton()->isEnabled());
}

TEST_F(VariableSheetTest, AnEmptiedTextIsWrittenAsAnEmptyString)
{
    VariableSheet& shown = open(variable("text1", "echo", {{"echo", ParamValue::string("Hi")}}), "text1");
    ASSERT_NE(shown.echoField(), nullptr);
    shown.echoField()->setFocus();
    shown.echoField()->selectAll();
    QTest::keyClick(shown.echoField(), Qt::Key_Backspace);
    // The param is kept with an empty string. For this kind that counts as complete, unlike an
    // empty list of alternatives or an empty date format.
    EXPECT_EQ(ParamEntry::valueFor("echo", shown.variable().params), ParamValue::string(""));
    EXPECT_TRUE(shown.saveButton()->isEnabled());
    shown.saveButton()->click();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].params, (QList<ParamEntry> {{"echo", ParamValue::string("")}}));
}

TEST_F(VariableSheetTest, TheAbbreviationChooserSearchesTriggersAndDetailsRegardlessOfCase)
{
    VariableSheet& shown = open(variable("abbr1", "match"));
    AbbreviationChooser* chooser = shown.abbreviationChooser();
    ASSERT_NE(chooser, nullptr);
    // Reads the rows afresh at each call, so one helper serves all the searches below.
    const auto triggers = [&] {
        QStringList shownTriggers;
        for (const TriggerChoice& choice : chooser->shownChoices())
            shownTriggers.append(choice.trigger);
        return shownTriggers;
    };
    // :sig is missing because its item is the one selected in SetUp. The others come in the order
    // of the file.
    EXPECT_EQ(triggers(), (QStringList {":Hello", ":bye"}));
    EXPECT_FALSE(chooser->note()->isVisible());
    EXPECT_FALSE(shown.saveButton()->isEnabled());

    // Finds :Hello although the case differs in every letter but the first.
    QTest::keyClicks(chooser->searchField(), "HELL");
    EXPECT_EQ(triggers(), QStringList {":Hello"});
    chooser->setSearch("farew"); // the detail
    EXPECT_EQ(triggers(), QStringList {":bye"});
    chooser->setSearch("other"); // a set's name is not searched
    // ":sig" lives in other.yml, but the file's name brings up nothing here.
    EXPECT_EQ(triggers(), QStringList {});

    chooser->setSearch("");
    // Selects through the view's current index. Row 1 of the full list is :bye, and the choice
    // goes straight into the trigger param.
    chooser->list()->setCurrentIndex(chooser->list()->model()->index(1, 0));
    EXPECT_EQ(shown.paramText("trigger"), ":bye");
    EXPECT_EQ(chooser->selectedRow(), 1);
    EXPECT_TRUE(chooser->note()->isVisible());
    EXPECT_EQ(chooser->note()->text(), "Inserts the expansion of :bye.");
    EXPECT_TRUE(shown.saveButton()->isEnabled());

    // A search that finds nothing selects nothing and keeps the trigger.
    chooser->setSearch("zzz");
    EXPECT_EQ(chooser->selectedRow(), -1);
    EXPECT_EQ(shown.paramText("trigger"), ":bye");
    chooser->setSearch("B");
    // Rows are counted among those shown. :bye was row 1 of the full list and is row 0 now that
    // "B" leaves it alone there, selected again because the trigger was kept.
    EXPECT_EQ(chooser->selectedRow(), 0);

    // Down in the search field chooses the first row shown, with the keys on the list.
    chooser->setSearch("hello");
    // The trigger is still :bye before this key, so the change to :Hello comes from the Down
    // alone.
    QTest::keyClick(chooser->searchField(), Qt::Key_Down);
    EXPECT_EQ(shown.paramText("trigger"), ":Hello");
    EXPECT_EQ(chooser->selectedRow(), 0);
}

TEST_F(VariableSheetTest, TheDateFormOffersATimeZoneFromEspanso230OrAnUnknownVersion)
{
    struct Case {
        std::optional<EngineVersion> version;
        bool offersZone;
    };
    // Version 2.2.1 is just too old and 2.3.0 just new enough; an unknown version gets the benefit
    // of the doubt. The last case leaves its sheet open for the edits below.
    for (const Case& entry : {Case {EngineVersion {2, 2, 1}, false}, Case {std::nullopt, true},
                              Case {EngineVersion {2, 3, 0}, true}}) {
        // Set before the sheet is opened, which is when the date form is built for that version.
        model->setEngineVersion(entry.version);
        VariableSheet& shown = open(variable("date1", "date", {{"format", ParamValue::string("%A, %B %e, %Y")}}));
        ASSERT_NE(shown.dateForm(), nullptr);
        EXPECT_EQ(shown.dateForm()->zonePicker()->isEnabled(), entry.offersZone);
        // The title gives the reason when the picker is disabled, so the row stays visible in both
        // cases.
        EXPECT_EQ(shown.dateForm()->zoneRow()->title(), entry.offersZone ? "Time zone · Espanso 2.3+"
                                                                         : "Time zone · needs Espanso 2.3 or later");
    }
    // The form's edits reach the sheet's copy, under the name typed since.
    VariableSheet& shown = *sheet;
    QTest::keyClicks(shown.nameField(), "x");
    shown.dateForm()->setFormat("%Y");
    // The name went from date1 to date1x before the format changed. A form that wrote back the
    // variable it was opened with would undo the rename.
    EXPECT_EQ(shown.variable(), variable("date1x", "date", {{"format", ParamValue::string("%Y")}}));
    EXPECT_EQ(yaml(), YAMLPreview::render(shown.variable()));
    // A date needs a format, so emptying it makes the variable incomplete.
    shown.dateForm()->setFormat("");
    EXPECT_FALSE(shown.saveButton()->isEnabled());
}

TEST_F(VariableSheetTest, AShellCommandIsTestedOnlyWhenThereIsOneAndOneRunAtATime)
{
    parts.runner->setReply({"-c", "echo hi"}, CommandResult {0, "hi\n", {}});
    // Keeps the run going long enough for the busy state to be checked between the click and the
    // result.
    parts.runner->setDelay(std::chrono::milliseconds(20));
    VariableSheet& shown = open(variable("shell1", "shell"));
    ShellCommandEditor* editor = shown.shellEditor();
    ASSERT_NE(editor, nullptr);
    TestArea* area = editor->testArea();
    EXPECT_EQ(area->testButton()->toolTip(), "Runs it now on this computer and shows what it returns");
    EXPECT_FALSE(area->testButton()->isEnabled());
    editor->commandBox()->setFocus();
    // White space and line breaks are not a command, so neither testing nor saving may become
    // possible.
    QTest::keyClicks(editor->commandBox(), " ");
    QTest::keyClick(editor->commandBox(), Qt::Key_Return);
    QTest::keyClicks(editor->commandBox(), " ");
    EXPECT_FALSE(area->testButton()->isEnabled());
    EXPECT_FALSE(shown.saveButton()->isEnabled());
    // Setting the text from code has to reach the param just as typing does.
    editor->commandBox()->setPlainText("echo hi");
    EXPECT_EQ(shown.paramText("cmd"), "echo hi");
    EXPECT_TRUE(area->testButton()->isEnabled());
    // Counts the calls whose first argument is "-c", so a call the runner recorded for something
    // else doesn't disturb the result.
    const auto runs = [&] {
        return std::count_if(parts.runner->calls().begin(), parts.runner->calls().end(),
                             [](const FakeCommandRunner::Call& call) { return call.arguments.value(0) == "-c"; });
    };
    EXPECT_EQ(runs(), 0); // typing runs nothing

    area->testButton()->click();
    // Checked right after the click, before the event loop has run: the button is disabled at
    // once, so a second click can't start another run.
    EXPECT_TRUE(shown.isTesting());
    EXPECT_FALSE(area->testButton()->isEnabled());
    EXPECT_TRUE(area->progress()->isVisible());
    EXPECT_FALSE(area->output()->isVisible());
    // Runs the event loop until the delayed reply has arrived; the checks after it depend on that.
    ASSERT_TRUE(test::waitUntil([&] { return !shown.isTesting(); }));
    EXPECT_EQ(runs(), 1);
    EXPECT_EQ(parts.runner->lastCall().arguments, (QStringList {"-c", "echo hi"}));
    // The reply was "hi" with a line break, which is removed from the end before the output is
    // shown.
    EXPECT_EQ(shown.testOutput(), "hi");
    EXPECT_EQ(area->output()->text(), "hi");
    EXPECT_TRUE(area->output()->isVisible());
    EXPECT_FALSE(area->progress()->isVisible());
    EXPECT_TRUE(area->testButton()->isEnabled());
    // A test saves nothing.
    EXPECT_TRUE(saved.isEmpty());
}

TEST_F(VariableSheetTest, ARunThatOutlivesItsSheetEndsUnobserved)
{
    // Declared before the runs, because both lambdas and the tasks they start refer to it.
    test::Gate gate;
    VariableSheet& shown = open(variable("shell1", "shell", {{"cmd", ParamValue::string("sleep 1")}}));
    // The run is suspended at the closed gate, so the sheet is certain to be testing at this
    // point.
    shown.runTest([&gate] { return afterGate(gate, QStringLiteral("late")); });
    EXPECT_TRUE(shown.isTesting());
    shown.runTest([&gate] { return afterGate(gate, QStringLiteral("second")); }); // not while one runs
    // Destroyed while its run still waits, and the gate opens afterwards. The run then finishes
    // with no sheet to report to, and must not touch the one that is gone.
    sheet.reset();
    gate.open();
    // Gives the resumed task the chance to finish before the next sheet is opened.
    test::settle();

    VariableSheet& next = open(variable("shell1", "shell", {{"cmd", ParamValue::string("true")}}));
    // The new sheet starts without a result, so the late output of the earlier run has not found
    // its way into it.
    EXPECT_EQ(next.testOutput(), std::nullopt);
    EXPECT_FALSE(next.isTesting());
}

} // namespace
