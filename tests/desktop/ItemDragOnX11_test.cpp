#include "Platform/FakeWorkspace.h"
#include "TavrinUI/Views/SidebarView.h"
#include "TavrinUI/Views/SnippetListView.h"
#include "TavrinUI/Views/SnippetTable.h"
#include "tests/TavrinUI/ModelTesting.h"

#include <QHBoxLayout>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

using namespace tavrin;

namespace {

// A row of the item table dragged with the real pointer onto a set in the
// sidebar: the item moves into that set's file.
TEST(ItemDragOnX11, ARowDraggedOntoASetMovesItsItemThere)
{
    test::FolderModelParts parts;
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
    const QPoint from = table.viewport()->mapToGlobal(table.visualRect(table.rows().index(1, 0)).center());
    const QPoint to = sidebar->viewport()->mapToGlobal(sidebar->visualItemRect(sidebar->rowOf("work.yml")).center());
    auto at = [](const QPoint& point) { return QStringList {"mousemove", QString::number(point.x()), QString::number(point.y())}; };
    // The pointer moves in steps, as a hand does, so both sides see the drag.
    QStringList script = at(from) + QStringList {"mousedown", "1", "sleep", "0.2"};
    for (int step = 1; step <= 5; ++step)
        script += at(from + (to - from) * step / 5) + QStringList {"sleep", "0.15"};
    script += QStringList {"mouseup", "1"};
    QProcess pointer;
    pointer.start("xdotool", script);
    ASSERT_TRUE(pointer.waitForStarted());

    ASSERT_TRUE(test::waitUntil([&] {
        const SnippetSet* work = model->setWithID("work.yml");
        return work && work->snippets.size() == 2;
    }));
    pointer.waitForFinished();
    EXPECT_EQ(parts.read("match/base.yml"), "matches:\n  - trigger: \":a\"\n    replace: a\n");
    EXPECT_EQ(model->undoStack().last().name, QStringLiteral("Move to Set"));
}

} // namespace
