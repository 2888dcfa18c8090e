/*
 * Tests the applications window against a config folder on disk, with fakes for the installed
 * applications, the running windows, the file picker and the Trash. A test writes config files,
 * calls read() so that the model counts as loaded, then open() to build the window, and compares
 * what the window shows with what lies on disk. The window holds the same fake objects as the
 * fixture, so a change made to a fake after opening reaches its next lookup. The last test runs
 * AppSearch by itself, with no window or model.
 */
#include "TavrinUI/Views/Apps/AppsWindow.h"

#include "Platform/FakeAppDirectory.h"
#include "Platform/FakeFilePicker.h"
#include "Platform/FakeRunningApplications.h"
#include "TavrinUI/AppSearch.h"
#include "TavrinUI/Views/Apps/AppList.h"
#include "TavrinUI/Views/Apps/AppRow.h"
#include "TavrinUI/Views/Apps/AppSearchView.h"
#include "TavrinUI/Views/MainWindow/MainWindow.h"
#include "TavrinUI/Views/Widgets/Tag.h"
#include "tests/TavrinUI/Views/ViewTesting.h"
#include "tests/support/QtPrinters.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QDropEvent>
#include <QMessageBox>
#include <QScrollArea>
#include <QSplitter>
#include <QTest>
#include <QToolButton>

#include <cerrno>

using namespace tavrin;

namespace {

// File and executable are derived from the ID, the executable in lower case: "App9" would give
// /usr/share/applications/App9.desktop and /usr/bin/app9. Without a wmClass the entry has no
// startup class, and the tests then expect the desktop ID to serve as the application's class.
AppEntry entry(const QString& id, const QString& name, std::optional<QString> wmClass = std::nullopt)
{
    AppEntry made;
    made.desktopID = id;
    made.name = name;
    made.startupWMClass = std::move(wmClass);
    made.file = QStringLiteral("/usr/share/applications/") + id + QStringLiteral(".desktop");
    made.executable = QStringLiteral("/usr/bin/") + id.toLower();
    return made;
}

// A model over a config folder on disk, read without asking espanso, and
// the window on it with a directory, running windows and a picker of the
// test's own.
struct AppsWindowTest : test::ViewTestWith<test::FolderModelParts> {
    // Shared with the window through its Environment, so a test can change what is installed,
    // running or picked while the window is open.
    std::shared_ptr<FakeAppDirectory> directory = std::make_shared<FakeAppDirectory>();
    std::shared_ptr<FakeRunningApplications> running = std::make_shared<FakeRunningApplications>();
    std::shared_ptr<FakeFilePicker> picker = std::make_shared<FakeFilePicker>();
    std::unique_ptr<AppsWindow> window;

    // Reads the folder at once and then marks the model as loaded, so that showing a window starts
    // no load of its own. Files written afterwards need another model->reload() before the window
    // can show them.
    void read()
    {
        model->setConfigFolder(parts.folder);
        model->reload();
        model->setHasLoaded(true);
    }

    // Calling this again builds a new window and then destroys the previous one. References and
    // pointers into the old window, such as those from row(), dangle from then on.
    AppsWindow& open()
    {
        window = std::make_unique<AppsWindow>(*model, AppsWindow::Environment {workspace, directory, running, picker});
        return *window;
    }

    // The index must be that of an existing row, with 0 for the one that stands for the other
    // applications. The cast is unchecked and relies on the list placing an AppRow on its items.
    AppRow& row(int index) const
    {
        QListWidget& list = *window->list();
        return *static_cast<AppRow*>(list.itemWidget(list.item(index)));
    }

    // Joins title, subtitle and, where there is one, the tag with bars, so that one comparison
    // covers content and order: "quiet.yml|Expansion turned off|enable: false".
    QStringList rowTexts() const
    {
        QStringList texts;
        for (int i = 0; i < window->list()->count(); ++i) {
            const AppRow::Content& content = row(i).content();
            texts.append(content.title + u'|' + content.subtitle + (content.tag ? u'|' + *content.tag : QString()));
        }
        return texts;
    }

    // A separator without text becomes "-". One with text is a section heading and keeps its
    // words, which is how "Running" turns up among the menu's texts.
    QStringList menuTexts(QMenu& menu) const
    {
        QStringList texts;
        for (QAction* action : menu.actions())
            texts.append(action->isSeparator() && action->text().isEmpty() ? QStringLiteral("-") : action->text());
        return texts;
    }

    // The window goes first, so it no longer follows the model while a load that is still under
    // way finishes. Waiting for that load keeps it from running on into the destruction of the
    // fixture.
    void TearDown() override
    {
        window.reset();
        EXPECT_TRUE(test::waitUntil([&] { return !model->isLoading(); }));
        test::settle();
    }
};

// The runner records the calls to espanso. The first window must cause none; the second gets a
// model that has not loaded, and a single "--version" question shows that it was loaded once and
// not twice.
TEST_F(AppsWindowTest, OnlyAModelThatHasNotLoadedIsLoadedWhenTheWindowOpens)
{
    read();
    open().show();
    test::settle();
    EXPECT_FALSE(model->isLoading());
    EXPECT_TRUE(parts.runner->calls().isEmpty());

    std::unique_ptr<AppModel> fresh = parts.makeModel();
    AppsWindow other(*fresh, {workspace, directory, running, picker});
    other.show();
    // The load finishes later, through the event loop, so the calls are counted after it is done.
    ASSERT_TRUE(test::waitUntil([&] { return fresh->hasLoaded(); }));
    const qsizetype versionQuestions =
        std::count_if(parts.runner->calls().begin(), parts.runner->calls().end(),
                      [](const auto& call) { return call.arguments == QStringList {"--version"}; });
    EXPECT_EQ(versionQuestions, 1);
}

TEST_F(AppsWindowTest, TheWindowOpensOnAllOtherApplicationsWithinItsSizes)
{
    parts.write("config/slack.yml", "filter_class: Slack\n");
    read();
    open();
    EXPECT_EQ(window->selection(), AppsWindow::allOthersSelection);
    // The leading null character keeps this key apart from the selections that name files, such as
    // config/slack.yml, since a file name cannot contain one.
    EXPECT_EQ(AppsWindow::allOthersSelection, QString(QChar(0)) + QStringLiteral("all-others"));
    EXPECT_EQ(window->list()->currentRow(), 0);
    EXPECT_EQ(window->detailTitle()->text(), QStringLiteral("All Other Applications"));
    EXPECT_EQ(window->minimumSize(), QSize(860, 480));
    // The two minimum widths add up to 240 + 560 = 800, which fits into the window's minimum of
    // 860.
    EXPECT_EQ(window->splitter()->widget(0)->minimumWidth(), 240);
    EXPECT_EQ(window->splitter()->widget(0)->maximumWidth(), 340);
    EXPECT_EQ(window->splitter()->widget(1)->minimumWidth(), 560);
    EXPECT_FALSE(window->removeButton()->isEnabled());
}

// The filter itself is not counted as a change. A file that turns expansion off says so in place
// of a count, although quiet.yml also sets key_delay.
TEST_F(AppsWindowTest, RowsNameTheApplicationAndCountItsChangesFromDefault)
{
    const QByteArray matchFile = "matches:\n  - trigger: \":a\"\n    replace: \"alpha\"\n";
    parts.write("match/base.yml", matchFile);
    parts.write("match/work.yml", matchFile);
    parts.write("config/editor.yml", "filter_class: \"^org\\\\.gnome\\\\.TextEditor$\"\n");
    parts.write("config/gone.yml", "filter_class: \"^gone$\"\nkey_delay: 5\n");
    // A real pattern stands for no single class, so the row is named after its file. "^gone$"
    // above does name one class and the row reads "gone", even though no such application is
    // installed. The two options give two changes.
    parts.write("config/pattern.yml", "filter_class: \"^Term.*$\"\nkey_delay: 5\nbackend: Clipboard\n");
    // Three exclusions but two changes: base.yml and work.yml exist, while no x.yml was written,
    // so that one is not counted.
    parts.write("config/program.yml", "filter_exec: /usr/bin/tool\nextra_excludes:\n  - \"../match/base.yml\"\n"
                                      "  - \"../match/work.yml\"\n  - \"../match/x.yml\"\n");
    parts.write("config/quiet.yml", "filter_class: quiet\nenable: false\nkey_delay: 5\n");
    directory->installed = {entry("org.gnome.TextEditor", "Text Editor")};
    // The path leads to no image, and the row is expected to carry the symbol app.dashed.
    directory->installed[0].icon = QStringLiteral("/nonexistent.png");
    read();
    open();

    // The rows follow the file names and not the titles: editor.yml comes before gone.yml, so
    // "Text Editor" stands above "gone".
    EXPECT_EQ(rowTexts(), (QStringList {"All Other Applications|config/default.yml + file names",
                                        "Text Editor|Same as default", "gone|1 change from default",
                                        "pattern.yml|2 changes from default", "program.yml|2 changes from default",
                                        "quiet.yml|Expansion turned off|enable: false"}));
    EXPECT_EQ(row(0).content().symbol, QStringLiteral("square.grid.2x2.fill"));
    EXPECT_EQ(row(1).content().symbol, QStringLiteral("app.dashed"));
    ASSERT_NE(row(5).tag(), nullptr);
    EXPECT_EQ(row(5).tag()->kind(), Tag::Kind::yaml);

    // Selecting a row shows its application on the right.
    window->list()->setCurrentRow(1);
    EXPECT_EQ(window->selection(), QStringLiteral("config/editor.yml"));
    EXPECT_EQ(window->detailTitle()->text(), QStringLiteral("Text Editor"));
    EXPECT_TRUE(window->removeButton()->isEnabled());
    window->list()->setCurrentRow(0);
    EXPECT_FALSE(window->removeButton()->isEnabled());

    // The application is looked up once while the window is open: one
    // uninstalled meanwhile keeps its name until the window opens again.
    directory->installed.clear();
    model->reload();
    EXPECT_EQ(row(1).content().title, QStringLiteral("Text Editor"));
    // The new window looks the application up afresh and finds nothing, so the title falls back to
    // the class in the filter.
    open();
    EXPECT_EQ(row(1).content().title, QStringLiteral("org.gnome.TextEditor"));
}

// Widget addresses tell whether something was remade: the same address means that the widget was
// kept, along with whatever state it holds. The saved pointers are just compared and not followed,
// because a reload may have destroyed what they point to.
TEST_F(AppsWindowTest, AReloadRemakesOnlyTheRowsAndTheDetailWhoseContentChanged)
{
    parts.write("match/base.yml", "matches:\n  - trigger: \":a\"\n    replace: \"alpha\"\n");
    parts.write("config/editor.yml", "filter_class: editor\n");
    parts.write("config/gone.yml", "filter_class: gone\n");
    read();
    open();
    QWidget* const editorRow = &row(1);
    QWidget* const goneRow = &row(2);
    QWidget* const allOthers = window->detailArea()->widget();

    // An item changed and an option written elsewhere: the pane shows the same.
    parts.write("match/base.yml", "matches:\n  - trigger: \":a\"\n    replace: \"beta\"\n");
    // This takes the row from "Same as default" to "1 change from default", so it has to be
    // remade. The changed replacement text appears neither in a row nor in the pane.
    parts.write("config/gone.yml", "filter_class: gone\nkey_delay: 5\n");
    model->reload();
    EXPECT_EQ(rowTexts(), (QStringList {"All Other Applications|config/default.yml + file names",
                                        "editor.yml|Same as default", "gone.yml|1 change from default"}));
    EXPECT_EQ(&row(1), editorRow);
    EXPECT_NE(&row(2), goneRow);
    EXPECT_EQ(window->detailArea()->widget(), allOthers);

    window->setSelection(QStringLiteral("config/gone.yml"));
    QWidget* const gone = window->detailArea()->widget();
    parts.write("config/editor.yml", "filter_class: editor\nkey_delay: 7\n");
    model->reload();
    EXPECT_EQ(window->detailArea()->widget(), gone) << "another file's option";
    // From 5 to 6 the count stays at one change, but the pane shows the option's value and is
    // remade. Selection and current row must survive that.
    parts.write("config/gone.yml", "filter_class: gone\nkey_delay: 6\n");
    model->reload();
    EXPECT_NE(window->detailArea()->widget(), gone) << "the shown file's option";
    EXPECT_EQ(window->selection(), QStringLiteral("config/gone.yml"));
    EXPECT_EQ(window->list()->currentRow(), 2);
}

// Unlike a second open(), this closes and shows the same window object, so the window itself has
// to drop its selection, its lookups and the opened advanced part.
TEST_F(AppsWindowTest, AReopenedWindowStartsOnItsFirstSelectionWithFreshLookups)
{
    parts.write("config/editor.yml", "filter_class: \"^org\\\\.gnome\\\\.TextEditor$\"\n");
    read();
    open().show();
    test::settle();
    window->list()->setCurrentRow(1);
    ASSERT_EQ(window->selection(), QStringLiteral("config/editor.yml"));
    // Nothing is installed yet, so the class stands in for the name. This failed lookup must not
    // outlive the closing of the window.
    EXPECT_EQ(row(1).content().title, QStringLiteral("org.gnome.TextEditor"));
    window->detailArea()->widget()->findChild<QToolButton*>("advancedToggle")->click();
    ASSERT_TRUE(window->showsAdvanced());

    window->close();
    // Installed while the window was closed.
    directory->installed = {entry("org.gnome.TextEditor", "Text Editor")};
    window->show();
    test::settle();
    EXPECT_EQ(window->selection(), AppsWindow::allOthersSelection);
    EXPECT_EQ(window->detailTitle()->text(), QStringLiteral("All Other Applications"));
    EXPECT_EQ(row(1).content().title, QStringLiteral("Text Editor"));
    EXPECT_FALSE(window->showsAdvanced());
}

// The window is built before the model has a folder. It then has to follow the model, because
// read() enables the add button without a new window. With no application files there are no
// "others", hence the shorter title.
TEST_F(AppsWindowTest, WithoutApplicationFilesTheFirstRowIsAllApplicationsAndAddingNeedsAFolder)
{
    open();
    EXPECT_EQ(rowTexts(), (QStringList {"All Applications|config/default.yml + file names"}));
    EXPECT_FALSE(window->addButton()->isEnabled());
    EXPECT_FALSE(window->removeButton()->isEnabled());
    read();
    EXPECT_TRUE(window->addButton()->isEnabled());
}

TEST_F(AppsWindowTest, ARowsMenuShowsOpensAndRemovesThatRowsFileNotTheSelectedOne)
{
    parts.write("config/slack.yml", "filter_class: \"^Slack$\"\n");
    parts.write("config/vscode.yml", "filter_class: \"^Code$\"\n");
    // The class "Code" ties this entry to the filter "^Code$"; the desktop ID differs from it in
    // case. Slack gets no entry, so both ways of naming an application in the question are
    // covered.
    directory->installed = {entry("code", "Visual Studio Code", "Code")};
    read();
    open().setSelection(QStringLiteral("config/vscode.yml"));

    // The caller owns the menu. It is made for the given file while vscode.yml is selected, so an
    // action that used the selection would show up in the recorded paths.
    std::unique_ptr<QMenu> menu = window->rowMenu(QStringLiteral("config/slack.yml"));
    EXPECT_EQ(menuTexts(*menu), (QStringList {"Show in File Manager", "Open in External Editor", "-", "Remove…"}));
    menu->actions()[0]->trigger();
    menu->actions()[1]->trigger();
    EXPECT_EQ(workspace->shown(), (QList<QStringList> {{parts.folder + "/config/slack.yml"}}));
    EXPECT_EQ(workspace->opened(), (QStringList {parts.folder + "/config/slack.yml"}));

    // Index 3, because the separator takes up index 2.
    menu->actions()[3]->trigger();
    EXPECT_EQ(window->appAwaitingRemoval(), QStringLiteral("config/slack.yml"));
    ASSERT_NE(window->confirmation(), nullptr);
    // Slack is not installed: the file stands for it.
    EXPECT_EQ(window->confirmation()->text(), QStringLiteral("Remove slack.yml from the list?"));
    EXPECT_EQ(window->confirmation()->informativeText(),
              QStringLiteral("config/slack.yml goes to the Trash, where you can get it back. The application then "
                             "behaves like all other applications."));
    // Cancelling changes nothing.
    window->confirmation()->reject();
    test::settle();
    EXPECT_EQ(window->appAwaitingRemoval(), std::nullopt);
    EXPECT_EQ(window->selection(), QStringLiteral("config/vscode.yml"));
    EXPECT_TRUE(parts.exists("config/slack.yml"));

    // The button, unlike the row's menu, acts on the selected file.
    window->removeButton()->click();
    ASSERT_NE(window->confirmation(), nullptr);
    EXPECT_EQ(window->confirmation()->text(), QStringLiteral("Remove Visual Studio Code from the list?"));
}

// The selection moves to the first row as soon as the removal is confirmed, whatever becomes of
// the file. A refusal leaves the file in place and is reported in an alert.
TEST_F(AppsWindowTest, ConfirmingARemovalSelectsAllOthersEvenWhenTheTrashRefuses)
{
    parts.write("config/slack.yml", "filter_class: \"^Slack$\"\n");
    read();
    open().show();
    window->setSelection(QStringLiteral("config/slack.yml"));
    parts.trash->failWith(FileError {EACCES});

    window->askToRemove(QStringLiteral("config/slack.yml"));
    ASSERT_NE(window->confirmation(), nullptr);
    const QList<QAbstractButton*> buttons = window->confirmation()->buttons();
    // Found by its text, since the order of a message box's buttons depends on the platform. The
    // assertion below has to come before the iterator is used.
    const auto remove = std::find_if(buttons.begin(), buttons.end(), [](QAbstractButton* button) {
        return button->text() == QStringLiteral("Move Config File to Trash");
    });
    ASSERT_NE(remove, buttons.end());
    (*remove)->click();
    test::settle();

    EXPECT_EQ(window->selection(), AppsWindow::allOthersSelection);
    EXPECT_TRUE(parts.exists("config/slack.yml"));
    ASSERT_NE(window->alert(), nullptr);
    EXPECT_EQ(window->alert()->windowTitle(), QStringLiteral("Tavrin"));
    EXPECT_TRUE(window->alert()->text().startsWith(QStringLiteral("config/slack.yml could not be moved to the Trash: ")));

    // No row has this file, so there is no name to put into the question and a general wording
    // takes its place.
    window->askToRemove(QStringLiteral("config/missing.yml"));
    EXPECT_EQ(window->confirmation()->text(), QStringLiteral("Remove the application from the list?"));
}

// Both windows watch the same message in the model. Without a rule for which one shows it, the
// user would have to dismiss it twice.
TEST_F(AppsWindowTest, TheActiveOfTwoWindowsShowsTheAlertAlone)
{
    read();
    MainWindow main(*model, {[](const QString&) {}, [] {}, workspace});
    main.show();
    open().show();
    QApplication::setActiveWindow(window.get());
    // Activation is up to the window system and takes time; until it has happened, neither window
    // counts as the active one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

    model->setAlertMessage(QStringLiteral("The set could not be created."));
    EXPECT_EQ(main.alert(), nullptr);
    ASSERT_NE(window->alert(), nullptr);
    // Dismissing the alert clears the message in the model, so that the next one starts from an
    // empty state.
    window->alert()->buttons().first()->click();
    EXPECT_EQ(model->alertMessage(), std::nullopt);

    // With this window hidden the main window has to show the message, though the test does not
    // activate it explicitly.
    window->hide();
    model->setAlertMessage(QStringLiteral("Again."));
    EXPECT_EQ(window->alert(), nullptr);
    ASSERT_NE(main.alert(), nullptr);
    main.alert()->buttons().first()->click();
}

TEST_F(AppsWindowTest, ADropAddsOnlyDesktopEntriesAndSelectsTheirConfig)
{
    parts.write("config/editor.yml", "filter_class: \"^org\\\\.gnome\\\\.TextEditor$\"\n");
    // Three kinds of entry: one with its own class, one whose ID serves as the class, and one with
    // neither. The keys are the dropped paths, which differ from the file that entry() puts into
    // each of them.
    directory->files.insert("/home/u/Tool.desktop", entry("Tool", "Tool", "ToolX"));
    directory->files.insert("/home/u/editor.desktop", entry("org.gnome.TextEditor", "Text Editor"));
    directory->files.insert("/home/u/nameless.desktop", entry("", "Nameless"));
    read();
    open();

    EXPECT_FALSE(window->addDroppedApps({QUrl::fromLocalFile("/home/u/notes.txt"), QUrl::fromLocalFile("/home/u")}));
    EXPECT_EQ(parts.scratch.entries("cf/config"), (QStringList {"editor.yml"}));

    // One usable entry is enough for the drop to count. The folder, the text file and the web
    // address are passed over, the last although its path ends in .desktop.
    EXPECT_TRUE(window->addDroppedApps({QUrl::fromLocalFile("/home/u"), QUrl::fromLocalFile("/home/u/notes.txt"),
                                        QUrl("https://example.org/Tool.desktop"),
                                        QUrl::fromLocalFile("/home/u/Tool.desktop")}));
    EXPECT_EQ(window->selection(), QStringLiteral("config/ToolX.yml"));
    EXPECT_EQ(parts.read("config/ToolX.yml"), "# config/ToolX.yml, written by Tavrin\nfilter_class: \"^ToolX$\"\n");
    // ToolX.yml sorts ahead of editor.yml, because capitals come before small letters.
    EXPECT_EQ(window->list()->currentRow(), 1);

    // An application that has its file already writes nothing.
    EXPECT_TRUE(window->addDroppedApps({QUrl::fromLocalFile("/home/u/editor.desktop")}));
    EXPECT_EQ(window->selection(), QStringLiteral("config/editor.yml"));
    EXPECT_EQ(parts.scratch.entries("cf/config"), (QStringList {"ToolX.yml", "editor.yml"}));

    // The alert takes its file name from the dropped path. A path for which the directory has no
    // entry, as below, gets the same message, and neither failure moves the selection.
    EXPECT_FALSE(window->addDroppedApps({QUrl::fromLocalFile("/home/u/nameless.desktop")}));
    EXPECT_EQ(model->alertMessage(),
              QStringLiteral("nameless.desktop has no application class, so Espanso can't tell it apart."));
    EXPECT_FALSE(window->addApp(QStringLiteral("/home/u/unreadable.desktop")));
    EXPECT_EQ(model->alertMessage(),
              QStringLiteral("unreadable.desktop has no application class, so Espanso can't tell it apart."));
    EXPECT_EQ(window->selection(), QStringLiteral("config/editor.yml"));
}

// Sends real Qt events instead of calling addDroppedApps(), so it also covers whether the list
// accepts the drop, which is what the source of a drag gets to know.
TEST_F(AppsWindowTest, TheListTakesADropOnlyWhenItAddsAnApplication)
{
    directory->files.insert("/home/u/Tool.desktop", entry("Tool", "Tool", "ToolX"));
    read();
    open().show();
    const auto drop = [&](const char* path) {
        QMimeData files;
        files.setUrls({QUrl::fromLocalFile(QString::fromUtf8(path))});
        // As a drag from the file manager comes: it enters the list, then drops.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        // Item views receive drags on their viewport, not on the list itself. sendEvent() returns
        // after the event has been handled, so the events and the file data can live on the stack.
        QCoreApplication::sendEvent(window->list()->viewport(), &enter);
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window->list()->viewport(), &event);
        return event.isAccepted();
    };
    EXPECT_FALSE(drop("/home/u/notes.txt"));
    EXPECT_TRUE(parts.scratch.entries("cf/config").isEmpty());
    EXPECT_TRUE(drop("/home/u/Tool.desktop"));
    EXPECT_EQ(window->selection(), QStringLiteral("config/ToolX.yml"));
}

// Six running windows come down to three offers: Tavrin itself is left out, Slack has its file
// already, and the second app10 repeats the first.
TEST_F(AppsWindowTest, TheRunningSectionOffersEachOtherApplicationOnceByName)
{
    parts.write("config/slack.yml", "filter_class: \"^Slack$\"\n");
    parts.write("config/terms.yml", "filter_class: \"Term\"\n");
    directory->installed = {entry("app9", "App 9", "App9"), entry("app10", "App 10"), entry("slack", "Slack", "Slack")};
    running->shown = {{"app10", "/opt/app10/bin"}, {"tavrin", std::nullopt}, {"Slack", std::nullopt},
                      {"App9", std::nullopt},     {"app10", std::nullopt},  {"Term", std::nullopt}};
    read();
    open();

    // A class that only a pattern matches has no file of its own yet.
    EXPECT_EQ(window->runningApplications(),
              (QList<AppsWindow::RunningApp> {{"App 9", "App9", "/usr/bin/app9"},
                                              {"App 10", "app10", "/opt/app10/bin"},
                                              {"Term", "Term", std::nullopt}}));
    window->addMenu()->popup({0, 0});
    EXPECT_EQ(menuTexts(*window->addMenu()),
              (QStringList {"Running", "App 9", "App 10", "Term", "-", "Search…", "Choose Application…"}));
    // The heading "Running" is action 0, which makes App 10 action 2. Triggering an action from
    // code does not close the popup, so it is hidden by hand.
    window->addMenu()->actions()[2]->trigger();
    window->addMenu()->hide();
    EXPECT_EQ(window->selection(), QStringLiteral("config/app10.yml"));
    EXPECT_TRUE(parts.exists("config/app10.yml"));

    running->shown.clear();
    // The menu is filled anew when it pops up. With nothing running, the heading and the separator
    // go too.
    window->addMenu()->popup({0, 0});
    EXPECT_EQ(menuTexts(*window->addMenu()), (QStringList {"Search…", "Choose Application…"}));
    window->addMenu()->hide();
}

// Entries marked hidden or noDisplay stay out of the results, although both of their names contain
// "edit".
TEST_F(AppsWindowTest, TheSearchFindsApplicationsByTheirNameAndAddsThePickedOne)
{
    AppEntry hidden = entry("old-editor", "Old Editor");
    hidden.hidden = true;
    AppEntry handler = entry("editor-handler", "Editor URL Handler");
    handler.noDisplay = true;
    directory->installed = {entry("org.gnome.TextEditor", "Text Editor", "gnome-text-editor"), hidden, handler,
                            entry("fr.editeur", "Éditeur 10"), entry("fr.editeur9", "Éditeur 9")};
    read();
    open().show();
    window->showSearch();
    ASSERT_TRUE(window->isSearching());
    AppSearchView& search = *window->searchView();
    EXPECT_EQ(search.message()->text(), QStringLiteral("Type part of an application's name."));

    QTest::keyClicks(search.field(), "   ");
    // Spaces alone find nothing, and the message differs from the one for an untouched field.
    // isVisibleTo() asks about the list's own state within the search view.
    EXPECT_FALSE(search.results()->isVisibleTo(&search));
    EXPECT_EQ(search.message()->text(), QStringLiteral("No applications found."));
    search.field()->clear();
    QTest::keyClicks(search.field(), "EDIT");
    QStringList names;
    for (int i = 0; i < search.results()->count(); ++i)
        names.append(search.results()->item(i)->text());
    // Capitals in the query make no difference. É sorts as an E, ahead of Text Editor, though its
    // character code is higher than that of T, and 9 comes before 10.
    EXPECT_EQ(names, (QStringList {"Éditeur 9", "Éditeur 10", "Text Editor"}));

    search.results()->setCurrentRow(2);
    QTest::keyClick(search.results(), Qt::Key_Return);
    test::settle();
    EXPECT_FALSE(window->isSearching());
    // The file is named after the entry's startup class, not after its desktop ID.
    EXPECT_EQ(window->selection(), QStringLiteral("config/gnome-text-editor.yml"));
}

TEST_F(AppsWindowTest, ChooseApplicationAsksForAnEntryFileAndAddsIt)
{
    directory->files.insert("/usr/share/applications/tool.desktop", entry("tool", "Tool"));
    read();
    open();
    // The picker has no answer yet, as when the user cancels: the request is recorded and the
    // selection stays. The second call gets a path and adds the application.
    window->chooseApplication();
    ASSERT_EQ(picker->requests.size(), 1);
    EXPECT_EQ(picker->requests[0].filter, QStringLiteral("Applications (*.desktop)"));
    EXPECT_EQ(picker->requests[0].acceptLabel, QStringLiteral("Add"));
    EXPECT_EQ(window->selection(), AppsWindow::allOthersSelection);

    picker->answer = QStringLiteral("/usr/share/applications/tool.desktop");
    window->chooseApplication();
    EXPECT_EQ(window->selection(), QStringLiteral("config/tool.yml"));
}

// Four searches, two announcements: the first fills the results, "TOOL" finds the same ones,
// "nothing" empties them, and the blank query leaves them empty. Blanks and tabs around the query
// are ignored.
TEST(AppSearchTest, ResultsAreAnnouncedOnlyWhenTheyChangeAndAreCapped)
{
    FakeAppDirectory directory;
    for (int i = 0; i < 50; ++i)
        directory.installed.append(entry(QStringLiteral("tool%1").arg(i), QStringLiteral("Tool %1").arg(i)));
    AppSearch search(directory);
    int announced = 0;
    QObject::connect(&search, &AppSearch::resultsChanged, [&] { ++announced; });
    search.run(QStringLiteral("\ttool "));
    ASSERT_EQ(search.results().size(), AppSearch::resultLimit);
    // Sorted as plain text, the third result would be "Tool 10", after "Tool 0" and "Tool 1".
    EXPECT_EQ(search.results()[2].name, QStringLiteral("Tool 2"));
    search.run(QStringLiteral("TOOL"));
    search.run(QStringLiteral("nothing"));
    search.run(QStringLiteral(" "));
    EXPECT_EQ(announced, 2);
}

} // namespace
