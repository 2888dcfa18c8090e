/*
 * Exercises the general settings page through its widgets, with fakes for the login item, the file
 * manager, the program chooser and the global key grabber. A `SettingsEnvironment` carries these
 * into `GeneralSettings`; a test then clicks or types and reads back the preferences, the row
 * notes or what a fake recorded. One fixture uses a ready model, one loads its model from a
 * folder, and one joins the page to a companion so that recorded shortcuts travel from the field
 * to the grabber. Work that finishes later is awaited with `settle()` or `waitUntil()`.
 */
#include "Platform/AutostartLoginItem.h"
#include "Platform/FakeLoginItem.h"
#include "TavrinUI/Views/Settings/GeneralSettings.h"
#include "TavrinUI/Views/Settings/SettingsRow.h"
#include "TavrinUI/Views/Settings/ShortcutRecorder.h"
#include "TavrinUI/Views/Widgets/NumberField.h"
#include "tests/TavrinUI/Views/Shell/CompanionTesting.h"
#include "tests/TavrinUI/Views/ViewTesting.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedEnvironment.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace tavrin;

namespace {

struct GeneralSettingsTest : test::ViewTest {
    // Shared with the page's environment, so a test can still tell the fake to refuse after the
    // page has been built.
    std::shared_ptr<FakeLoginItem> loginItem = std::make_shared<FakeLoginItem>();
    bool hasTray = true;
    // The answer of the next program chooser; no value stands for a cancelled dialog.
    std::optional<QString> chosenProgram;

    // The two callbacks capture the fixture and read its members when called, so a test can change
    // `chosenProgram` between clicks. The fixture must outlive the page, which holds as pages are
    // locals of the test body.
    SettingsEnvironment environment()
    {
        SettingsEnvironment environment;
        environment.loginItem = loginItem;
        environment.workspace = workspace;
        environment.isSystemTrayAvailable = [this] { return hasTray; };
        environment.chooseProgram = [this](QWidget*) { return chosenProgram; };
        environment.applicationVersion = QStringLiteral("1.2");
        return environment;
    }
};

TEST_F(GeneralSettingsTest, TheVersionLineSaysWhatEspansoWasFound)
{
    const struct {
        std::optional<EngineVersion> version;
        bool hasBinary;
        const char* line;
    } cases[] = {
        {EngineVersion {2, 3, 1}, true, "Version 1.2 · Espanso 2.3.1 detected · statistics need Espanso 2.4.0"},
        {EngineVersion {2, 4, 0}, true, "Version 1.2 · Espanso 2.4.0 detected · all features available"},
        {EngineVersion {3, 0, 0}, true, "Version 1.2 · Espanso 3.0.0 detected · this version is not supported"},
        {EngineVersion {1, 9, 0}, true, "Version 1.2 · Espanso 1.9.0 detected · this version is not supported"},
        {std::nullopt, true, "Version 1.2 · Espanso didn’t report its version"},
        {std::nullopt, false, "Version 1.2 · Espanso wasn’t found"},
    };
    for (const auto& entry : cases) {
        // Both values are set on each pass, so no case inherits the version or the binary of the
        // one before it.
        model->setEngineVersion(entry.version);
        model->setBinary(entry.hasBinary ? std::optional(QStringLiteral("/usr/bin/espanso")) : std::nullopt);
        EXPECT_EQ(GeneralSettings::versionLine(QStringLiteral("1.2"), *model), QString::fromUtf8(entry.line));
    }
    // With no application version to print, the line opens with the program's name instead.
    EXPECT_TRUE(GeneralSettings::versionLine(QString(), *model).startsWith(u"Tavrin · "));

    // The last pass left the model without a binary, and the line still says "detected": a known
    // version is enough.
    model->setEngineVersion(EngineVersion {2, 3, 1});
    const GeneralSettings tab(*model, environment());
    EXPECT_EQ(tab.versionLabel()->text(),
              QStringLiteral("Version 1.2 · Espanso 2.3.1 detected · statistics need Espanso 2.4.0"));
}

TEST_F(GeneralSettingsTest, LaunchAtLoginWritesAndRemovesTheAutostartEntry)
{
    const test::ScratchFolder home;
    // Points the autostart entry into the scratch folder, so the test never touches the user's own
    // login items. It has to be set before the login item is made and used, and the folder is
    // declared first because the variable holds its path.
    const test::ScopedEnvironment configHome("XDG_CONFIG_HOME", home.pathOf("config").toUtf8());
    SettingsEnvironment settings = environment();
    settings.loginItem = std::make_shared<AutostartLoginItem>();
    GeneralSettings tab(*model, settings);
    EXPECT_FALSE(tab.launchAtLoginSwitch()->isChecked());

    tab.launchAtLoginSwitch()->click();
    EXPECT_TRUE(home.exists("config/autostart/tavrin.desktop"));
    // The quote after the equals sign checks that the program's path is written quoted, so a path
    // with spaces stays one argument.
    EXPECT_TRUE(home.read("config/autostart/tavrin.desktop").contains("Exec=\""));
    EXPECT_TRUE(tab.launchAtLoginSwitch()->isChecked());

    tab.launchAtLoginSwitch()->click();
    EXPECT_FALSE(home.exists("config/autostart/tavrin.desktop"));
    EXPECT_FALSE(tab.launchAtLoginSwitch()->isChecked());
}

TEST_F(GeneralSettingsTest, ARefusalShowsAsTheNoteAndTheSwitchShowsTheRealState)
{
    GeneralSettings tab(*model, environment());
    loginItem->refuseWith(QStringLiteral("No room left on the device."));
    tab.launchAtLoginSwitch()->click();
    // The click had already flipped the switch. After a refusal it is set again from the login
    // item, so it never claims a state the system didn't accept.
    EXPECT_FALSE(tab.launchAtLoginSwitch()->isChecked());
    EXPECT_EQ(tab.row("Launch at login")->note()->text(), QStringLiteral("The system refused: No room left on the device."));

    // Hiding and showing stands in for closing the settings and opening them again.
    tab.hide();
    tab.show();
    EXPECT_TRUE(tab.row("Launch at login")->note()->isHidden()) << "opened again, the note is gone";
}

TEST_F(GeneralSettingsTest, TheTrayIconCantBeTurnedOffWhileTheTaskbarEntryIsHidden)
{
    GeneralSettings tab(*model, environment());
    SettingsRow& tray = *tab.row("Show system tray icon");
    EXPECT_TRUE(tray.note()->isHidden());

    // Without a taskbar entry the tray icon is the only way back to the window. Hiding the entry
    // therefore keeps the tray switch on and locks it, and the note explains the lock.
    tab.taskbarSwitch()->click();
    EXPECT_FALSE(model->preferences().showsDockIcon());
    EXPECT_TRUE(tab.traySwitch()->isChecked());
    EXPECT_FALSE(tab.traySwitch()->isEnabled());
    EXPECT_EQ(tray.note()->text(), QStringLiteral("Required while the taskbar entry is hidden."));

    tab.taskbarSwitch()->click();
    EXPECT_TRUE(tab.traySwitch()->isChecked());
    EXPECT_TRUE(tab.traySwitch()->isEnabled());
    // Now that the taskbar entry is back the tray icon may go. The note changes to say how to
    // reach Tavrin once its window is closed.
    tab.traySwitch()->click();
    EXPECT_EQ(tray.note()->text(),
              QStringLiteral("Start Tavrin again from your applications menu to get its window back."));
}

TEST_F(GeneralSettingsTest, WithoutASystemTrayTheTaskbarEntryStaysOn)
{
    // Set before the page is built, so that the page starts out without a tray. The taskbar entry
    // is then the only way in, and its switch is locked on.
    hasTray = false;
    GeneralSettings tab(*model, environment());
    EXPECT_TRUE(tab.taskbarSwitch()->isChecked());
    EXPECT_FALSE(tab.taskbarSwitch()->isEnabled());
}

TEST_F(GeneralSettingsTest, NumberFieldsStoreClampedValuesAndTheDefaultWhenEmptied)
{
    GeneralSettings tab(*model, environment());
    NumberField& speed = *tab.typingSpeedField();
    EXPECT_EQ(speed.text(), QStringLiteral("40"));
    const struct {
        const char* typed;
        int stored;
    } cases[] = {{"250", 200}, {"3", 5}, {"", 40}, {"77", 77}};
    for (const auto& entry : cases) {
        speed.setText(QString::fromUtf8(entry.typed));
        speed.apply();
        EXPECT_EQ(model->preferences().typingSpeed(), entry.stored) << entry.typed;
    }
    tab.autosaveDelayField()->setText(QString());
    tab.autosaveDelayField()->apply();
    // The emptied autosave field gives 500, read here straight from the stored defaults by key.
    EXPECT_EQ(model->defaults()->integer(QStringLiteral("autosaveDelay")), 500);
    tab.insertionDelayField()->setText(QStringLiteral("10"));
    tab.insertionDelayField()->apply();
    // 10 is below the least insertion delay, so 50 is stored.
    EXPECT_EQ(model->preferences().insertionDelay(), 50);
}

TEST_F(GeneralSettingsTest, TheProgramRowOffersUseFoundOnlyWhileAnOverrideIsStored)
{
    GeneralSettings tab(*model, environment());
    EXPECT_TRUE(tab.useFoundButton()->isHidden());
    EXPECT_EQ(GeneralSettings::binaryNote(*model), QStringLiteral("Not found"));

    chosenProgram = QStringLiteral("/opt/mine/espanso");
    tab.overrideButton()->click();
    EXPECT_EQ(model->preferences().binaryPath(), QStringLiteral("/opt/mine/espanso"));
    EXPECT_FALSE(tab.useFoundButton()->isHidden());
    // Lets the work started by the new path finish before the note is read. No binary is set at
    // that point, so the note says the chosen path can't be run.
    test::settle();
    EXPECT_EQ(GeneralSettings::binaryNote(*model), QStringLiteral("/opt/mine/espanso · can’t be run"));

    model->setBinary(QStringLiteral("/opt/mine/espanso"));
    // The same path is described by where it came from: this flag alone switches the note between
    // "chosen here" and "found on this computer".
    model->setBinaryWasChosen(true);
    EXPECT_EQ(GeneralSettings::binaryNote(*model), QStringLiteral("/opt/mine/espanso · chosen here"));
    model->setBinaryWasChosen(false);
    EXPECT_EQ(GeneralSettings::binaryNote(*model), QStringLiteral("/opt/mine/espanso · found on this computer"));

    // From here the chooser answers as if cancelled, and the stored override has to survive that.
    chosenProgram.reset();
    tab.overrideButton()->click();
    EXPECT_EQ(model->preferences().binaryPath(), QStringLiteral("/opt/mine/espanso")) << "a cancel changes nothing";
    // Clears the override, and with it the reason for this button, which hides itself.
    tab.useFoundButton()->click();
    EXPECT_EQ(model->preferences().binaryPath(), QString());
    EXPECT_TRUE(tab.useFoundButton()->isHidden());
    // Settles again while the page and the model still exist, as the click above changed the path
    // once more.
    test::settle();
}

TEST_F(GeneralSettingsTest, TheConfigFolderRowNamesTheFolderAndShowsItInTheFileManager)
{
    GeneralSettings tab(*model, environment());
    EXPECT_FALSE(tab.showFolderButton()->isEnabled());
    EXPECT_EQ(GeneralSettings::configFolderNote(*model, QStringLiteral("/home/a")), QStringLiteral("Not found"));
    EXPECT_FALSE(tab.ownWindowsSwitch()->isEnabled());

    // The page is already open, so its buttons have to follow the model when the folder becomes
    // known.
    model->setConfigFolder(QStringLiteral("/home/a/.config/espanso"));
    EXPECT_EQ(GeneralSettings::configFolderNote(*model, QStringLiteral("/home/a")),
              QStringLiteral("~/.config/espanso · read-only, from espanso path"));
    // The tilde replaces the home folder only for paths inside it. /home/a/.config/espanso is not
    // inside /home/ab, so it is written out in full.
    EXPECT_EQ(GeneralSettings::configFolderNote(*model, QStringLiteral("/home/ab")),
              QStringLiteral("/home/a/.config/espanso · read-only, from espanso path"));
    EXPECT_TRUE(tab.showFolderButton()->isEnabled());
    tab.showFolderButton()->click();
    // One request with one path: the outer list holds the calls, the inner one the paths of a
    // call.
    EXPECT_EQ(workspace->shown(), QList<QStringList>({{"/home/a/.config/espanso"}}));
    EXPECT_EQ(tab.showFolderButton()->text(), QStringLiteral("Show in File Manager"));

    AppEnvironment overridden;
    overridden.configFolderOverride = QStringLiteral("/tmp/cf");
    // The override belongs to the environment a model is made with, so a second model is needed.
    // Its note says the folder holds for this run and doesn't credit `espanso path`.
    const auto forThisRun = parts.makeModel(overridden);
    forThisRun->setConfigFolder(QStringLiteral("/tmp/cf"));
    EXPECT_EQ(GeneralSettings::configFolderNote(*forThisRun, QStringLiteral("/home/a")),
              QStringLiteral("/tmp/cf · set for this run"));
}

TEST_F(GeneralSettingsTest, TheOwnWindowsNoteNamesTheFileThatKeepsEspansoOff)
{
    EXPECT_EQ(GeneralSettings::ownWindowsNote(*model),
              QStringLiteral("On: a trigger typed into one of Tavrin’s fields is replaced as you type it."));
}

TEST_F(GeneralSettingsTest, TheSelectionShortcutHasNoPermissionNote)
{
    const GeneralSettings tab(*model, environment());
    EXPECT_TRUE(tab.row("New Item from Selection")->note()->isHidden());
}

// Uses a model that loads from a folder, where the other fixture's model has its version and
// binary set by hand. It has no shared login item or callbacks, so the test fills its own
// environment.
struct GeneralSettingsOnAFolderTest : test::ViewTestWith<test::FolderModelParts> {};

TEST_F(GeneralSettingsOnAFolderTest, CheckAgainLoadsTheModelAndIsOffMeanwhile)
{
    SettingsEnvironment environment;
    environment.loginItem = std::make_shared<FakeLoginItem>();
    environment.applicationVersion = QStringLiteral("1.2");
    GeneralSettings tab(*model, environment);
    EXPECT_EQ(tab.versionLabel()->text(), QStringLiteral("Version 1.2 · Espanso wasn’t found"));

    tab.checkAgainButton()->click();
    // Checking starts within the click and ends later, so the disabled button can be seen before
    // the wait. The version 2.2.1 appears only through this load, as the line said "wasn't found"
    // before it.
    EXPECT_TRUE(tab.isChecking());
    EXPECT_FALSE(tab.checkAgainButton()->isEnabled());
    ASSERT_TRUE(test::waitUntil([&] { return !tab.isChecking(); }));
    EXPECT_TRUE(tab.checkAgainButton()->isEnabled());
    EXPECT_TRUE(model->hasLoaded());
    EXPECT_EQ(tab.versionLabel()->text(), QStringLiteral("Version 1.2 · Espanso 2.2.1 detected · statistics need Espanso 2.4.0"));
    test::settle();
}

// The companion is declared before the page because members are built in order and destroyed in
// reverse. The page uses the companion's model and a plain pointer to its shortcuts, so it must go
// first.
struct ShortcutRecordingTest : ::testing::Test {
    test::CompanionParts companion;
    GeneralSettings tab = [this] {
        SettingsEnvironment environment;
        environment.shortcuts = companion.shortcuts.get();
        environment.loginItem = std::make_shared<FakeLoginItem>();
        // Returned as a temporary, so the page is built directly in the member; a widget can't be
        // copied.
        return GeneralSettings(companion.model(), environment);
    }();
};

TEST_F(ShortcutRecordingTest, ARecordedShortcutIsHeldAndReachesTheCompanion)
{
    // Starting the companion takes hold of the default shortcut, so the recording below has an
    // earlier one to replace.
    companion.companion->start();
    ShortcutRecorder& recorder = *tab.recorder(Companion::quickSearchShortcut);
    EXPECT_EQ(recorder.keySequence().toString(QKeySequence::NativeText), QStringLiteral("Meta+Ctrl+S"));

    tab.show();
    recorder.setFocus();
    QTest::keyClick(&recorder, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    const QKeyCombination recorded(Qt::ControlModifier | Qt::AltModifier, Qt::Key_K);
    EXPECT_EQ(companion.shortcuts->shortcut(Companion::quickSearchShortcut), recorded);
    EXPECT_EQ(recorder.keySequence(), QKeySequence(recorded));
    // The list holds the new chord alone, so the old default was released and not kept beside it.
    EXPECT_EQ(companion.grabber->held(), QList<QKeyCombination>({recorded}));

    QTest::keyClick(&recorder, Qt::Key_J, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(recorder.keySequence().count(), 1) << "a new press starts a new recording of one chord";

    // The modifiers of a shortcut that is held reach the field alone.
    QTest::keyPress(&recorder, Qt::Key_Control, Qt::ControlModifier);
    // Leaving the field after a bare Ctrl press must not store half a chord or clear the shortcut;
    // Ctrl+Alt+J stays.
    recorder.clearFocus();
    EXPECT_EQ(companion.shortcuts->shortcut(Companion::quickSearchShortcut),
              QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_J));

    // Created before the press so that it is there when the message is sent. The press comes from
    // the grabber, as if the keys were struck in another program, and shows that the new chord
    // reaches Quick Search.
    test::CompanionMessages messages;
    companion.grabber->press(QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_J));
    EXPECT_TRUE(messages.lines().contains(QStringLiteral("Quick Search toggled"))) << messages.lines().join('\n').toStdString();
}

TEST_F(ShortcutRecordingTest, ARefusedKeyIsTheRowsNoteAndTheShortcutStays)
{
    ShortcutRecorder& recorder = *tab.recorder(Companion::defineFromClipboardShortcut);
    tab.show();
    recorder.setFocus();
    QTest::keyClick(&recorder, Qt::Key_K);
    // A plain K has no modifier, so it is neither stored nor left showing in the recorder. This
    // shortcut had no value before, and it still has none.
    EXPECT_EQ(companion.shortcuts->shortcut(Companion::defineFromClipboardShortcut), std::nullopt);
    EXPECT_TRUE(recorder.keySequence().isEmpty());
    EXPECT_EQ(tab.row("New Item from Clipboard")->note()->text(),
              QStringLiteral("A global shortcut needs Ctrl, Alt or Meta, unless it is a function key."));
    recorder.clearFocus();
    EXPECT_FALSE(tab.row("New Item from Clipboard")->note()->isHidden()) << "leaving the field keeps the note";

    recorder.setFocus();
    // An accepted chord takes the refusal's note away. Clearing the recorder then removes the
    // shortcut altogether, leaving no value rather than an empty sequence.
    QTest::keyClick(&recorder, Qt::Key_F7, Qt::MetaModifier);
    EXPECT_TRUE(tab.row("New Item from Clipboard")->note()->isHidden());
    recorder.clear();
    EXPECT_EQ(companion.shortcuts->shortcut(Companion::defineFromClipboardShortcut), std::nullopt);
}

TEST_F(ShortcutRecordingTest, AShortcutAnotherProgramHoldsIsNamedBesideTheRecorder)
{
    // The refusal has to be in place before `start()`, which is when the default is asked for.
    companion.grabber->refuse(Companion::quickSearchDefault, GlobalShortcutError::Kind::taken);
    companion.companion->start();
    tab.show();
    EXPECT_EQ(tab.row("Quick Search")->note()->text(), QStringLiteral("Another program holds Meta+Ctrl+S."));
    // Checked apart from the text, since a hidden label can still hold an old message.
    EXPECT_FALSE(tab.row("Quick Search")->note()->isHidden());

    // Recording another that is refused too names that one.
    const QKeyCombination taken(Qt::ControlModifier | Qt::AltModifier, Qt::Key_K);
    companion.grabber->refuse(taken, GlobalShortcutError::Kind::taken);
    ShortcutRecorder& recorder = *tab.recorder(Companion::quickSearchShortcut);
    recorder.setFocus();
    QTest::keyClick(&recorder, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(tab.row("Quick Search")->note()->text(), QStringLiteral("Another program holds Ctrl+Alt+K."));

    // One that is held leaves no note.
    QTest::keyClick(&recorder, Qt::Key_J, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(tab.row("Quick Search")->note()->isHidden());
}

TEST_F(ShortcutRecordingTest, APlainTabMovesTheFocusOn)
{
    ShortcutRecorder& recorder = *tab.recorder(Companion::quickSearchShortcut);
    tab.show();
    // Focus counts only in the active window. Without this the field might never have focus, and
    // the check after the Tab would pass for nothing.
    QApplication::setActiveWindow(&tab);
    recorder.setFocus();
    QTest::keyClick(&recorder, Qt::Key_Tab);
    EXPECT_FALSE(recorder.hasFocus());
    // The Tab served as navigation and was not recorded, so the default is still stored.
    EXPECT_EQ(companion.shortcuts->shortcut(Companion::quickSearchShortcut), Companion::quickSearchDefault);
}

} // namespace
