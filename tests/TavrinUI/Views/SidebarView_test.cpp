/*
 * Checks the sidebar against the model it shows. A load gives the model its sets, the sidebar
 * follows, and outline turns the tree into lines that can be compared. The selection is tested
 * both ways: set in the model and read from the rows, then changed by clicks and keys and read
 * from the model. Tests that click, type or look at pixels size and show the sidebar first,
 * because the row rectangles depend on its layout.
 */
#include "TavrinUI/Views/SidebarView.h"

#include "tests/TavrinUI/Views/ViewTesting.h"
#include "tests/support/QtPrinters.h"

#include <QTest>

using namespace tavrin;
using test::item;
using test::set;

namespace {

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
    // Built before the first load, so the rows below can only come from following the model.
    SidebarView sidebar(*model, workspace);
    EXPECT_EQ(sidebar.topLevelItemCount(), 0);

    // Work stays before Base, so the rows keep the loaded order and are not sorted by name.
    load({set("work.yml", {}), set("base.yml", {}), test::package("greek", {})});
    EXPECT_EQ(outline(sidebar), (QStringList {"Abbreviation Sets", "  Work", "  Base", "Packages", "  greek"}));
    // Headers are no sets and can't be chosen.
    EXPECT_EQ(SidebarView::setID(*sidebar.topLevelItem(0)), std::nullopt);
    EXPECT_FALSE(sidebar.topLevelItem(0)->flags() & Qt::ItemIsSelectable);

    // A load replaces the rows: the Packages header goes with its last set.
    load({set("base.yml", {}), set("rules.yml", {}, SnippetSet::Kind::regularExpressions)});
    EXPECT_EQ(outline(sidebar), (QStringList {"Abbreviation Sets", "  Base", "Regular Expressions", "  Rules"}));
    EXPECT_EQ(sidebar.rowOf("rules.yml")->toolTip(0), QStringLiteral("match/rules.yml"));
}

TEST_F(SidebarViewTest, TheSelectionIsTheModelsSelectedSetBothWays)
{
    load({set("base.yml", {item("match/base.yml", 0, {":a"})}), set("work.yml", {item("match/work.yml", 0, {":w"})})});
    // Set before the sidebar exists, so its constructor has to take up the selection.
    model->setSelectedSetID(QStringLiteral("work.yml"));
    SidebarView sidebar(*model, workspace);
    sidebar.resize(220, 300);
    sidebar.show();
    EXPECT_EQ(sidebar.currentItem(), sidebar.rowOf("work.yml"));
    EXPECT_TRUE(sidebar.rowOf("work.yml")->isSelected());

    const QRect base = sidebar.visualItemRect(sidebar.rowOf("base.yml"));
    // visualItemRect answers in the viewport's coordinates, so the click goes to the viewport.
    QTest::mouseClick(sidebar.viewport(), Qt::LeftButton, {}, base.center());
    EXPECT_EQ(model->selectedSetID(), QStringLiteral("base.yml"));
    // Choosing a set selects its first item, as the model does.
    EXPECT_EQ(model->selectedSnippetID(), (Snippet::ID {"match/base.yml", 0}));

    // A reload keeps the selection on the set.
    load({set("new.yml", {}), set("base.yml", {item("match/base.yml", 0, {":a"})})});
    // base.yml has moved from the first row to the second, so the selection is kept by ID and not
    // by position.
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
    // A widget has the keyboard focus only in the active window, so the test stops here if
    // activation fails.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sidebar));
    sidebar.setFocus(Qt::TabFocusReason);

    // Each step starts where the one before it ended, so their order matters.
    struct Step {
        Qt::Key key;
        const char* selected;
    };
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
    // Key_Home was the last step, so base.yml is the selected row in this picture.
    const QImage shown = sidebar.viewport()->grab().toImage();
    const QColor frame = sidebar.palette().color(QPalette::HighlightedText);
    // Both columns are the third from their edge; in a viewport 220 wide they would be 2 and 217.
    for (const int x : {2, sidebar.viewport()->width() - 3})
        EXPECT_EQ(shown.pixelColor(x, row.center().y()).rgb(), frame.rgb()) << x;
}

} // namespace
