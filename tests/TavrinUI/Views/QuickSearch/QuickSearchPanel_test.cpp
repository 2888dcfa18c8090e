/*
 * Drives the quick search panel through its controller, with a real model and view but a fake
 * insertion device that records calls and reports which window is in front. A test opens the panel
 * over window 7, types into the field and then checks rows, banner and footer, or follows a key to
 * its end: the panel hides, the focus goes back, and an insertion waits on the test clock until
 * the test advances it. The device's list of calls shows how far these steps have come. Model,
 * search model and controller each build on the one before, so teardown runs in the opposite order
 * to setup.
 */
#include "Platform/FakeInsertionDevice.h"
#include "TavrinUI/QuickSearchModel.h"
#include "TavrinUI/Views/QuickSearch/QuickSearchField.h"
#include "TavrinUI/Views/QuickSearch/QuickSearchPanelController.h"
#include "TavrinUI/Views/QuickSearch/QuickSearchPlacement.h"
#include "TavrinUI/Views/QuickSearch/QuickSearchRow.h"
#include "TavrinUI/Views/QuickSearch/QuickSearchView.h"
#include "TavrinUI/Views/QuickSearch/QuickSearchWindow.h"
#include "TavrinUI/Views/Widgets/Tag.h"
#include "tests/TavrinUI/PendingTasks.h"
#include "tests/TavrinUI/Views/ViewTesting.h"
#include "tests/support/QtPrinters.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>

using namespace tavrin;
using test::item;

namespace {

const QString base = QStringLiteral("match/base.yml");

// A set that gives 12 results for "wide", 3 for "three", 1 for "alone",
// and a pattern beside a plain item for "pattern". The fake device has
// window 7 in front.
QList<Snippet> items()
{
    // The second argument is the item's place in the file and part of its ID, so the numbers run
    // on without a gap: "wide" takes 0 to 11, "three" 12 to 14 and "alone" 15. Tests name items by
    // these, as in {base, 15}.
    QList<Snippet> items;
    for (int i = 0; i < 12; ++i)
        items.append(item(base, i, {QStringLiteral(":w%1").arg(i)}, QStringLiteral("wide %1").arg(i)));
    for (int i = 0; i < 3; ++i)
        items.append(item(base, 12 + i, {QStringLiteral(":t%1").arg(i)}, QStringLiteral("three %1").arg(i)));
    items.append(item(base, 15, {":solo"}, "alone"));
    Snippet pattern = item(base, 16, {}, "pattern one");
    pattern.setRegex(QStringLiteral("hi(\\d+)"));
    items.append(pattern);
    items.append(item(base, 17, {":pat"}, "pattern two"));
    return items;
}

struct QuickSearchPanelTest : test::ViewTest {
    std::shared_ptr<FakeInsertionDevice> device = std::make_shared<FakeInsertionDevice>();
    std::unique_ptr<QuickSearchModel> search;
    std::unique_ptr<QuickSearchPanelController> controller;
    QStringList opened;

    void SetUp() override
    {
        load({test::set("base.yml", items())});
        device->focusedWindow = 7;
        search = std::make_unique<QuickSearchModel>(*model, device, InsertionTiming {});
        controller = std::make_unique<QuickSearchPanelController>(*search);
        model->openWindow = [this](const QString& window) { opened.append(window); };
    }

    void TearDown() override
    {
        // An insertion a test left waiting on the clock ends, so that no
        // suspended task outlives the test.
        for (int step = 0; step < 50 && search->isInserting(); ++step) {
            // Up to 50 seconds of test time, given in steps, with events handled in between so
            // that a task can resume and start its next wait.
            parts.clock->advance(std::chrono::seconds(1));
            QCoreApplication::processEvents();
        }
        controller.reset();
        search.reset();
        model.reset();
        test::finishPendingTasks();
    }

    QuickSearchWindow& panel() const { return *controller->panel(); }
    QuickSearchView& view() const { return panel().view(); }
    QuickSearchField& field() const { return view().field(); }

    // The panel as the shortcut shows it, then taken by the window manager
    // as the window with the focus (99).
    void open()
    {
        controller->show(false);
        ASSERT_TRUE(controller->isVisible());
        // Set after show(), which has by then noted window 7 as the target. Set earlier, the panel
        // would take itself for the window to paste into.
        device->focusedWindow = 99;
    }

    void type(const QString& query)
    {
        // The whole text is selected so that the typing replaces the last query instead of adding
        // to it.
        field().selectAll();
        QTest::keyClicks(&field(), query);
        ASSERT_EQ(search->query(), query);
    }

    qsizetype shownRows() const
    {
        return std::count_if(view().rows().begin(), view().rows().end(),
                             [](const QuickSearchRow* row) { return !row->isHidden(); });
    }
};

TEST_F(QuickSearchPanelTest, OpensAtTheTopOfTheScreenWithTheFieldFocusedAndItsTextSelected)
{
    search->setQuery(QStringLiteral("old"));
    open();
    // focusWidget() answers for the active window, so the panel has to be active before the next
    // check.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&panel()));
    EXPECT_EQ(QApplication::focusWidget(), &field());
    EXPECT_EQ(field().text(), ""); // a fresh search
    EXPECT_EQ(search->targetWindow(), 7u);

    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // The window begins margin() above the panel it draws, so that is taken off to leave topGap
    // between the screen's top and the visible edge.
    EXPECT_EQ(panel().geometry().top(), available.top() + QuickSearchPlacement::topGap - panel().margin());
    EXPECT_LE(std::abs(panel().geometry().center().x() - available.center().x()), 1);
    const Qt::WindowFlags flags = panel().windowFlags();
    // The window type is a value spread over several bits, some of which Qt::Tool shares with
    // other types, so the masked bits are compared as a whole.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool); // no taskbar entry
    EXPECT_TRUE(flags.testFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint));

    // Shown again after Escape, the field holds its query selected.
    type(QStringLiteral("wide"));
    QTest::keyClick(&field(), Qt::Key_Escape);
    controller->show(true);
    EXPECT_EQ(field().selectedText(), "wide");
}

TEST_F(QuickSearchPanelTest, TheListIsSixAndAHalfRowsHighAtMostAndTheCountNamesTheResults)
{
    open();
    // The heights fit rows of 49 pixels and 12 more around them: 49 + 12 = 61 and 3 × 49 + 12 =
    // 159. Twelve rows would need 600, but the list stops at 6.5 rows, which is 318.5 + 12 =
    // 330.5.
    const struct {
        const char* query;
        qsizetype rows;
        const char* count;
        int height;
    } cases[] = {
        {"alone", 1, "1 result", 61},
        {"three", 3, "3 results", 159},
        {"wide", 12, "12 results", 331}, // 330.5, as the layout rounds it
    };
    for (const auto& c : cases) {
        type(c.query);
        EXPECT_EQ(shownRows(), c.rows) << c.query;
        EXPECT_EQ(view().count().text(), c.count);
        EXPECT_FALSE(view().count().isHidden());
        EXPECT_EQ(view().list().height(), c.height) << c.query;
        EXPECT_TRUE(view().emptyState().isHidden());
    }
    // Down to the last row scrolls it into view.
    for (int i = 0; i < 11; ++i)
        QTest::keyClick(&field(), Qt::Key_Down);
    EXPECT_EQ(search->selection(), 11);
    EXPECT_TRUE(view().rows()[11]->isSelected());
    EXPECT_FALSE(view().rows()[0]->isSelected());
    // The row's place in the viewport's coordinates, where a row scrolled out lies outside the
    // rectangle. contains() asks for the whole row, not just a part of it.
    const QRect last(view().rows()[11]->mapTo(view().list().viewport(), QPoint(0, 0)), view().rows()[11]->size());
    EXPECT_TRUE(view().list().viewport()->rect().contains(last)) << last.top() << " " << last.bottom();
    QTest::keyClick(&field(), Qt::Key_Up);
    EXPECT_EQ(search->selection(), 10);

    // No result: no list, no count, no hint; the model's sentence instead.
    type(QStringLiteral("zzzz"));
    EXPECT_TRUE(view().list().isHidden());
    EXPECT_TRUE(view().count().isHidden());
    EXPECT_EQ(view().hint(), nullptr);
    EXPECT_FALSE(view().emptyState().isHidden());
    EXPECT_EQ(view().emptyState().text(), "No matches.");
}

TEST_F(QuickSearchPanelTest, APatternRowIsDimmedUnlessSelectedAndSaysWhyAndReturnOnItLeavesThePanelUp)
{
    open();
    type(QStringLiteral("pattern"));
    ASSERT_EQ(shownRows(), 2);
    // The order of the two results is not assumed. The pattern item has no plan, so if row 0 has
    // one the pattern is row 1, and 1 - patternRow is the other row either way.
    const int patternRow = search->results()[0].plan ? 1 : 0;
    QuickSearchRow& pattern = *view().rows()[patternRow];
    QuickSearchRow& plain = *view().rows()[1 - patternRow];
    EXPECT_EQ(pattern.toolTip(), "Regular expressions can only be opened, not inserted.");
    EXPECT_EQ(plain.toolTip(), "");
    EXPECT_FALSE(plain.isDimmed());

    search->setSelection(1 - patternRow);
    EXPECT_TRUE(pattern.isDimmed());
    EXPECT_EQ(view().hint()->text(), "pastes the text");
    search->setSelection(patternRow);
    EXPECT_FALSE(pattern.isDimmed());
    EXPECT_EQ(view().hint()->text(), "open only");

    QTest::keyClick(&field(), Qt::Key_Return);
    EXPECT_TRUE(controller->isVisible());
    EXPECT_FALSE(view().banner().isHidden());
    EXPECT_EQ(view().bannerText().text(), *search->message());
    EXPECT_TRUE(device->calls.isEmpty());
}

TEST_F(QuickSearchPanelTest, TheBannerFollowsTheEngineAndTheModelsMessageAsPlainText)
{
    open();
    model->setEngineStatus(EngineStatus::running);
    EXPECT_TRUE(view().banner().isHidden());

    model->setEngineStatus(EngineStatus::notRunning);
    EXPECT_FALSE(view().banner().isHidden());
    EXPECT_EQ(view().bannerText().text(),
              "Espanso isn't running. Plain text can still be inserted; other items need Espanso.");
    EXPECT_FALSE(view().startButton().isHidden());
    EXPECT_EQ(view().startButton().text(), "Start Espanso");

    model->setEngineStatus(EngineStatus::notInstalled);
    EXPECT_EQ(view().bannerText().text(),
              "Espanso wasn't found. Plain text can still be inserted; other items need Espanso.");
    EXPECT_TRUE(view().startButton().isHidden());

    // A failure's sentence, from a match file's text, is never markup.
    model->setEngineStatus(EngineStatus::notRunning);
    // The model's message takes the place of the engine's sentence, but the Start button goes on
    // following the engine status.
    search->setMessage(QStringLiteral("Espanso: <img src=\"x.png\"> <b>bad</b>"));
    EXPECT_EQ(view().bannerText().text(), "Espanso: <img src=\"x.png\"> <b>bad</b>");
    EXPECT_EQ(view().bannerText().textFormat(), Qt::PlainText);
    EXPECT_FALSE(view().startButton().isHidden());
    model->setEngineStatus(EngineStatus::notInstalled);
    EXPECT_TRUE(view().startButton().isHidden());
}

TEST_F(QuickSearchPanelTest, EscapeHidesKeepingTheQueryAndGivesTheFocusBackAndTheShortcutShowsItEmpty)
{
    open();
    type(QStringLiteral("wide"));
    QTest::keyClick(&field(), Qt::Key_Escape);
    EXPECT_FALSE(controller->isVisible());
    EXPECT_EQ(search->query(), "wide");
    EXPECT_EQ(device->calls, QStringList {"activate 7"});

    controller->toggle();
    EXPECT_TRUE(controller->isVisible());
    EXPECT_EQ(search->query(), "");
    EXPECT_EQ(field().text(), "");
    // The shortcut again hides it.
    controller->toggle();
    EXPECT_FALSE(controller->isVisible());
}

TEST_F(QuickSearchPanelTest, AnotherWindowTakingOverHidesThePanelAndKeepsTheFocus)
{
    open();
    // 42 is neither the target nor the panel, so the user has gone elsewhere. Activating window 7
    // now would take the focus from them, hence no call is expected.
    device->focusedWindow = 42;
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(&panel(), &deactivate);
    EXPECT_FALSE(controller->isVisible());
    EXPECT_TRUE(device->calls.isEmpty());
}

TEST_F(QuickSearchPanelTest, CtrlReturnOpensTheSelectedItemAndCtrlShiftReturnIsNotTaken)
{
    open();
    // Nothing selected: the panel stays.
    QTest::keyClick(&field(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(controller->isVisible());
    EXPECT_TRUE(opened.isEmpty());

    type(QStringLiteral("alone"));
    // With a further modifier held the keys are left alone. A check that merely asked whether Ctrl
    // is down would open the item here.
    QTest::keyClick(&field(), Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(&field(), Qt::Key_Return, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(controller->isVisible());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(search->query(), "alone");

    // The keypad's Enter comes with KeypadModifier, which has to be ignored when the modifiers are
    // compared.
    QTest::keyClick(&field(), Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_FALSE(controller->isVisible());
    EXPECT_EQ(opened, QStringList {"main"});
    EXPECT_EQ(model->selectedSnippetID(), (Snippet::ID {base, 15}));
}

TEST_F(QuickSearchPanelTest, ReturnHidesThePanelAndGivesTheFocusBackBeforeTheInsertionWaits)
{
    open();
    type(QStringLiteral("alone"));
    QTest::keyClick(&field(), Qt::Key_Return);
    EXPECT_FALSE(controller->isVisible());
    // The insertion has begun and waits on the test clock, which stands still, so the state
    // between giving the focus back and pasting can be checked.
    EXPECT_TRUE(search->isInserting());
    EXPECT_EQ(device->calls, QStringList {"activate 7"}); // nothing pasted before the delay

    parts.clock->advance(std::chrono::milliseconds(200));
    EXPECT_TRUE(QTest::qWaitFor([&] { return device->calls.contains("paste Ctrl+V"); }, 2000))
        << device->calls.join(", ").toStdString();
}

TEST_F(QuickSearchPanelTest, AFailedInsertionBringsThePanelBackWithItsQueryAndTheSentence)
{
    open();
    type(QStringLiteral("alone"));
    // Set after the panel is open and before Return, so the focus is lost during the insertion and
    // not earlier.
    device->focusThief = 42;
    QTest::keyClick(&field(), Qt::Key_Return);
    // The panel has to be gone first, or the wait below would be met by a panel that never hid.
    ASSERT_FALSE(controller->isVisible());
    parts.clock->advance(std::chrono::milliseconds(200));
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->isVisible(); }, 2000));
    EXPECT_EQ(field().text(), "alone");
    EXPECT_EQ(search->selectedItem()->abbreviation, ":solo");
    EXPECT_EQ(view().bannerText().text(),
              "Another window took the focus, so nothing was pasted. The text is on the clipboard.");
}

TEST_F(QuickSearchPanelTest, AClickSelectsADoubleClickInsertsAndCtrlDoubleClickOpens)
{
    open();
    type(QStringLiteral("three"));
    QTest::mouseClick(view().rows()[2], Qt::LeftButton);
    EXPECT_EQ(search->selection(), 2);

    QTest::mouseDClick(view().rows()[1], Qt::LeftButton, Qt::ControlModifier);
    EXPECT_FALSE(controller->isVisible());
    EXPECT_EQ(opened, QStringList {"main"});
    // Row 1 for "three" is the item at 12 + 1 = 13.
    EXPECT_EQ(model->selectedSnippetID(), (Snippet::ID {base, 13}));

    open();
    type(QStringLiteral("three"));
    QTest::mouseDClick(view().rows()[1], Qt::LeftButton);
    EXPECT_FALSE(controller->isVisible());
    // Left waiting here; TearDown() advances the clock until the insertion has ended.
    EXPECT_TRUE(search->isInserting());
}

TEST_F(QuickSearchPanelTest, TheFooterNamesTheKeysAndWhatReturnDoes)
{
    open();
    EXPECT_EQ(view().footer().text(), "↩ Insert · Ctrl+Return Open in editor · esc Close · “.” Recent");
    type(QStringLiteral("alone"));
    ASSERT_NE(view().hint(), nullptr);
    EXPECT_EQ(view().hint()->kind(), Tag::Kind::yaml);
    EXPECT_EQ(view().hint()->text(), "pastes the text");
}

TEST_F(QuickSearchPanelTest, TheModelsHooksDoNothingOnceTheControllerIsGone)
{
    open();
    // The search model reaches the panel through hooks behind hidePanel() and showPanel(). Once
    // the controller is gone they must not lead to it, and arriving at SUCCEED() without a crash
    // is the whole check.
    controller.reset();
    search->hidePanel();
    search->showPanel();
    SUCCEED();
}

} // namespace
