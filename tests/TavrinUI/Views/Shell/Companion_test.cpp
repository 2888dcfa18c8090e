/*
 * Drives a companion through a fake key grabber and a headless model, and checks what starting it,
 * pressing its shortcuts and showing its panel lead to. The fixture builds the companion without
 * starting it, so a test that needs held keys, the engine watch or the load calls start itself.
 * What a press reached is read from the companion's log lines, and the load is seen only after the
 * event loop has run.
 */
#include "tests/TavrinUI/Views/Shell/CompanionTesting.h"
#include "tests/support/QtPrinters.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace tavrin;
using tavrin::test::CompanionMessages;

namespace {

const QKeyCombination metaCtrlS(Qt::MetaModifier | Qt::ControlModifier, Qt::Key_S);
const QKeyCombination metaCtrlV(Qt::MetaModifier | Qt::ControlModifier, Qt::Key_V);
const QKeyCombination metaCtrlE(Qt::MetaModifier | Qt::ControlModifier, Qt::Key_E);

// Base classes are built before members and destroyed after them, so messages begins listening
// once the companion exists and stops before ~CompanionParts takes it down.
struct CompanionTest : ::testing::Test, test::CompanionParts {
    CompanionMessages messages;
};

TEST_F(CompanionTest, DeclaresTheThreeShortcutsWithOnlyQuickSearchHavingADefault)
{
    EXPECT_EQ(shortcuts->shortcut("quickSearch"), metaCtrlS);
    EXPECT_EQ(shortcuts->shortcut("defineFromClipboard"), std::nullopt);
    EXPECT_EQ(shortcuts->shortcut("defineFromSelection"), std::nullopt);
    EXPECT_TRUE(grabber->held().isEmpty()); // nothing is held before the start
}

TEST_F(CompanionTest, StartingHoldsTheShortcutsOnceAndEachPressReachesItsAction)
{
    companion->start();
    companion->start();
    EXPECT_TRUE(companion->hasStarted());
    EXPECT_EQ(grabber->held(), QList<QKeyCombination> {metaCtrlS});

    grabber->press(metaCtrlS);
    EXPECT_EQ(messages.lines(), QStringList {"Quick Search toggled"});

    // The other two do nothing until the user gives them a shortcut.
    ASSERT_TRUE(shortcuts->setShortcut("defineFromClipboard", metaCtrlV));
    // A shortcut set after the start has to be grabbed at once, as the next presses show.
    ASSERT_TRUE(shortcuts->setShortcut("defineFromSelection", metaCtrlE));
    grabber->press(metaCtrlV);
    grabber->press(metaCtrlE);
    EXPECT_EQ(messages.lines(), (QStringList {"Quick Search toggled", "New item from the clipboard asked for",
                                    "New item from the selection asked for"}));

    // A press after the companion has gone reaches nothing.
    companion.reset();
    grabber->press(metaCtrlS);
    EXPECT_EQ(messages.lines().size(), 3);
}

TEST_F(CompanionTest, TheShortcutTogglesTheQuickSearchPanelAndTheMenuShowsItFresh)
{
    QuickSearchPanelController& panel = companion->quickSearchPanel();
    EXPECT_EQ(panel.panel(), nullptr); // made on the first show
    companion->toggleQuickSearch();
    EXPECT_TRUE(panel.isVisible());
    // The query tells the two ways of showing apart: hiding by toggle keeps it, showQuickSearch
    // clears it.
    companion->quickSearch().setQuery(QStringLiteral("kept"));
    companion->toggleQuickSearch();
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(companion->quickSearch().query(), "kept");

    companion->showQuickSearch();
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(companion->quickSearch().query(), "");
    companion->showQuickSearch(); // stays up
    EXPECT_TRUE(panel.isVisible());
}

TEST_F(CompanionTest, StartingWatchesTheEngineAndLoadsTheModel)
{
    QSignalSpy loaded(&model(), &AppModel::hasLoadedChanged);
    companion->start();
    EXPECT_TRUE(model().hasEngineWatch());
    EXPECT_FALSE(model().hasLoaded()); // the load comes once the event loop runs
    EXPECT_TRUE(QTest::qWaitFor([&] { return model().hasLoaded(); }, 2000));
    EXPECT_EQ(loaded.size(), 1);
    EXPECT_EQ(model().engineStatus(), EngineStatus::notInstalled); // the load's own refresh
    EXPECT_EQ(parts.clock->pendingSleeps(), 1); // the watch's wait of 3 seconds
}

TEST_F(CompanionTest, AModelLoadedBeforeTheStartIsNotLoadedAgain)
{
    model().setHasLoaded(true);
    QSignalSpy loading(&model(), &AppModel::isLoadingChanged);
    companion->start();
    // Gives a queued load 20 ms of event loop to begin in; without that, the spy's zero would
    // prove nothing.
    QTest::qWait(20);
    EXPECT_EQ(loading.size(), 0);
}

TEST_F(CompanionTest, WhereTheDesktopHoldsNoKeysTheRestStillStarts)
{
    // Set before start, since that is where the keys are grabbed.
    grabber->refuseAll(GlobalShortcutError::Kind::unavailable);
    companion->start();
    EXPECT_TRUE(grabber->held().isEmpty());
    EXPECT_EQ(shortcuts->registrationError("quickSearch"), GlobalShortcutError {GlobalShortcutError::Kind::unavailable});
    EXPECT_TRUE(model().hasEngineWatch());
    EXPECT_TRUE(QTest::qWaitFor([&] { return model().hasLoaded(); }, 2000));
    // One line, not three: the other two shortcuts have no combination that could be refused.
    EXPECT_EQ(messages.lines().size(), 1);
    EXPECT_TRUE(messages.lines().value(0).contains("quickSearch")) << messages.lines().value(0).toStdString();
}

} // namespace
