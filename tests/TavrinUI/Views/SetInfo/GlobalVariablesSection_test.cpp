/*
 * Drives the global variables section of a set's info sheet against a real file, and checks the
 * file, the model and the table after each step. Adding or editing a kind that has an editor goes
 * through a variable request: the section holds it while the editor is up, and the file changes
 * only when the edited variable is saved. A clipboard variable and a removal are written at once.
 * These edits don't wait for the sheet's OK, so its Cancel doesn't take them back. Selection goes
 * by name, not by row.
 */
#include "TavrinUI/Views/DynamicContent/DateForm.h"
#include "TavrinUI/Views/DynamicContent/VariableSheet.h"
#include "TavrinUI/Views/SetInfo/GlobalVariablesSection.h"
#include "TavrinUI/Views/SetInfo/SetInfoSheet.h"
#include "TavrinUI/Views/Widgets/Note.h"
#include "tests/TavrinUI/EditingFixture.h"
#include "tests/support/QtPrinters.h"

#include <QAction>
#include <QLineEdit>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace tavrin;
using test::plainItems;

namespace {

// The path on disk. The model knows the same set by the ID base.yml, without the folder.
const QString base = QStringLiteral("match/base.yml");

// The entries must already be indented as items of a YAML list, since they are put under
// global_vars as they are.
QByteArray globals(const QByteArray& entries)
{
    return plainItems({":a"}) + "global_vars:\n" + entries;
}

// The names matter: with date1 taken, the next date variable is offered as date2.
const QByteArray today = "  - name: date1\n    type: date\n    params:\n      format: \"%d.%m.%Y\"\n";
const QByteArray greeting = "  - name: hello\n    type: echo\n    params:\n      echo: Hi\n";

// The global variables of match/base.yml in its Set Info sheet.
struct GlobalVariablesTest : test::EditingTest {
    std::unique_ptr<SetInfoSheet> sheet;

    // Writes the file before loading, so that the model starts from it. The returned section
    // belongs to the sheet, and the reference dies when the sheet is replaced or reset.
    GlobalVariablesSection& open(const QByteArray& file)
    {
        parts.write(base, file);
        load();
        sheet = std::make_unique<SetInfoSheet>(*model, QStringLiteral("base.yml"));
        sheet->show();
        // Laid out, so that rows can be clicked.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
        QCoreApplication::processEvents();
        return *sheet->globalVariables();
    }

    // Read from the model rather than the table, so it shows what was saved and not just what is
    // displayed. The set must exist, since the pointer isn't checked.
    QStringList names() const
    {
        QStringList names;
        for (const SnippetVariable& variable : model->setWithID("base.yml")->globalVariableList)
            names.append(variable.name);
        return names;
    }

    // Row numbers as text, in table order. More than one row can be selected when variables share
    // a name.
    QStringList selectedRows() const
    {
        QStringList rows;
        QTreeWidget* table = sheet->globalVariables()->table();
        for (int row = 0; row < table->topLevelItemCount(); ++row) {
            if (table->topLevelItem(row)->isSelected())
                rows.append(QString::number(row));
        }
        return rows;
    }

    void doubleClick(int row) const
    {
        // The press and release come first because an item view takes a double click as one only
        // on the item that was pressed before it. The events go to the viewport, whose coordinates
        // visualItemRect uses.
        QTreeWidget* table = sheet->globalVariables()->table();
        const QPoint centre = table->visualItemRect(table->topLevelItem(row)).center();
        QTest::mousePress(table->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, centre);
    }

    // The text must match exactly, down to the ellipsis. The entry is triggered without opening
    // the menu. A failure ends only this helper, so the calling test runs on.
    void choose(const QString& entry) const
    {
        for (QAction* action : sheet->globalVariables()->addMenu()->actions()) {
            if (action->text() == entry) {
                action->trigger();
                return;
            }
        }
        FAIL() << "no entry " << entry.toStdString();
    }

    void TearDown() override
    {
        // The sheet was built on the model, so it goes before the base fixture tears down.
        sheet.reset();
        test::EditingTest::TearDown();
    }
};

TEST_F(GlobalVariablesTest, ASetWithoutVariablesSaysSoAndHasNothingToRemove)
{
    GlobalVariablesSection& section = open(plainItems({":a"}));
    EXPECT_TRUE(section.emptyText()->isVisibleTo(&section));
    EXPECT_EQ(section.emptyText()->text(), "This set has no global variables.");
    EXPECT_EQ(section.table()->topLevelItemCount(), 0);
    // An empty set can still take a new variable, so the bar stays enabled; only Remove and Edit,
    // which need a selection, are off.
    EXPECT_TRUE(section.footerBar()->isEnabled());
    EXPECT_EQ(section.footerNote()->text(), "Use one in an expansion by typing {{name}}.");
    EXPECT_FALSE(section.removeButton()->isEnabled());
    EXPECT_FALSE(section.editButton()->isEnabled());
    QStringList entries;
    for (QAction* action : section.addMenu()->actions())
        entries.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    // Clipboard is the one entry without an ellipsis, because choosing it opens no editor.
    EXPECT_EQ(entries, (QStringList {"Text…", "Date/Time…", "Clipboard", "Script…", "-", "Choice Dialog…",
                                     "Random Text…", "Shell Command…"}));
}

TEST_F(GlobalVariablesTest, AddingAKindWithAnEditorWritesNothingUntilTheEditorSaves)
{
    GlobalVariablesSection& section = open(globals(today));
    const QByteArray before = parts.read(base);
    choose("Date/Time…");
    ASSERT_TRUE(section.variableRequest());
    // This refers into the request the section holds, so it must not be used once the request is
    // cleared further down.
    const SnippetVariable& asked = section.variableRequest()->variable;
    EXPECT_EQ(asked.name, "date2");
    EXPECT_EQ(asked.type, "date");
    EXPECT_EQ(asked.params, (QList<ParamEntry> {{"format", ParamValue::string("%Y-%m-%d")}}));
    // No original name marks a new variable; when an existing one is edited, its name at the time
    // stands here.
    EXPECT_EQ(section.variableRequest()->originalName, std::nullopt);

    // The editor is cancelled.
    section.setVariableRequest(std::nullopt);
    EXPECT_EQ(parts.read(base), before);

    choose("Text…");
    ASSERT_TRUE(section.variableRequest());
    EXPECT_EQ(section.variableRequest()->variable.name, "text1");
    EXPECT_EQ(section.variableRequest()->variable.params, (QList<ParamEntry> {{"echo", ParamValue::string("")}}));
    const VariableRequest request = *section.variableRequest();
    // The result is the reason for a failure, so nullopt means it was saved. Having no original
    // name, text1 goes behind date1 and becomes the selection.
    EXPECT_EQ(section.saveEditedGlobalVariable(request.variable, request), std::nullopt);
    EXPECT_EQ(names(), (QStringList {"date1", "text1"}));
    EXPECT_EQ(section.selectedVariable(), "text1");
}

TEST_F(GlobalVariablesTest, AClipboardVariableIsAppendedAndSelectedAtOnce)
{
    GlobalVariablesSection& section = open(globals(greeting));
    const QByteArray before = parts.read(base);
    choose("Clipboard");
    EXPECT_EQ(section.variableRequest(), std::nullopt);
    EXPECT_EQ(names(), (QStringList {"hello", "clip1"}));
    // Compared byte for byte: the new entry is added at the end, and what stood before it isn't
    // reformatted.
    EXPECT_EQ(parts.read(base), before + "  - name: clip1\n    type: clipboard\n");
    EXPECT_EQ(section.selectedVariable(), "clip1");
    EXPECT_EQ(selectedRows(), QStringList {"1"});
    ASSERT_EQ(model->undoStack().size(), 1);
    EXPECT_EQ(model->undoStack().last().name, "Edit Global Variables");

    // The sheet's Cancel leaves the change in place.
    sheet->cancelButton()->click();
    EXPECT_EQ(names(), (QStringList {"hello", "clip1"}));
}

TEST_F(GlobalVariablesTest, ARenameInTheEditorKeepsTheVariablesPlace)
{
    GlobalVariablesSection& section = open(globals(today + greeting));
    QTreeWidget* table = section.table();
    doubleClick(0);
    ASSERT_TRUE(section.variableRequest());
    EXPECT_EQ(section.variableRequest()->originalName, "date1");
    EXPECT_EQ(section.selectedVariable(), "date1");

    // Only the copy gets the new name. The request still says date1, which is how the save finds
    // the entry to replace and keeps it in row 0.
    SnippetVariable renamed = section.variableRequest()->variable;
    renamed.name = "today";
    EXPECT_EQ(section.saveEditedGlobalVariable(renamed, *section.variableRequest()), std::nullopt);
    EXPECT_EQ(names(), (QStringList {"today", "hello"}));
    EXPECT_EQ(section.selectedVariable(), "today");
    EXPECT_EQ(selectedRows(), QStringList {"0"});
    // Column 2 shows the value summary, for a date its format.
    EXPECT_EQ(table->topLevelItem(0)->text(2), "%d.%m.%Y");

    section.setSelectedVariable("hello");
    // The button opens the same kind of request for the selected variable as a double click does
    // for its row.
    section.editButton()->click();
    ASSERT_TRUE(section.variableRequest());
    EXPECT_EQ(section.variableRequest()->variable.name, "hello");
    EXPECT_EQ(section.variableRequest()->originalName, "hello");
}

TEST_F(GlobalVariablesTest, VariablesAreSelectedAndRemovedByName)
{
    // Two entries share the name hello, with date1 between them. Making row 2 current therefore
    // selects rows 0 and 2, and Remove takes both out, leaving date1 alone.
    GlobalVariablesSection& section = open(globals(greeting + today + greeting));
    section.table()->setCurrentItem(section.table()->topLevelItem(2));
    EXPECT_EQ(section.selectedVariable(), "hello");
    EXPECT_EQ(selectedRows(), (QStringList {"0", "2"}));
    EXPECT_TRUE(section.removeButton()->isEnabled());

    section.removeButton()->click();
    EXPECT_EQ(names(), QStringList {"date1"});
    EXPECT_EQ(section.selectedVariable(), std::nullopt);
    EXPECT_FALSE(section.removeButton()->isEnabled());
}

TEST_F(GlobalVariablesTest, AFailedSaveShowsWhyAndTheFileAsItIs)
{
    GlobalVariablesSection& section = open(globals(greeting));
    // The file is broken after loading, so the model still holds the old variable while the next
    // save has to fail.
    parts.write(base, "matches: [\n");
    choose("Clipboard");
    ASSERT_TRUE(section.variableError());
    EXPECT_TRUE(section.errorNote()->isVisibleTo(&section));
    EXPECT_EQ(section.errorNote()->text(), *section.variableError());
    EXPECT_EQ(parts.read(base), "matches: [\n");
    // The one row is hello as loaded; the clipboard variable that couldn't be saved isn't shown.
    EXPECT_EQ(section.table()->topLevelItemCount(), 1);

    parts.write(base, globals(greeting));
    section.setSelectedVariable("hello");
    section.removeButton()->click();
    // The first change that goes through clears the earlier error and hides its note.
    EXPECT_EQ(section.variableError(), std::nullopt);
    EXPECT_FALSE(section.errorNote()->isVisibleTo(&section));
}

TEST_F(GlobalVariablesTest, VariablesTheFormCanNotRewriteCanOnlyBeSelected)
{
    // A bare text is valid YAML but no variable. That one entry makes the whole list read-only,
    // including hello, which is well formed by itself.
    GlobalVariablesSection& section = open(globals(greeting + "  - just a text\n"));
    ASSERT_FALSE(section.isEditable());
    EXPECT_FALSE(section.footerBar()->isEnabled());
    EXPECT_EQ(section.footerNote()->text(), "Written in a way the app can't change. Edit the file.");
    QTreeWidget* table = section.table();
    ASSERT_GE(table->topLevelItemCount(), 1);
    doubleClick(0);
    EXPECT_EQ(section.selectedVariable(), "hello");
    EXPECT_EQ(section.variableRequest(), std::nullopt);
}

TEST_F(GlobalVariablesTest, ASetThatWentAwayShowsNoVariables)
{
    // Opened only to get a loaded model; the sheet and the section it returned are replaced on the
    // next line.
    open(globals(greeting));
    sheet = std::make_unique<SetInfoSheet>(*model, QStringLiteral("gone.yml"));
    // An unknown set still yields a section. It counts as not editable, so unlike a set that
    // merely has no variables, its footer is disabled.
    GlobalVariablesSection& section = *sheet->globalVariables();
    EXPECT_TRUE(section.emptyText()->isVisibleTo(&section));
    EXPECT_FALSE(section.footerBar()->isEnabled());
    EXPECT_EQ(section.footerNote()->text(), "Written in a way the app can't change. Edit the file.");
}

TEST(GlobalVariableSummary, TheValueColumnShowsTheTellingParameter)
{
    auto variable = [](const QString& type, QList<ParamEntry> params) { return SnippetVariable {"v", type, params, {}}; };
    auto list = [](QList<ParamValue> items) { return ParamValue::list(std::move(items)); };
    // The id is there to show that only the label reaches the summary.
    auto labelled = [](const QString& label) {
        return ParamValue::map({{"label", ParamValue::string(label)}, {"id", ParamValue::integer(1)}});
    };
    // A telling key wins wherever it stands: format is shown although offset comes first. The
    // items of args are joined with spaces, those of values and choices with commas, and an item
    // without a plain text or label becomes an ellipsis. With no such key the first parameter is
    // shown, here the width of 40.
    const std::pair<SnippetVariable, QString> cases[] = {
        {variable("echo", {{"echo", ParamValue::string("Hi")}}), "Hi"},
        {variable("date", {{"offset", ParamValue::integer(3)}, {"format", ParamValue::string("%Y-%m-%d")}}), "%Y-%m-%d"},
        {variable("shell", {{"cmd", ParamValue::string("ls")}, {"shell", ParamValue::string("bash")}}), "ls"},
        {variable("match", {{"trigger", ParamValue::string(":sig")}}), ":sig"},
        // An empty echo still wins over every other parameter.
        {variable("echo", {{"format", ParamValue::string("x")}, {"echo", ParamValue::string("")}}), ""},
        {variable("script", {{"args", list({ParamValue::string("osascript"), ParamValue::string("/a/b.scpt")})}}),
         "osascript /a/b.scpt"},
        {variable("choice", {{"values", list({labelled("One"), labelled("Two")})}}), "One, Two"},
        {variable("choice", {{"values", list({ParamValue::string("a"), list({ParamValue::string("b")})})}}), "a, …"},
        {variable("choice", {{"values", list({ParamValue::map({{"id", ParamValue::integer(1)}})})}}), "…"},
        {variable("random", {{"choices", list({ParamValue::string("x"), ParamValue::integer(2)})}}), "x, 2"},
        {variable("random", {{"choices", list({})}}), ""},
        // A key that is no list is passed over.
        {variable("form", {{"args", ParamValue::string("zz")}, {"values", list({ParamValue::boolean(true)})}}), "true"},
        {variable("form", {{"width", ParamValue::integer(40)}, {"title", ParamValue::string("Ask")}}), "40"},
        {variable("clipboard", {}), ""},
    };
    for (const auto& [variable, summary] : cases)
        EXPECT_EQ(GlobalVariablesSection::globalVariableSummary(variable), summary) << variable.type.toStdString();
}

} // namespace

namespace {

TEST_F(GlobalVariablesTest, TheVariableSheetEditsAGlobalVariableInItsPlace)
{
    GlobalVariablesSection& section = open(globals(today + greeting));
    const QByteArray before = parts.read(base);
    choose("Date/Time…");
    // This local name hides the fixture's sheet. The helpers choose and doubleClick still work on
    // the fixture's own, the set's info sheet around this one.
    VariableSheet* sheet = section.variableSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    // A request without an original name is titled Insert, one for an existing variable Edit.
    // Neither offers Remove, which is left to the section's footer.
    EXPECT_EQ(sheet->title(), "Insert Date/Time");
    EXPECT_EQ(sheet->nameField()->text(), "date2");
    ASSERT_NE(sheet->dateForm(), nullptr);
    EXPECT_EQ(sheet->dateForm()->formatField()->text(), "%Y-%m-%d");
    EXPECT_EQ(sheet->removeButton(), nullptr);
    sheet->cancelButton()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(section.variableRequest(), std::nullopt);
    EXPECT_EQ(section.variableSheet(), nullptr);
    EXPECT_EQ(parts.read(base), before);

    // Another variable's name is refused; a new one keeps the place.
    doubleClick(0);
    // Fetched again, because the section let go of the first editor when it was cancelled and the
    // old pointer must not be used.
    sheet = section.variableSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->title(), "Edit Date/Time");
    EXPECT_EQ(sheet->removeButton(), nullptr);
    sheet->setName("hello");
    EXPECT_EQ(sheet->nameProblem(), "Another variable has this name.");
    // The clash with hello is caught while typing, so Save can't be pressed until the name
    // changes.
    EXPECT_FALSE(sheet->saveButton()->isEnabled());
    sheet->setName("today");
    sheet->saveButton()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(names(), (QStringList {"today", "hello"}));
    EXPECT_EQ(section.selectedVariable(), "today");
    EXPECT_EQ(section.variableRequest(), std::nullopt);
    EXPECT_EQ(model->undoStack().last().name, "Edit Global Variables");
}

} // namespace
