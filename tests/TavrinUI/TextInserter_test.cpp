/*
 * Drives TextInserter through whole insertions without a real keyboard, clipboard or clock. A test
 * starts insert, moves the ManualClock in steps that end just before and just on a deadline, and
 * compares the calls FakeInsertionDevice has recorded so far. The default timing shows in those
 * steps: 200 ms for the focus, 80 ms before cursor moves, 250 ms before the clipboard is given
 * back, and polls of 20 ms for up to 3 s while a modifier is held. The task must have run out of
 * sleeps before finish takes its result.
 */
#include "Platform/FakeInsertionDevice.h"
#include "TavrinUI/ManualClock.h"
#include "TavrinUI/TextInserter.h"
#include "tests/EspansoCLI/StandIn.h"
#include "tests/support/QtPrinters.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace tavrin;
using namespace std::chrono_literals;

namespace {

using Outcome = std::expected<void, InsertionError>;

// Two formats, so that a restore which kept just the plain text would fail the comparison.
const ClipboardSnapshot twoFormats {{{"text/plain", "mine"}, {"text/html", "<b>mine</b>"}}};

// The inserter shares the device and the clock with the test, which scripts one and moves the
// other. Both are declared before it because members are initialised in order and it is built from
// them.
struct TextInserterTest : ::testing::Test {
    std::shared_ptr<FakeInsertionDevice> device = std::make_shared<FakeInsertionDevice>();
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    TextInserter inserter {device, clock, InsertionTiming {}};
    // Counts the starts of the engine action, to tell a skipped action from one that ran, and one
    // run from two.
    int actionRuns = 0;

    void SetUp() override { device->clipboard = twoFormats; }

    // Moves the clock on and lets the insertion go as far as it can.
    void advance(std::chrono::milliseconds duration)
    {
        clock->advance(duration);
        // One resumed step may post the event that leads to the next, so a single pass could stop
        // halfway. The clock stands still during the passes, so no later deadline is reached by
        // them.
        for (int pass = 0; pass < 5; ++pass)
            QCoreApplication::processEvents();
    }

    TextInserter::EngineAction action(CommandOutcome<void> outcome)
    {
        // The lambda's captures live in the lambda object and not in the coroutine's frame, so the
        // action has to outlive the task it starts. It also points at the fixture for its counter.
        return [this, outcome]() -> QCoro::Task<CommandOutcome<void>> {
            ++actionRuns;
            co_return outcome;
        };
    }

    Outcome finish(QCoro::Task<Outcome>& task)
    {
        // Nothing moves the manual clock during the await, so a sleep still pending would keep the
        // task from ending. This check puts the cause in the report. The task is moved from
        // afterwards, so finish can be called once per task.
        EXPECT_EQ(clock->pendingSleeps(), 0) << "the insertion is still waiting";
        return test::await(std::move(task));
    }
};

TEST_F(TextInserterTest, PastesAfterTheFocusDelayAndGivesBothFormatsBackLater)
{
    auto task = inserter.insert("hello", 0, false, {});
    // One millisecond short of the focus delay not even the snapshot is taken: whatever is copied
    // during the delay is still what gets saved.
    advance(199ms);
    EXPECT_TRUE(device->calls.isEmpty());
    advance(1ms);
    EXPECT_EQ(device->calls, (QStringList {"snapshot", "write hello", "paste Ctrl+V"}));
    EXPECT_EQ(device->readString(), "hello");

    // The wait before the restore starts at the paste: 200 + 249 ms is too early and 200 + 250 ms
    // is on time. Restoring sooner could hand the old contents to a program that has yet to read
    // the paste.
    advance(249ms);
    EXPECT_EQ(device->calls.size(), 3);
    advance(1ms);
    EXPECT_EQ(device->calls, (QStringList {"snapshot", "write hello", "paste Ctrl+V", "restore"}));
    EXPECT_EQ(device->clipboard, twoFormats);
    EXPECT_TRUE(finish(task));
}

TEST_F(TextInserterTest, AnEmptyClipboardIsEmptyAgainAndNoFocusDelaySkipsTheFirstWait)
{
    device->clipboard = {};
    // With no focus delay the paste needs no time to pass, so advance(0ms) merely runs the event
    // loop.
    inserter.timing.focusDelay = 0ms;
    auto task = inserter.insert("hello", -2, false, {});
    advance(0ms);
    EXPECT_EQ(device->calls, (QStringList {"snapshot", "write hello", "paste Ctrl+V"}));
    advance(250ms);
    EXPECT_EQ(device->calls.last(), "restore"); // no cursor moves for a negative count
    EXPECT_EQ(device->clipboard, ClipboardSnapshot {});
    EXPECT_TRUE(finish(task));
}

TEST_F(TextInserterTest, CursorMovesFollowThePasteAfterTheirOwnWait)
{
    auto task = inserter.insert("(|)", 3, false, {});
    advance(200ms);
    // The cursor waits 80 ms after the paste: nothing at 279 ms, "left 3" at 280 ms. The 250 ms
    // before the restore then count from the cursor moves, which puts it at 530 ms and not at 450
    // ms.
    advance(79ms);
    EXPECT_EQ(device->calls, (QStringList {"snapshot", "write (|)", "paste Ctrl+V"}));
    advance(1ms);
    EXPECT_EQ(device->calls.last(), "left 3");
    advance(249ms);
    EXPECT_EQ(device->calls.last(), "left 3");
    advance(1ms);
    EXPECT_EQ(device->calls.last(), "restore");
    EXPECT_TRUE(finish(task));
}

TEST_F(TextInserterTest, HeldModifiersDelayThePasteAndPastTheirTimeOutLeaveTheClipboardAlone)
{
    // Released one second after the focus delay: the paste waits for it.
    device->modifiersHeld = [this] { return clock->monotonicNow() < 1200ms; };
    auto released = inserter.insert("a", 0, false, {});
    advance(200ms);
    // After the focus delay, 49 polls of 20 ms bring the clock to 1180 ms, where the modifier
    // still counts as held. The next poll, at 1200 ms, finds it released and the paste follows at
    // once.
    for (int poll = 0; poll < 49; ++poll)
        advance(20ms);
    EXPECT_TRUE(device->calls.isEmpty());
    advance(20ms);
    EXPECT_EQ(device->calls, (QStringList {"snapshot", "write a", "paste Ctrl+V"}));
    advance(250ms);
    EXPECT_TRUE(finish(released));

    // Held for good.
    device->calls.clear();
    device->modifiersHeld = [] { return true; };
    auto held = inserter.insert("a", 0, false, {});
    advance(200ms);
    // 150 polls of 20 ms make the 3 s after which the insertion gives up. The modifiers are waited
    // for before the clipboard is touched, so there is nothing to undo.
    for (int poll = 0; poll < 150; ++poll)
        advance(20ms);
    EXPECT_EQ(finish(held), std::unexpected(InsertionError::modifiersHeld()));
    EXPECT_TRUE(device->calls.isEmpty());
    EXPECT_EQ(device->clipboard, twoFormats);
}

TEST_F(TextInserterTest, WithoutTrustNothingHappensAtAll)
{
    device->trusted = false;
    // The clock is not moved in this test: the refusal comes before the focus delay, and finish
    // would report a pending sleep otherwise.
    auto task = inserter.insert("a", 0, true, action({}));
    EXPECT_EQ(finish(task), std::unexpected(InsertionError::needsAccessibility()));
    EXPECT_TRUE(device->calls.isEmpty());
    EXPECT_EQ(actionRuns, 0);
}

TEST_F(TextInserterTest, ACopyByAnotherProgramBeforeTheRestoreStays)
{
    const ClipboardSnapshot theirs = FakeInsertionDevice::plainText("theirs");
    auto task = inserter.insert("hello", 0, false, {});
    advance(200ms);
    // Copied between the paste and the restore. The restore call is recorded all the same, so the
    // calls alone don't tell whether the clipboard changed and its contents are compared too.
    device->copyElsewhere(theirs);
    advance(250ms);
    EXPECT_EQ(device->calls.last(), "restore");
    EXPECT_EQ(device->clipboard, theirs);
    EXPECT_TRUE(finish(task));
}

TEST_F(TextInserterTest, EngineModeRestoresThenRunsTheActionOnce)
{
    auto task = inserter.insert(":x", 5, true, action({}));
    advance(200ms);
    // The abbreviation has been pasted by now, but the action waits for the clipboard to be given
    // back, at 450 ms.
    EXPECT_EQ(actionRuns, 0);
    advance(250ms);
    EXPECT_EQ(device->calls, (QStringList {"snapshot", "write :x", "paste Ctrl+V", "restore"})); // cursor moves ignored
    EXPECT_EQ(actionRuns, 1);
    EXPECT_EQ(device->clipboard, twoFormats);
    EXPECT_TRUE(finish(task));
}

TEST_F(TextInserterTest, EngineFailuresSayTheAbbreviationWasLeftInTheText)
{
    // The sentence for a refusal takes the first line of the error output that isn't empty:
    // "\nunable to exec match\nmore" gives "unable to exec match". The time-out's 5 and the launch
    // failure's own text don't reach the user.
    const struct {
        const char* name;
        CommandError error;
        const char* sentence;
    } cases[] = {
        {"time-out", CommandError::timedOut(5), "Espanso didn't answer in time. The abbreviation :x was left in the text."},
        {"refusal", CommandError::failed(1, "\nunable to exec match\nmore"),
         "Espanso: unable to exec match The abbreviation :x was left in the text."},
        {"no program", CommandError::launchFailed("no espanso"),
         "The espanso program couldn't be started. The abbreviation :x was left in the text."},
    };
    // The rounds share one inserter and device. That works because a failed action still leaves
    // the clipboard restored, which is checked at the end of each round.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto task = inserter.insert(":x", 0, true, action(std::unexpected(c.error)));
        advance(200ms);
        advance(250ms);
        EXPECT_EQ(finish(task), std::unexpected(InsertionError::engine(c.sentence)));
        EXPECT_EQ(device->clipboard, twoFormats);
    }

    // A modifier held after the paste: the action is not run.
    actionRuns = 0;
    auto task = inserter.insert(":x", 0, true, action({}));
    advance(200ms);
    // Set after the paste, so the paste itself isn't held up. The wait for the modifiers then
    // takes its 3 s after the 250 ms before the restore.
    device->modifiersHeld = [] { return true; };
    advance(250ms);
    for (int poll = 0; poll < 150; ++poll)
        advance(20ms);
    // The same held key before a paste gives modifiersHeld(). Here the abbreviation is already in
    // the text, so the error has to tell the user about it.
    EXPECT_EQ(finish(task), std::unexpected(InsertionError::engine(
                                "A modifier key is still down. The abbreviation :x was left in the text.")));
    EXPECT_EQ(actionRuns, 0);
}

TEST_F(TextInserterTest, TheTargetWindowGetsTheFocusBackAndAWindowTakingItGetsNoPaste)
{
    device->focusedWindow = 3; // the panel, say
    auto pasted = inserter.insert("hello", 0, false, {}, 7);
    // The window is activated at once, before the clock moves, so the focus delay gives it time to
    // take the focus.
    EXPECT_EQ(device->calls, QStringList {"activate 7"});
    advance(200ms);
    advance(250ms);
    EXPECT_EQ(device->calls, (QStringList {"activate 7", "snapshot", "write hello", "paste Ctrl+V", "restore"}));
    EXPECT_TRUE(finish(pasted));

    device->calls.clear();
    // The focus is checked again between writing the clipboard and pressing the keys. With another
    // window in front there is no paste, no restore and no engine action.
    device->focusThief = 9;
    auto stolen = inserter.insert("hello", 0, true, action({}), 7);
    advance(200ms);
    EXPECT_EQ(finish(stolen), std::unexpected(InsertionError::focusLost()));
    EXPECT_EQ(device->calls, (QStringList {"activate 7", "snapshot", "write hello"}));
    EXPECT_EQ(device->readString(), "hello"); // left for the user to paste
    EXPECT_EQ(actionRuns, 0);
}

} // namespace

namespace {

TEST_F(TextInserterTest, APasteShortcutOtherThanCtrlVIsPressedAsGiven)
{
    // Without a target window no "activate" is recorded and the focus isn't compared with one.
    auto task = inserter.insert("hello", 0, false, {}, std::nullopt,
                                InsertionMethod::paste(QKeyCombination(Qt::ShiftModifier, Qt::Key_Insert)));
    advance(200ms);
    advance(250ms);
    EXPECT_EQ(device->calls, (QStringList {"snapshot", "write hello", "paste Shift+Insert", "restore"}));
    EXPECT_TRUE(finish(task));
}

TEST_F(TextInserterTest, TypingLeavesTheClipboardAloneAndGivesTheKeyboardBackOnceTheKeysAreRead)
{
    // No snapshot, write or restore appears among the calls, since typing goes round the
    // clipboard.
    auto task = inserter.insert("(é€\n)", 1, false, {}, 7, InsertionMethod::typing());
    advance(200ms);
    EXPECT_EQ(device->calls, (QStringList {"activate 7", "type (é€\n)"}));
    // The borrowed keys are kept for 250 ms so that the program can read what was typed. Then
    // "left 1" follows in the same step, without the 80 ms a paste needs.
    advance(249ms);
    EXPECT_EQ(device->calls.size(), 2);
    // Typed keys are read in order: the cursor moves at once.
    advance(1ms);
    EXPECT_EQ(device->calls, (QStringList {"activate 7", "type (é€\n)", "keyboard back", "left 1"}));
    EXPECT_EQ(device->clipboard, twoFormats);
    EXPECT_TRUE(finish(task));
}

TEST_F(TextInserterTest, ALongTextIsTypedInRoundsAsTheSpareKeysAllow)
{
    // Two characters a round split "abcde" into ab, cd and e. The keyboard is given back after
    // each round before the next one types. No "activate 7" is recorded because window 7 already
    // has the focus.
    device->typeLimit = 2;
    device->focusedWindow = 7;
    auto task = inserter.insert("abcde", 0, false, {}, 7, InsertionMethod::typing());
    // One step more than the three rounds, which leaves room for the focus delay before the first.
    for (int round = 0; round < 4; ++round)
        advance(250ms);
    EXPECT_EQ(device->calls, (QStringList {"type ab", "keyboard back", "type cd", "keyboard back", "type e",
                                           "keyboard back"}));
    EXPECT_TRUE(finish(task));
}

TEST_F(TextInserterTest, TypingThatStopsSaysSoAndLeavesTheTextOnTheClipboard)
{
    const QString partway =
        "Another window took the focus, so only part of the text was typed. The text is on the clipboard.";
    const QString noKey =
        "The keyboard has no free key to type this text with, so nothing was typed. The text is on the clipboard.";
    const QString noKeyLeft = "The keyboard has no free key for the rest of the text, so only part of it was typed. "
                              "The text is on the clipboard.";
    // A case sets the device up with arrange and may change it with afterFirstRound, while the
    // first keys are still being waited for. The error depends on how far the typing got: a focus
    // lost before the first key is focusLost(), as for a paste, and later stops have their own
    // sentences.
    const struct {
        const char* name;
        std::function<void(FakeInsertionDevice&)> arrange;
        std::function<void(FakeInsertionDevice&)> afterFirstRound;
        InsertionError error;
        QStringList presses;
    } cases[] = {
        {"focus taken before", [](FakeInsertionDevice& d) { d.focusThief = 9; }, {}, InsertionError::focusLost(), {}},
        {"focus taken between rounds", [](FakeInsertionDevice& d) { d.typeLimit = 2; },
         [](FakeInsertionDevice& d) { d.focusThief = 9; }, InsertionError::typingStopped(partway), {"type ab"}},
        {"no spare key at all", [](FakeInsertionDevice& d) { d.typeLimit = 0; }, {},
         InsertionError::typingStopped(noKey), {}},
        {"no spare key left", [](FakeInsertionDevice& d) { d.typeLimit = 2; },
         [](FakeInsertionDevice& d) { d.typeLimit = 0; }, InsertionError::typingStopped(noKeyLeft), {"type ab"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new device for each case, as a focus thief or a type limit would carry over. The
        // inserter holds its own pointer, so it has to be given the new device as well.
        device = std::make_shared<FakeInsertionDevice>();
        device->clipboard = twoFormats;
        device->focusedWindow = 7;
        inserter.device = device;
        c.arrange(*device);
        auto task = inserter.insert("abcd", 2, false, {}, 7, InsertionMethod::typing());
        advance(200ms);
        // An empty function means that nothing changes midway. Calling it would throw
        // std::bad_function_call.
        if (c.afterFirstRound)
            c.afterFirstRound(*device);
        for (int round = 0; round < 3; ++round)
            advance(250ms);
        EXPECT_EQ(finish(task), std::unexpected(c.error));
        QStringList presses = device->calls;
        // Keeps the calls that send keys to the window. With the cursor count of 2 this also shows
        // that a stopped insertion neither moves the cursor nor falls back to pasting.
        presses.removeIf([](const QString& call) {
            return !call.startsWith("type ") && !call.startsWith("left ") && !call.startsWith("paste ");
        });
        EXPECT_EQ(presses, c.presses);
        // The whole text is left there, not just the part that wasn't typed.
        EXPECT_EQ(device->readString(), "abcd");
    }
}

TEST_F(TextInserterTest, AnAbbreviationForEspansoCanBeTypedToo)
{
    auto task = inserter.insert(":x", 0, true, action({}), std::nullopt, InsertionMethod::typing());
    // The keys have been typed, but the action waits the 250 ms until the keyboard is given back.
    // Espanso would otherwise be run before the abbreviation has surely been read.
    advance(200ms);
    EXPECT_EQ(actionRuns, 0);
    advance(250ms);
    EXPECT_EQ(device->calls, (QStringList {"type :x", "keyboard back"}));
    EXPECT_EQ(actionRuns, 1);
    EXPECT_TRUE(finish(task));
}

} // namespace
