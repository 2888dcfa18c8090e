/*
 * Checks the main window together with its model, in both directions: what the window shows when
 * the model changes, and what the model holds after typing, clicks and key presses. Most tests
 * write files into a scratch config folder and show the window, since its first appearance starts
 * the load; they then wait, because the load finishes later. The test of titles puts sets into the
 * model directly and leaves the window unshown. Windows are local to a test or loop round, so they
 * are gone before the model they refer to is replaced or destroyed.
 */
#include "TavrinUI/Views/MainWindow/MainWindow.h"

#include "TavrinUI/Views/ItemEditor/DetailView.h"
#include "TavrinUI/Views/MainWindow/MainWindowToolbar.h"
#include "TavrinUI/Views/MainWindow/NewSetPrompt.h"
#include "TavrinUI/Views/MainWindow/SidebarView.h"
#include "TavrinUI/Views/MainWindow/SnippetListView.h"
#include "TavrinUI/Views/MainWindow/SnippetTable.h"
#include "TavrinUI/Views/MainWindow/WindowHeading.h"
#include "TavrinUI/Views/Widgets/ElidedLabel.h"
#include "tests/TavrinUI/Views/ViewTesting.h"
#include "tests/support/QtPrinters.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QToolBar>

using namespace tavrin;
using test::item;
using test::set;

namespace {

// The window's appearances load the folder: the model's parts are a
// config folder on disk, which espanso's scripted answers name.
struct MainWindowTest : test::ViewTestWith<test::FolderModelParts> {
    QStringList opened;
    int settingsOpened = 0;

    // The openers only record what they are asked for, so a test can tell whether a request went
    // to this window's openers or to others set on the model.
    std::unique_ptr<MainWindow> makeWindow()
    {
        MainWindow::Environment environment;
        environment.openWindow = [this](const QString& window) { opened.append(window); };
        environment.openSettings = [this] { ++settingsOpened; };
        environment.workspace = workspace;
        return std::make_unique<MainWindow>(*model, std::move(environment));
    }

    // Lets the window's deferred steps (closing itself at launch) and the
    // loads it started run to their end: a load left waiting for espanso's
    // answer would never end.
    void settle() const
    {
        EXPECT_TRUE(test::waitUntil([&] { return !model->isLoading(); }));
        test::settle();
    }

    // Runs after the test body, when the window local to it has already been destroyed. What may
    // remain are the model's loads, which must end before the fixture's parts go.
    void TearDown() override { settle(); }
};

TEST_F(MainWindowTest, TitleAndSubtitleSayWhatTheListShows)
{
    SnippetSet regexes = set("rules.yml", {}, SnippetSet::Kind::regularExpressions);
    SnippetSet oneRule = set("one-rule.yml", {item("match/one-rule.yml", 0, {})}, SnippetSet::Kind::regularExpressions);
    oneRule.snippets[0].setRegex(QStringLiteral("\\d+km"));
    load({set("base.yml", {item("match/base.yml", 0, {":sig"}, "Best regards"), item("match/base.yml", 1, {":a"}),
                           item("match/base.yml", 2, {":b"})}),
          test::unreadableSet("broken.yml", 3, "The file isn't valid YAML."), regexes, oneRule,
          test::package("greek", {item("match/packages/greek/package.yml", 0, {":alpha"}, "α")})});
    // An unreadable set's items, if it had any, would not be counted.
    QList<SnippetSet> sets = model->sets();
    // Index 1 is broken.yml, by its place in the load above. If :x were counted, the search for
    // ":" below would find 6 matches instead of 5.
    sets[1].snippets = {item("match/broken.yml", 0, {":x"})};
    // The change was made to a copy of the list, so it has to be handed back before the model
    // knows of it.
    model->setSets(sets);
    // Not shown, so that no load replaces these sets.
    const std::unique_ptr<MainWindow> window = makeWindow();

    // The window title follows from the heading, so "Base" gives "Base — Tavrin". Where the
    // heading is already the program's name, the case spells the title out to avoid naming it
    // twice.
    struct Case {
        std::optional<QString> selected;
        QString search;
        QString title;
        QString subtitle;
        // What taskbars and window switchers show.
        QString windowTitle = title + " — Tavrin";
    };
    // A search takes precedence over the selected set and counts across all sets. An ID that no
    // longer exists reads like no selection. Only a count of exactly one takes the singular, so
    // zero gives "0 rules", and sets of regular expressions count rules instead of abbreviations.
    const Case cases[] = {
        {std::nullopt, "", "Tavrin", "", "Tavrin"},
        {"base.yml", "", "Base", "3 abbreviations"},
        // Spaces hold no search term.
        {"base.yml", "   ", "Base", "3 abbreviations"},
        {"base.yml", "zzz", "Search Results", "0 matches in all sets"},
        {"base.yml", "regards", "Search Results", "1 match in all sets"},
        {std::nullopt, ":", "Search Results", "5 matches in all sets"},
        {"broken.yml", "", "Broken", "Can't be read"},
        {"packages/greek", "", "greek", "1 abbreviation"},
        {"rules.yml", "", "Rules", "0 rules"},
        {"one-rule.yml", "", "One rule", "1 rule"},
        {"gone.yml", "", "Tavrin", "", "Tavrin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected.value_or("(none)").toStdString() + " / " + c.search.toStdString());
        model->setSelectedSetID(c.selected);
        model->setSearchText(c.search);
        // The text is checked twice, as computed from the model and as shown by a window that was
        // built before the loop, so the window must also have noticed each change.
        EXPECT_EQ(MainWindow::titleFor(*model), c.title);
        EXPECT_EQ(MainWindow::subtitleFor(*model), c.subtitle);
        EXPECT_EQ(window->windowTitle(), c.windowTitle);
        EXPECT_EQ(window->heading()->titleLabel()->text(), c.title);
        EXPECT_EQ(window->heading()->subtitleLabel()->text(), c.subtitle);
        // The window is not on screen here, so isVisible() would be false for every label.
        // isHidden() tells whether the label itself was hidden.
        EXPECT_EQ(window->heading()->subtitleLabel()->isHidden(), c.subtitle.isEmpty());
        // The list's footer counts in the heading's word.
        const QString footer = window->list()->subtitleLabel()->text();
        // The part of the footer before " · " must begin the subtitle: "1 match" would fit "1
        // match in all sets". An unreadable set is left out because its subtitle holds no count.
        if (!c.subtitle.isEmpty() && c.subtitle != u"Can't be read")
            EXPECT_TRUE(c.subtitle.startsWith(footer.section(QStringLiteral(" · "), 0, 0))) << footer.toStdString();
    }
}

TEST_F(MainWindowTest, SearchFieldAndModelFollowEachOther)
{
    // Two items, of which only the first contains "regards", so that the search below visibly
    // narrows the list to one row.
    parts.write("match/base.yml", "matches:\n  - trigger: \":sig\"\n    replace: Best regards\n"
                                  "  - trigger: \":a\"\n    replace: ay\n");
    const std::unique_ptr<MainWindow> window = makeWindow();
    window->show();
    ASSERT_TRUE(test::waitUntil([&] { return model->hasLoaded(); }));
    // The test selects nothing itself; the only set in the folder is already selected once the
    // load is done.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Base — Tavrin"));
    QLineEdit* field = window->searchField();
    EXPECT_EQ(field->placeholderText(), QStringLiteral("Search"));

    QTest::keyClicks(field, QStringLiteral("regards"));
    // There is no wait between typing and this check, so the text has to reach the model at once
    // and not after a delay.
    EXPECT_EQ(model->searchText(), QStringLiteral("regards"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Search Results — Tavrin"));
    EXPECT_EQ(window->list()->content(), SnippetListView::Content::table);
    EXPECT_EQ(model->rows().size(), 1);

    // Now the other way round: the model changes and the field has to follow.
    model->setSearchText(QStringLiteral("nothing like it"));
    EXPECT_EQ(field->text(), QStringLiteral("nothing like it"));
    EXPECT_EQ(window->list()->content(), SnippetListView::Content::noResults);

    field->clear();
    EXPECT_EQ(model->searchText(), QString());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Base — Tavrin"));

    // The Find key brings the focus to the field.
    window->activateWindow();
    // Qt gives a widget the keyboard focus only in the active window, so without this wait
    // hasFocus() could fail for reasons unrelated to the shortcut.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Moves the focus away first; otherwise the field might still have it from the typing above
    // and the check would prove nothing.
    window->sidebar()->setFocus();
    QTest::keySequence(window.get(), QKeySequence::Find);
    EXPECT_TRUE(field->hasFocus());
}

TEST_F(MainWindowTest, TabGoesFromTheSearchToTheSetsToTheItemsToTheSelectedItem)
{
    parts.write("match/base.yml", "matches:\n  - trigger: \":a\"\n    replace: ay\n");
    const std::unique_ptr<MainWindow> window = makeWindow();
    window->show();
    ASSERT_TRUE(test::waitUntil([&] { return model->hasLoaded(); }));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->searchField()->setFocus(Qt::TabFocusReason);

    // True when the focus is on the pane or on anything inside it. The list and the detail pane
    // are containers, so asking them for hasFocus() would not be enough.
    auto focusIsIn = [](const QWidget* pane) {
        const QWidget* focus = QApplication::focusWidget();
        return focus && (focus == pane || pane->isAncestorOf(focus));
    };
    // QTest delivers a key to the widget it is given, so the current focus widget is looked up
    // anew for each step, as a real keyboard would have it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(window->sidebar()->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(focusIsIn(window->list()));
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(window->list()->table()));
    // A single Tab must leave the table, not move from cell to cell inside it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(focusIsIn(window->detail()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(window->list()->table()));
    // Two more steps back from the table: first to the sidebar, then to the search field where the
    // round began.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_TRUE(window->searchField()->hasFocus());
}

TEST_F(MainWindowTest, TheFirstAppearanceLoadsTheFolderAndLaterActivationsLoadItAgain)
{
    parts.write("match/base.yml", "matches:\n  - trigger: \":a\"\n    replace: ay\n");
    const std::unique_ptr<MainWindow> window = makeWindow();
    // Counts each change of the loading state, so even a load that began and ended unnoticed would
    // show up.
    QSignalSpy loads(model.get(), &AppModel::isLoadingChanged);
    // Before the first load has finished, becoming active starts none.
    window->applicationDidBecomeActive();
    EXPECT_EQ(loads.count(), 0);

    window->show();
    // The load begins within show() but cannot be finished yet, which is why the list shows its
    // loading state before the wait.
    EXPECT_TRUE(model->isLoading());
    EXPECT_EQ(window->list()->content(), SnippetListView::Content::loading);
    ASSERT_TRUE(test::waitUntil([&] { return model->hasLoaded(); }));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Base — Tavrin"));
    EXPECT_EQ(window->heading()->subtitleLabel()->text(), QStringLiteral("1 abbreviation"));
    EXPECT_EQ(window->list()->content(), SnippetListView::Content::table);
    EXPECT_EQ(window->sidebar()->topLevelItemCount(), 1);

    parts.write("match/work.yml", "matches:\n  - trigger: \":w\"\n    replace: work\n");
    // Called directly in place of a real activation. The new file was not reported to the model,
    // so the second set can only come from this load.
    window->applicationDidBecomeActive();
    EXPECT_TRUE(model->isLoading());
    ASSERT_TRUE(test::waitUntil([&] { return !model->isLoading(); }));
    EXPECT_EQ(model->sets().size(), 2);
    EXPECT_NE(window->sidebar()->rowOf("work.yml"), nullptr);
}

TEST_F(MainWindowTest, AConfigFolderThatGoesIsSaidToBeGoneUntilItComesBack)
{
    parts.write("match/base.yml", "matches:\n  - trigger: \":a\"\n    replace: ay\n");
    const std::unique_ptr<MainWindow> window = makeWindow();
    window->show();
    ASSERT_TRUE(test::waitUntil([&] { return model->hasLoaded(); }));
    // Lets everything the first appearance started come to an end, so that no load is under way
    // while the folder is moved.
    settle();
    ASSERT_EQ(window->list()->content(), SnippetListView::Content::table);

    const QString away = parts.scratch.pathOf("away");
    // Renaming makes the folder vanish with its contents intact, so that renaming it back later
    // restores the same set.
    ASSERT_TRUE(QDir().rename(parts.folder, away));
    // The change is reported by hand, and the load that follows finds the folder gone.
    parts.changed("match/base.yml");
    settle();
    EXPECT_EQ(window->list()->content(), SnippetListView::Content::folderGone);
    const UnavailableView& shown = *window->list()->unavailableView();
    EXPECT_TRUE(shown.isVisible());
    EXPECT_EQ(shown.titleLabel()->text(), QStringLiteral("No Espanso Folder Found"));
    EXPECT_EQ(shown.descriptionLabel()->text(),
              QStringLiteral("The config folder %1 is no longer there. Its sets come back as soon as it does.")
                  .arg(parts.folder));

    ASSERT_TRUE(QDir().rename(away, parts.folder));
    // This time no change is reported. Advancing the test clock by the model's look interval makes
    // it look for the folder again without any real waiting.
    parts.clock->advance(AppModel::configFolderLookInterval);
    settle();
    EXPECT_EQ(window->list()->content(), SnippetListView::Content::table);
    EXPECT_EQ(window->sidebar()->topLevelItemCount(), 1);
}

TEST_F(MainWindowTest, EachAppearanceHandsTheModelTheWindowsOpeners)
{
    const std::unique_ptr<MainWindow> window = makeWindow();
    // Building the window changes nothing in the model; the openers are handed over when it is
    // shown.
    EXPECT_FALSE(model->openWindow);
    window->show();
    ASSERT_TRUE(model->openWindow);
    ASSERT_TRUE(model->openSettings);
    model->openWindow(QStringLiteral("packages"));
    model->openSettings();
    EXPECT_EQ(opened, QStringList {"packages"});
    EXPECT_EQ(settingsOpened, 1);

    // Another window took them over meanwhile; coming back on screen takes them back.
    window->hide();
    QStringList elsewhere;
    model->openWindow = [&](const QString& identifier) { elsewhere.append(identifier); };
    window->show();
    model->openWindow(QStringLiteral("apps"));
    EXPECT_EQ(opened, (QStringList {"packages", "apps"}));
    // The opener set in between was replaced before it was used, so the request for "apps" reached
    // this window's record and not that one.
    EXPECT_TRUE(elsewhere.isEmpty());
}

TEST_F(MainWindowTest, AWindowWithoutOpenersOfItsOwnUsesTheModels)
{
    QStringList viaModel;
    model->openWindow = [&](const QString& identifier) { viaModel.append(identifier); };
    // Both openers are null. Showing such a window must leave the model's own opener in place
    // instead of overwriting it with an empty one.
    MainWindow window(*model, {nullptr, nullptr, workspace});
    window.show();
    window.commands()->appsAction()->trigger();
    EXPECT_EQ(viaModel, QStringList {"apps"});
}

TEST_F(MainWindowTest, AtLaunchTheWindowClosesItselfOnceWhenAskedTo)
{
    struct Case {
        bool showsAtLaunch;
        bool wasReopened;
        bool staysOpen;
    };
    // Only the middle case closes the window: it is not wanted at launch and the program was not
    // reopened. Reopening overrides the preference, as the last case shows.
    for (const Case& c : {Case {true, false, true}, Case {false, false, false}, Case {false, true, true}}) {
        SCOPED_TRACE(testing::Message() << "shows at launch " << c.showsAtLaunch << ", reopened " << c.wasReopened);
        // The model remembers that the launch window has been dealt with, so each case needs a new
        // one. The preference and wasReopened must be set before the window is shown, as the first
        // appearance acts on them.
        model = parts.makeModel();
        model->preferences().setShowsMainWindowAtLaunch(c.showsAtLaunch);
        model->wasReopened = c.wasReopened;
        const std::unique_ptr<MainWindow> window = makeWindow();
        window->show();
        EXPECT_TRUE(model->hasHandledLaunchWindow);
        // The window closes after its first appearance, not within it.
        EXPECT_TRUE(window->isVisible());
        settle();
        EXPECT_EQ(window->isVisible(), c.staysOpen);

        // Opened again later, it stays.
        window->show();
        // The model's launch flag is already set by now, so a second appearance does not close the
        // window even where the preference is off.
        settle();
        EXPECT_TRUE(window->isVisible());
    }
}

TEST_F(MainWindowTest, TheModelsFailuresAreShownInTheTavrinAlertUntilDismissed)
{
    // A message from before the window came up is shown when it does.
    model->setAlertMessage(QStringLiteral("The template folder could not be copied."));
    const std::unique_ptr<MainWindow> window = makeWindow();
    EXPECT_EQ(window->alert(), nullptr);
    window->show();
    // The alert is already there when show() returns, and the test goes on, so it has to open
    // without a blocking event loop of its own.
    ASSERT_NE(window->alert(), nullptr);
    EXPECT_EQ(window->alert()->windowTitle(), QStringLiteral("Tavrin"));
    EXPECT_EQ(window->alert()->text(), QStringLiteral("The template folder could not be copied."));
    ASSERT_EQ(window->alert()->buttons().size(), 1);
    // Some platforms and styles put an ampersand for the keyboard shortcut into a button's text;
    // it is removed so that the label compares equal everywhere.
    EXPECT_EQ(window->alert()->buttons().first()->text().remove(u'&'), QStringLiteral("OK"));

    // A newer message replaces the one shown.
    model->setAlertMessage(QStringLiteral("The set could not be created."));
    EXPECT_EQ(window->alert()->text(), QStringLiteral("The set could not be created."));

    window->alert()->buttons().first()->click();
    // Dismissing the alert also clears the message in the model, so the same message would not
    // come up again with the next appearance.
    EXPECT_EQ(model->alertMessage(), std::nullopt);
    EXPECT_EQ(window->alert(), nullptr);

    // The next failure opens the alert again; Escape dismisses it too.
    model->setAlertMessage(QStringLiteral("Again."));
    ASSERT_NE(window->alert(), nullptr);
    QTest::keyClick(window->alert(), Qt::Key_Escape);
    EXPECT_EQ(model->alertMessage(), std::nullopt);
    EXPECT_EQ(window->alert(), nullptr);

    // A message the model takes back takes the alert down.
    model->setAlertMessage(QStringLiteral("Briefly."));
    ASSERT_NE(window->alert(), nullptr);
    model->setAlertMessage(std::nullopt);
    EXPECT_EQ(window->alert(), nullptr);
}

TEST_F(MainWindowTest, TheSetNamePromptsCreateTheSetTheModelAsksFor)
{
    const std::unique_ptr<MainWindow> window = makeWindow();
    window->show();
    settle();
    ASSERT_TRUE(model->configFolder());

    // The model's flag opens the prompt, and there is one flag for each kind of set. Closing the
    // prompt resets the flag, as checked further down.
    model->setIsAskingForNewSetName(true);
    NewSetPrompt* prompt = window->setNamePrompt();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->windowTitle(), "New Abbreviation Set");
    EXPECT_EQ(prompt->nameField()->placeholderText(), "Name");
    EXPECT_FALSE(prompt->createButton()->isEnabled());
    // A name made only of white space counts as empty, so the button must stay disabled.
    QTest::keyClicks(prompt->nameField(), " \t ");
    EXPECT_FALSE(prompt->createButton()->isEnabled());
    prompt->nameField()->setText(" Work ");
    ASSERT_TRUE(prompt->createButton()->isEnabled());
    prompt->createButton()->click();
    // The set is created in the folder and becomes the selected one only after the model's work
    // has finished, hence the wait before looking at it.
    settle();
    // The model trims the name it is given as typed.
    EXPECT_FALSE(model->isAskingForNewSetName());
    EXPECT_EQ(window->setNamePrompt(), nullptr);
    ASSERT_NE(model->selectedSet(), nullptr);
    EXPECT_EQ(model->selectedSet()->name, "Work");
    EXPECT_EQ(model->selectedSet()->kind, SnippetSet::Kind::abbreviations);

    // The next prompt starts empty; Cancel creates nothing.
    const qsizetype sets = model->sets().size();
    model->setIsAskingForNewRegexSetName(true);
    prompt = window->setNamePrompt();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->windowTitle(), "New Regular Expression Set");
    EXPECT_TRUE(prompt->nameField()->text().isEmpty());
    QStringList texts;
    for (const QLabel* label : prompt->findChildren<QLabel*>())
        texts.append(label->text());
    EXPECT_TRUE(texts.contains(
        "Its rules expand text that matches a pattern. The set is saved as a new file in the match folder."));
    QTest::keyClicks(prompt->nameField(), "Units");
    QTest::keyClick(prompt, Qt::Key_Escape);
    // Without this wait a set created by mistake might not have arrived yet, and the comparison of
    // the counts would pass too early.
    settle();
    EXPECT_FALSE(model->isAskingForNewRegexSetName());
    EXPECT_EQ(model->sets().size(), sets);
    // Opened again after "Units" was typed and given up, so an empty field shows that the old text
    // was not kept.
    model->setIsAskingForNewRegexSetName(true);
    ASSERT_NE(window->setNamePrompt(), nullptr);
    EXPECT_TRUE(window->setNamePrompt()->nameField()->text().isEmpty());
    window->setNamePrompt()->cancelButton()->click();
}

TEST_F(MainWindowTest, ThePanesKeepTheirWidthsAndTheListTakesTheRest)
{
    load({set("base.yml", {item("match/base.yml", 0, {":a"})})});
    const std::unique_ptr<MainWindow> window = makeWindow();
    // As narrow as the panes and the toolbar allow, as low as a screen of
    // 960 by 540 allows.
    EXPECT_GE(window->minimumWidth(), 190 + 300 + 320 + 2);
    EXPECT_GE(window->minimumWidth(), window->findChild<QToolBar*>()->sizeHint().width());
    EXPECT_LE(window->minimumWidth(), 900);
    EXPECT_EQ(window->minimumHeight(), 480);
    EXPECT_EQ(window->splitter()->count(), 3);
    // The order of the panes fixes what the indexes into sizes() mean below: 0 is the sidebar, 1
    // the list and 2 the detail pane.
    EXPECT_EQ(window->splitter()->widget(0), window->sidebar());
    EXPECT_EQ(window->splitter()->widget(1), window->list());
    EXPECT_EQ(window->splitter()->widget(2), window->detail());

    // With room to spare the side panes have their ideal widths and the
    // list takes the rest.
    window->resize(1600, 800);
    window->show();
    QCoreApplication::processEvents();
    QList<int> sizes = window->splitter()->sizes();
    EXPECT_EQ(sizes[0], 220);
    EXPECT_EQ(sizes[2], 380);
    // Of 1600 pixels the side panes take 220 and 380, which leaves about 1000 for the list; the
    // lower bound allows for handles and margins.
    EXPECT_GT(sizes[1], 900);

    // At the smallest size the item pane gives up width before the list
    // goes below its minimum; every pane keeps its own minimum.
    window->resize(window->minimumSize());
    QCoreApplication::processEvents();
    sizes = window->splitter()->sizes();
    EXPECT_GE(sizes[0], 190);
    EXPECT_GE(sizes[1], 300);
    EXPECT_GE(sizes[2], 320);
    EXPECT_LT(sizes[2], 380);

    // Widths the user drags to are kept when the window grows again.
    window->resize(1600, 800);
    QCoreApplication::processEvents();
    window->splitter()->setSizes({300, 900, 400});
    // Read back instead of assumed, because the splitter may adjust the requested sizes to the
    // space it really has.
    const QList<int> dragged = window->splitter()->sizes();
    // setSizes() does not emit splitterMoved, which Qt sends when a handle is dragged. It is
    // emitted by hand so that the window takes the new widths for the user's choice.
    Q_EMIT window->splitter()->splitterMoved(dragged[0], 1);
    window->resize(1700, 800);
    QCoreApplication::processEvents();
    sizes = window->splitter()->sizes();
    EXPECT_EQ(sizes[0], dragged[0]);
    EXPECT_EQ(sizes[2], dragged[2]);
    // Guards the checks above: if the dragged width happened to equal the ideal 220, a window that
    // fell back to its ideal widths would pass as well.
    EXPECT_NE(dragged[0], 220);
}

} // namespace
