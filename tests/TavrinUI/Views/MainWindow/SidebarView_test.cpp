/*
 * Checks the sidebar's list of snippet sets against the model behind it: what the rows show, how
 * clicks, keys, menus and the button bar reach the model, and how the rows follow its changes. One
 * fixture feeds sets straight into the model; the other writes YAML files to a folder, loads the
 * model from there and afterwards looks at the names and files. Rows are found by set ID, through
 * rowOf for the tree item and setRowOf for the widget in it. Work that finishes later is given
 * time with test::settle before its outcome is read.
 */
#include "TavrinUI/Views/MainWindow/SidebarView.h"

#include "TavrinUI/Views/MainWindow/SetRow.h"
#include "TavrinUI/Views/MainWindow/SidebarBar.h"
#include "TavrinUI/Views/Widgets/ElidedLabel.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"
#include "tests/TavrinUI/Views/ViewTesting.h"
#include "tests/support/Fixtures.h"
#include "tests/support/QtPrinters.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace tavrin;
using test::item;
using test::set;

namespace {

// Adds to the shared fixture a way to read the whole tree as text, so a test compares headers,
// rows and their order in one go.
struct SidebarViewTest : test::ViewTest {
    // Each header followed by its rows, indented.
    static QStringList outline(const SidebarView& sidebar)
    {
        QStringList lines;
        for (int s = 0; s < sidebar.topLevelItemCount(); ++s) {
            const QTreeWidgetItem* header = sidebar.topLevelItem(s);
            lines.append(header->text(0));
            for (int r = 0; r < header->childCount(); ++r)
                lines.append(QStringLiteral("  ") + header->child(r)->text(0));
        }
        return lines;
    }
};

TEST_F(SidebarViewTest, ListsTheSetsByKindUnderTheHeadersOfKindsThatHaveSets)
{
    // Built before the first load, so the view has to start empty and then follow the model.
    SidebarView sidebar(*model, workspace);
    EXPECT_EQ(sidebar.topLevelItemCount(), 0);

    // Within a kind the rows keep the order of the loaded list, here Work before Base. A user's
    // set is shown by its file name without the extension and with a capital, while a package
    // keeps its name as it is.
    load({set("work.yml", {}), set("base.yml", {}), test::package("greek", {})});
    EXPECT_EQ(outline(sidebar), (QStringList {"Abbreviation Sets", "  Work", "  Base", "Packages", "  greek"}));
    // Headers are no sets and can't be chosen.
    EXPECT_EQ(SidebarView::setID(*sidebar.topLevelItem(0)), std::nullopt);
    EXPECT_FALSE(sidebar.topLevelItem(0)->flags() & Qt::ItemIsSelectable);

    // The second load replaces the first: the Packages header goes with its last set, and a header
    // for the new kind appears.
    load({set("base.yml", {}), set("rules.yml", {}, SnippetSet::Kind::regularExpressions)});
    EXPECT_EQ(outline(sidebar), (QStringList {"Abbreviation Sets", "  Base", "Regular Expressions", "  Rules"}));
    EXPECT_EQ(sidebar.rowOf("rules.yml")->toolTip(0), QStringLiteral("match/rules.yml"));
}

TEST_F(SidebarViewTest, TheSelectionIsTheModelsSelectedSetBothWays)
{
    load({set("base.yml", {item("match/base.yml", 0, {":a"})}), set("work.yml", {item("match/work.yml", 0, {":w"})})});
    // Selected before the sidebar exists, so the new view must take over a selection the model
    // already has, not just follow later changes.
    model->setSelectedSetID(QStringLiteral("work.yml"));
    SidebarView sidebar(*model, workspace);
    sidebar.resize(220, 300);
    sidebar.show();
    EXPECT_EQ(sidebar.currentItem(), sidebar.rowOf("work.yml"));
    EXPECT_TRUE(sidebar.rowOf("work.yml")->isSelected());

    // visualItemRect gives viewport coordinates, so the click is sent to the viewport and not to
    // the tree widget around it.
    const QRect base = sidebar.visualItemRect(sidebar.rowOf("base.yml"));
    QTest::mouseClick(sidebar.viewport(), Qt::LeftButton, {}, base.center());
    EXPECT_EQ(model->selectedSetID(), QStringLiteral("base.yml"));
    // Choosing a set selects its first item, as the model does.
    EXPECT_EQ(model->selectedSnippetID(), (Snippet::ID {"match/base.yml", 0}));

    // A reload keeps the selection on the set.
    load({set("new.yml", {}), set("base.yml", {item("match/base.yml", 0, {":a"})})});
    // base.yml has moved from the first row to the second, so the selection must follow the ID and
    // not the position.
    EXPECT_TRUE(sidebar.rowOf("base.yml")->isSelected());

    model->setSelectedSetID(QStringLiteral("gone.yml"));
    EXPECT_TRUE(sidebar.selectedItems().isEmpty());
    // Showing a selection the model has, or lacks, never changes it.
    EXPECT_EQ(model->selectedSetID(), QStringLiteral("gone.yml"));
}

TEST_F(SidebarViewTest, TheArrowKeysGoFromSetToSetPastTheHeadersAndTheFocusSpansTheRow)
{
    load({set("base.yml", {}), set("work.yml", {}), set("rules.yml", {}, SnippetSet::Kind::regularExpressions)});
    model->setSelectedSetID(QStringLiteral("base.yml"));
    SidebarView sidebar(*model, workspace);
    sidebar.resize(220, 300);
    sidebar.show();
    sidebar.activateWindow();
    // Key presses and the focus frame depend on an active window, so the test stops here if the
    // window doesn't become one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sidebar));
    sidebar.setFocus(Qt::TabFocusReason);

    struct Step {
        Qt::Key key;
        const char* selected;
    };
    // Each step starts where the one before it ended, so their order matters. The third Down stays
    // on rules.yml because no row follows it, and Home brings the selection back to base.yml,
    // whose row is examined after the loop.
    const Step steps[] = {
        {Qt::Key_Down, "work.yml"},
        // Over the "Regular Expressions" header.
        {Qt::Key_Down, "rules.yml"},
        {Qt::Key_Down, "rules.yml"},
        {Qt::Key_Up, "work.yml"},
        {Qt::Key_Up, "base.yml"},
        // Only a header lies above.
        {Qt::Key_Up, "base.yml"},
        {Qt::Key_End, "rules.yml"},
        {Qt::Key_Home, "base.yml"},
    };
    for (const Step& step : steps) {
        QTest::keyClick(&sidebar, step.key);
        EXPECT_EQ(model->selectedSetID(), QString::fromUtf8(step.selected)) << step.key;
        EXPECT_TRUE(sidebar.rowOf(QString::fromUtf8(step.selected))->isSelected()) << step.key;
    }

    // The focus frame is drawn at both ends of the selected row, in the
    // selection's text colour.
    const QRect row = sidebar.visualItemRect(sidebar.rowOf("base.yml"));
    const QImage shown = sidebar.viewport()->grab().toImage();
    const QColor frame = sidebar.palette().color(QPalette::HighlightedText);
    // The points lie two pixels in from each side at the row's middle height. In a viewport 200
    // wide the last column is 199, so they are at 2 and 197.
    for (const int x : {2, sidebar.viewport()->width() - 3})
        EXPECT_EQ(shown.pixelColor(x, row.center().y()).rgb(), frame.rgb()) << x;
}

// Writes a menu as text, one string for each action: a separator becomes a dash, and a disabled
// action gets " (off)" after its text. As separators are kept, a position in this list is also the
// action's index in menu.actions().
QStringList entriesOf(const QMenu& menu)
{
    QStringList entries;
    for (const QAction* action : menu.actions())
        entries.append(action->isSeparator() ? QStringLiteral("—") : action->text() + (action->isEnabled() ? "" : " (off)"));
    return entries;
}

// Keeps the order of the sets, so the tests that compare names also check where a set stands in
// the list.
QStringList namesOf(const QList<SnippetSet>& sets)
{
    QStringList names;
    for (const SnippetSet& set : sets)
        names.append(set.name);
    return names;
}

// Compares the whole text and returns null when no button has it. Callers that click the result
// directly need a text that is in the box.
QPushButton* buttonNamed(const QMessageBox& box, const QString& text)
{
    for (QAbstractButton* button : box.buttons()) {
        if (button->text() == text)
            return qobject_cast<QPushButton*>(button);
    }
    return nullptr;
}

TEST_F(SidebarViewTest, ARowShowsTheSwitchTheNameOneMarkAndTheCountOrLock)
{
    SnippetSet duplicated = set("dup.yml", {item("match/dup.yml", 0, {":x"})});
    SnippetSet broken = test::unreadableSet("broken.yml", 12, QStringLiteral("did not find expected key"));
    // A second, milder problem joins the one that makes the set unreadable, so the first case can
    // show which of the two the mark reports.
    broken.problems.append({SetProblem::Severity::skipped, QStringLiteral("match/broken.yml"), 3, QStringLiteral("odd")});
    SnippetSet skipped = set("skipped.yml", {});
    skipped.problems = {{SetProblem::Severity::skipped, QStringLiteral("match/skipped.yml"), 2, QStringLiteral("odd")}};
    SnippetSet off = set("_off.yml", {item("match/_off.yml", 0, {":o"})});
    off.isEnabled = false;
    const SnippetSet other = set("other.yml", {item("match/other.yml", 0, {":x"}), item("match/other.yml", 1, {":y"})});
    const SnippetSet package = test::package("greek", {item("match/packages/greek/package.yml", 0, {":a"})});
    const SnippetSet lineless = test::unreadableSet("lineless.yml", std::nullopt, QStringLiteral("not YAML"));

    // Whether triggers are repeated is told to the row, which sees only its own set. That is why
    // other.yml shows no mark although it uses :x just as dup.yml does: its flag is false.
    struct Case {
        SnippetSet set;
        bool duplicates;
        const char* mark; // help text, "" for none
        const char* end;
    };
    const Case cases[] = {
        // The red mark wins over repeated triggers and skipped parts.
        {broken, true, "Line 12: did not find expected key", "0"},
        {lineless, false, "not YAML", "0"},
        {duplicated, true, "Some triggers are also used elsewhere", "1"},
        {skipped, false, "Part of the file was skipped", "0"},
        {other, false, "", "2"},
    };
    for (const Case& c : cases) {
        const SetRow row(c.set, c.duplicates);
        // The row is never shown, so isVisible would be false for every mark. isHidden tells
        // whether the mark itself was hidden.
        EXPECT_EQ(row.mark()->isHidden(), QString::fromUtf8(c.mark).isEmpty()) << c.set.id.toStdString();
        EXPECT_EQ(row.mark()->toolTip(), QString::fromUtf8(c.mark)) << c.set.id.toStdString();
        EXPECT_EQ(row.end()->text(), QString::fromUtf8(c.end)) << c.set.id.toStdString();
        EXPECT_EQ(row.toolTip(), QStringLiteral("match/") + c.set.id);
    }
    // The accessible name gives the kind of trouble, while the tooltip checked above gives the
    // details.
    EXPECT_EQ(SetRow(broken, false).mark()->accessibleName(), QStringLiteral("File can't be read"));
    EXPECT_EQ(SetRow(skipped, false).mark()->accessibleName(), QStringLiteral("Has warnings"));

    const SetRow offRow(off, false);
    EXPECT_FALSE(offRow.checkbox()->isChecked());
    EXPECT_EQ(offRow.checkbox()->accessibleName(), QStringLiteral("Off"));
    EXPECT_EQ(offRow.checkbox()->toolTip(), QStringLiteral("Off: Espanso does not load files whose names start with an "
                                                           "underscore. Click to turn on."));
    // A set that is off has its name in the secondary colour, taken from the row's own palette so
    // that the comparison holds under a light or a dark theme.
    EXPECT_EQ(offRow.nameLabel()->palette().color(QPalette::WindowText), ViewStyle::secondary(offRow.palette()));
    const SetRow onRow(other, false);
    EXPECT_EQ(onRow.checkbox()->toolTip(), QStringLiteral("On in all applications. Click to turn off."));
    EXPECT_TRUE(onRow.checkbox()->isEnabled());

    // A package can't be switched from its row, and a lock picture takes the place of the count
    // even though this one has an item.
    const SetRow packageRow(package, false);
    EXPECT_FALSE(packageRow.checkbox()->isEnabled());
    EXPECT_TRUE(packageRow.end()->text().isEmpty());
    EXPECT_FALSE(packageRow.end()->pixmap().isNull());
    EXPECT_EQ(packageRow.end()->toolTip(), QStringLiteral("Packages can't be edited"));
    EXPECT_EQ(packageRow.end()->accessibleName(), QStringLiteral("Locked"));
}

// A reload in which one set changed brings that set's row up to date in
// place: every row keeps its widget, the selection and the scroll place
// stay, a rename under way goes on, and a trigger the change made shared
// marks both sets that use it.
TEST_F(SidebarViewTest, AChangedSetIsShownInPlace)
{
    QList<SnippetSet> sets;
    // Padding to two digits gives the IDs set00.yml to set29.yml; position 7 gives set07.yml with
    // the trigger :own7. No two sets share a trigger, so no row starts with a mark.
    for (int position = 0; position < 30; ++position) {
        const QString id = QStringLiteral("set%1.yml").arg(position, 2, 10, QLatin1Char('0'));
        sets.append(set(id, {item("match/" + id, 0, {QStringLiteral(":own%1").arg(position)})}));
    }
    load(sets);
    model->setSelectedSetID(QStringLiteral("set20.yml"));
    SidebarView sidebar(*model, workspace);
    sidebar.resize(220, 200);
    sidebar.show();
    QApplication::processEvents();
    sidebar.verticalScrollBar()->setValue(sidebar.verticalScrollBar()->maximum());
    const int scrolled = sidebar.verticalScrollBar()->value();
    // Without room to scroll, the later check that the scroll place stayed would prove nothing.
    ASSERT_GT(scrolled, 0);
    // Asking for a row also makes the widget of one that is out of sight, so there is a pointer
    // for all 30 rows to compare with after the change.
    QList<SetRow*> rows;
    for (const SnippetSet& shown : sets)
        rows.append(sidebar.setRowOf(shown.id));
    // The typed letters replace the old name in the field, and nothing confirms them, so the
    // rename is still under way when the model changes below.
    sidebar.beginRename(QStringLiteral("set25.yml"));
    QLineEdit* field = sidebar.setRowOf(QStringLiteral("set25.yml"))->renameField();
    QTest::keyClicks(field, "New");
    // isVisibleTo asks whether the mark would show if its row did, so the answer doesn't depend on
    // row 3 being scrolled out of sight.
    EXPECT_FALSE(rows[3]->mark()->isVisibleTo(rows[3]));

    QList<SnippetSet> changed = model->sets();
    // The second item brings :own3, which set03.yml already uses. The count of set25.yml becomes
    // 2, and row 3 needs a mark as well although its own set didn't change.
    changed[25] = set("set25.yml", {item("match/set25.yml", 0, {":own25"}), item("match/set25.yml", 1, {":own3"})});
    model->setSets(changed);
    QApplication::processEvents();
    for (qsizetype position = 0; position < sets.size(); ++position)
        EXPECT_EQ(sidebar.setRowOf(sets[position].id), rows[position]) << position;
    EXPECT_EQ(rows[25]->end()->text(), QStringLiteral("2"));
    EXPECT_TRUE(rows[25]->mark()->isVisibleTo(rows[25]));
    EXPECT_TRUE(rows[3]->mark()->isVisibleTo(rows[3]));
    // Row 4 shares no trigger, which shows that the marks went to the two sets concerned and not
    // to all rows.
    EXPECT_FALSE(rows[4]->mark()->isVisibleTo(rows[4]));
    EXPECT_EQ(sidebar.verticalScrollBar()->value(), scrolled);
    EXPECT_EQ(sidebar.currentItem(), sidebar.rowOf(QStringLiteral("set20.yml")));
    EXPECT_TRUE(rows[25]->isRenaming());
    EXPECT_EQ(rows[25]->renameField(), field);
    EXPECT_EQ(field->text(), QStringLiteral("New"));

    // The shared trigger given up again clears both marks.
    changed[25] = set("set25.yml", {item("match/set25.yml", 0, {":own25"})});
    // The checks follow with no turn of the event loop between, so the marks must be gone when
    // setSets returns.
    model->setSets(changed);
    EXPECT_FALSE(rows[25]->mark()->isVisibleTo(rows[25]));
    EXPECT_FALSE(rows[3]->mark()->isVisibleTo(rows[3]));
}

// A row gets its widget once it comes into sight: the rows below the list's
// end have none until the list scrolls to them.
TEST_F(SidebarViewTest, RowsInSightHaveTheirWidgetsAndOnlyThey)
{
    QList<SnippetSet> sets;
    // Sixty rows are far more than a view 200 pixels high can show, so most of them start out of
    // sight.
    for (int position = 0; position < 60; ++position) {
        const QString id = QStringLiteral("set%1.yml").arg(position, 2, 10, QLatin1Char('0'));
        sets.append(set(id, {item("match/" + id, 0, {QStringLiteral(":own%1").arg(position)})}));
    }
    load(sets);
    SidebarView sidebar(*model, workspace);
    sidebar.resize(220, 200);
    sidebar.show();
    QApplication::processEvents();
    // itemWidget only looks up what is there. setRowOf would make a missing widget and so change
    // the very thing being checked.
    const auto hasWidget = [&](const QString& id) { return sidebar.itemWidget(sidebar.rowOf(id), 0) != nullptr; };
    EXPECT_TRUE(hasWidget("set00.yml"));
    EXPECT_FALSE(hasWidget("set59.yml"));
    sidebar.verticalScrollBar()->setValue(sidebar.verticalScrollBar()->maximum());
    // Gives the view a turn of the event loop to fill the rows that have just come into sight.
    QApplication::processEvents();
    EXPECT_TRUE(hasWidget("set59.yml"));
    // The list jumped from its top to its end, so the rows in the middle were never in sight.
    EXPECT_FALSE(hasWidget("set30.yml"));
    // Asked for, a row out of sight gets its widget, showing its set.
    ASSERT_TRUE(sidebar.setRowOf("set30.yml"));
    EXPECT_EQ(sidebar.setRowOf("set30.yml")->nameLabel()->text(), QStringLiteral("Set30"));
}

TEST_F(SidebarViewTest, TheDeletionTitleCountsTheItems)
{
    load({set("work.yml", {item("match/work.yml", 0, {":a"}), item("match/work.yml", 1, {":b"}), item("match/work.yml", 2, {":c"})}),
          set("one.yml", {item("match/one.yml", 0, {":a"})}), set("empty.yml", {})});
    // Only a count of 1 takes the singular; 0 and 3 take "items". An ID that belongs to no set
    // gives a plain question with neither name nor count.
    EXPECT_EQ(SidebarView::deletionTitle(*model, "work.yml"), QStringLiteral("Move “Work” and its 3 items to the Trash?"));
    EXPECT_EQ(SidebarView::deletionTitle(*model, "one.yml"), QStringLiteral("Move “One” and its 1 item to the Trash?"));
    EXPECT_EQ(SidebarView::deletionTitle(*model, "empty.yml"), QStringLiteral("Move “Empty” and its 0 items to the Trash?"));
    EXPECT_EQ(SidebarView::deletionTitle(*model, "gone.yml"), QStringLiteral("Delete the set?"));
}

TEST_F(SidebarViewTest, ASetsMenuHoldsWhatItsKindAllowsAndKeepsTheSelection)
{
    SnippetSet twoFiles = set("two.yml", {});
    // A set may be made of several files. The second file is what turns the package export off for
    // this set, as checked below.
    twoFiles.files.append({QStringLiteral("match/two-more.yml"), QStringLiteral("/c/match/two-more.yml")});
    load({set("base.yml", {item("match/base.yml", 0, {":a"})}), twoFiles,
          set("rules.yml", {}, SnippetSet::Kind::regularExpressions),
          test::unreadableSet("broken.yml", 1, QStringLiteral("bad")), test::package("greek", {})});
    model->setSelectedSetID(QStringLiteral("base.yml"));
    SidebarView sidebar(*model, workspace);
    sidebar.resize(240, 400);
    sidebar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sidebar));

    // Plays a whole right click of press, menu event and release. The press is included because a
    // click could also change the selection, which must stay. Returns the menu's entries as text,
    // or an empty list if there is no menu.
    auto menuOf = [&](const char* id) {
        const QPoint row = sidebar.visualItemRect(sidebar.rowOf(QString::fromUtf8(id))).center();
        QTest::mousePress(sidebar.viewport(), Qt::RightButton, {}, row);
        QContextMenuEvent opening(QContextMenuEvent::Mouse, row, sidebar.viewport()->mapToGlobal(row));
        QApplication::sendEvent(sidebar.viewport(), &opening);
        QTest::mouseRelease(sidebar.viewport(), Qt::RightButton, {}, row);
        // setMenu is a getter: it returns the menu opened for a set, or null.
        return sidebar.setMenu() ? entriesOf(*sidebar.setMenu()) : QStringList();
    };
    // The numbers used below are positions in this list, with separators counted: 1 is Set Info…,
    // 4 Turn Off, 9 the package export and 11 Delete…. An entry added in the middle shifts those
    // after it.
    const QStringList own {"New Abbreviation", "Set Info…", "Rename…", "Duplicate", "Turn Off", "—",
                           "Show in File Manager", "Open in External Editor", "Export as CSV… (off)",
                           "Export as Espanso Package…", "—", "Delete…"};
    EXPECT_EQ(menuOf("base.yml"), own);
    // The right click chose no set.
    EXPECT_EQ(model->selectedSetID(), QStringLiteral("base.yml"));
    EXPECT_EQ(menuOf("two.yml")[9], QStringLiteral("Export as Espanso Package… (off)"));
    EXPECT_EQ(menuOf("rules.yml")[0], QStringLiteral("New Rule"));
    const QStringList broken = menuOf("broken.yml");
    EXPECT_EQ(broken[0], QStringLiteral("New Abbreviation (off)"));
    EXPECT_EQ(broken[9], QStringLiteral("Export as Espanso Package… (off)"));
    // A package's menu is shorter and begins with the file manager entry, so index 0 here is not
    // the index 0 of a user's own set.
    EXPECT_EQ(menuOf("packages/greek"),
              (QStringList {"Show in File Manager", "Open in External Editor", "Export as CSV… (off)"}));

    // The entries act on the set of the menu.
    menuOf("packages/greek");
    sidebar.setMenu()->actions()[0]->trigger();
    EXPECT_EQ(workspace->shown(), QList<QStringList> {{"/c/match/packages/greek/package.yml"}});
    menuOf("rules.yml");
    sidebar.setMenu()->actions()[11]->trigger();
    // setAwaitingDeletion reads the set that awaits deletion; setSetAwaitingDeletion is what
    // writes it. The entry only records the request, and rules.yml stays listed, as its menu is
    // opened again right after.
    EXPECT_EQ(model->setAwaitingDeletion(), QStringLiteral("rules.yml"));
    menuOf("rules.yml");
    sidebar.setMenu()->actions()[1]->trigger();
    EXPECT_EQ(model->setShowingInfo(), QStringLiteral("rules.yml"));
    menuOf("base.yml");
    sidebar.setMenu()->actions()[9]->trigger();
    // The selected set has been base.yml all along, so it is the two requests for rules.yml that
    // show the entries going by the menu and not by the selection.
    EXPECT_EQ(model->setBeingExported(), QStringLiteral("base.yml"));
    sidebar.setMenu()->close();
}

TEST_F(SidebarViewTest, TheBarAddsSetsAndActsOnTheSelectedSetOfTheUsersOwn)
{
    QStringList opened;
    // The model opens other windows through this callback. Recording the names shows which window
    // was asked for without making one.
    model->openWindow = [&](const QString& window) { opened.append(window); };
    SidebarView sidebar(*model, workspace);
    sidebar.resize(240, 400);
    sidebar.show();
    SidebarBar& bar = *sidebar.bar();
    // No sets, no headers; the bar stays, below the list and its scroll bar.
    EXPECT_EQ(sidebar.topLevelItemCount(), 0);
    EXPECT_TRUE(bar.isVisible());
    // QRect::bottom is top + height - 1, so a bar that reaches the lower edge of a sidebar 400
    // high ends at 399.
    EXPECT_EQ(bar.geometry().bottom(), sidebar.height() - 1);
    EXPECT_LE(sidebar.viewport()->geometry().bottom(), bar.geometry().top());
    // A widget's geometry is relative to its parent. The scroll bar sits in a container of its
    // own, so it is the container's rectangle that can be compared with the bar's.
    EXPECT_LE(sidebar.verticalScrollBar()->parentWidget()->geometry().bottom(), bar.geometry().top());
    EXPECT_FALSE(bar.addButton()->isEnabled());

    load({set("base.yml", {}), test::package("greek", {})});
    EXPECT_TRUE(bar.addButton()->isEnabled());
    // No set has been chosen yet, so deleting and showing info have nothing to act on. A chosen
    // package leaves both off too; only a set of the user's own enables them.
    EXPECT_FALSE(bar.deleteButton()->isEnabled());
    EXPECT_FALSE(bar.infoButton()->isEnabled());
    model->setSelectedSetID(QStringLiteral("packages/greek"));
    EXPECT_FALSE(bar.deleteButton()->isEnabled());
    EXPECT_FALSE(bar.infoButton()->isEnabled());
    model->setSelectedSetID(QStringLiteral("base.yml"));
    EXPECT_TRUE(bar.deleteButton()->isEnabled());
    EXPECT_EQ(bar.addButton()->toolTip(), QStringLiteral("New set"));
    EXPECT_EQ(bar.appsButton()->toolTip(), QStringLiteral("Choose which sets are on in each application"));

    bar.infoButton()->click();
    EXPECT_EQ(model->setShowingInfo(), QStringLiteral("base.yml"));
    bar.appsButton()->click();
    EXPECT_EQ(opened, QStringList {"apps"});

    // The separator holds index 2, so Install Package… is 3 and Install from Git URL… is 4.
    QMenu& add = *bar.addButton()->menu();
    EXPECT_EQ(entriesOf(add), (QStringList {"New Abbreviation Set…", "New Regular Expression Set…", "—",
                                            "Install Package…", "Install from Git URL…"}));
    add.actions()[0]->trigger();
    EXPECT_TRUE(model->isAskingForNewSetName());
    add.actions()[1]->trigger();
    EXPECT_TRUE(model->isAskingForNewRegexSetName());
    add.actions()[4]->trigger();
    EXPECT_EQ(opened.last(), QStringLiteral("packages"));
    EXPECT_EQ(model->packagesTab(), PackagesTab::installed);
    EXPECT_TRUE(model->isAskingForGitInstall());
    // Both install entries lead to the packages window and differ in the tab and in the Git
    // question. Clearing the question here lets the next check show that entry 3 doesn't raise it.
    model->setIsAskingForGitInstall(false);
    add.actions()[3]->trigger();
    EXPECT_EQ(model->packagesTab(), PackagesTab::hub);
    EXPECT_FALSE(model->isAskingForGitInstall());

    // The delete button asks first; the question closes when the model stops
    // asking.
    bar.deleteButton()->click();
    EXPECT_EQ(model->setAwaitingDeletion(), QStringLiteral("base.yml"));
    // The question must be there as soon as the click returns, since no events are processed in
    // between.
    ASSERT_NE(sidebar.deletionQuestion(), nullptr);
    sidebar.deletionQuestion()->reject();
    test::settle();
    // Rejecting the box must also clear the request in the model, or the model would go on asking
    // about a set the user chose to keep.
    EXPECT_EQ(model->setAwaitingDeletion(), std::nullopt);
}

TEST_F(SidebarViewTest, APackageIsNeverRenamed)
{
    load({set("base.yml", {}), test::package("greek", {})});
    SidebarView sidebar(*model, workspace);
    sidebar.resize(240, 400);
    sidebar.show();
    const QRect package = sidebar.visualItemRect(sidebar.rowOf("packages/greek"));
    QTest::mouseDClick(sidebar.viewport(), Qt::LeftButton, {}, package.center());
    EXPECT_FALSE(sidebar.setRowOf("packages/greek")->isRenaming());
    // The same double click on a set of the user's own does start a rename, so the package's
    // refusal isn't due to a gesture that missed its row.
    const QRect base = sidebar.visualItemRect(sidebar.rowOf("base.yml"));
    QTest::mouseDClick(sidebar.viewport(), Qt::LeftButton, {}, base.center());
    EXPECT_TRUE(sidebar.setRowOf("base.yml")->isRenaming());
    // The field starts with the name as shown, not with the file name base.yml.
    EXPECT_EQ(sidebar.setRowOf("base.yml")->renameField()->text(), QStringLiteral("Base"));
}

// A window with the sidebar and a field to take the focus from it.
struct SidebarOnDiskTest : test::ViewTestWith<test::FolderModelParts> {
    QWidget window;
    // Made in show, once the model has loaded, and from then on owned by window through its
    // layout, as elsewhere is. A test has to call show before it uses the sidebar.
    SidebarView* sidebar = nullptr;
    QLineEdit* elsewhere = new QLineEdit;

    // Reads the folder, so the files a test starts from must be written before this call. It
    // returns void because ASSERT macros can only be used in such functions. The wait at the end
    // is for the rename tests, which need real keyboard focus.
    void show()
    {
        test::await(model->load());
        test::settle();
        sidebar = new SidebarView(*model, workspace);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(sidebar);
        layout->addWidget(elsewhere);
        window.resize(260, 480);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Lets go of the model while the window and sidebar still exist, then runs pending events
    // before the members are destroyed. The sidebar therefore must not need the model in its own
    // destruction.
    void TearDown() override
    {
        model.reset();
        test::settle();
    }

    // The returned field belongs to the row that has this ID now. Renaming a file changes the
    // set's ID, so the tests look the row up again for later steps instead of keeping the pointer.
    QLineEdit* startRename(const QString& id)
    {
        sidebar->beginRename(id);
        return sidebar->setRowOf(id)->renameField();
    }

    QStringList setNames() const { return namesOf(model->sets()); }
};

TEST_F(SidebarOnDiskTest, ARenameAsksAboutTheFileAndCancelKeepsTheOldName)
{
    parts.write("match/base.yml", "matches:\n  - trigger: \":a\"\n    replace: a\n");
    parts.write("match/work.yml", "matches: []\n");
    // The question comes only under this policy; under always, used in the next test, the file
    // follows the name unasked.
    model->preferences().setRenameFilePolicy(RenameFilePolicy::ask);
    show();

    QLineEdit* field = startRename("base.yml");
    EXPECT_TRUE(field->hasFocus());
    // The text is typed with spaces before it and a tab after it. The question below speaks of
    // “Work Notes” without them, so the name is trimmed before it is used.
    QTest::keyClicks(field, "  Work Notes\t");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_FALSE(sidebar->setRowOf("base.yml")->isRenaming());
    QMessageBox* question = sidebar->fileQuestion();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->text(), QStringLiteral("Also rename the file?"));
    // The offered file name is made from the new set name, in lower case and with a hyphen for the
    // space: “Work Notes” gives work-notes.yml.
    EXPECT_EQ(question->informativeText(), QStringLiteral("The set will be called “Work Notes”. Its file base.yml can "
                                                          "stay as it is, or become work-notes.yml."));
    // Where each button stands depends on the platform's dialog layout, so the test checks that
    // they are present and not their order.
    QStringList buttons;
    for (QAbstractButton* button : question->buttons())
        buttons.append(button->text());
    EXPECT_EQ(buttons.size(), 3);
    EXPECT_TRUE(buttons.contains("Keep File Name") && buttons.contains("Rename File") && buttons.contains("Cancel"));
    buttonNamed(*question, "Cancel")->click();
    test::settle();
    // Cancel gives up the whole rename, not just the file's part of it.
    EXPECT_EQ(setNames(), (QStringList {"Base", "Work"}));

    startRename("base.yml");
    QTest::keyClicks(sidebar->setRowOf("base.yml")->renameField(), "Work Notes");
    QTest::keyClick(sidebar->setRowOf("base.yml")->renameField(), Qt::Key_Return);
    buttonNamed(*sidebar->fileQuestion(), "Keep File Name")->click();
    test::settle();
    // The set now stands behind Work, where its new name puts it, while its file and so its ID are
    // still base.yml. Later lookups would have to use the old ID.
    EXPECT_EQ(setNames(), (QStringList {"Work", "Work Notes"}));
    EXPECT_TRUE(parts.exists("match/base.yml"));

    // The current name with spaces around it, or another case of it that
    // gives the same file name, asks nothing.
    QTest::keyClicks(startRename("work.yml"), " Work\t");
    QTest::keyClick(sidebar->setRowOf("work.yml")->renameField(), Qt::Key_Return);
    EXPECT_EQ(sidebar->fileQuestion(), nullptr);
    // Unlike the spaces above, this does change the set's name, as the last check shows. Only the
    // file name derived from it, work.yml, is the same, so there is nothing to ask about.
    QTest::keyClicks(startRename("work.yml"), "WORK");
    QTest::keyClick(sidebar->setRowOf("work.yml")->renameField(), Qt::Key_Return);
    EXPECT_EQ(sidebar->fileQuestion(), nullptr);
    test::settle();
    EXPECT_EQ(setNames(), (QStringList {"WORK", "Work Notes"}));
}

TEST_F(SidebarOnDiskTest, EscapeDropsTheNameAndLeavingTheFieldKeepsIt)
{
    parts.write("match/base.yml", "matches: []\n");
    parts.write("match/_notes.yml", "matches: []\n");
    model->preferences().setRenameFilePolicy(RenameFilePolicy::always);
    show();

    QTest::keyClicks(startRename("base.yml"), "Dropped");
    QTest::keyClick(sidebar->setRowOf("base.yml")->renameField(), Qt::Key_Escape);
    EXPECT_FALSE(sidebar->setRowOf("base.yml")->isRenaming());
    // The leading underscore and the extension are no part of the name: _notes.yml is listed as
    // Notes.
    EXPECT_EQ(setNames(), (QStringList {"Base", "Notes"}));

    // Under "always" the file takes the name, keeping its leading "_".
    QTest::keyClicks(startRename("_notes.yml"), "Kept");
    // Focus that moves to another widget ends the rename and keeps the typed name, just as Return
    // would.
    elsewhere->setFocus(Qt::MouseFocusReason);
    test::settle();
    EXPECT_EQ(sidebar->fileQuestion(), nullptr);
    EXPECT_EQ(setNames(), (QStringList {"Base", "Kept"}));
    // The underscore is what keeps a set off, so losing it in a rename would turn the set on.
    EXPECT_TRUE(parts.exists("match/_kept.yml"));
    EXPECT_FALSE(parts.exists("match/_notes.yml"));
}

TEST_F(SidebarOnDiskTest, TheCheckboxAndTheMenuTurnASetOffAndOn)
{
    parts.write("match/work.yml", "matches: []\n");
    show();
    sidebar->setRowOf("work.yml")->checkbox()->click();
    test::settle();
    // A set is turned off by renaming its file, and its ID changes along with it: work.yml becomes
    // _work.yml. The row has to be looked up under the new ID from here on.
    EXPECT_TRUE(parts.exists("match/_work.yml"));
    ASSERT_NE(sidebar->setRowOf("_work.yml"), nullptr);
    EXPECT_FALSE(sidebar->setRowOf("_work.yml")->checkbox()->isChecked());

    const QPoint row = sidebar->visualItemRect(sidebar->rowOf("_work.yml")).center();
    QContextMenuEvent opening(QContextMenuEvent::Mouse, row, sidebar->viewport()->mapToGlobal(row));
    QApplication::sendEvent(sidebar->viewport(), &opening);
    ASSERT_NE(sidebar->setMenu(), nullptr);
    // The entry keeps its place at index 4 whether the set is on or off; only its text changes.
    QAction* turnOn = sidebar->setMenu()->actions()[4];
    EXPECT_EQ(turnOn->text(), QStringLiteral("Turn On"));
    turnOn->trigger();
    test::settle();
    EXPECT_TRUE(parts.exists("match/work.yml"));
    EXPECT_TRUE(sidebar->setRowOf("work.yml")->checkbox()->isChecked());
}

TEST_F(SidebarOnDiskTest, DeletingAsksAndMovesTheFileToTheTrash)
{
    parts.write("match/base.yml", "matches: []\n");
    parts.write("match/work.yml", "matches:\n  - trigger: a\n    replace: a\n  - trigger: b\n    replace: b\n"
                                  "  - trigger: c\n    replace: c\n");
    show();
    // The request is made through the model, as the menu and the bar do it, and the sidebar must
    // put up its question before this call returns.
    model->setSetAwaitingDeletion(QStringLiteral("work.yml"));
    QMessageBox* question = sidebar->deletionQuestion();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->text(), QStringLiteral("Move “Work” and its 3 items to the Trash?"));
    EXPECT_EQ(question->informativeText(), QStringLiteral("The file goes to the Trash, where you can get it back. Lines "
                                                          "in config files that mention it are removed."));
    // Escape has to mean Cancel, so that closing the box from the keyboard never moves a file.
    EXPECT_EQ(question->escapeButton(), buttonNamed(*question, "Cancel"));
    buttonNamed(*question, "Move to Trash")->click();
    test::settle();
    // canonicalPath resolves symbolic links, which the path of the test folder may run through;
    // the trashed path is expected in resolved form.
    EXPECT_EQ(parts.trash->trashedPaths(), QStringList {QDir(parts.folder).canonicalPath() + "/match/work.yml"});
    EXPECT_EQ(model->setAwaitingDeletion(), std::nullopt);
    EXPECT_EQ(setNames(), QStringList {"Base"});
}

TEST_F(SidebarOnDiskTest, SetsMoveWithinTheirSectionOnly)
{
    parts.write("match/a.yml", "matches: []\n");
    parts.write("match/b.yml", "matches: []\n");
    parts.write("match/c.yml", "matches: []\n");
    // The regex key makes this a set of regular expressions, which gets a section of its own.
    parts.write("match/rules.yml", "matches:\n  - regex: \"x(?P<y>.)\"\n    replace: \"{{y}}\"\n");
    show();
    ASSERT_EQ(setNames(), (QStringList {"A", "B", "C", "Rules"}));
    // The refused drops below mean something only if rules.yml really is in the other section.
    ASSERT_EQ(model->sets(SnippetSet::Kind::regularExpressions).size(), 1);

    // Subtracting (-4, 2) moves the point 4 to the right and 2 up: from a bottom left corner at
    // (0, 39) to (4, 37), just inside the row's lower edge. The lambda after it gives a point just
    // inside the upper edge. Which edge is hit decides whether the dragged set lands behind or
    // before the row.
    auto below = [&](const char* id) { return sidebar->visualItemRect(sidebar->rowOf(QString::fromUtf8(id))).bottomLeft() - QPoint(-4, 2); };
    auto above = [&](const char* id) { return sidebar->visualItemRect(sidebar->rowOf(QString::fromUtf8(id))).topLeft() + QPoint(4, 2); };
    // drop is called directly with the data, position, source widget and modifier keys, so no real
    // drag has to run. It returns the action carried out, or nullopt when it refuses. Here A lands
    // behind C, turning A, B, C into B, C, A.
    EXPECT_EQ(sidebar->drop(*SidebarView::dragData("a.yml"), below("c.yml"), sidebar, {}), Qt::MoveAction);
    EXPECT_EQ(setNames(), (QStringList {"B", "C", "A", "Rules"}));
    // The upper edge means before the row: C dropped there on B turns B, C, A into C, B, A.
    EXPECT_EQ(sidebar->drop(*SidebarView::dragData("c.yml"), above("b.yml"), sidebar, {}), Qt::MoveAction);
    EXPECT_EQ(setNames(), (QStringList {"C", "B", "A", "Rules"}));

    // Not into another section, nor from another widget.
    EXPECT_EQ(sidebar->drop(*SidebarView::dragData("a.yml"), above("rules.yml"), sidebar, {}), std::nullopt);
    EXPECT_EQ(sidebar->drop(*SidebarView::dragData("rules.yml"), above("c.yml"), sidebar, {}), std::nullopt);
    EXPECT_EQ(sidebar->drop(*SidebarView::dragData("a.yml"), above("c.yml"), elsewhere, {}), std::nullopt);
    EXPECT_EQ(setNames(), (QStringList {"C", "B", "A", "Rules"}));
}

TEST_F(SidebarOnDiskTest, ItemsDroppedOnASetAreMovedOrCopiedWithCtrl)
{
    const QString corpus = QStringLiteral("corpus/dotfiles/PauliusU__dotfiles/espanso/");
    for (const char* path : {"config/default.yml", "match/base.yml", "match/date-time.yml"})
        parts.write(path, test::fixtureBytes(corpus + path));
    // The bracket is never closed, so this isn't valid YAML and the set counts as unreadable.
    parts.write("match/broken.yml", "matches: [\n");
    parts.write("match/packages/pkg/package.yml", "matches:\n  - trigger: \":p\"\n    replace: p\n");
    // The package lies in a folder with its manifest beside package.yml, and the folder gives it
    // the ID packages/pkg used below.
    parts.write("match/packages/pkg/_manifest.yml", "name: pkg\ntitle: Pkg\nversion: 0.1.0\n");
    show();
    // Counted after loading, so the checks below rest on differences and not on how many items the
    // copied files hold.
    const qsizetype baseCount = model->setWithID("base.yml")->snippets.size();
    const qsizetype dateCount = model->setWithID("date-time.yml")->snippets.size();
    auto onRow = [&](const char* id) { return sidebar->visualItemRect(sidebar->rowOf(QString::fromUtf8(id))).center(); };
    // Builds the text that names one item by its file and its index there. The data lives only
    // until the statement with the drop ends, so drop must take what it needs during the call.
    auto dragged = [](const QString& file, int index) {
        auto data = std::make_unique<QMimeData>();
        data->setText(SnippetRow::dragPayload({file, index}));
        return data;
    };

    EXPECT_EQ(sidebar->drop(*dragged("match/date-time.yml", 0), onRow("base.yml"), sidebar, {}), Qt::MoveAction);
    test::settle();
    EXPECT_EQ(model->setWithID("base.yml")->snippets.size(), baseCount + 1);
    EXPECT_EQ(model->setWithID("date-time.yml")->snippets.size(), dateCount - 1);
    EXPECT_EQ(model->undoStack().last().name, QStringLiteral("Move to Set"));

    // Alt copies just as Ctrl does. Both rounds drag the same item, since copying takes nothing
    // out of date-time.yml and index 0 stays what it was.
    for (Qt::KeyboardModifier copying : {Qt::ControlModifier, Qt::AltModifier}) {
        EXPECT_EQ(sidebar->drop(*dragged("match/date-time.yml", 0), onRow("base.yml"), sidebar, copying), Qt::CopyAction);
        test::settle();
        EXPECT_EQ(model->undoStack().last().name, QStringLiteral("Copy to Set"));
    }
    // One move and two copies add 3 items to base.yml, while only the move took one from
    // date-time.yml.
    EXPECT_EQ(model->setWithID("base.yml")->snippets.size(), baseCount + 3);
    EXPECT_EQ(model->setWithID("date-time.yml")->snippets.size(), dateCount - 1);

    // Refused: text from another program, text that names no item, an item
    // outside the loaded sets, and a package or an unreadable set as target.
    const QByteArray base = parts.read("match/base.yml");
    // A null source widget is what Qt reports for a drag that began in another program.
    EXPECT_EQ(sidebar->drop(*dragged("match/date-time.yml", 0), onRow("base.yml"), nullptr, {}), std::nullopt);
    auto plain = std::make_unique<QMimeData>();
    plain->setText(QStringLiteral("match/date-time.yml"));
    // A bare path lacks the index that the payload carries, so it names no item.
    EXPECT_EQ(sidebar->drop(*plain, onRow("base.yml"), sidebar, {}), std::nullopt);
    EXPECT_EQ(sidebar->drop(*dragged("../outside.yml", 0), onRow("base.yml"), sidebar, {}), std::nullopt);
    EXPECT_EQ(sidebar->drop(*dragged("match/date-time.yml", 0), onRow("packages/pkg"), sidebar, {}), std::nullopt);
    EXPECT_EQ(sidebar->drop(*dragged("match/date-time.yml", 0), onRow("broken.yml"), sidebar, {}), std::nullopt);
    test::settle();
    // Comparing the file's bytes also reveals a drop that was reported as refused but still wrote
    // something.
    EXPECT_EQ(parts.read("match/base.yml"), base);
}

} // namespace
