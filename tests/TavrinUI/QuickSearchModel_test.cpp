/*
 * Drives Quick Search from a typed query to the inserted text, with a fake device for clipboard,
 * keys and windows and a clock that the tests move by hand. A query fills the results and selects
 * a row; insert() starts a task that hides the panel, sleeps on that clock and acts on the device.
 * A test therefore starts the task, advances the clock, awaits the task and compares the device's
 * log of calls, in order. The panel itself is two callbacks that count. The last fixture adds an
 * espanso program run as a real process, whose answers don't depend on the clock.
 */
#include "EspansoCLI/ProcessRunner.h"
#include "ConfigStore/ConfigFileParser.h"
#include "Platform/FakeInsertionDevice.h"
#include "TavrinUI/QuickSearchModel.h"
#include "tests/TavrinUI/ModelTesting.h"
#include "tests/TavrinUI/PendingTasks.h"
#include "tests/support/QtPrinters.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace tavrin;
using namespace std::chrono_literals;
using test::item;

namespace {

// An item only Espanso can expand: its text refers to a variable.
Snippet engineItem(const QString& file, int index, const QString& trigger)
{
    Snippet snippet = item(file, index, {trigger}, QStringLiteral("Today is {{date}}"));
    snippet.setVariables({SnippetVariable {QStringLiteral("date"), QStringLiteral("date"), {}, {}}});
    return snippet;
}

// With a regex and no trigger, the item has no abbreviation, so it is found through its text and
// can't be inserted.
Snippet patternItem(const QString& file, int index, const QString& pattern)
{
    Snippet snippet = item(file, index, {}, QStringLiteral("pattern text"));
    snippet.setRegex(pattern);
    return snippet;
}

// An item is identified by this path and its index in the file: {base, 2} is ":today".
const QString base = QStringLiteral("match/base.yml");

// A Quick Search model over a headless model holding one set: a plain
// item ":hi", one with a cursor marker ":par", one for Espanso ":today" and
// a pattern. The fake device starts with "mine" on the clipboard and
// window 7 in front.
struct QuickSearchTest : ::testing::Test {
    // The model's initialiser below calls makeModel() on this member, so it has to be declared
    // first.
    test::ModelParts parts;
    std::unique_ptr<AppModel> model = parts.makeModel();
    std::shared_ptr<FakeInsertionDevice> device = std::make_shared<FakeInsertionDevice>();
    std::unique_ptr<QuickSearchModel> search;
    int hides = 0;
    int shows = 0;

    void SetUp() override
    {
        model->setSets({test::set("base.yml", {item(base, 0, {":hi"}, "Hello there"), item(base, 1, {":par"}, "($|$)"),
                                               engineItem(base, 2, ":today"), patternItem(base, 3, "hi(\\d+)")})});
        device->clipboard = FakeInsertionDevice::plainText("mine");
        device->focusedWindow = 7;
        // Passing a timing fixes the waits, whatever the preferences say. An empty optional would
        // take the delay from the preferences.
        makeSearch(InsertionTiming {});
    }

    void TearDown() override
    {
        // The search was made over a reference to the model, so it goes first. The event loop runs
        // last, once both are gone, so that leftover tasks can notice and end.
        search.reset();
        model.reset();
        test::finishPendingTasks();
    }

    // Replaces the current search. The new one starts without callbacks, so both are set again
    // here; it also picks up whatever device the fixture holds at this moment.
    void makeSearch(std::optional<InsertionTiming> timing)
    {
        search = std::make_unique<QuickSearchModel>(*model, device, timing);
        search->hidePanel = [this] { ++hides; };
        search->showPanel = [this] { ++shows; };
    }

    // Selects the first row the query finds.
    void find(const QString& query)
    {
        search->setQuery(query);
        // A failed ASSERT in a helper returns from the helper alone, so the calling test still
        // runs on.
        ASSERT_FALSE(search->results().isEmpty()) << query.toStdString();
    }

    void advance(std::chrono::milliseconds duration)
    {
        parts.clock->advance(duration);
        // A task woken by the clock may post further events before it reaches its next wait, so a
        // few passes are made instead of one.
        for (int pass = 0; pass < 5; ++pass)
            QCoreApplication::processEvents();
    }

    // The inserter's default waits of a paste.
    void waitOutAPaste()
    {
        // The first wait comes before the paste, the second before the clipboard is restored. One
        // step of 450 ms wouldn't do the same, because the second sleep begins only after the
        // first has ended and its events have run.
        advance(200ms);
        advance(250ms);
    }
};

TEST_F(QuickSearchTest, SelectionMovesWithinTheRowsAndEverySearchStartsAtTheTop)
{
    search->moveSelection(1);
    EXPECT_EQ(search->selection(), 0); // no rows

    find(":");
    ASSERT_EQ(search->results().size(), 3); // the pattern has no abbreviation
    // With rows 0 to 2, a step past either end stops there: 2 + 1 stays at 2, and 2 - 5 goes to 0.
    // The selection doesn't wrap round.
    const struct {
        int from;
        int step;
        int to;
    } moves[] = {{0, 1, 1}, {2, 1, 2}, {2, -5, 0}, {1, -1, 0}};
    for (const auto& move : moves) {
        search->setSelection(move.from);
        search->moveSelection(move.step);
        EXPECT_EQ(search->selection(), move.to) << move.from << " by " << move.step;
    }
    search->setQuery(":h");
    EXPECT_EQ(search->selection(), 0);
    EXPECT_EQ(search->selectedItem()->abbreviation, ":hi");
}

TEST_F(QuickSearchTest, TheEmptyListSaysWhy)
{
    // Blanks count as an empty query, and a dot with blanks around it asks for the recent uses, of
    // which there are none yet. A query with results has no such text at all.
    const struct {
        const char* query;
        std::optional<QString> text;
    } cases[] = {
        {"", "Type to search abbreviations, descriptions and expansions."},
        {" \t ", "Type to search abbreviations, descriptions and expansions."},
        {"  .  ", "Nothing has been inserted from Quick Search yet."},
        {"zzz", "No matches."},
        {"hello", std::nullopt},
    };
    for (const auto& c : cases) {
        search->setQuery(c.query);
        EXPECT_EQ(search->emptyStateText(), c.text) << c.query;
    }
}

TEST_F(QuickSearchTest, TheHintSaysWhatReturnDoes)
{
    EXPECT_EQ(search->selectionHint(), std::nullopt);
    // The three kinds of item get three different hints. "pattern" finds the regex item through
    // its expansion, as it has no abbreviation to match.
    const struct {
        const char* query;
        const char* hint;
    } cases[] = {
        {"Hello", "pastes the text"},
        {":today", "espanso match exec -t :today"},
        {"pattern", "open only"},
    };
    for (const auto& c : cases) {
        find(c.query);
        EXPECT_EQ(search->selectionHint(), c.hint) << c.query;
    }
}

TEST_F(QuickSearchTest, AQueryClearsTheMessageAndArrowsDoNot)
{
    find(":");
    search->setMessage(QStringLiteral("A failure."));
    // The step changes the selection without changing the query, so the message has to survive it.
    search->moveSelection(1);
    EXPECT_EQ(search->message(), "A failure.");
    search->setQuery(":t");
    EXPECT_EQ(search->message(), std::nullopt);
}

TEST_F(QuickSearchTest, SearchesFollowTheSetsTheModelHoldsNow)
{
    find(":hi");
    model->setSets({test::set("base.yml", {item(base, 0, {":hey"}, "Hey")})});
    // Runs the unchanged query ":hi" again. The new set holds ":hey" alone, so the old row must
    // disappear.
    search->search();
    ASSERT_EQ(search->results().size(), 0);
    search->setQuery(":he");
    ASSERT_EQ(search->results().size(), 1);
    EXPECT_EQ(search->results()[0].abbreviation, ":hey");
}

TEST_F(QuickSearchTest, AnIndexMadeAheadForOlderSetsIsNotUsed)
{
    // Two changes in a row: the index of the first may be made after the
    // second's, and must not win.
    model->setSets({test::set("base.yml", {item(base, 0, {":old"}, "Old")})});
    model->setSets({test::set("base.yml", {item(base, 0, {":new"}, "New")})});
    // Gives both indexes made in the background time to arrive, so a late one for ":old" would
    // show up in the searches below.
    test::settle();
    search->setQuery(":old");
    EXPECT_TRUE(search->results().isEmpty());
    search->setQuery(":new");
    ASSERT_EQ(search->results().size(), 1);

    // A search before the index made ahead is ready makes its own.
    model->setSets({test::set("base.yml", {item(base, 0, {":now"}, "Now")})});
    search->setQuery(":now");
    ASSERT_EQ(search->results().size(), 1);
    test::settle();
    // The index made ahead has arrived by now. A different query forces a new search, which must
    // still find ":now".
    search->setQuery(":no");
    EXPECT_EQ(search->results().size(), 1);
}

TEST_F(QuickSearchTest, APlainItemIsPastedIntoTheWindowInFrontAndRemembered)
{
    // Notes window 7 as the target while it is still in front. The focus then moves to 3, which is
    // why the log below begins with "activate 7"; where the target is still in front, no such call
    // appears.
    search->reset();
    device->focusedWindow = 3; // the panel took the focus
    find("Hello");
    auto task = search->insert();
    // insert() runs up to its first wait before it returns, so the flag and the hidden panel can
    // be checked without turning the event loop.
    EXPECT_TRUE(search->isInserting());
    EXPECT_EQ(hides, 1);
    // A second Return while the first insertion runs does nothing.
    search->insert();
    EXPECT_EQ(hides, 1);

    waitOutAPaste();
    EXPECT_EQ(device->calls, (QStringList {"activate 7", "snapshot", "write Hello there", "paste Ctrl+V", "restore"}));
    // The paste went through the clipboard, and the restore brought back what was there before.
    EXPECT_EQ(device->readString(), "mine");
    test::await(std::move(task));
    EXPECT_FALSE(search->isInserting());
    EXPECT_EQ(shows, 0);
    // The times can be compared exactly because the test's clock stands still after the last
    // advance.
    EXPECT_EQ(model->recentUses(), (QList<RecentUse> {{base, ":hi", parts.clock->now()}}));
    EXPECT_EQ(search->query(), "Hello"); // kept for the next time
}

TEST_F(QuickSearchTest, TheCursorMarkerBecomesLeftArrowPresses)
{
    // The expansion is "($|$)". Without its marker the text is "()", and one character follows the
    // cursor's place, hence one press of the left arrow.
    find(":par");
    auto task = search->insert();
    advance(200ms);
    // The arrow keys come after a short wait of their own, so that the paste can arrive first. The
    // clipboard is restored later still, after the next 250 ms.
    advance(80ms);
    EXPECT_EQ(device->calls, (QStringList {"snapshot", "write ()", "paste Ctrl+V", "left 1"}));
    advance(250ms);
    test::await(std::move(task));
}

TEST_F(QuickSearchTest, TheInsertionDelayPreferenceIsTheFirstWait)
{
    model->preferences().setInsertionDelay(1000);
    // The search made in SetUp has a fixed timing, so a new one is needed that reads the
    // preference.
    makeSearch(std::nullopt);
    EXPECT_TRUE(search->usesPreferredDelay());
    find("Hello");
    auto task = search->insert();
    // One millisecond short of the preferred 1000, the device must be untouched. The next
    // millisecond completes the wait and the clipboard is saved.
    advance(999ms);
    EXPECT_TRUE(device->calls.isEmpty());
    advance(1ms);
    EXPECT_EQ(device->calls.first(), "snapshot");
    advance(250ms);
    test::await(std::move(task));
    EXPECT_EQ(search->inserter().timing.focusDelay, 1000ms);
}

TEST_F(QuickSearchTest, ItemsThatCantBeInsertedSayWhyAndLeaveThePanelUp)
{
    find("pattern");
    // The task can be awaited without moving the clock, because a refusal comes before the first
    // sleep.
    test::await(search->insert());
    EXPECT_EQ(search->message(),
              "A regular expression has no abbreviation to insert. Press Ctrl+Return to open it.");
    EXPECT_TRUE(device->calls.isEmpty()); // no permission asked for either

    device->trusted = false;
    find("Hello");
    test::await(search->insert());
    EXPECT_EQ(search->message(), "Tavrin can paste into other apps only in an X11 session.");
    // Access is asked for once the item is known to be insertable. When it is refused, nothing
    // else reaches the device, and the panel was never hidden.
    EXPECT_EQ(device->calls, QStringList {"requestAccess"});
    EXPECT_EQ(hides, 0);
    EXPECT_FALSE(search->isInserting());
}

TEST_F(QuickSearchTest, AFailedInsertionBringsThePanelBackWithItsSentence)
{
    const struct {
        const char* name;
        std::function<void(FakeInsertionDevice&)> arrange;
        const char* message;
    } cases[] = {
        {"modifiers", [](FakeInsertionDevice& d) { d.modifiersHeld = [] { return true; }; },
         "Nothing was inserted because a modifier key was still held down."},
        {"focus", [](FakeInsertionDevice& d) { d.focusThief = 9; },
         "Another window took the focus, so nothing was pasted. The text is on the clipboard."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh device, so neither the hooks nor the log of the last one carry
        // over. The search holds the device it was made with and has to be made anew as well.
        device = std::make_shared<FakeInsertionDevice>();
        device->focusedWindow = 7;
        makeSearch(InsertionTiming {});
        search->reset();
        // Arranged after reset(), which has by then noted window 7 as the target.
        c.arrange(*device);
        find("Hello");
        auto task = search->insert();
        // The cases give up after different waits, so the clock moves in small steps until the
        // task ends. The bound of 200 steps, 4 seconds on the test's clock, keeps a stuck
        // insertion from looping for ever.
        for (int step = 0; step < 200 && search->isInserting(); ++step)
            advance(20ms);
        test::await(std::move(task));
        EXPECT_EQ(search->message(), c.message);
        EXPECT_EQ(shows, 1);
        EXPECT_FALSE(search->isInserting());
        // A use is remembered only if the insertion succeeded.
        EXPECT_TRUE(model->recentUses().isEmpty());
        shows = 0;
    }
}

TEST_F(QuickSearchTest, TheConfigOfTheWindowInFrontDecidesHowTheTextGoesIn)
{
    Snippet typedItem = item(base, 4, {":keys"}, "By keys");
    // This item asks for typing by itself, which must win over a config that would paste. The last
    // case shows it in window 9, where the plain item is pasted.
    typedItem.options.forceMode = ForceMode::keys;
    model->setSets({test::set("base.yml", {item(base, 0, {":hi"}, "Hello there"), typedItem})});
    model->setConfigFiles({
        ConfigFileParser::parse("paste_shortcut: CTRL+ALT+V\n", "config/default.yml", "/c/config/default.yml"),
        ConfigFileParser::parse("filter_class: Gedit\npaste_shortcut: SHIFT+INSERT\n", "config/gedit.yml",
                                "/c/config/gedit.yml"),
        ConfigFileParser::parse("filter_class: Kate\npaste_shortcut: CTRL+MIDDLE\n", "config/kate.yml",
                                "/c/config/kate.yml"),
    });
    // Window 8 matches the Gedit filter and gets Shift+Insert. Windows 7 and 9 match no filter and
    // fall back to the default config, yet the terminal in 7 is typed into while 9 gets a paste
    // with Ctrl+Alt+V.
    device->identities = {{7, {"xterm", "XTerm", "bash", std::nullopt}},
                          {8, {"gedit", "Gedit", "notes.txt", std::nullopt}},
                          {9, {"mousepad", "Mousepad", "notes.txt", std::nullopt}}};
    const struct {
        InsertionDevice::WindowID window;
        const char* query;
        const char* hint;
        QStringList calls;
    } cases[] = {
        {7, "Hello", "types the text", {"type Hello there", "keyboard back"}},
        {8, "Hello", "pastes the text", {"snapshot", "write Hello there", "paste Shift+Insert", "restore"}},
        {9, "Hello", "pastes the text", {"snapshot", "write Hello there", "paste Ctrl+Alt+V", "restore"}},
        {9, ":keys", "types the text", {"type By keys", "keyboard back"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        // Set before reset(), so the noted target is also the window in front and the log has no
        // activation.
        device->focusedWindow = c.window;
        device->calls.clear();
        search->reset();
        find(c.query);
        EXPECT_EQ(search->selectionHint(), c.hint);
        auto task = search->insert();
        // Typing has no clipboard to restore, but the same two waits are long enough for it too.
        waitOutAPaste();
        test::await(std::move(task));
        EXPECT_EQ(device->calls, c.calls);
        EXPECT_EQ(search->message(), std::nullopt);
        // Holds for both ways: typing leaves the clipboard alone, and pasting puts it back.
        EXPECT_EQ(device->readString(), "mine");
    }

    // A shortcut that can't be read: nothing happens, and the panel says why.
    device->focusedWindow = 10;
    device->identities.insert(10, {"kate", "Kate", "notes.txt", std::nullopt});
    device->calls.clear();
    search->reset();
    find("Hello");
    test::await(search->insert());
    EXPECT_EQ(search->message(),
              "Tavrin can't read the paste shortcut “CTRL+MIDDLE” in config/kate.yml, so nothing was pasted.");
    EXPECT_TRUE(device->calls.isEmpty());
    // The four cases above hid the panel once each. This fifth attempt stops before hiding it,
    // because the shortcut is read first.
    EXPECT_EQ(hides, 4);
    EXPECT_FALSE(search->isInserting());
}

TEST_F(QuickSearchTest, ResetEmptiesTheSearchAndNotesTheWindowInFront)
{
    find(":hi");
    search->setMessage(QStringLiteral("A failure."));
    device->focusedWindow = 42;
    // Besides clearing the query, the message and the rows, this replaces the target noted earlier
    // with the window in front now.
    search->reset();
    EXPECT_EQ(search->query(), "");
    EXPECT_EQ(search->message(), std::nullopt);
    EXPECT_TRUE(search->results().isEmpty());
    EXPECT_EQ(search->targetWindow(), 42u);
}

TEST_F(QuickSearchTest, OpeningInTheEditorHidesThePanelAndRevealsTheItem)
{
    // With no row selected there is nothing to open, so the panel stays.
    search->openInEditor();
    EXPECT_EQ(hides, 0);
    find(":today");
    search->openInEditor();
    EXPECT_EQ(hides, 1);
    EXPECT_EQ(model->selectedSnippetID(), (Snippet::ID {base, 2}));
}

// Items only Espanso can expand, with the stand-in espanso.
struct QuickSearchWithEspanso : QuickSearchTest {
    test::StandIn espanso;

    void SetUp() override
    {
        // The base fixture has to run first: it creates the search and fills the sets that find()
        // below needs.
        QuickSearchTest::SetUp();
        // The client runs the program as a real process, with a limit of 5 seconds. ":today" is
        // selected here, so a test can call insert() straight away.
        model->setClient(EspansoClient(espanso.executable(), std::make_shared<ProcessRunner>(), std::nullopt, Seconds(5)));
        find(":today");
    }

    // Counts the logged calls whose arguments begin with "status", leaving out the expansions.
    int statusCalls() const { return int(espanso.calls().filter(QRegularExpression("^status")).size()); }
};

TEST_F(QuickSearchWithEspanso, AnItemForAStoppedEspansoTouchesNoClipboard)
{
    espanso.setRunning(false);
    auto task = search->insert();
    // Return again while the status is asked for: the road is taken.
    test::await(search->insert());
    test::await(std::move(task));
    // A single status call shows that the second Return returned early and didn't start a check of
    // its own.
    EXPECT_EQ(statusCalls(), 1);
    EXPECT_EQ(search->message(), "This item needs Espanso, which isn't running.");
    EXPECT_TRUE(device->calls.isEmpty());
    // The status is known before the panel would be hidden, so the message appears in a panel that
    // never went away.
    EXPECT_EQ(hides, 0);

    // A plain item goes in all the same.
    find("Hello");
    auto plain = search->insert();
    waitOutAPaste();
    test::await(std::move(plain));
    EXPECT_EQ(device->calls, (QStringList {"snapshot", "write Hello there", "paste Ctrl+V", "restore"}));
}

TEST_F(QuickSearchWithEspanso, ARunningEspansoIsAskedToExpandThePastedAbbreviation)
{
    espanso.setRunning(true);
    auto task = search->insert();
    // The status comes from a real process, which takes real time. Advancing the clock before the
    // insertion has gone to sleep on it would be lost, so the test waits until one sleep is
    // pending.
    ASSERT_TRUE(test::waitUntil([&] { return parts.clock->pendingSleeps() == 1; }));
    EXPECT_TRUE(search->isInserting());
    waitOutAPaste();
    test::await(std::move(task));
    // What is pasted is the abbreviation, not the expansion with its unfilled {{date}}; working
    // that out is left to Espanso, which gets the trigger in a single argument.
    EXPECT_EQ(device->calls, (QStringList {"snapshot", "write :today", "paste Ctrl+V", "restore"}));
    EXPECT_EQ(espanso.lastArguments(), (QStringList {"match", "exec", "--trigger=:today"}));
    EXPECT_EQ(search->message(), std::nullopt);
    EXPECT_EQ(model->recentUses().size(), 1);
}

} // namespace
