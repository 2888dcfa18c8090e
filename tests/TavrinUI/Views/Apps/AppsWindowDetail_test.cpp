/*
 * Drives the detail pane of the Apps window against a real folder on disk and checks what the user
 * reads and what the files hold afterwards. A test writes files with parts, calls open to load the
 * model and build the window, then clicks, types or reloads. Changes go through the model into the
 * files and the pane is built again from the result, so the helpers look their widgets up anew on
 * each call. A reference to a part of the pane shouldn't be kept across a click, a commit, a
 * reload or a new selection. The last test colours a file's text without any window.
 */
#include "TavrinUI/Views/Apps/AppsWindow.h"

#include "Platform/FakeAppDirectory.h"
#include "Platform/FakeFilePicker.h"
#include "Platform/FakeRunningApplications.h"
#include "TavrinUI/Views/Apps/AppOptionRow.h"
#include "TavrinUI/Views/Apps/SetSwitchView.h"
#include "TavrinUI/Views/Widgets/ElidedLabel.h"
#include "TavrinUI/Views/Widgets/Tag.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"
#include "tests/TavrinUI/Views/CutOffParts.h"
#include "tests/TavrinUI/Views/ViewTesting.h"
#include "tests/support/Fixtures.h"
#include "tests/support/QtPrinters.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTextBlock>
#include <QTextDocument>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

using namespace tavrin;

namespace {

const QByteArray someMatches = "matches:\n  - trigger: \":a\"\n    replace: \"alpha\"\n";
// The paths given to copyCorpus are appended to this directly, so the slash at the end is needed.
const QString corpus = QStringLiteral("corpus/dotfiles/PauliusU__dotfiles/espanso/");

// A copy of a user's folder on disk, read without asking espanso, and the
// Apps window on it.
struct AppsDetailTest : test::ViewTestWith<test::FolderModelParts> {
    std::shared_ptr<FakeAppDirectory> directory = std::make_shared<FakeAppDirectory>();
    // Refers to the fixture's model, so it has to go before the model does. TearDown sees to that.
    std::unique_ptr<AppsWindow> window;

    void copyCorpus(std::initializer_list<const char*> paths)
    {
        // Each file keeps its path below the fixture folder, so "match/base.yml" lands in the
        // match folder under test.
        for (const char* path : paths)
            parts.write(path, test::fixtureBytes(corpus + path));
    }

    void writePackage()
    {
        // The set is found under the folder's name, "pkg", and not under the manifest's title
        // "Pkg".
        parts.write("match/packages/pkg/package.yml", "matches:\n  - trigger: \":p\"\n    replace: p\n");
        parts.write("match/packages/pkg/_manifest.yml", "name: pkg\ntitle: Pkg\nversion: 0.1.0\n");
    }

    AppsWindow& open(std::optional<QString> selection = std::nullopt)
    {
        // The model is loaded before the window is built, so the window starts with the folder's
        // contents. Files written after this need a reload to be seen. A second call replaces the
        // window, which ends references to the first one and its widgets.
        model->setConfigFolder(parts.folder);
        model->reload();
        model->setHasLoaded(true);
        window = std::make_unique<AppsWindow>(
            *model,
            AppsWindow::Environment {workspace, directory, std::make_shared<FakeRunningApplications>(),
                                     std::make_shared<FakeFilePicker>()},
            std::move(selection));
        return *window;
    }

    // The scroll area is asked each time because its widget may have been replaced since the last
    // call.
    QWidget& pane() const { return *window->detailArea()->widget(); }

    // Compares the name exactly as shown: match/work.yml is "Work", but the package is "pkg".
    SetSwitchView& setSwitch(const QString& name) const
    {
        for (SetSwitchView* view : pane().findChildren<SetSwitchView*>()) {
            if (view->row().name == name)
                return *view;
        }
        // Lists the names that are there, which tells a misspelt name from a pane that wasn't
        // rebuilt.
        ADD_FAILURE() << "no switch for " << name.toStdString() << " among " << [&] {
            QStringList names;
            for (SetSwitchView* view : pane().findChildren<SetSwitchView*>())
                names.append(view->row().name);
            return names.join(", ").toStdString();
        }();
        // A reference has to be returned, so there is no way to go on. GoogleTest catches the
        // exception and fails the test.
        throw std::runtime_error("no switch");
    }

    // The row as the user reads it: box, note, chip.
    QString shown(const QString& name) const
    {
        // A changed row in a file that is turned off reads "[ ] Off here, on elsewhere
        // {extra_excludes} (disabled)". The part in braces is the first tag and is left out when
        // there is none.
        const SetSwitchView& view = setSwitch(name);
        const QList<Tag*> tags = view.findChildren<Tag*>();
        return QString(view.checkBox()->isChecked() ? "[x] " : "[ ] ") + view.note()->text()
               + (tags.isEmpty() ? QString() : " {" + tags.first()->text() + "}")
               + (view.checkBox()->isEnabled() ? QString() : " (disabled)");
    }

    QStringList paneTexts() const
    {
        QStringList texts;
        // The search goes through nested widgets too, so a text is found wherever it stands in the
        // pane.
        for (const QLabel* label : pane().findChildren<QLabel*>())
            texts.append(label->text());
        return texts;
    }

    AppOptionRow& option(const QString& key) const
    {
        for (AppOptionRow* row : pane().findChildren<AppOptionRow*>()) {
            if (row->key() == key)
                return *row;
        }
        ADD_FAILURE() << "no option " << key.toStdString();
        throw std::runtime_error("no option");
    }

    void commit(const QString& key, const QString& text) const
    {
        // Typing and committing are separate steps: setText alone leaves a draft, and commit
        // checks and stores it.
        option(key).setText(text);
        option(key).commit();
    }

    QString overlapReport() const
    {
        // One line for each label named symbolText, in the order the search finds them. The pane
        // has to contain the report, so a single application's file must be selected first.
        QStringList lines;
        for (const QLabel* label : pane().findChild<QWidget*>("overlapReport")->findChildren<QLabel*>("symbolText"))
            lines.append(label->text());
        return lines.join(u'\n');
    }

    void TearDown() override
    {
        // The window goes while the model it refers to is still there, and what its end has left
        // in the event loop is dealt with before the fixture is taken apart.
        window.reset();
        test::settle();
    }
};

// At the width of a 1280 by 800 screen, and at the window's narrowest, the
// detail of every row fits the pane: a file with none of the option keys
// (as Tavrin's own config) says so on lines that wrap.
TEST_F(AppsDetailTest, EveryDetailFitsThePaneAtTheWindowsNarrowest)
{
    // The files give the pane a set that is on, one that is off by its underscore, and a package.
    // The configs differ as well: tavrin.yml has none of the option keys, and tool.yml has one
    // along with an extra include.
    parts.write("match/base.yml", someMatches);
    parts.write("match/_drafts.yml", someMatches);
    writePackage();
    parts.write("config/default.yml", "backend: Clipboard\n");
    parts.write("config/tavrin.yml", "filter_class: \"^tavrin$\"\nenable: false\n");
    parts.write("config/tool.yml", "filter_class: \"^Tool$\"\nkey_delay: 5\nextra_includes:\n  - \"../match/_drafts.yml\"\n");
    open();
    // Shown, because the layout of a hidden window isn't worked out and there would be no real
    // sizes to measure.
    window->show();
    for (const int width : {1278, window->minimumWidth()}) {
        window->resize(width, 760);
        for (const QString& selection : {AppsWindow::allOthersSelection, QStringLiteral("config/tavrin.yml"),
                                         QStringLiteral("config/tool.yml")}) {
            SCOPED_TRACE(QStringLiteral("%1 at %2").arg(selection).arg(width).toStdString());
            window->setSelection(selection);
            // Lets the resize and the new pane be laid out before anything is measured.
            QApplication::processEvents();
            const QStringList cut = test::cutOffParts(*window);
            EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
        }
    }
}

TEST_F(AppsDetailTest, AllOtherApplicationsRenamesASetsFileToSwitchItAndLeavesPackagesAlone)
{
    copyCorpus({"config/default.yml", "match/base.yml"});
    parts.write("match/work.yml", someMatches);
    writePackage();
    open();
    // With no config for a single application, the default file covers everything and the title
    // has no "Other". The config written at the end of the test changes that.
    EXPECT_EQ(window->detailTitle()->text(), QStringLiteral("All Applications"));
    EXPECT_TRUE(paneTexts().contains(QStringLiteral("config/default.yml + file names")));
    EXPECT_EQ(shown("Work"), QStringLiteral("[x] On"));
    EXPECT_EQ(shown("pkg"), QStringLiteral("[x] Installed packages are on everywhere. Turn one off per application. (disabled)"));

    // A leading underscore keeps Espanso from loading a file by default, so switching the set off
    // for everyone is a rename and not an edit. The scratch paths start with cf/, where the config
    // folder lies.
    setSwitch("Work").checkBox()->click();
    EXPECT_TRUE(parts.scratch.exists("cf/match/_work.yml"));
    EXPECT_FALSE(parts.scratch.exists("cf/match/work.yml"));
    EXPECT_EQ(shown("Work"), QStringLiteral("[ ] Off · file is _work.yml"));
    // This page is what other applications are compared with, so a set is never marked as
    // different here.
    EXPECT_FALSE(setSwitch("Work").row().isDifferent);

    // Looked up again, as the first click changed the folder and the pane with it. The second
    // click takes the underscore away.
    setSwitch("Work").checkBox()->click();
    EXPECT_TRUE(parts.scratch.exists("cf/match/work.yml"));
    EXPECT_EQ(shown("Work"), QStringLiteral("[x] On"));

    parts.write("config/tool.yml", "filter_class: \"^Tool$\"\n");
    model->reload();
    EXPECT_EQ(window->detailTitle()->text(), QStringLiteral("All Other Applications"));
}

TEST_F(AppsDetailTest, AllOtherApplicationsBoxesFollowWhatTheDefaultFileLoadsAndNotesTheFileName)
{
    // An includes list replaces the choice by file name: it loads _notes.yml in spite of the
    // underscore and leaves other.yml out. The box follows what is loaded while the note describes
    // the file name, so here the two differ on purpose.
    parts.write("config/default.yml", "includes:\n  - \"../match/_notes.yml\"\n  - \"../match/base.yml\"\n");
    parts.write("match/base.yml", someMatches);
    parts.write("match/other.yml", someMatches);
    parts.write("match/_notes.yml", someMatches);
    open();
    EXPECT_EQ(shown("Other"), QStringLiteral("[ ] On"));
    EXPECT_EQ(shown("Notes"), QStringLiteral("[x] Off · file is _notes.yml"));
    EXPECT_EQ(shown("Base"), QStringLiteral("[x] On"));
}

TEST_F(AppsDetailTest, TheSetsCardGroupsSetsByKindAndSaysWhenThereAreNone)
{
    // Opened on a folder without match files, to see the message that stands in for the groups.
    open();
    EXPECT_TRUE(paneTexts().contains(QStringLiteral("There are no sets yet.")));

    parts.write("match/base.yml", someMatches);
    writePackage();
    model->reload();
    const QStringList texts = paneTexts();
    EXPECT_FALSE(texts.contains(QStringLiteral("There are no sets yet.")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Abbreviation Sets")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Packages")));
    // A heading appears just for the kinds that have sets, and none of these files brings the
    // third kind.
    EXPECT_FALSE(texts.contains(QStringLiteral("Regular Expressions")));
}

TEST_F(AppsDetailTest, AnApplicationsSwitchesWriteItsExtraListsAndExplainTheDifference)
{
    copyCorpus({"config/default.yml", "match/base.yml"});
    parts.write("match/_work.yml", someMatches);
    writePackage();
    open();
    const std::optional<QString> path = model->appConfigPath(QStringLiteral("Tool"));
    // The path is dereferenced from here on, so the test has to stop if there is none.
    ASSERT_TRUE(path);
    window->setSelection(*path);
    EXPECT_EQ(window->detailTitle()->text(), QStringLiteral("Tool"));
    EXPECT_EQ(pane().findChild<ElidedLabel*>()->text(), QStringLiteral("Tool · writes ") + *path);
    // Base is on and Work is off for everyone, and both read as the same because the note compares
    // with the default and doesn't tell the state. The package's note adds that unchecking works
    // on its whole folder.
    EXPECT_EQ(shown("Base"), QStringLiteral("[x] Same as All Other Applications"));
    EXPECT_FALSE(setSwitch("Base").row().isDifferent);
    EXPECT_EQ(shown("Work"), QStringLiteral("[ ] Same as All Other Applications"));
    EXPECT_EQ(shown("pkg"), QStringLiteral("[x] Same as All Other Applications · unchecking excludes its folder"));

    // The file keeps its underscore, since a rename would switch the set on everywhere. The
    // application's own config gets an extra_includes entry, and the tag names that key.
    setSwitch("Work").checkBox()->click();
    EXPECT_EQ(shown("Work"), QStringLiteral("[x] On here, off elsewhere (file is _work.yml) {extra_includes}"));
    EXPECT_TRUE(setSwitch("Work").row().isDifferent);
    // Bold type is the second sign of a row that differs, next to the tag.
    EXPECT_EQ(setSwitch("Work").checkBox()->font().weight(), QFont::DemiBold);
    EXPECT_TRUE(parts.read(*path).contains("extra_includes"));

    // The opposite case: a set that is on elsewhere is switched off here through extra_excludes.
    setSwitch("pkg").checkBox()->click();
    EXPECT_EQ(shown("pkg"), QStringLiteral("[ ] Off here, on elsewhere {extra_excludes}"));
    EXPECT_TRUE(parts.read(*path).contains("extra_excludes"));
}

TEST_F(AppsDetailTest, TurnAllOffWritesEnableFalseKeepsTheChoicesAndRemovesTheKeyAgain)
{
    parts.write("match/base.yml", someMatches);
    // Starts with enable: true written out, which has to count as on just as a missing key does.
    parts.write("config/tool.yml", "filter_class: \"^Tool$\"\nenable: true\nextra_excludes:\n  - \"../match/base.yml\"\n");
    open(QStringLiteral("config/tool.yml"));
    EXPECT_FALSE(window->turnAllOff()->isChecked());
    EXPECT_EQ(window->turnAllOff()->toolTip(),
              QStringLiteral("Writes enable: false, so nothing expands in Tool. The choices below are kept."));
    EXPECT_EQ(shown("Base"), QStringLiteral("[ ] Off here, on elsewhere {extra_excludes}"));

    window->turnAllOff()->click();
    EXPECT_TRUE(parts.read("config/tool.yml").contains("enable: false"));
    EXPECT_TRUE(window->turnAllOff()->isChecked());
    // The row still shows the choice, but its box is disabled: a change would have no effect while
    // nothing expands.
    EXPECT_EQ(shown("Base"), QStringLiteral("[ ] Off here, on elsewhere {extra_excludes} (disabled)"));

    window->turnAllOff()->click();
    // Turning it on again removes the key instead of writing true, so the enable: true from the
    // start doesn't come back.
    EXPECT_FALSE(parts.read("config/tool.yml").contains("enable"));
    EXPECT_FALSE(window->turnAllOff()->isChecked());
    EXPECT_EQ(shown("Base"), QStringLiteral("[ ] Off here, on elsewhere {extra_excludes}"));
}

TEST_F(AppsDetailTest, TheKeyboardFocusStaysOnASwitchThatRebuiltThePane)
{
    parts.write("config/tool.yml", "filter_class: \"^Tool$\"\n");
    open(QStringLiteral("config/tool.yml"));
    window->show();
    // A widget gets the keyboard focus only in the active window, and the focus arrives through
    // events, hence the wait before the first key press.
    QApplication::setActiveWindow(window.get());
    window->turnAllOff()->setFocus();
    ASSERT_TRUE(test::waitUntil([&] { return window->turnAllOff()->hasFocus(); }));
    QTest::keyClick(window->turnAllOff(), Qt::Key_Space);
    EXPECT_TRUE(parts.read("config/tool.yml").contains("enable: false\n"));
    // The key press wrote the file and the pane was built again, so this asks the new button.
    // Without the focus the second press of the space bar would do nothing.
    EXPECT_TRUE(window->turnAllOff()->hasFocus());
    QTest::keyClick(window->turnAllOff(), Qt::Key_Space);
    EXPECT_FALSE(parts.read("config/tool.yml").contains("enable"));
}

TEST_F(AppsDetailTest, TheFilterLineNamesTheFirstFilterAsWritten)
{
    copyCorpus({"config/default.yml", "config/vscode.yml"});
    // Of the two filters in this file the line names exec and leaves the title out.
    parts.write("config/term.yml", "filter_exec: \"/usr/bin/xterm\"\nfilter_title: Term\n");
    parts.write("config/title.yml", "filter_title: \"Mail$\"\n");
    open();
    // The pattern is shown with its regex signs: "Mail$" keeps its dollar sign.
    const std::pair<QString, QString> cases[] = {
        {"config/vscode.yml", "class VSCode · writes config/vscode.yml"},
        {"config/term.yml", "exec /usr/bin/xterm · writes config/term.yml"},
        {"config/title.yml", "title Mail$ · writes config/title.yml"},
    };
    for (const auto& [path, line] : cases) {
        window->setSelection(path);
        // findChild gives the first ElidedLabel in the pane, which is the filter line.
        EXPECT_EQ(pane().findChild<ElidedLabel*>()->text(), line);
        // No application has the file's class: the file name names it.
        EXPECT_EQ(window->detailTitle()->text(), path.section(u'/', -1));
    }
}

TEST_F(AppsDetailTest, TheDetectHelpOpensFromItsButtonForTheWholeWindow)
{
    parts.write("config/tool.yml", "filter_class: \"^Tool$\"\n");
    open(QStringLiteral("config/tool.yml"));
    window->show();
    EXPECT_TRUE(paneTexts().contains(QStringLiteral("Type #detect# in Tool to see its title, exec and class.")));
    EXPECT_FALSE(window->showsDetectHelp());
    // Clicked through the button itself, so the test covers its connection as well as the window's
    // method.
    pane().findChild<QAbstractButton*>("detectButton")->click();
    ASSERT_TRUE(window->showsDetectHelp());
    EXPECT_EQ(window->detectHelp()->findChild<QLabel*>()->text(),
              QStringLiteral("Click into a text field in Tool and type #detect#. Espanso shows a notification with the "
                             "window title, the executable and the class it detected. The class is what this file's "
                             "filter is compared with."));
    // The help is still to be taken down when close returns, so the event loop runs before the
    // window is asked again.
    window->detectHelp()->close();
    test::settle();
    EXPECT_FALSE(window->showsDetectHelp());
}

TEST_F(AppsDetailTest, AUsersOwnFileIsNoGeneratedFileAndTheHintNamesNoFile)
{
    // The filter is by exec, so there is no class to find the application by. The hint and the
    // tool tip then say "the application" and don't pass the file name off as one.
    parts.write("config/vscode.yml", "# my editor\nfilter_exec: code\nkey_delay: 5\n");
    open(QStringLiteral("config/vscode.yml"));
    EXPECT_EQ(pane().findChild<QLabel*>("fileHeading")->text(), QStringLiteral("Config file"));
    EXPECT_TRUE(paneTexts().contains(
        QStringLiteral("Type #detect# in the application to see its title, exec and class.")));
    EXPECT_EQ(window->turnAllOff()->toolTip(),
              QStringLiteral("Writes enable: false, so nothing expands in the application. The choices below are kept."));

    // What the Apps window writes is called generated.
    ASSERT_TRUE(window->addRunningApp({QStringLiteral("Tool"), QStringLiteral("Tool"), std::nullopt}));
    // Adding an application also selects its new file, so the pane below belongs to
    // config/Tool.yml.
    EXPECT_EQ(window->selection(), QStringLiteral("config/Tool.yml"));
    EXPECT_EQ(pane().findChild<QLabel*>("fileHeading")->text(), QStringLiteral("Generated file"));
    EXPECT_TRUE(paneTexts().contains(QStringLiteral("Type #detect# in Tool to see its title, exec and class.")));
}

TEST_F(AppsDetailTest, WholeNumberOptionsAcceptOnlyZeroOrMoreAndEmptyRemovesTheKey)
{
    parts.write("config/tool.yml", "filter_class: \"^Tool$\"\ninject_delay: 3\n");
    open(QStringLiteral("config/tool.yml"));
    // What is stored is the number and not the typing: outer spaces are dropped, +7 becomes 7 and
    // -0 becomes 0.
    const std::pair<QString, QByteArray> accepted[] = {{" 42 ", "key_delay: 42"}, {"+7", "key_delay: 7"}, {"-0", "key_delay: 0"}};
    for (const auto& [typed, line] : accepted) {
        commit("key_delay", typed);
        EXPECT_TRUE(parts.read("config/tool.yml").contains(line + "\n")) << typed.toStdString();
        EXPECT_EQ(option("key_delay").problem(), std::nullopt);
    }
    // Compared after each refused value, to show that a wrong entry leaves the file as it was,
    // byte for byte.
    const QByteArray before = parts.read("config/tool.yml");
    // The last one is a whole number but too large for an integer, and gets the same message as a
    // word. The typed text stays in the field so that the user can correct it.
    for (const char* typed : {"-5", "4.5", "1e3", "5 ms", "abc", "99999999999999999999"}) {
        commit("key_delay", QString::fromUtf8(typed));
        EXPECT_EQ(option("key_delay").problem(), QStringLiteral("Enter a whole number.")) << typed;
        EXPECT_EQ(option("key_delay").text(), QString::fromUtf8(typed));
        EXPECT_EQ(parts.read("config/tool.yml"), before);
    }

    // The same ranges as in Settings.
    const std::pair<const char*, QByteArray> capped[] = {{"key_delay", "key_delay: 10000"},
        {"inject_delay", "inject_delay: 10000"}, {"clipboard_threshold", "clipboard_threshold: 100000"}};
    for (const auto& [key, line] : capped) {
        // A number beyond the range isn't refused but lowered: 250000 is stored as 10000 for the
        // two delays and as 100000 for the threshold, without a message.
        commit(key, "250000");
        EXPECT_TRUE(parts.read("config/tool.yml").contains(line + "\n")) << key;
        EXPECT_EQ(option(key).problem(), std::nullopt);
    }

    // An empty field means inherited, so the key leaves the file and no empty value is written.
    commit("inject_delay", "");
    EXPECT_FALSE(parts.read("config/tool.yml").contains("inject_delay"));
    // A text option is stored in quotes, unlike the numbers above.
    commit("paste_shortcut", "CTRL+V");
    EXPECT_TRUE(parts.read("config/tool.yml").contains("paste_shortcut: \"CTRL+V\"\n"));
}

TEST_F(AppsDetailTest, TheSummaryCountsTheKeysSetHereAndTheFieldsShowTheDefaultsGrey)
{
    parts.write("config/default.yml", "key_delay: 10\nbackend: Clipboard\n");
    // Two of the five option keys are set here. filter_class isn't an option and isn't counted.
    parts.write("config/tool.yml", "filter_class: \"^Tool$\"\ninject_delay: 3\npaste_shortcut: CTRL+V\n");
    parts.write("config/bare.yml", "filter_class: \"^Bare$\"\n");
    open(QStringLiteral("config/tool.yml"));
    const QString keys = QStringLiteral("backend, inject_delay, key_delay, paste_shortcut, clipboard_threshold");
    EXPECT_EQ(pane().findChild<QLabel*>("advancedSummary")->text(), keys + QStringLiteral(" · 2 set here"));
    EXPECT_EQ(option("inject_delay").findChildren<Tag*>().size(), 1);
    EXPECT_EQ(option("key_delay").findChildren<Tag*>().size(), 0);
    // The grey text is the value that applies while the field is empty: 10 from default.yml. For
    // clipboard_threshold default.yml has no value either, so the field refers to Espanso's own.
    EXPECT_EQ(option("key_delay").field()->placeholderText(), QStringLiteral("10"));
    EXPECT_EQ(option("clipboard_threshold").field()->placeholderText(), QStringLiteral("Espanso's default"));
    EXPECT_EQ(option("backend").picker()->itemText(0), QStringLiteral("Inherited (Clipboard)"));

    // The group stays open for another application.
    EXPECT_TRUE(pane().findChild<QWidget*>("advancedContent")->isHidden());
    // The window is never shown in this test, so isVisible would be false either way. isHidden
    // tells whether the group itself was closed.
    pane().findChild<QToolButton*>("advancedToggle")->click();
    // Another selection brings another pane, so the open state can't live in the group's widget.
    // The window keeps it, as showsAdvanced reports.
    window->setSelection(QStringLiteral("config/bare.yml"));
    EXPECT_TRUE(window->showsAdvanced());
    EXPECT_FALSE(pane().findChild<QWidget*>("advancedContent")->isHidden());
    EXPECT_EQ(pane().findChild<QLabel*>("advancedSummary")->text(), keys + QStringLiteral(" · all inherited from default.yml"));
}

TEST_F(AppsDetailTest, TheBackendPickerReadsAnyLetterCaseAndKeepsAnUnknownValue)
{
    // The last value is the number of entries. Four is the usual list, with Inherited at 0 and
    // Inject at 3. A value outside it, such as xdotool, gets a fifth entry, so that opening the
    // pane neither hides nor changes it.
    const std::tuple<QByteArray, QString, int> cases[] = {
        {"", "Inherited", 4},
        {"backend: auto\n", "Auto", 4},
        {"backend: CLIPBOARD\n", "Clipboard", 4},
        {"backend: Inject\n", "Inject", 4},
        {"backend: xdotool\n", "xdotool", 5},
    };
    for (const auto& [line, selected, count] : cases) {
        parts.write("config/tool.yml", "filter_class: \"^Tool$\"\n" + line);
        // Opened anew for each case, which replaces the window and with it the picker of the round
        // before.
        open(QStringLiteral("config/tool.yml"));
        QComboBox& picker = *option("backend").picker();
        EXPECT_EQ(picker.currentText(), selected) << line.toStdString();
        EXPECT_EQ(picker.count(), count) << line.toStdString();
    }

    QComboBox& picker = *option("backend").picker();
    picker.setCurrentIndex(3);
    // setCurrentIndex doesn't emit activated, which Qt keeps for a choice by the user. The test
    // sends it to stand for that choice.
    Q_EMIT picker.activated(3);
    EXPECT_TRUE(parts.read("config/tool.yml").contains("backend: \"Inject\"\n"));
    // The write has led to a new pane, so the picker is fetched again. Choosing entry 0,
    // Inherited, removes the key.
    QComboBox& again = *option("backend").picker();
    again.setCurrentIndex(0);
    Q_EMIT again.activated(0);
    EXPECT_FALSE(parts.read("config/tool.yml").contains("backend"));
}

TEST_F(AppsDetailTest, ATypedValueOutlivesReloadsUntilItsStoredValueChanges)
{
    parts.write("config/tool.yml", "filter_class: \"^Tool$\"\nkey_delay: 5\n");
    parts.write("match/base.yml", someMatches);
    open(QStringLiteral("config/tool.yml"));
    // Both values are typed but not committed, so the file still has key_delay: 5 and no
    // inject_delay.
    option("inject_delay").setText(QStringLiteral("8"));
    option("key_delay").setText(QStringLiteral("9"));
    parts.write("match/base.yml", someMatches + "  - trigger: \":b\"\n    replace: \"beta\"\n");
    // A change to a match file rebuilds the pane as well, and a half-typed value must not be lost
    // to it.
    model->reload();
    EXPECT_EQ(option("inject_delay").text(), QStringLiteral("8"));

    parts.write("config/tool.yml", "filter_class: \"^Tool$\"\nkey_delay: 6\n");
    model->reload();
    // The stored value went from 5 to 6, so the draft 9 gives way: keeping it could overwrite a
    // change the user hasn't seen. inject_delay is missing from the file before and after, so its
    // draft 8 stays.
    EXPECT_EQ(option("key_delay").text(), QStringLiteral("6"));
    EXPECT_EQ(option("inject_delay").text(), QStringLiteral("8"));
}

TEST_F(AppsDetailTest, TheOverlapReportNamesNoWinnerEspansoDoesNotFix)
{
    // a and b name the same class, which makes a certain overlap. c filters by title, which can't
    // be compared with a class and so "may" match. d has a class of its own, and the pattern of e
    // fits neither Tool nor Other.
    parts.write("config/a.yml", "filter_class: \"^Tool$\"\n");
    parts.write("config/b.yml", "filter_class: \"^Tool$\"\n");
    parts.write("config/c.yml", "filter_title: \"Tool\"\n");
    parts.write("config/d.yml", "filter_class: \"^Other$\"\n");
    parts.write("config/e.yml", "filter_class: \"^Te.*$\"\n");
    open(QStringLiteral("config/b.yml"));
    // Espanso takes the first match in the order it reads the folder, not
    // by name: the file that sorts first is no more certain to be used.
    const QString oneOfThem = QStringLiteral("; Espanso uses only one of these files, and which one is not fixed");
    EXPECT_EQ(overlapReport(), "config/a.yml also matches Tool" + oneOfThem + "\nconfig/c.yml may also match Tool");
    window->setSelection(QStringLiteral("config/a.yml"));
    EXPECT_EQ(overlapReport(), "config/b.yml also matches Tool" + oneOfThem + "\nconfig/c.yml may also match Tool");
    window->setSelection(QStringLiteral("config/d.yml"));
    EXPECT_EQ(overlapReport(), QStringLiteral("config/c.yml may also match Other"));
    // c has no class to compare and e has an open pattern instead of one exact class, so no report
    // can be made from their side.
    for (const char* handWritten : {"config/c.yml", "config/e.yml"}) {
        window->setSelection(QString::fromUtf8(handWritten));
        EXPECT_EQ(overlapReport(), QStringLiteral("This filter was written by hand, so overlaps can't be checked"));
    }
    // With the title filter gone nothing is left that could match Other, which brings up the
    // message for no overlap.
    QFile::remove(parts.scratch.pathOf("cf/config/c.yml"));
    model->reload();
    window->setSelection(QStringLiteral("config/d.yml"));
    EXPECT_EQ(overlapReport(), QStringLiteral("No other config in config/ matches Other"));
}

TEST_F(AppsDetailTest, TheFileIsShownAsPlainTextWithItsProblem)
{
    // The markup and the entity would vanish or change if the text were read as HTML. The byte
    // \xff isn't valid UTF-8 and is shown as the replacement character U+FFFD.
    parts.write("config/tool.yml", "filter_class: \"^Tool$\"\n# <img src=x> &lt; caf\xff\n");
    parts.write("config/broken.yml", "filter_class: \"^Broken$\"\nkey_delay: [\n");
    open(QStringLiteral("config/tool.yml"));
    const QTextEdit& text = *pane().findChild<QTextEdit*>("fileText");
    EXPECT_EQ(text.toPlainText(), QStringLiteral("filter_class: \"^Tool$\"\n# <img src=x> &lt; caf\uFFFD\n"));

    window->setSelection(QStringLiteral("config/broken.yml"));
    // The open bracket makes this file unreadable as YAML, but its text is still shown, next to
    // the problem, so that the user can find the place.
    EXPECT_EQ(pane().findChild<QTextEdit*>("fileText")->toPlainText(),
              QStringLiteral("filter_class: \"^Broken$\"\nkey_delay: [\n"));
    EXPECT_NE(pane().findChild<QWidget*>("fileProblem"), nullptr);
}

// Each character of the styled text, by the colour it is drawn in.
QString colourCodes(const QTextDocument& document, const QPalette& palette)
{
    // "a: 1" gives "bprr|": b for the key, p for the colon, r for the value, and a bar at the end
    // of the line.
    QString codes;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            // A dot marks text without a colour of its own, which is drawn in the view's normal
            // one. That is kept apart from p, any set colour other than blue, red and secondary.
            QChar code = u'.';
            if (format.hasProperty(QTextFormat::ForegroundBrush)) {
                const QColor colour = format.foreground().color();
                code = colour == ViewStyle::blue(palette)        ? u'b'
                       : colour == ViewStyle::red(palette)       ? u'r'
                       : colour == ViewStyle::secondary(palette) ? u's'
                                                                 : u'p';
            }
            // A fragment is a run of characters in one format, so its letter is repeated for its
            // length and the codes line up with the text.
            codes += QString(fragment.fragment().length(), code);
        }
        codes += u'|';
    }
    return codes;
}

TEST(AppsWindowFileTextTest, KeysValuesDashesAndCommentsGetTheirColours)
{
    // The same palette goes to the styling and to the comparison, as the colours are derived from
    // it.
    const QPalette palette;
    // A line starting with # is a comment as a whole, but a # after a value or a tab isn't treated
    // as one. Otherwise the text up to the first colon is the key, unless a dash comes before it:
    // "  - a: b" is a value from behind the dash on. "word-word" shows that the dash needn't stand
    // at the start. A line feed at the end opens an empty second line, hence the two bars.
    const std::pair<QString, QString> cases[] = {
        {"# config/tool.yml, written by Tavrin", QString(36, u's') + u'|'},
        {"filter_class: \"x\"", "bbbbbbbbbbbbprrrr|"},
        {"extra_includes:", "bbbbbbbbbbbbbbp|"},
        {"  - ../match/_work.yml", "..." + QString(19, u'r') + u'|'},
        {"  - a: b", "...rrrrr|"},
        {"key: v # note", "bbbprrrrrrrrr|"},
        {"\t# tab", "......|"},
        {"\t#: x", "bbprr|"},
        {"word-word", ".....rrrr|"},
        {"plain", ".....|"},
        {"", "|"},
        {"a: 1\n", "bprr||"},
    };
    for (const auto& [text, codes] : cases) {
        const std::unique_ptr<QTextDocument> document = AppsWindow::styledFileText(text, palette);
        // Colouring must not change the text, so it is compared first, including the empty text
        // and the line feed at the end.
        EXPECT_EQ(document->toPlainText(), text);
        EXPECT_EQ(colourCodes(*document, palette), codes) << text.toStdString();
    }
}

} // namespace
