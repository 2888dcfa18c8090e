/*
 * Runs the drag gestures of the main window against a real X server, with xdotool moving the
 * actual pointer. Each test writes config files into a folder model, loads it, shows the views on
 * screen, works out the start and end points in global coordinates and starts the pointer script.
 * The script runs in its own process while the test polls the model, because the polling keeps
 * Qt's event loop going and the drag needs that loop. The tests then check the model and what the
 * drop left behind: the file on disk in one, the sidebar's rows in the other.
 */
#include "Platform/FakeWorkspace.h"
#include "TavrinUI/Views/MainWindow/SidebarView.h"
#include "TavrinUI/Views/MainWindow/SnippetListView.h"
#include "TavrinUI/Views/MainWindow/SnippetTable.h"
#include "tests/TavrinUI/ModelTesting.h"

#include <QHBoxLayout>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

using namespace tavrin;

namespace {

// Moves the real pointer from one point to another with the left button
// held, in steps, as a hand does, so both sides see the drag.
void dragWithThePointer(QProcess& pointer, const QPoint& from, const QPoint& to)
{
    auto at = [](const QPoint& point) { return QStringList {"mousemove", QString::number(point.x()), QString::number(point.y())}; };
    QStringList script = at(from) + QStringList {"mousedown", "1", "sleep", "0.2"};
    // Five even steps, the last one exactly on the target: from x = 100 to x = 400 the pointer
    // stops at 160, 220, 280, 340 and 400. The pauses give the views time to handle each move
    // before the next one.
    for (int step = 1; step <= 5; ++step)
        script += at(from + (to - from) * step / 5) + QStringList {"sleep", "0.15"};
    script += QStringList {"mouseup", "1"};
    // Returns at once. Waiting here for xdotool to finish would block the event loop that has to
    // turn its input into a drag.
    pointer.start("xdotool", script);
}

QStringList namesOf(const QList<SnippetSet>& sets)
{
    QStringList names;
    for (const SnippetSet& set : sets)
        names.append(set.name);
    return names;
}

// A row of the item table dragged with the real pointer onto a set in the
// sidebar: the item moves into that set's file.
TEST(ItemDragOnX11, ARowDraggedOntoASetMovesItsItemThere)
{
    test::FolderModelParts parts;
    // Two items, so that dragging the second leaves a file whose exact text can be compared.
    parts.write("match/base.yml", "matches:\n  - trigger: \":a\"\n    replace: a\n  - trigger: \":b\"\n    replace: b\n");
    parts.write("match/work.yml", "matches:\n  - trigger: \":w\"\n    replace: w\n");
    const std::unique_ptr<AppModel> model = parts.makeModel();
    test::await(model->load());
    test::settle();
    model->setSelectedSetID(QStringLiteral("base.yml"));

    const auto workspace = std::make_shared<FakeWorkspace>();
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* sidebar = new SidebarView(*model, workspace);
    auto* list = new SnippetListView(*model, workspace);
    layout->addWidget(sidebar);
    layout->addWidget(list, 1);
    window.resize(760, 420);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(200);

    SnippetTable& table = *list->table();
    // Row 1 is the second item, ":b". Both ends are mapped to global coordinates because xdotool
    // moves the pointer in the screen's, not a widget's.
    const QPoint from = table.viewport()->mapToGlobal(table.visualRect(table.rows().index(1, 0)).center());
    const QPoint to = sidebar->viewport()->mapToGlobal(sidebar->visualItemRect(sidebar->rowOf("work.yml")).center());
    QProcess pointer;
    dragWithThePointer(pointer, from, to);
    ASSERT_TRUE(pointer.waitForStarted());

    // The set is looked up afresh at each poll, so no pointer to it is held while the drop changes
    // the model. Two snippets means ":w" and the newcomer.
    ASSERT_TRUE(test::waitUntil([&] {
        const SnippetSet* work = model->setWithID("work.yml");
        return work && work->snippets.size() == 2;
    }));
    pointer.waitForFinished();
    EXPECT_EQ(parts.read("match/base.yml"), "matches:\n  - trigger: \":a\"\n    replace: a\n");
    EXPECT_EQ(model->undoStack().last().name, QStringLiteral("Move to Set"));
}

// A set dragged above another in its section takes that place; the list
// never takes the row out itself.
TEST(ItemDragOnX11, ASetDraggedAboveAnotherTakesItsPlace)
{
    test::FolderModelParts parts;
    parts.write("match/base.yml", "matches: []\n");
    parts.write("match/work.yml", "matches: []\n");
    const std::unique_ptr<AppModel> model = parts.makeModel();
    test::await(model->load());
    test::settle();
    ASSERT_EQ(namesOf(model->sets()), (QStringList {"Base", "Work"}));

    SidebarView sidebar(*model, std::make_shared<FakeWorkspace>());
    sidebar.resize(240, 320);
    sidebar.show();
    sidebar.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sidebar));
    QTest::qWait(200);

    const QRect base = sidebar.visualItemRect(sidebar.rowOf("base.yml"));
    const QPoint from = sidebar.viewport()->mapToGlobal(sidebar.visualItemRect(sidebar.rowOf("work.yml")).center());
    // Three pixels below the row's top edge, not its centre, so the drop falls above "Base"
    // instead of onto it.
    const QPoint to = sidebar.viewport()->mapToGlobal(QPoint(base.center().x(), base.top() + 3));
    QProcess pointer;
    dragWithThePointer(pointer, from, to);
    ASSERT_TRUE(pointer.waitForStarted());
    ASSERT_TRUE(test::waitUntil([&] { return namesOf(model->sets()) == QStringList {"Work", "Base"}; }));
    pointer.waitForFinished();
    // Qt's item views can remove the dragged rows themselves once a move drag returns, which is
    // after the drop has already changed the model. The rows are therefore checked only when the
    // pointer has finished and the events have settled.
    test::settle();
    EXPECT_NE(sidebar.rowOf("base.yml"), nullptr);
    EXPECT_NE(sidebar.rowOf("work.yml"), nullptr);
    EXPECT_EQ(sidebar.topLevelItem(0)->child(0), sidebar.rowOf("work.yml"));
}

} // namespace
