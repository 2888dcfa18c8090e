#pragma once

#include "TavrinUI/Views/Settings/SettingsEnvironment.h"
#include "TavrinUI/Views/Settings/SettingsPage.h"

#include <QKeyCombination>
#include <QMap>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace tavrin {

class AppModel;
class NumberField;
class SettingsCard;
class SettingsRow;
class ShortcutRecorder;

// The "General" tab of the Settings window: Tavrin's own preferences, kept
// by Tavrin and never in Espanso's files (launch at login, the taskbar entry
// and the tray icon, the main window at launch, the three global shortcuts,
// the waits, the typing speed, renaming set files, expansion in Tavrin's own
// windows, the espanso program), which config folder is in use, and a header
// with Tavrin's version and the Espanso version found, with "Check Again".
class GeneralSettings : public SettingsPage {
    Q_OBJECT

public:
    GeneralSettings(AppModel& model, SettingsEnvironment environment, QWidget* parent = nullptr);
    ~GeneralSettings() override;

    // "Version 1.2 · Espanso 2.3.1 detected · statistics need Espanso 2.4.0".
    static QString versionLine(const QString& applicationVersion, const AppModel& model);
    static QString ownWindowsNote(const AppModel& model);
    static QString binaryNote(const AppModel& model);
    static QString configFolderNote(const AppModel& model, const QString& home);

    // The row actions.
    void setLaunchAtLogin(bool on);
    void checkAgain();
    void useFoundBinary();
    void chooseBinary();
    void revealConfigFolder();

    bool launchesAtLogin() const { return m_launchesAtLogin; }
    const std::optional<QString>& loginError() const { return m_loginError; }
    bool isChecking() const { return m_isChecking; }

    // The rows and controls, by their titles' meaning.
    QLabel* versionLabel() const { return m_version; }
    QPushButton* checkAgainButton() const { return m_checkAgain; }
    SettingsRow* row(const QString& title) const { return m_rows.value(title); }
    QCheckBox* launchAtLoginSwitch() const { return m_launchAtLogin; }
    QCheckBox* mainWindowSwitch() const { return m_mainWindowAtLaunch; }
    QCheckBox* taskbarSwitch() const { return m_taskbarEntry; }
    QCheckBox* traySwitch() const { return m_trayIcon; }
    QCheckBox* ownWindowsSwitch() const { return m_ownWindows; }
    ShortcutRecorder* recorder(const QString& shortcutName) const { return m_shortcuts.value(shortcutName).recorder; }
    NumberField* insertionDelayField() const { return m_insertionDelay; }
    NumberField* autosaveDelayField() const { return m_autosaveDelay; }
    NumberField* typingSpeedField() const { return m_typingSpeed; }
    QComboBox* renamePicker() const { return m_renamePolicy; }
    QPushButton* useFoundButton() const { return m_useFound; }
    QPushButton* overrideButton() const { return m_override; }
    QPushButton* showFolderButton() const { return m_showFolder; }

    void refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    SettingsRow* addRow(SettingsCard& card, const QString& title, bool showsDivider = true);
    QCheckBox* addSwitch(SettingsCard& card, const QString& title, bool showsDivider = true);
    void buildHeader();
    void buildWindowsCard();
    void buildShortcutsCard();
    void buildOtherCard();
    void record(const QString& shortcutName, std::optional<QKeyCombination> combination);
    void showShortcut(const QString& shortcutName);
    void readLoginItem();
    void reloadModel();

    AppModel& m_model;
    SettingsEnvironment m_environment;
    bool m_launchesAtLogin = false;
    std::optional<QString> m_loginError;
    bool m_isChecking = false;

    struct ShortcutControl {
        SettingsRow* row = nullptr;
        ShortcutRecorder* recorder = nullptr;
    };
    QMap<QString, SettingsRow*> m_rows;
    QMap<QString, ShortcutControl> m_shortcuts; // by the shortcut's name
    QLabel* m_version = nullptr;
    QPushButton* m_checkAgain = nullptr;
    QCheckBox* m_launchAtLogin = nullptr;
    QCheckBox* m_mainWindowAtLaunch = nullptr;
    QCheckBox* m_taskbarEntry = nullptr;
    QCheckBox* m_trayIcon = nullptr;
    QCheckBox* m_ownWindows = nullptr;
    NumberField* m_insertionDelay = nullptr;
    NumberField* m_autosaveDelay = nullptr;
    NumberField* m_typingSpeed = nullptr;
    QComboBox* m_renamePolicy = nullptr;
    QPushButton* m_useFound = nullptr;
    QPushButton* m_override = nullptr;
    QPushButton* m_showFolder = nullptr;
};

} // namespace tavrin
