/*
 * Runs the GlobalShortcuts service against a fake key grabber and an INI file in a scratch folder.
 * The fixture's launch() builds a service on newly opened settings and declares two names, one
 * with a default shortcut and one without. From there a test sets actions and shortcuts, then
 * compares what the service reports with what the grabber holds, and uses press() in place of the
 * user's keys. The tests need launch() before they touch the service or the grabber, since both
 * pointers are null until then. The last two tests do without the fixture: they check the texts
 * for key combinations and the X11 grabber when there is no display.
 */
#include "Platform/FakeShortcutGrabber.h"
#include "Platform/GlobalShortcuts.h"
#include "Platform/X11ShortcutGrabber.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScratchFolder.h"

#include <QSettings>
#include <gtest/gtest.h>

using namespace tavrin;
using tavrin::test::ScratchFolder;
using Kind = GlobalShortcutError::Kind;

namespace {

const QKeyCombination quickSearchDefault(Qt::MetaModifier | Qt::ControlModifier, Qt::Key_S);
const QKeyCombination ctrlAltT(Qt::ControlModifier | Qt::AltModifier, Qt::Key_T);

// A service over a fake grabber, with settings in a file of its own.
class GlobalShortcutsTest : public ::testing::Test {
protected:
    // Settings are open before launch(), so a test can store a value first and have the service
    // find it when it starts.
    GlobalShortcutsTest() { openSettings(); }

    // Starts the service again, on the settings as the next process would
    // read them from the file.
    void launch()
    {
        // The service was built on *settings, which openSettings() is about to destroy, so it has
        // to go first.
        shortcuts.reset();
        openSettings();
        auto grabber = std::make_unique<FakeShortcutGrabber>();
        // Taken before the move below, because the service owns the grabber afterwards. The
        // pointer serves until the next launch(), and refusals set on the old grabber don't carry
        // over to the new one.
        this->grabber = grabber.get();
        shortcuts = std::make_unique<GlobalShortcuts>(std::move(grabber), *settings);
        shortcuts->declare("quickSearch", quickSearchDefault);
        shortcuts->declare("defineFromClipboard");
    }

    void openSettings()
    {
        // Without this reset, the assignment below would construct the new QSettings before
        // destroying the old one, and two objects would be open on the same file at once.
        settings.reset(); // writes what was set to the file
        settings = std::make_unique<QSettings>(folder.pathOf("settings.ini"), QSettings::IniFormat);
    }

    // Members are destroyed in reverse order: the service before the settings it was built on, and
    // the scratch folder last, after the settings have written their file.
    ScratchFolder folder;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<GlobalShortcuts> shortcuts;
    FakeShortcutGrabber* grabber = nullptr;
};

TEST_F(GlobalShortcutsTest, TheDefaultAppliesUntilTheUserChoosesOrClears)
{
    launch();
    EXPECT_EQ(shortcuts->shortcut("quickSearch"), quickSearchDefault);
    EXPECT_EQ(shortcuts->shortcut("defineFromClipboard"), std::nullopt);

    ASSERT_TRUE(shortcuts->setShortcut("quickSearch", ctrlAltT));
    ASSERT_TRUE(shortcuts->setShortcut("defineFromClipboard", QKeyCombination(Qt::MetaModifier, Qt::Key_V)));
    // The service and its settings are built anew here, so the checks that follow see only what
    // was stored, not what the old service had in memory.
    launch();
    EXPECT_EQ(shortcuts->shortcut("quickSearch"), ctrlAltT);
    EXPECT_EQ(shortcuts->shortcut("defineFromClipboard"), QKeyCombination(Qt::MetaModifier, Qt::Key_V));

    // Clearing has to be stored as a choice of its own. If it only removed the stored value, the
    // next launch would bring back the default, Meta+Ctrl+S.
    ASSERT_TRUE(shortcuts->setShortcut("quickSearch", std::nullopt));
    launch();
    EXPECT_EQ(shortcuts->shortcut("quickSearch"), std::nullopt);
}

TEST_F(GlobalShortcutsTest, APressRunsTheActionOfTheHeldShortcutOnce)
{
    launch();
    EXPECT_TRUE(grabber->held().isEmpty()); // nothing is held before it has an action

    int first = 0;
    int second = 0;
    ASSERT_TRUE(shortcuts->setAction("quickSearch", [&] { ++first; }));
    EXPECT_EQ(grabber->held(), QList {quickSearchDefault});
    grabber->press(quickSearchDefault);
    EXPECT_EQ(first, 1);

    // Registering again replaces the action: one press still runs one action.
    ASSERT_TRUE(shortcuts->setAction("quickSearch", [&] { ++second; }));
    grabber->press(quickSearchDefault);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    // Still a single entry: the second setAction() took over the existing hold and added none.
    EXPECT_EQ(grabber->held(), QList {quickSearchDefault});
}

TEST_F(GlobalShortcutsTest, ANameWithoutShortcutHoldsNothingUntilOneIsChosen)
{
    launch();
    int presses = 0;
    // A name without a shortcut is no error here. The service keeps the action, and setShortcut()
    // below takes the hold for it without another setAction().
    ASSERT_TRUE(shortcuts->setAction("defineFromClipboard", [&] { ++presses; }));
    EXPECT_TRUE(grabber->held().isEmpty());

    ASSERT_TRUE(shortcuts->setShortcut("defineFromClipboard", ctrlAltT));
    EXPECT_EQ(grabber->held(), QList {ctrlAltT});
    grabber->press(ctrlAltT);
    EXPECT_EQ(presses, 1);
}

TEST_F(GlobalShortcutsTest, ChangingOrClearingAShortcutMovesOrDropsTheHold)
{
    launch();
    int presses = 0;
    ASSERT_TRUE(shortcuts->setAction("quickSearch", [&] { ++presses; }));

    ASSERT_TRUE(shortcuts->setShortcut("quickSearch", ctrlAltT));
    EXPECT_EQ(grabber->held(), QList {ctrlAltT});
    // The old combination was released by the change, so this press runs nothing and only the next
    // one counts: 1, not 2.
    grabber->press(quickSearchDefault);
    grabber->press(ctrlAltT);
    EXPECT_EQ(presses, 1);

    ASSERT_TRUE(shortcuts->setShortcut("quickSearch", std::nullopt));
    EXPECT_TRUE(grabber->held().isEmpty());
    // Clearing the shortcut leaves the action registered but out of reach, so the count stays at
    // 1.
    grabber->press(ctrlAltT);
    EXPECT_EQ(presses, 1);
}

TEST_F(GlobalShortcutsTest, AnActionMayChangeShortcutsWhileItRuns)
{
    launch();
    int presses = 0;
    // The action replaces both its own shortcut and itself during the call. The service must
    // therefore keep the running function alive until it returns, even though its stored one has
    // been overwritten by then.
    ASSERT_TRUE(shortcuts->setAction("quickSearch", [&] {
        ++presses;
        (void)shortcuts->setShortcut("quickSearch", ctrlAltT);
        (void)shortcuts->setAction("quickSearch", [&] { presses += 10; });
    }));
    grabber->press(quickSearchDefault);
    grabber->press(ctrlAltT);
    // The first press adds 1 through the old action, the second adds 10 through the new one.
    // Running the old action twice would give 2.
    EXPECT_EQ(presses, 11);
}

TEST_F(GlobalShortcutsTest, ARefusedHoldIsReportedAndTheChoiceKept)
{
    launch();
    grabber->refuse(ctrlAltT, Kind::taken);
    int presses = 0;
    // This succeeds because only Ctrl+Alt+T is refused, while the name still has its default.
    ASSERT_TRUE(shortcuts->setAction("quickSearch", [&] { ++presses; }));

    // A refused hold makes setShortcut() return an error, yet the choice stands. From here on
    // shortcut() gives what the user chose and heldShortcut() what is really held, and the earlier
    // default isn't kept as a fallback.
    EXPECT_EQ(shortcuts->setShortcut("quickSearch", ctrlAltT), std::unexpected(GlobalShortcutError {Kind::taken}));
    EXPECT_EQ(shortcuts->shortcut("quickSearch"), ctrlAltT);
    EXPECT_EQ(shortcuts->registrationError("quickSearch"), GlobalShortcutError {Kind::taken});
    EXPECT_EQ(shortcuts->registrationProblem("quickSearch"), "Another program holds Ctrl+Alt+T.");
    EXPECT_EQ(shortcuts->heldShortcut("quickSearch"), std::nullopt);
    EXPECT_TRUE(grabber->held().isEmpty());

    // Another choice is held, and the refusal is forgotten.
    ASSERT_TRUE(shortcuts->setShortcut("quickSearch", quickSearchDefault));
    EXPECT_EQ(shortcuts->registrationError("quickSearch"), std::nullopt);
    EXPECT_EQ(shortcuts->registrationProblem("quickSearch"), std::nullopt);
    EXPECT_EQ(shortcuts->heldShortcut("quickSearch"), quickSearchDefault);
    grabber->press(quickSearchDefault);
    EXPECT_EQ(presses, 1);
}

TEST_F(GlobalShortcutsTest, WithoutKeyGrabsEverythingButThePressStillWorks)
{
    launch();
    // Comes after launch(), which makes a new grabber that knows of no refusals.
    grabber->refuseAll(Kind::unavailable);

    EXPECT_EQ(shortcuts->setAction("quickSearch", [] {}), std::unexpected(GlobalShortcutError {Kind::unavailable}));
    EXPECT_EQ(shortcuts->registrationError("quickSearch"), GlobalShortcutError {Kind::unavailable});
    // Succeeds although each grab would be refused: this name has no shortcut, so there is nothing
    // to hold.
    EXPECT_TRUE(shortcuts->setAction("defineFromClipboard", [] {}));
    EXPECT_EQ(shortcuts->shortcut("quickSearch"), quickSearchDefault);
    EXPECT_EQ(shortcuts->registrationError("quickSearch")->message(),
              "Global shortcuts aren't available on this desktop.");
}

TEST_F(GlobalShortcutsTest, KeysThatCantServeAreRefusedAndNothingChanges)
{
    struct Case {
        const char* what;
        QKeyCombination combination;
        Kind refusal;
    };
    // Shift doesn't count as a modifier for a letter or Space. The last row differs from
    // quickSearch's default only by the keypad flag, which must be ignored when combinations are
    // compared, or both names could claim the same keys.
    const Case cases[] = {
        {"a modifier alone", QKeyCombination(Qt::ControlModifier, Qt::Key_Control), Kind::unsupportedKey},
        {"no key", QKeyCombination(Qt::MetaModifier, Qt::Key_unknown), Kind::unsupportedKey},
        {"a letter alone", QKeyCombination(Qt::Key_S), Kind::needsModifier},
        {"a letter with Shift", QKeyCombination(Qt::ShiftModifier, Qt::Key_S), Kind::needsModifier},
        {"Space with Shift", QKeyCombination(Qt::ShiftModifier, Qt::Key_Space), Kind::needsModifier},
        {"the other name's shortcut", quickSearchDefault, Kind::alreadyAssigned},
        {"the other name's shortcut on the keypad",
         QKeyCombination(Qt::MetaModifier | Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_S),
         Kind::alreadyAssigned},
    };
    launch();
    ASSERT_TRUE(shortcuts->setAction("defineFromClipboard", [] {}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(shortcuts->setShortcut("defineFromClipboard", c.combination),
                  std::unexpected(GlobalShortcutError {c.refusal}));
        // Unlike a hold the grabber refuses, a combination that fails these checks is not kept:
        // the name stays without a shortcut and nothing reaches the settings.
        EXPECT_EQ(shortcuts->shortcut("defineFromClipboard"), std::nullopt);
        EXPECT_FALSE(settings->contains("globalShortcuts/defineFromClipboard"));
    }

    // A function key needs no modifier; a name may take its own shortcut again.
    EXPECT_TRUE(shortcuts->setShortcut("defineFromClipboard", QKeyCombination(Qt::Key_F13)));
    EXPECT_TRUE(shortcuts->setShortcut("quickSearch", quickSearchDefault));
}

TEST_F(GlobalShortcutsTest, AStoredTextThatIsNoShortcutCountsAsNoChoice)
{
    // The texts fail in different ways: an unknown key, a sequence of two combinations, and
    // modifiers without a key. Each leaves the default in force, whereas a shortcut the user
    // cleared would leave none.
    for (const char* stored : {"no such key", "Ctrl+A, Ctrl+B", "Ctrl+Shift"}) {
        SCOPED_TRACE(stored);
        settings->setValue("globalShortcuts/quickSearch", stored);
        launch();
        EXPECT_EQ(shortcuts->shortcut("quickSearch"), quickSearchDefault);
    }
    settings->setValue("globalShortcuts/quickSearch", "Meta+Alt+K");
    launch();
    EXPECT_EQ(shortcuts->shortcut("quickSearch"), QKeyCombination(Qt::MetaModifier | Qt::AltModifier, Qt::Key_K));
}

TEST_F(GlobalShortcutsTest, ADefaultThatMeetsAnotherNamesChoiceIsNotHeldTwice)
{
    // This is quickSearch's default written as text, so after the launch both names want the same
    // combination.
    settings->setValue("globalShortcuts/defineFromClipboard", "Meta+Ctrl+S");
    launch();
    int clipboard = 0;
    int search = 0;
    ASSERT_TRUE(shortcuts->setAction("defineFromClipboard", [&] { ++clipboard; }));
    // The combination is already held for defineFromClipboard, so the second name gets an error
    // and the press below runs the first action alone.
    EXPECT_EQ(shortcuts->setAction("quickSearch", [&] { ++search; }),
              std::unexpected(GlobalShortcutError {Kind::alreadyAssigned}));
    grabber->press(quickSearchDefault);
    EXPECT_EQ(clipboard, 1);
    EXPECT_EQ(search, 0);
}

TEST(GlobalShortcutTexts, DisplayAndKeyTexts)
{
    struct Case {
        QKeyCombination combination;
        QString display;
        QString key;
    };
    // The order of modifiers in the text doesn't follow the order of the flags in the code: Shift
    // | Alt is shown as Alt+Shift.
    const Case cases[] = {
        {quickSearchDefault, "Meta+Ctrl+S", "S"},
        {QKeyCombination(Qt::ShiftModifier | Qt::AltModifier, Qt::Key_F5), "Alt+Shift+F5", "F5"},
        {QKeyCombination(Qt::ControlModifier, Qt::Key_Space), "Ctrl+Space", "Space"},
        {QKeyCombination(Qt::ControlModifier, Qt::Key_7), "Ctrl+7", "7"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GlobalShortcuts::displayText(c.combination), c.display);
        EXPECT_EQ(GlobalShortcuts::keyText(c.combination), c.key);
    }
}

// The test runs on the offscreen platform: there is no X server to hold keys.
TEST(X11ShortcutGrabber, WithoutAnXDisplayEveryGrabIsUnavailable)
{
    X11ShortcutGrabber grabber;
    EXPECT_FALSE(grabber.isAvailable());
    EXPECT_EQ(grabber.grab(quickSearchDefault), std::unexpected(GlobalShortcutError {Kind::unavailable}));
    // Releasing must be possible even though the grab before it failed.
    grabber.release(quickSearchDefault);

    ScratchFolder folder;
    QSettings settings(folder.pathOf("settings.ini"), QSettings::IniFormat);
    // The same refusal seen through the service: the error from the grabber comes out of
    // setAction() unchanged.
    GlobalShortcuts shortcuts(std::make_unique<X11ShortcutGrabber>(), settings);
    shortcuts.declare("quickSearch", quickSearchDefault);
    EXPECT_EQ(shortcuts.setAction("quickSearch", [] {}), std::unexpected(GlobalShortcutError {Kind::unavailable}));
}

} // namespace
