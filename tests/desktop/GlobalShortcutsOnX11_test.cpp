#include "Platform/GlobalShortcuts.h"
#include "Platform/X11ShortcutGrabber.h"
#include "tests/desktop/OtherClient.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScratchFolder.h"

#include <QProcess>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

#include <xcb/xcb.h>

using namespace tavrin;
using tavrin::test::OtherClient;
using tavrin::test::ScratchFolder;
using Kind = GlobalShortcutError::Kind;

namespace {

const QKeyCombination quickSearchDefault(Qt::MetaModifier | Qt::ControlModifier, Qt::Key_S);
const QKeyCombination ctrlAltT(Qt::ControlModifier | Qt::AltModifier, Qt::Key_T);
const QKeyCombination metaCtrlD(Qt::MetaModifier | Qt::ControlModifier, Qt::Key_D);

// Types keys through the X server's test extension, as if the user pressed
// them in whichever application has the focus.
void type(const QStringList& arguments)
{
    ASSERT_EQ(QProcess::execute("xdotool", arguments), 0) << arguments.join(u' ').toStdString();
}

void press(const QString& keys)
{
    type({"key", keys});
}

// The service on Qt's own X11 connection, as Tavrin runs it.
class GlobalShortcutsOnX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(X11ShortcutGrabber().isAvailable()) << "the tests need QT_QPA_PLATFORM=xcb and a display";
    }

    // Waits until the action has run `count` times in all.
    bool ranTimes(int count) const
    {
        return QTest::qWaitFor([&] { return presses >= count; }, 5000) && presses == count;
    }

    ScratchFolder folder;
    QSettings settings {folder.pathOf("settings.ini"), QSettings::IniFormat};
    std::unique_ptr<GlobalShortcuts> shortcuts =
        std::make_unique<GlobalShortcuts>(std::make_unique<X11ShortcutGrabber>(), settings);
    int presses = 0;
};

TEST_F(GlobalShortcutsOnX11, AGrabbedShortcutPressedAnywhereRunsItsAction)
{
    shortcuts->declare("quickSearch", quickSearchDefault);
    ASSERT_TRUE(shortcuts->setAction("quickSearch", [&] { ++presses; }));

    press("ctrl+super+s");
    EXPECT_TRUE(ranTimes(1));

    // The locks don't stand in the way.
    for (const char* lock : {"Num_Lock", "Caps_Lock"}) {
        SCOPED_TRACE(lock);
        press(lock);
        press("ctrl+super+s");
        press(lock);
    }
    EXPECT_TRUE(ranTimes(3));

    // Other combinations of the key are not the shortcut. Presses arrive in
    // order, so the count after the last real press shows none of them ran.
    press("ctrl+s");
    press("super+s");
    press("ctrl+super+shift+s");
    press("ctrl+super+alt+s");
    press("ctrl+super+s");
    EXPECT_TRUE(ranTimes(4));
}

TEST_F(GlobalShortcutsOnX11, HoldingTheShortcutDownRunsTheActionOnce)
{
    shortcuts->declare("quickSearch", quickSearchDefault);
    ASSERT_TRUE(shortcuts->setAction("quickSearch", [&] { ++presses; }));

    type({"keydown", "ctrl+super+s"});
    QTest::qWait(1500); // longer than the server's delay before a key repeats
    type({"keyup", "s"});
    type({"keyup", "ctrl+super"});
    press("ctrl+super+s");
    EXPECT_TRUE(ranTimes(2)) << presses;
}

TEST_F(GlobalShortcutsOnX11, AShortcutAnotherProgramHoldsIsReportedAndTheRestWorks)
{
    OtherClient other;
    ASSERT_TRUE(other.grab(ctrlAltT));
    shortcuts->declare("defineFromClipboard");
    ASSERT_TRUE(shortcuts->setAction("defineFromClipboard", [&] { ++presses; }));

    EXPECT_EQ(shortcuts->setShortcut("defineFromClipboard", ctrlAltT),
              std::unexpected(GlobalShortcutError {Kind::taken}));
    EXPECT_EQ(shortcuts->registrationError("defineFromClipboard"), GlobalShortcutError {Kind::taken});
    EXPECT_EQ(shortcuts->shortcut("defineFromClipboard"), ctrlAltT);

    // Tavrin goes on: another shortcut is held and works; the taken one
    // still reaches only the program that holds it.
    ASSERT_TRUE(shortcuts->setShortcut("defineFromClipboard", metaCtrlD));
    press("ctrl+alt+t");
    press("ctrl+super+d");
    EXPECT_TRUE(ranTimes(1));
}

TEST_F(GlobalShortcutsOnX11, AShortcutHeldOnlyWithNumLockIsTakenAndLeavesNoGrabBehind)
{
    OtherClient other;
    ASSERT_NE(other.numLockMask(), 0);
    ASSERT_TRUE(other.grab(ctrlAltT, other.numLockMask()));
    shortcuts->declare("defineFromClipboard", ctrlAltT);

    EXPECT_EQ(shortcuts->setAction("defineFromClipboard", [] {}), std::unexpected(GlobalShortcutError {Kind::taken}));

    // The variants Tavrin had grabbed before the refusal were given back.
    OtherClient third;
    EXPECT_TRUE(third.grab(ctrlAltT));
    EXPECT_TRUE(third.grab(ctrlAltT, XCB_MOD_MASK_LOCK));
}

TEST_F(GlobalShortcutsOnX11, AClearedOrDroppedShortcutIsFreeForOtherPrograms)
{
    OtherClient other;
    shortcuts->declare("quickSearch", quickSearchDefault);
    ASSERT_TRUE(shortcuts->setAction("quickSearch", [] {}));
    EXPECT_FALSE(other.grab(quickSearchDefault));

    ASSERT_TRUE(shortcuts->setShortcut("quickSearch", std::nullopt));
    EXPECT_TRUE(other.grab(quickSearchDefault));
    other.ungrab(quickSearchDefault);

    ASSERT_TRUE(shortcuts->setShortcut("quickSearch", quickSearchDefault));
    EXPECT_FALSE(other.grab(quickSearchDefault));
    shortcuts.reset();
    EXPECT_TRUE(other.grab(quickSearchDefault));
}

} // namespace
