/*
 * Checks the main window's toolbar by triggering its actions and reading what comes out: records
 * kept by the fixture's callbacks, properties of the model, and what the test workspace was asked
 * to open or show. Enabled states and the status pill are checked the other way round, by changing
 * the model and looking at the same objects again. The first fixture uses a bare toolbar without
 * help addresses. The Help panel is placed relative to its button on screen, so a second fixture
 * puts the toolbar in a window and shows it before the test body runs.
 */
#include "TavrinUI/Views/MainWindow/MainWindowToolbar.h"

#include "TavrinUI/Views/MainWindow/HelpChoice.h"
#include "TavrinUI/Views/MainWindow/HelpPanel.h"
#include "TavrinUI/Views/MainWindow/StatusPill.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"
#include "tests/TavrinUI/Views/ViewTesting.h"
#include "tests/support/QtPrinters.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

using namespace tavrin;
using test::item;
using test::set;

namespace {

// The order of the members matters: commands is built from the toolbar, and its callbacks write to
// the records, so all of these are declared before it. Destruction runs in reverse, so commands
// goes first, while what it was given still exists.
struct MainWindowToolbarTest : test::ViewTest {
    QToolBar toolbar;
    QStringList opened;
    int settingsOpened = 0;
    int importsChosen = 0;
    QStringList exportedAsCSV;
    // The callbacks stand in a fixed order: open a window, open the settings, import, export a set
    // as CSV. No help addresses are passed, which is what keeps the Help action hidden throughout
    // this fixture.
    MainWindowToolbar commands {*model, toolbar,
                                {[this](const QString& window) { opened.append(window); }, [this] { ++settingsOpened; },
                                 [this] { ++importsChosen; },
                                 [this](const QString& setID) { exportedAsCSV.append(setID); }},
                                *workspace};

    // Separators become "---", so a comparison with the expected list covers the grouping of the
    // commands as well as their order.
    QStringList menuTitles() const
    {
        QStringList titles;
        for (const QAction* action : commands.actionMenu()->actions())
            titles.append(action->isSeparator() ? QStringLiteral("---") : action->text());
        return titles;
    }
};

TEST_F(MainWindowToolbarTest, ButtonsOpenTheirWindows)
{
    QStringList titles;
    for (QAction* action : toolbar.actions()) {
        // Entries without a text, such as separators or plain embedded widgets, are skipped, and
        // so are hidden ones. Help is hidden in this fixture and therefore has no place in the
        // expected list.
        if (!action->text().isEmpty() && action->isVisible()) {
            titles.append(action->text());
            EXPECT_EQ(action->toolTip(), action->text());
            EXPECT_FALSE(action->icon().isNull()) << action->text().toStdString();
        }
    }
    EXPECT_EQ(titles, (QStringList {"Packages", "Statistics", "Apps", "Settings"}));
    commands.packagesAction()->trigger();
    commands.statisticsAction()->trigger();
    commands.appsAction()->trigger();
    commands.settingsAction()->trigger();
    // Three buttons share one callback and differ only in the identifier they pass. Settings has a
    // callback of its own, so it adds nothing to this list and is counted separately.
    EXPECT_EQ(opened, (QStringList {"packages", "statistics", "apps"}));
    EXPECT_EQ(settingsOpened, 1);

    EXPECT_EQ(commands.actionButton()->text(), QStringLiteral("Action"));
    EXPECT_EQ(commands.actionButton()->toolTip(), QString());
    EXPECT_EQ(commands.actionButton()->menu(), commands.actionMenu());
    EXPECT_EQ(menuTitles(), (QStringList {"Import CSV or TSV…", "Export Set as CSV…", "Export Set as Espanso Package…",
                                          "Install from Git URL…", "---", "Reveal Config Folder", "Open in External Editor", "---",
                                          "Restart Espanso"}));
}

TEST_F(MainWindowToolbarTest, CommandsAreEnabledByTheFolderAndTheSelectedSet)
{
    SnippetSet broken = test::unreadableSet("broken.yml", 2, "Bad.");
    SnippetSet fileless = set("fileless.yml", {});
    // Leaves a set that can be selected but has no file that an editor could open.
    fileless.files.clear();
    SnippetSet greek = test::package("greek", {item("match/packages/greek/package.yml", 0, {":a"})}, 2);
    // The references are taken before anything is loaded and used to the end. The toolbar
    // therefore has to update its actions in place; replacing them would leave these checks
    // looking at stale objects.
    QAction& reveal = *commands.revealConfigFolderAction();
    QAction& open = *commands.openInExternalEditorAction();
    QAction& installFromGit = *commands.installFromGitAction();
    EXPECT_FALSE(reveal.isEnabled());
    EXPECT_FALSE(open.isEnabled());
    EXPECT_FALSE(installFromGit.isEnabled());

    load({set("base.yml", {}), broken, fileless, greek});
    EXPECT_TRUE(reveal.isEnabled());
    // It asks the Packages window, on its Installed tab, for a git address.
    model->setPackagesTab(PackagesTab::hub);
    installFromGit.trigger();
    EXPECT_EQ(model->packagesTab(), PackagesTab::installed);
    EXPECT_TRUE(model->isAskingForGitInstall());
    // A folder alone is not enough for this command, unlike Reveal: it also needs a selected set
    // that has a file.
    EXPECT_FALSE(open.isEnabled());

    struct Case {
        const char* selected;
        bool opens;
    };
    // An unreadable set can still be opened, which is how a user would repair it. A set without
    // files and an ID that belongs to no loaded set both turn the command off, while Reveal
    // depends on the folder only and stays on.
    for (const Case& c : {Case {"base.yml", true}, Case {"broken.yml", true}, Case {"fileless.yml", false},
                          Case {"packages/greek", true}, Case {"gone.yml", false}}) {
        model->setSelectedSetID(QString::fromUtf8(c.selected));
        EXPECT_EQ(open.isEnabled(), c.opens) << c.selected;
        EXPECT_TRUE(reveal.isEnabled()) << c.selected;
    }

    // A package of several files opens only its first.
    model->setSelectedSetID(QStringLiteral("packages/greek"));
    open.trigger();
    EXPECT_EQ(workspace->opened(), QStringList {"/c/match/packages/greek/package.yml"});
    reveal.trigger();
    // One call is recorded as one inner list of paths, so this stands for a single request that
    // shows just the config folder.
    EXPECT_EQ(workspace->shown(), QList<QStringList> {{"/c"}});

    model->setConfigFolder(std::nullopt);
    EXPECT_FALSE(reveal.isEnabled());
    // Qt ignores trigger() on a disabled action, so the number of recorded requests stays at the
    // one made above.
    reveal.trigger();
    EXPECT_EQ(workspace->shown().size(), 1);
}

TEST_F(MainWindowToolbarTest, TransferCommandsFollowTheFolderAndWhatTheSelectedSetCanBecome)
{
    SnippetSet broken = test::unreadableSet("broken.yml", 2, "Bad.");
    SnippetSet greek = test::package("greek", {item("match/packages/greek/package.yml", 0, {":a"})});
    SnippetSet twoFiles = set("two.yml", {});
    // Listing the same file twice is enough to make a set of two files; the export rule looks at
    // how many there are.
    twoFiles.files.append(twoFiles.files.first());
    QAction& import = *commands.importAction();
    QAction& csv = *commands.exportCSVAction();
    QAction& package = *commands.exportPackageAction();
    EXPECT_FALSE(import.isEnabled());
    EXPECT_FALSE(csv.isEnabled());
    EXPECT_FALSE(package.isEnabled());

    load({set("base.yml", {}), broken, greek, twoFiles});
    EXPECT_TRUE(import.isEnabled());
    struct Case {
        const char* selected;
        bool list;
        bool package;
    };
    // A CSV export needs only a set that could be read. A package export also needs a set that is
    // not a package already and consists of one file: base.yml passes both rules, broken.yml
    // neither, and greek and two.yml only the first.
    for (const Case& c : {Case {"base.yml", true, true}, Case {"broken.yml", false, false},
                          Case {"packages/greek", true, false}, Case {"two.yml", true, false}}) {
        model->setSelectedSetID(QString::fromUtf8(c.selected));
        EXPECT_EQ(csv.isEnabled(), c.list) << c.selected;
        EXPECT_EQ(package.isEnabled(), c.package) << c.selected;
    }

    model->setSelectedSetID(QStringLiteral("base.yml"));
    import.trigger();
    csv.trigger();
    package.trigger();
    EXPECT_EQ(importsChosen, 1);
    EXPECT_EQ(exportedAsCSV, QStringList {"base.yml"});
    // The package export reports to no callback. It leaves the ID of the chosen set in the model,
    // whereas the CSV export hands its ID to the callback checked above.
    EXPECT_EQ(model->setBeingExported(), QStringLiteral("base.yml"));

    // The model loses its folder while base.yml is still the last set selected, so the import has
    // to follow the folder and not the selection.
    model->setConfigFolder(std::nullopt);
    EXPECT_FALSE(import.isEnabled());
}

TEST_F(MainWindowToolbarTest, ThePillShowsEspansosStateAndVersion)
{
    // The tooltip names the version when one is known and repeats the label otherwise.
    // EngineStatus::notInstalled is the exception: its explanation wins even over a known version.
    struct Case {
        EngineStatus status;
        std::optional<EngineVersion> version;
        QString label;
        QColor colour;
        QString toolTip;
    };
    // ViewStyle works its colours out from a palette, so the expected ones are taken from the
    // pill's own palette and hold in light and dark themes alike.
    const QPalette palette = commands.statusPill()->palette();
    const QString notFound = QStringLiteral("The espanso program was not found. Abbreviations can be viewed but will not expand.");
    const Case cases[] = {
        {EngineStatus::running, EngineVersion {2, 2, 1}, "Running", ViewStyle::green(palette), "Espanso 2.2.1"},
        {EngineStatus::running, std::nullopt, "Running", ViewStyle::green(palette), "Running"},
        {EngineStatus::paused, EngineVersion {2, 3, 0}, "Paused", ViewStyle::orange(palette), "Espanso 2.3.0"},
        {EngineStatus::secureInput, std::nullopt, "Secure Input", ViewStyle::orange(palette), "Secure Input"},
        {EngineStatus::notRunning, std::nullopt, "Not running", ViewStyle::secondary(palette), "Not running"},
        // A version still stored does not stand in for a missing program.
        {EngineStatus::notInstalled, EngineVersion {2, 2, 1}, "Espanso not found", ViewStyle::red(palette), notFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label.toStdString());
        // Both values are set in every round because the model keeps them between rounds. The
        // second case, for example, has to clear the 2.2.1 of the first, or its tooltip would
        // still name that version.
        model->setEngineVersion(c.version);
        model->setEngineStatus(c.status);
        const StatusPill& pill = *commands.statusPill();
        EXPECT_EQ(pill.status(), c.status);
        EXPECT_EQ(StatusPill::label(c.status), c.label);
        EXPECT_EQ(StatusPill::colour(c.status, palette), c.colour);
        EXPECT_EQ(pill.toolTip(), c.toolTip);
        EXPECT_EQ(pill.accessibleName(), QStringLiteral("Espanso status: ") + c.label);
    }
}

// The buttons beside it stay where they are whatever Espanso does.
TEST_F(MainWindowToolbarTest, ThePillIsAsWideInEveryStateAsItsWidestLabelNeeds)
{
    StatusPill& pill = *commands.statusPill();
    const QFontMetrics metrics(ViewStyle::font(12, QFont::Medium));
    const int widest = metrics.horizontalAdvance(QStringLiteral("Espanso not found"));
    // The first status provides the width that all the others must match. Since "Running" comes
    // first, its pill must already be wider than the much longer "Espanso not found".
    std::optional<int> width;
    for (const EngineStatus status : {EngineStatus::running, EngineStatus::paused, EngineStatus::secureInput,
                                      EngineStatus::notRunning, EngineStatus::notInstalled}) {
        model->setEngineStatus(status);
        SCOPED_TRACE(StatusPill::label(status).toStdString());
        if (!width)
            width = pill.sizeHint().width();
        EXPECT_EQ(pill.sizeHint().width(), *width);
        EXPECT_EQ(pill.minimumSizeHint().width(), *width);
        EXPECT_GT(*width, widest);
    }
}

TEST_F(MainWindowToolbarTest, RestartIsOfferedWheneverEspansoWasFound)
{
    QAction& restart = *commands.restartEspansoAction();
    // The model starts out with no program found yet: not running.
    EXPECT_TRUE(restart.isEnabled());
    model->setEngineStatus(EngineStatus::notInstalled);
    EXPECT_FALSE(restart.isEnabled());
    model->setEngineStatus(EngineStatus::running);
    EXPECT_TRUE(restart.isEnabled());

    // With a program the model runs "espanso restart"; its failure stays in
    // the engine message and raises no alert.
    model->setClient(EspansoClient(QStringLiteral("/opt/espanso/espanso"), parts.runner, std::nullopt, Seconds(5)));
    // The scripted runner answers the arguments "restart" with a failure, so no real program is
    // started.
    parts.runner->setReply({"restart"}, CommandResult {1, {}, QStringLiteral("unable to restart\n")});
    restart.trigger();
    // The command's answer arrives after trigger() has returned, so the message has to be waited
    // for before anything else is checked.
    ASSERT_TRUE(test::waitUntil([&] { return model->engineMessage().has_value(); }));
    // Being the first recorded call, it also shows that handing the model a client runs nothing by
    // itself.
    EXPECT_EQ(parts.runner->calls().first().arguments, QStringList {"restart"});
    EXPECT_EQ(model->alertMessage(), std::nullopt);
    test::settle();
}

// Without an address to help at, no Help button: it would open an empty panel.
TEST_F(MainWindowToolbarTest, TheHelpButtonIsHiddenWithoutAddresses)
{
    EXPECT_FALSE(commands.helpAction()->isVisible());
}

// The window owns the toolbar that addToolBar() creates, hence the plain pointer. As the window is
// declared first, it is destroyed last, after the commands that use its toolbar.
struct HelpButtonTest : test::ViewTest {
    QMainWindow window;
    QToolBar* toolbar = window.addToolBar("Toolbar");
    MainWindowToolbar commands {*model, *toolbar, {}, *workspace,
                                {"https://tavrin.example", "https://github.com/someone/tavrin"}};

    HelpButtonTest()
    {
        // The panel's place is worked out from the button's global position, which means something
        // only once the window is on screen. EXPECT is used because GoogleTest's fatal ASSERT
        // macros cannot be used in a constructor.
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // The button is created by the toolbar for the action, so it has to be looked up there before
    // its position can be mapped to the screen.
    QWidget* button() const { return toolbar->widgetForAction(commands.helpAction()); }
};

TEST_F(HelpButtonTest, TheButtonOpensAndClosesThePanelAndACardOpensItsPage)
{
    ASSERT_TRUE(commands.helpAction()->isVisible());
    EXPECT_EQ(commands.helpAction()->toolTip(), "Help");
    commands.helpAction()->trigger();
    HelpPanel* panel = commands.helpPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->width(), 340);
    // Below the button.
    EXPECT_GE(panel->geometry().top(), button()->mapToGlobal(QPoint(0, button()->height())).y());

    QStringList cards;
    for (HelpChoice* choice : panel->choices())
        cards.append(choice->destination().title());
    EXPECT_EQ(cards, (QStringList {"Help Center", "Ask for Support", "Report a Bug"}));
    QStringList texts;
    for (const QLabel* label : panel->findChildren<QLabel*>())
        texts.append(label->text());
    EXPECT_TRUE(texts.contains("How can we help?"));
    EXPECT_TRUE(texts.contains("tavrin.example"));
    EXPECT_TRUE(texts.contains("Each choice opens in your browser. The support and bug forms need a GitHub account."));

    // Pressing the button again closes the panel, and so does Escape.
    commands.helpAction()->trigger();
    EXPECT_EQ(commands.helpPanel(), nullptr);
    commands.helpAction()->trigger();
    ASSERT_NE(commands.helpPanel(), nullptr);
    // The key goes to a card, not to the panel itself, so Escape must also work while a card
    // inside the panel has the focus.
    QTest::keyClick(commands.helpPanel()->choices().first(), Qt::Key_Escape);
    EXPECT_EQ(commands.helpPanel(), nullptr);

    // A click on a card, even beside its texts, opens the page and closes the panel.
    commands.helpAction()->trigger();
    panel = commands.helpPanel();
    ASSERT_NE(panel, nullptr);
    // Index 2 is "Report a Bug" in the order of the cards checked above.
    HelpChoice* bugs = panel->choices().at(2);
    QTest::mouseClick(bugs, Qt::LeftButton, {}, QPoint(bugs->width() - 40, bugs->height() / 2));
    // The page is the repository address given to the fixture with the path of the issue form and
    // its template appended.
    EXPECT_EQ(workspace->openedAddresses(),
              QList<QUrl> {QUrl("https://github.com/someone/tavrin/issues/new?template=bug_report.md")});
    EXPECT_EQ(commands.helpPanel(), nullptr);
}

// The press on the button closes the popup; passed on, it would open it again.
TEST_F(HelpButtonTest, APressOnTheButtonWhileThePanelIsOpenIsNotPassedOn)
{
    commands.helpAction()->trigger();
    HelpPanel* panel = commands.helpPanel();
    ASSERT_NE(panel, nullptr);
    const QPoint onButton = button()->mapToGlobal(button()->rect().center());
    // An open popup receives mouse presses that fall outside it. The event is therefore sent to
    // the panel, with the button's centre given in the panel's coordinates and in global ones.
    QMouseEvent press(QEvent::MouseButtonPress, panel->mapFromGlobal(onButton), onButton, Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel, &press);
    // This attribute tells Qt not to replay the press that closed a popup to the widget
    // underneath. It is read through the earlier pointer, so closing the panel must not delete it
    // on the spot.
    EXPECT_TRUE(panel->testAttribute(Qt::WA_NoMouseReplay));
    EXPECT_EQ(commands.helpPanel(), nullptr);
}

TEST(HelpChoice, HoveringTurnsFillAndBorderToTheAccentColour)
{
    HelpChoice card({HelpDestination::Kind::helpCenter}, QUrl("https://tavrin.example/help/"), {});
    // Enter and leave events are sent directly, so the result does not depend on where the mouse
    // pointer really is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&card, &enter);
    EXPECT_TRUE(card.isHovered());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&card, &leave);
    EXPECT_FALSE(card.isHovered());

    QPalette palette;
    EXPECT_EQ(HelpChoice::fill(palette, false), palette.color(QPalette::Base));
    EXPECT_EQ(HelpChoice::border(palette, false), palette.color(QPalette::Mid));
    // Only the colour is compared for the hovered fill, leaving its opacity open. The border's
    // opacity is checked, with a small tolerance because QColor stores its components as integers.
    EXPECT_EQ(HelpChoice::fill(palette, true).rgb(), palette.color(QPalette::Highlight).rgb());
    EXPECT_NEAR(HelpChoice::border(palette, true).alphaF(), 0.6, 0.01);
    // The sentence about a GitHub account belongs to a GitHub address only; for a repository
    // hosted elsewhere the footer ends after its first sentence.
    EXPECT_EQ(HelpPanel::footerText({{}, "https://codeberg.org/someone/tavrin"}), "Each choice opens in your browser.");
}

} // namespace
