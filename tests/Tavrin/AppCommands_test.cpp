/*
 * Drives AppCommands, the set of QActions that the windows' menu bars share, against the model and
 * workspace of the view fixture. A test changes the folder, selection or search through the model
 * and reads the actions' titles and enabled state, or triggers an action and checks the model's
 * flags, the recorded callbacks and the addresses opened. The sets have to be loaded before one is
 * selected. The undo test at the end builds a second AppCommands on a model loaded from a folder
 * of its own, as it needs a change it can take back.
 */
#include "Tavrin/AppCommands.h"

#include "tests/TavrinUI/Views/ViewTesting.h"
#include "tests/support/QtPrinters.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

using namespace tavrin;
using test::item;
using test::set;

namespace {

struct AppCommandsTest : test::ViewTest {
    // Filled by the callbacks given to commands: window identifiers in the order asked for, and
    // counts of settings and quit requests. They stand before commands so that they are set up
    // before it and outlive it, as the callbacks write to them through this.
    QStringList opened;
    int settingsOpened = 0;
    int quits = 0;
    AppCommands commands {*model,
                          *workspace,
                          {[this](const QString& window) { opened.append(window); }, [this] { ++settingsOpened; },
                           [this] { ++quits; }},
                          {"https://tavrin.example", "https://github.com/someone/tavrin"}};

    // Loads one set of each sort the commands tell apart: an ordinary file with two items, a
    // regular expression set without items, and a package with one.
    void loadSets()
    {
        load({set("base.yml", {item("match/base.yml", 0, {":addr"}), item("match/base.yml", 1, {":b"})}),
              set("rules.yml", {}, SnippetSet::Kind::regularExpressions),
              test::package("greek", {item("match/packages/greek/package.yml", 0, {":alpha"})})});
    }

    // Each menu of the bar with its items' titles and shortcuts.
    static QStringList lines(const QMenuBar& bar)
    {
        QStringList lines;
        for (const QAction* menu : bar.actions()) {
            lines.append(menu->text());
            for (const QAction* action : menu->menu()->actions()) {
                // An action without a shortcut ends in a bare bar, as in "  Settings…|". Shortcuts
                // come in native text, so expected lines have to be built with the same format.
                lines.append(action->isSeparator() ? QStringLiteral("  ---")
                                                   : QStringLiteral("  ") + action->text() + u'|' +
                                                         action->shortcut().toString(QKeySequence::NativeText));
            }
        }
        return lines;
    }

    // One snapshot of all the states a test compares, so a command that should have stayed as it
    // was is checked along with those that change.
    struct Enabling {
        QString newItemTitle;
        bool newItem;
        bool newSets;
        bool setInfo;
        bool duplicate;
        bool deleteItem;
        bool operator==(const Enabling&) const = default;
    };
    // Values go in by position, in the order of Enabling's members. newSets is true when both set
    // commands are enabled, so a false doesn't tell which of the two is off.
    Enabling enabling() const
    {
        return {commands.newItem()->text(),        commands.newItem()->isEnabled(),
                commands.newSet()->isEnabled() && commands.newRegexSet()->isEnabled(),
                commands.setInfo()->isEnabled(),   commands.duplicate()->isEnabled(),
                commands.deleteItem()->isEnabled()};
    }
};

// GoogleTest finds this by argument-dependent lookup and prints a failed comparison in words
// instead of raw bytes. For that it has to stay in the namespace that holds AppCommandsTest.
void PrintTo(const AppCommandsTest::Enabling& e, std::ostream* out)
{
    *out << e.newItemTitle.toStdString() << " new:" << e.newItem << " sets:" << e.newSets << " info:" << e.setInfo
         << " duplicate:" << e.duplicate << " delete:" << e.deleteItem;
}

TEST_F(AppCommandsTest, TheMenusHoldTheirItemsInOrderWithTheirShortcuts)
{
    QMenuBar bar;
    commands.populate(bar);
    // Takes a portable name such as Ctrl+N and gives the native text that lines() produces, so the
    // list holds on platforms that write shortcuts differently.
    const auto keys = [](const char* portable) { return QKeySequence(portable).toString(QKeySequence::NativeText); };
    EXPECT_EQ(lines(bar), (QStringList {
                              "&File",
                              "  New Abbreviation|" + keys("Ctrl+N"),
                              "  New Abbreviation Set…|" + keys("Ctrl+Alt+N"),
                              "  New Regular Expression Set…|",
                              "  ---",
                              "  Settings…|" + keys("Ctrl+,"),
                              "  ---",
                              "  Close Window|" + keys("Ctrl+W"),
                              "  Quit Tavrin|" + keys("Ctrl+Q"),
                              "&Edit",
                              "  Undo|" + QKeySequence(QKeySequence::Undo).toString(QKeySequence::NativeText),
                              "  Redo|" + QKeySequence(QKeySequence::Redo).toString(QKeySequence::NativeText),
                              "  ---",
                              "  Cut|" + QKeySequence(QKeySequence::Cut).toString(QKeySequence::NativeText),
                              "  Copy|" + QKeySequence(QKeySequence::Copy).toString(QKeySequence::NativeText),
                              "  Paste|" + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText),
                              "  ---",
                              "  Duplicate|" + keys("Ctrl+D"),
                              "  Delete Abbreviation…|",
                              "&View",
                              "  Set Info|" + keys("Ctrl+I"),
                              "&Help",
                              "  Tavrin Help Center|",
                              "  Ask for Support…|",
                              "  Report a Bug…|",
                              "  ---",
                              "  About Tavrin|",
                          }));

    // A second window's bar holds the same actions.
    QMenuBar other;
    commands.populate(other);
    // Compared by pointer: with one QAction in both bars, a change of title or enabled state shows
    // in both without being copied.
    EXPECT_EQ(other.actions().at(0)->menu()->actions().at(0), commands.newItem());
}

TEST_F(AppCommandsTest, EnablingFollowsTheFolderTheSelectionAndTheSearch)
{
    // No folder found yet.
    EXPECT_EQ(enabling(), (Enabling {"New Abbreviation", false, false, false, false, false}));

    loadSets();
    model->setSelectedSetID(QStringLiteral("base.yml"));
    // The test selects just the set, yet Duplicate and Delete are on already; for rules.yml, which
    // has no items, they go off again.
    EXPECT_EQ(enabling(), (Enabling {"New Abbreviation", true, true, true, true, true}));

    // A search term disables the new item; blanks do not.
    model->setSearchText(QStringLiteral("   "));
    EXPECT_TRUE(commands.newItem()->isEnabled());
    model->setSearchText(QStringLiteral("addr"));
    EXPECT_FALSE(commands.newItem()->isEnabled());
    model->setSearchText({});

    // A regular expression set turns the new item's title into New Rule, so the title has to
    // follow the selection as well as the enabled state.
    model->setSelectedSetID(QStringLiteral("rules.yml"));
    EXPECT_EQ(enabling(), (Enabling {"New Rule", true, true, true, false, false}));

    // The package does hold an item, so it isn't emptiness that turns Duplicate and Delete off
    // here. Making a new set doesn't touch the package and stays enabled.
    model->setSelectedSetID(QStringLiteral("packages/greek"));
    EXPECT_EQ(enabling(), (Enabling {"New Abbreviation", false, true, false, false, false}));
    // Disabled, the shortcuts do nothing.
    commands.setInfo()->trigger();
    commands.newItem()->trigger();
    // QAction::trigger() doesn't emit triggered while the action is disabled, so the model must
    // show no trace of either command.
    EXPECT_EQ(model->setShowingInfo(), std::nullopt);
    EXPECT_FALSE(model->isEditingNewItem());
}

TEST_F(AppCommandsTest, AnUnsavedNewItemIsDroppedWithoutAskingAndCanNotBeDuplicated)
{
    loadSets();
    model->setSelectedSetID(QStringLiteral("base.yml"));
    commands.newItem()->trigger();
    ASSERT_TRUE(model->isEditingNewItem());
    // Duplicate goes off while the new item is unsaved; Delete stays on, as the way to drop it.
    EXPECT_FALSE(commands.duplicate()->isEnabled());
    EXPECT_TRUE(commands.deleteItem()->isEnabled());

    commands.deleteItem()->trigger();
    EXPECT_FALSE(model->isEditingNewItem());
    // The confirmation flag has to stay down here, while deleting a loaded item, as in the next
    // test, raises it.
    EXPECT_FALSE(model->isConfirmingItemDeletion());
}

TEST_F(AppCommandsTest, CommandsSetTheModelsFlagsAndOpenTheWindowsThatShowThem)
{
    loadSets();
    model->setSelectedSetID(QStringLiteral("base.yml"));

    // Each of these four commands sets its state on the model and then asks for the main window,
    // so opened ends up with "main" four times.
    commands.newSet()->trigger();
    EXPECT_TRUE(model->isAskingForNewSetName());
    commands.newRegexSet()->trigger();
    EXPECT_TRUE(model->isAskingForNewRegexSetName());
    commands.setInfo()->trigger();
    EXPECT_EQ(model->setShowingInfo(), "base.yml");
    commands.deleteItem()->trigger();
    EXPECT_TRUE(model->isConfirmingItemDeletion());
    EXPECT_EQ(opened, (QStringList {"main", "main", "main", "main"}));

    // About uses the same callback as the main window with its own identifier; settings and quit
    // each have a callback of their own, so opened doesn't grow for them.
    commands.about()->trigger();
    commands.settings()->trigger();
    commands.quit()->trigger();
    EXPECT_EQ(opened.last(), "about");
    EXPECT_EQ(settingsOpened, 1);
    EXPECT_EQ(quits, 1);

    // The help pages open whether or not a folder was found.
    for (QAction* destination : commands.helpDestinations())
        destination->trigger();
    // The order counts: help, support, bug report. The help page is built on the first project
    // address of the fixture, the two issue forms on the second.
    EXPECT_EQ(workspace->openedAddresses(),
              (QList<QUrl> {QUrl("https://tavrin.example/help/"),
                            QUrl("https://github.com/someone/tavrin/issues/new?template=general-support-request.md"),
                            QUrl("https://github.com/someone/tavrin/issues/new?template=bug_report.md")}));
}

TEST_F(AppCommandsTest, ANewItemAndADuplicateBringTheMainWindowWhereTheyAreEdited)
{
    loadSets();
    model->setSelectedSetID(QStringLiteral("base.yml"));
    // An ID is the file's path and the item's index in it; index 0 is the :addr item of
    // loadSets().
    model->setSelectedSnippetID(Snippet::ID {"match/base.yml", 0});
    commands.duplicate()->trigger();
    EXPECT_EQ(opened, QStringList {"main"});
    commands.newItem()->trigger();
    EXPECT_TRUE(model->isEditingNewItem());
    EXPECT_EQ(opened, (QStringList {"main", "main"}));
}

TEST_F(AppCommandsTest, CloseWindowClosesTheWindowInFront)
{
    QWidget window;
    window.show();
    // closeWindow isn't told which window to close and goes by the one in front, so the window
    // must really be active before the command is triggered.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    commands.closeWindow()->trigger();
    EXPECT_FALSE(window.isVisible());
}

TEST_F(AppCommandsTest, WithoutAddressesTheHelpMenuHoldsOnlyAbout)
{
    AppCommands bare {*model, *workspace, {}, ProjectAddresses {}};
    QMenuBar bar;
    bare.populate(bar);
    // Without addresses the three help entries and their separator are left out, not just
    // disabled. Help is the last menu, so mid() from its title compares everything to the end of
    // the bar.
    EXPECT_EQ(lines(bar).mid(lines(bar).indexOf("&Help")), (QStringList {"&Help", "  About Tavrin|"}));
}

TEST_F(AppCommandsTest, UndoIsNamedAfterTheChangeAndLeavesATextFieldItsOwnTyping)
{
    test::FolderModelParts folder;
    folder.write("match/base.yml", "matches:\n  - trigger: \":a\"\n    replace: \"x\"\n");
    std::unique_ptr<AppModel> loaded = folder.makeModel();
    test::await(loaded->load());
    test::settle();
    // Bound to the model loaded from the folder and not to the fixture's; the commands of the
    // fixture know nothing of the change made below.
    AppCommands shared {*loaded, *workspace, {}, ProjectAddresses {}};
    EXPECT_EQ(shared.undo()->text(), "Undo");
    EXPECT_FALSE(shared.undo()->isEnabled());

    loaded->setSelectedSnippetID(Snippet::ID {"match/base.yml", 0});
    loaded->duplicateSelectedItem();
    test::settle();
    EXPECT_EQ(shared.undo()->text(), "Undo Duplicate Abbreviation");
    ASSERT_TRUE(shared.undo()->isEnabled());

    // Ctrl+Z in a text field undoes its typing, not the change of the file.
    QWidget window;
    QMenuBar bar(&window);
    shared.populate(bar);
    auto* field = new QLineEdit(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    QTest::keyClicks(field, "typed");
    // The field and the Undo action both answer to this key. QLineEdit claims it before shortcuts
    // are tried, so the typing goes and the stack keeps its one entry.
    QTest::keySequence(field, QKeySequence::Undo);
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(loaded->undoStack().size(), 1);

    // Elsewhere it undoes the file change, and Redo is named after it.
    field->clearFocus();
    window.setFocus();
    // Triggered directly, with the focus out of the field: the change leaves the undo stack, whose
    // size goes from 1 to 0, and its name moves over to Redo.
    shared.undo()->trigger();
    test::settle();
    EXPECT_TRUE(loaded->undoStack().isEmpty());
    EXPECT_EQ(shared.redo()->text(), "Redo Duplicate Abbreviation");
    loaded.reset();
    test::settle();
}

} // namespace
