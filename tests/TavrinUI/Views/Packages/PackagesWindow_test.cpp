/*
 * Drives the packages window and its Git install sheet from the outside, through clicks, key
 * presses and signals, and checks the result in the widgets, the AppModel, the files on disk and
 * the record of espanso calls. Commands run as real processes against a test executable, while Hub
 * downloads and the clock are faked, so a test can hold a download open or age the catalog at
 * will. The fixture builds files, then services, then model, then window, and takes the last two
 * down in reverse. The model loads when the window is shown, so tests that need its data call
 * open() first.
 */
#include "TavrinUI/Views/Packages/PackagesWindow.h"

#include "EspansoCLI/ProcessRunner.h"
#include "TavrinUI/Views/Packages/GitInstallSheet.h"
#include "TavrinUI/Views/Packages/HubBrowser.h"
#include "TavrinUI/Views/Packages/InstalledPackagesView.h"
#include "TavrinUI/Views/Packages/PackageActivity.h"
#include "tests/TavrinUI/Views/Packages/PackageViewTesting.h"
#include "tests/support/QtPrinters.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace tavrin;
using test::catalogEntry;
using test::catalogOf;

namespace {

const QString corpusFolder = QStringLiteral("corpus/dotfiles/MoltenZaz__Windows-Hacks/espanso");

// The window over the stand-in espanso, whose config folder is a copy of a
// user's folder holding a package from the Hub, and over a Hub of canned
// answers.
struct PackagesWindowTest : ::testing::Test {
    test::StandIn espanso;
    test::HubModelParts parts;
    test::FakeHub& hub = *parts.hub;
    FakeFolderWatch watch;
    std::shared_ptr<FakeWorkspace> workspace = std::make_shared<FakeWorkspace>();
    std::unique_ptr<AppModel> model;
    std::unique_ptr<PackagesWindow> window;

    void SetUp() override
    {
        const QString source = test::fixturePath(corpusFolder);
        QDirIterator files(source, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            espanso.writeFile("config/" + QDir(source).relativeFilePath(path), test::fixtureBytes(corpusFolder + "/" + QDir(source).relativeFilePath(path)));
        }
        // One item of its own, so that a single copied item makes two and sits at index 1.
        espanso.writeFile("config/match/base.yml", "matches:\n  - trigger: \":mine\"\n    replace: \"mine\"\n");
        espanso.setCatalog("name: lorem\nversion: 0.1.0\ntitle: Lorem\ndescription: d\nauthor: a\nmatch: :lorem = Lorem\n");
        // date-offset is listed at the version the copied folder holds, so no update is due for
        // it.
        hub.serveCatalog(catalogOf({catalogEntry("date-offset", "0.1.0"), catalogEntry("lorem", "0.1.0")}));

        // The parts give the fake Hub and the clock. The runner, the locator and the folder watch
        // are then replaced, which has to happen before AppModel takes the services.
        AppModel::Services services = parts.services();
        services.runner = std::make_shared<ProcessRunner>();
        services.locator = EspansoLocator {espanso.executable(), {}, [](const QString&) { return true; }};
        services.makeFolderWatch = [watch = watch] { return std::make_unique<FakeFolderWatch>(watch); };
        model = std::make_unique<AppModel>(AppEnvironment {}, services);
        window = std::make_unique<PackagesWindow>(*model, *workspace);
    }

    // The window goes first because it refers to the model and the workspace. Settling last lets
    // work that is still queued end inside this test and not in the next one.
    void TearDown() override
    {
        window.reset();
        model.reset();
        test::settle();
    }

    qsizetype catalogFetches() const { return hub.fetched.count(PackageCenter::catalogURL().toString()); }

    // Works again after close(). A failed ASSERT leaves this function but not the test that called
    // it, so the test then goes on with a window that may not be ready.
    void open()
    {
        window->show();
        ASSERT_TRUE(test::waitUntil([&] { return window->hasFinishedOpening(); }));
    }
};

TEST_F(PackagesWindowTest, OpeningLoadsTheModelThenFetchesTheCatalogWhenDue)
{
    EXPECT_FALSE(model->hasLoaded());
    open();
    EXPECT_TRUE(model->hasLoaded());
    EXPECT_EQ(window->windowTitle(), "Packages");
    EXPECT_EQ(window->minimumSize(), QSize(860, 480));
    // On the Installed tab too: its badges read the catalog.
    EXPECT_EQ(model->packagesTab(), PackagesTab::installed);
    EXPECT_EQ(catalogFetches(), 1);
    EXPECT_FALSE(window->searchAction()->isVisible());
    EXPECT_FALSE(window->refreshAction()->isVisible());
    EXPECT_TRUE(window->gitInstallAction()->isEnabled());

    // A young copy is not fetched again on the way to the Hub; Refresh always fetches.
    window->hubTabButton()->click();
    EXPECT_EQ(model->packagesTab(), PackagesTab::hub);
    EXPECT_TRUE(window->searchAction()->isVisible());
    EXPECT_TRUE(window->refreshAction()->isVisible());
    EXPECT_EQ(window->searchField()->placeholderText(), "Search packages");
    test::settle();
    EXPECT_EQ(catalogFetches(), 1);

    // With the gate shut the refresh stays under way, which gives time to look at the disabled
    // action and to switch tabs.
    hub.isGated = true;
    window->refreshAction()->trigger();
    EXPECT_FALSE(window->refreshAction()->isEnabled());
    // A switch meanwhile starts no second fetch.
    window->installedTabButton()->click();
    window->hubTabButton()->click();
    // The fake Hub notes the address before it waits at the gate, so the count reaches 2 while the
    // download is still held.
    EXPECT_TRUE(test::waitUntil([&] { return catalogFetches() == 2; }));
    // Cleared before the gate opens: the held download is let through by open(), and the third
    // fetch below then does not wait at all.
    hub.isGated = false;
    hub.gate.open();
    EXPECT_TRUE(test::waitUntil([&] { return !model->packageCenter().isRefreshing(); }));
    EXPECT_TRUE(window->refreshAction()->isEnabled());
    EXPECT_EQ(catalogFetches(), 2);

    // An old copy is fetched on the way to the Hub.
    window->installedTabButton()->click();
    // The Hub service reads this same clock, so the copy made a moment ago is now 25 hours old.
    parts.clock->advance(std::chrono::hours(25));
    window->hubTabButton()->click();
    EXPECT_TRUE(test::waitUntil([&] { return catalogFetches() == 3 && !model->packageCenter().isRefreshing(); }));
}

// The same window object is closed and shown again. The view state is reset on that path, while
// the tab lives in the model and stays.
TEST_F(PackagesWindowTest, ReopeningClearsTheViewStateButKeepsTheTab)
{
    open();
    window->hubTabButton()->click();
    window->searchField()->setText("date");
    window->hubBrowser()->setTag(QStringLiteral("a"));
    window->hubBrowser()->featuredSwitch()->setChecked(true);
    window->installedView()->setSelection(QStringLiteral("packages/date-offset"));
    // Leaving the Hub keeps what it filters by.
    window->installedTabButton()->click();
    window->hubTabButton()->click();
    EXPECT_EQ(window->hubBrowser()->search(), "date");
    EXPECT_TRUE(window->hubBrowser()->featuredOnly());

    window->close();
    open();
    EXPECT_EQ(model->packagesTab(), PackagesTab::hub);
    EXPECT_EQ(window->searchField()->text(), "");
    EXPECT_EQ(window->hubBrowser()->search(), "");
    EXPECT_EQ(window->hubBrowser()->tag(), std::nullopt);
    EXPECT_FALSE(window->hubBrowser()->featuredOnly());
    EXPECT_EQ(window->installedView()->selection(), std::nullopt);
}

TEST_F(PackagesWindowTest, AHubPackageOpensItsDetailsUntilTheWindowCloses)
{
    open();
    window->hubTabButton()->click();
    const HubPackage lorem = *model->packageCenter().index().latest("lorem");
    Q_EMIT window->hubBrowser()->openRequested(lorem);
    ASSERT_NE(window->detailSheet(), nullptr);
    EXPECT_EQ(window->detailSheet()->package(), lorem);
    window->gitInstallAction()->trigger();
    ASSERT_NE(window->gitInstallSheet(), nullptr);

    window->close();
    // The sheets may be deleted a little after close() returns, so the pointers are read once the
    // event loop has run.
    test::settle();
    EXPECT_EQ(window->detailSheet(), nullptr);
    EXPECT_EQ(window->gitInstallSheet(), nullptr);
    EXPECT_FALSE(model->isAskingForGitInstall());
}

TEST_F(PackagesWindowTest, WithoutAConfigFolderGitInstallIsOff)
{
    // This is the state a load without a config folder leaves. open() is not used, since a real
    // load would find the test espanso's folder and turn the action on.
    model->setConfigFolder(std::nullopt);
    model->setHasLoaded(true);
    window->show();
    EXPECT_FALSE(window->gitInstallAction()->isEnabled());
    window->hubTabButton()->click();
    EXPECT_FALSE(window->gitInstallAction()->isEnabled());
}

TEST_F(PackagesWindowTest, ThePackageOfTheUsersFolderIsShownAndCopiedFromReadOnly)
{
    open();
    InstalledPackagesView& view = *window->installedView();
    EXPECT_EQ(view.listHeader()->text(), "Installed \u00B7 1");
    EXPECT_EQ(view.titleLabel()->text(), "date-offset");
    EXPECT_EQ(view.manifestValues()[1]->text(), "Date Offsets");
    // Installed from the Hub at its newest version: nothing to update.
    EXPECT_FALSE(view.updateButton()->isEnabled());
    EXPECT_TRUE(view.sourceLabel()->isHidden());
    // Its items run shell commands.
    EXPECT_FALSE(view.commandsWarning()->isHidden());
    // The menu is filled when it is about to show, so the signal has to come before its actions
    // are read.
    Q_EMIT view.copyMenu()->aboutToShow();
    const QList<QAction*> entries = view.copyMenu()->actions();
    ASSERT_GE(entries.size(), 4);
    EXPECT_EQ(entries[0]->text(), "Some of these items run commands or scripts.");
    EXPECT_EQ(entries[2]->text(), "Base");

    QFile packageFile(espanso.configFolder() + "/match/packages/date-offset/package.yml");
    ASSERT_TRUE(packageFile.open(QIODevice::ReadOnly));
    const QByteArray before = packageFile.readAll();
    packageFile.close();

    QItemSelectionModel& rows = *view.itemsTable()->selectionModel();
    rows.select(view.itemsTable()->model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const QList<Snippet::ID> chosen = view.itemsToCopy();
    ASSERT_EQ(chosen.size(), 1);
    // Filled again for the new selection. The actions are read anew below, as the pointers in
    // entries may belong to the earlier filling.
    Q_EMIT view.copyMenu()->aboutToShow();
    view.copyMenu()->actions()[2]->trigger();
    test::settle();
    const SnippetSet* base = nullptr;
    for (const SnippetSet& set : model->sets()) {
        if (set.id == "base.yml")
            base = &set;
    }
    ASSERT_NE(base, nullptr);
    ASSERT_EQ(base->snippets.size(), 2);
    // Index 0 is still the user's own :mine, so the copy was added at the end. It is recognised by
    // its regex, which is looked up from the id chosen in the package.
    EXPECT_EQ(base->snippets[1].regex(), model->snippet(chosen.first())->regex());
    ASSERT_TRUE(packageFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(packageFile.readAll(), before);
}

// Adds the sheet to the window's fixture. The pointer is borrowed: once an install succeeds or the
// sheet is cancelled, the sheet may be gone and must not be used through it.
struct GitInstallSheetTest : PackagesWindowTest {
    GitInstallSheet* sheet = nullptr;

    void openSheet()
    {
        open();
        window->gitInstallAction()->trigger();
        sheet = window->gitInstallSheet();
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(model->isAskingForGitInstall());
    }

    void type(const QString& name, const QString& url)
    {
        sheet->nameField()->setText(name);
        sheet->urlField()->setText(url);
    }
};

TEST_F(GitInstallSheetTest, TheCommandBoxShowsWhatRunsAndRefusesWhatTheClientWould)
{
    openSheet();
    EXPECT_EQ(sheet->commandLabel()->text(), "espanso install <name> --git <url> --external");
    EXPECT_FALSE(sheet->installButton()->isEnabled());
    const auto saysWhy = [&](const QString& why) {
        EXPECT_FALSE(sheet->checkMessage()->isHidden());
        EXPECT_EQ(sheet->checkMessage()->text(), why);
    };
    const QString enterAddress = QStringLiteral("Enter the repository’s address.");
    const QString badAddress = QStringLiteral("The address must start with https:// or have the form git@host:path, "
                                              "in one word and without a user name or password.");
    const QString enterName = QStringLiteral("Enter the package’s name.");
    const QString badName = QStringLiteral("The name may hold letters, digits, dots, hyphens and underscores, and "
                                           "starts with a letter, a digit or an underscore.");
    saysWhy(enterAddress);

    type(" \tmine ", "");
    EXPECT_EQ(sheet->commandLabel()->text(), "espanso install mine --git <url> --external");
    saysWhy(enterAddress);
    EXPECT_FALSE(sheet->installButton()->isEnabled());

    type("", "https://github.com/u/mine");
    saysWhy(enterName);

    type("\tmine  ", "  https://github.com/u/mine\t");
    // Spaces and tabs at the ends are dropped from both fields. The arguments are a list of
    // separate words, and the label below joins the same words with spaces.
    EXPECT_EQ(sheet->arguments(), (QStringList {"install", "mine", "--git", "https://github.com/u/mine", "--external"}));
    EXPECT_EQ(sheet->commandLabel()->text(), "espanso install mine --git https://github.com/u/mine --external");
    EXPECT_TRUE(sheet->checkMessage()->isHidden());
    EXPECT_TRUE(sheet->installButton()->isEnabled());

    // Trimming takes spaces and tabs but not line breaks, so "mine\n" is refused where "\tmine  "
    // passes. A leading hyphen could be read as an option on a command line, and U+202E, which
    // turns the reading direction, could make an address look like another one.
    const struct {
        QString name;
        QString url;
        QString why;
    } refused[] = {
        {"my package", "https://github.com/u/r", badName},
        {"mine", "https://github.com/u/my repo", badAddress},
        {"mine\n", "https://github.com/u/r", badName},
        {"mine", "https://github.com/u/r\n", badAddress},
        {"-mine", "https://github.com/u/r", badName},
        {".mine", "https://github.com/u/r", badName},
        {"caf\u00E9", "https://github.com/u/r", badName},
        {"mine", "-https://github.com/u/r", badAddress},
        {"mine", "https://u:p@host/r", badAddress},
        {"mine", "https://github.com/u/\u202Er", badAddress},
        // The address is asked for first.
        {"-bad", "ftp://host/r", badAddress},
    };
    for (const auto& [name, url, why] : refused) {
        // Names the failing row, because the expectations in saysWhy report the lambda's line
        // whichever row is being tried.
        SCOPED_TRACE((name + " " + url).toStdString());
        type(name, url);
        EXPECT_FALSE(sheet->arguments().has_value());
        saysWhy(why);
        EXPECT_FALSE(sheet->installButton()->isEnabled());
    }
    // The name shown as typed.
    type(" -bad ", "");
    EXPECT_EQ(sheet->commandLabel()->text(), "espanso install -bad --git <url> --external");

    // A command for that name started elsewhere holds the sheet as long as it runs.
    type("mine", "https://github.com/u/mine");
    model->packageCenter().setActivity("mine", QStringLiteral("Updating…"));
    EXPECT_TRUE(sheet->isBusy());
    EXPECT_FALSE(sheet->nameField()->isEnabled());
    EXPECT_FALSE(sheet->installButton()->isEnabled());
    saysWhy(QStringLiteral("Espanso is busy with this package; Install waits until it is done."));
    EXPECT_TRUE(sheet->cancelButton()->isEnabled());
    EXPECT_EQ(sheet->activity()->activityLabel()->text(), "Updating…");
    // Ending the activity is enough to enable Install again; no field has to be edited.
    model->packageCenter().setActivity("mine", std::nullopt);
    EXPECT_TRUE(sheet->installButton()->isEnabled());
    EXPECT_TRUE(sheet->checkMessage()->isHidden());

    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_FALSE(model->isAskingForGitInstall());
    EXPECT_TRUE(espanso.calls().filter("install").isEmpty());
}

// The address comes first, on screen and for the keyboard.
TEST_F(GitInstallSheetTest, TheAddressIsAskedForFirst)
{
    openSheet();
    // Both positions are mapped to the sheet, as the fields may sit in different parents and their
    // own coordinates could not be compared.
    EXPECT_LT(sheet->urlField()->mapTo(sheet, QPoint()).y(), sheet->nameField()->mapTo(sheet, QPoint()).y());
    // What Tab reaches next.
    const auto nextStop = [](QWidget* from) {
        // The focus chain is a ring, so if no other widget is a tab stop the walk ends back at its
        // start instead of running forever. Hidden and disabled widgets are not skipped here,
        // although the Tab key would pass over them.
        QWidget* next = from->nextInFocusChain();
        while (next != from && !(next->focusPolicy() & Qt::TabFocus))
            next = next->nextInFocusChain();
        return next;
    };
    EXPECT_EQ(nextStop(sheet), sheet->urlField());
    EXPECT_EQ(nextStop(sheet->urlField()), sheet->nameField());
}

TEST_F(GitInstallSheetTest, ASuccessOnTheHubTabShowsTheNewPackageOnInstalled)
{
    openSheet();
    window->hubTabButton()->click();
    EXPECT_EQ(model->packagesTab(), PackagesTab::hub);
    type(" lorem", "https://github.com/u/lorem ");
    // Return in a field does what the Install button does. The next checks follow without waiting:
    // the sheet has to be busy at once, before the process can end.
    QTest::keyClick(sheet->urlField(), Qt::Key_Return);
    EXPECT_TRUE(sheet->isBusy());
    EXPECT_FALSE(sheet->installButton()->isEnabled());
    EXPECT_FALSE(sheet->nameField()->isEnabled());
    EXPECT_EQ(sheet->activity()->activityLabel()->text(), "Installing…");
    EXPECT_TRUE(test::waitUntil([&] { return window->gitInstallSheet() == nullptr; }));
    EXPECT_EQ(espanso.lastArguments(), (QStringList {"install", "lorem", "--git", "https://github.com/u/lorem", "--external"}));
    EXPECT_FALSE(model->isAskingForGitInstall());
    EXPECT_EQ(model->packagesTab(), PackagesTab::installed);
    EXPECT_EQ(window->installedView()->selection(), "packages/lorem");
    EXPECT_EQ(window->installedView()->titleLabel()->text(), "lorem");
    EXPECT_EQ(window->installedView()->sourceLabel()->text(), "Installed from https://github.com/u/lorem");
}

TEST_F(GitInstallSheetTest, AFailureKeepsTheFieldsAndShowsWhatEspansoReported)
{
    espanso.failCommand("install", 2, "unable to install package: git clone failed");
    openSheet();
    type("mine", "https://github.com/u/mine");
    sheet->installButton()->click();
    // The sheet is busy from the click on, so this wait cannot end before the command has run.
    EXPECT_TRUE(test::waitUntil([&] { return !sheet->isBusy(); }));
    // The same sheet, not a fresh one, so the pointer is still good and the fields hold what was
    // typed before the failure.
    ASSERT_EQ(window->gitInstallSheet(), sheet);
    EXPECT_EQ(sheet->nameField()->text(), "mine");
    EXPECT_EQ(sheet->urlField()->text(), "https://github.com/u/mine");
    EXPECT_FALSE(sheet->activity()->failureLabel()->isHidden());
    EXPECT_EQ(sheet->activity()->failureLabel()->text(), model->packageCenter().failures().value("mine"));
    EXPECT_TRUE(sheet->activity()->failureLabel()->text().contains("git clone failed"));
    EXPECT_TRUE(sheet->installButton()->isEnabled());
}

} // namespace
