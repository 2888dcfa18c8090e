/*
 * Builds the general settings tab and keeps its controls in step with the preferences, the model
 * and the desktop. User actions go to handlers that write to one of those; change signals from the
 * model and the preferences lead to refresh, which sets the controls and notes outside the
 * shortcut rows. The login item and the shortcuts have no signal connected here, so they are read
 * again after a change and when the tab is shown. Rows are found by title in m_rows and recorders
 * by name in m_shortcuts, so both must be filled before a lookup.
 */
#include "TavrinUI/Views/Settings/GeneralSettings.h"

#include "Platform/AutostartLoginItem.h"
#include "Platform/DesktopWorkspace.h"
#include "Platform/GlobalShortcuts.h"
#include "Platform/PlatformWords.h"
#include "TavrinUI/AppModel.h"
#include "TavrinUI/HomeFolder.h"
#include "TavrinUI/Views/Settings/SettingsRow.h"
#include "TavrinUI/Views/Settings/ShortcutRecorder.h"
#include "TavrinUI/Views/Shell/Companion.h"
#include "TavrinUI/Views/Widgets/NumberField.h"
#include "TavrinUI/Views/Widgets/SettingsCard.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoro/QCoroTask>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

namespace tavrin {

namespace {

// These titles double as keys into m_rows, so the text given to addRow and the text looked up
// later must be the same; sharing a constant keeps them equal.
const QString launchAtLoginTitle = QStringLiteral("Launch at login");
const QString taskbarTitle = QStringLiteral("Show ") + PlatformWords::dockIcon;
const QString trayTitle = QStringLiteral("Show ") + PlatformWords::menuBar + QStringLiteral(" icon");
const QString ownWindowsTitle = QStringLiteral("Expand abbreviations in Tavrin’s own windows");
const QString binaryTitle = QStringLiteral("espanso binary");
const QString configFolderTitle = QStringLiteral("Config folder");

std::optional<QString> chooseProgramInDialog(QWidget* parent)
{
    QFileDialog dialog(parent, QStringLiteral("Choose the espanso program."));
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Hidden and system entries are listed because programs can sit in hidden folders, such as one
    // under .local in the home folder.
    dialog.setFilter(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Use"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

// The parameters are kept in the coroutine's frame, so the guarded pointer and the follow-up
// survive the suspension; the model is held by reference and must outlive the load. Callers drop
// the returned task: a QCoro task starts at once and runs on without it.
QCoro::Task<> awaitLoad(AppModel& model, QPointer<GeneralSettings> tab, std::function<void(GeneralSettings&)> then)
{
    co_await model.load();
    // The tab may be deleted while the load is running; the QPointer is then null and the
    // follow-up is skipped.
    if (tab)
        then(*tab);
}

} // namespace

GeneralSettings::GeneralSettings(AppModel& model, SettingsEnvironment environment, QWidget* parent)
    : SettingsPage(QStringLiteral("App-only preferences, stored by Tavrin. Nothing on this tab touches Espanso’s files."),
                   parent)
    , m_model(model)
    , m_environment(std::move(environment))
{
    // Parts of the environment left empty get their desktop defaults before any card is built,
    // because later code uses them without a test. The shortcuts get no default: with none, the
    // recorders are disabled.
    if (!m_environment.loginItem)
        m_environment.loginItem = std::make_shared<AutostartLoginItem>();
    if (!m_environment.workspace)
        m_environment.workspace = std::make_shared<DesktopWorkspace>();
    if (!m_environment.chooseProgram)
        m_environment.chooseProgram = chooseProgramInDialog;
    if (!m_environment.isSystemTrayAvailable)
        m_environment.isSystemTrayAvailable = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
    if (!m_environment.applicationVersion)
        m_environment.applicationVersion = QCoreApplication::applicationVersion();
    m_launchesAtLogin = m_environment.loginItem->isEnabled();

    buildHeader();
    buildWindowsCard();
    auto* heading = new QLabel(QStringLiteral("Global shortcuts"));
    heading->setFont(ViewStyle::font(12, QFont::DemiBold));
    ViewStyle::makeSecondary(*heading);
    addContent(heading);
    buildShortcutsCard();
    buildOtherCard();

    for (auto signal : {&AppModel::engineVersionChanged, &AppModel::binaryChanged, &AppModel::binaryWasChosenChanged,
                        &AppModel::configFolderChanged, &AppModel::configFilesChanged})
        connect(&m_model, signal, this, &GeneralSettings::refresh);
    AppPreferences& preferences = m_model.preferences();
    for (auto signal : {&AppPreferences::showsDockIconChanged, &AppPreferences::showsMenuBarIconChanged,
                        &AppPreferences::showsMainWindowAtLaunchChanged, &AppPreferences::insertionDelayChanged,
                        &AppPreferences::autosaveDelayChanged, &AppPreferences::typingSpeedChanged,
                        &AppPreferences::renameFilePolicyChanged, &AppPreferences::binaryPathChanged})
        connect(&preferences, signal, this, &GeneralSettings::refresh);
    refresh();
}

// The order matters: a sequence announced during releaseFocus still reaches record while the tab
// is whole, and after the loop no recorder can call into a tab that is being destroyed.
GeneralSettings::~GeneralSettings()
{
    releaseFocus(*this);
    // The recorders announce their sequence as they lose the focus, which
    // they may do while the tab's children are taken down.
    for (const ShortcutControl& control : std::as_const(m_shortcuts))
        control.recorder->disconnect(this);
}

// The row is entered in m_rows under its title, so titles must be unique on the tab: a second row
// with the same one would replace the first in the lookup while both stayed on the card.
SettingsRow* GeneralSettings::addRow(SettingsCard& card, const QString& title, bool showsDivider)
{
    auto* row = new SettingsRow(title);
    row->setShowsDivider(showsDivider);
    card.addRow(row);
    m_rows.insert(title, row);
    return row;
}

QCheckBox* GeneralSettings::addSwitch(SettingsCard& card, const QString& title, bool showsDivider)
{
    auto* toggle = new QCheckBox;
    toggle->setAccessibleName(title);
    addRow(card, title, showsDivider)->trailing()->addWidget(toggle);
    return toggle;
}

void GeneralSettings::buildHeader()
{
    auto* card = new SettingsCard;
    auto* content = new QWidget;
    auto* line = new QHBoxLayout(content);
    line->setContentsMargins(12, 12, 12, 12);
    line->setSpacing(12);
    auto* icon = new QLabel;
    icon->setPixmap(QApplication::windowIcon().pixmap(44, 44));
    icon->setFixedSize(44, 44);
    icon->setVisible(!QApplication::windowIcon().isNull());
    line->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name = new QLabel(QStringLiteral("Tavrin"));
    name->setFont(ViewStyle::font(14, QFont::DemiBold));
    texts->addWidget(name);
    m_version = new QLabel;
    m_version->setWordWrap(true);
    m_version->setFont(ViewStyle::font(12));
    ViewStyle::makeSecondary(*m_version);
    texts->addWidget(m_version);
    line->addLayout(texts, 1);
    m_checkAgain = new QPushButton(QStringLiteral("Check Again"));
    connect(m_checkAgain, &QPushButton::clicked, this, &GeneralSettings::checkAgain);
    line->addWidget(m_checkAgain);
    card->addRow(content);
    addContent(card);
}

void GeneralSettings::buildWindowsCard()
{
    auto* card = new SettingsCard;
    m_launchAtLogin = addSwitch(*card, launchAtLoginTitle);
    // The switches listen to clicked and not to toggled: refresh calls setChecked, which does not
    // emit clicked, so redrawing the tab never stores a preference or touches the login item.
    connect(m_launchAtLogin, &QCheckBox::clicked, this, &GeneralSettings::setLaunchAtLogin);
    m_mainWindowAtLaunch = addSwitch(*card, QStringLiteral("Show main window at launch"));
    connect(m_mainWindowAtLaunch, &QCheckBox::clicked, this,
            [this](bool on) { m_model.preferences().setShowsMainWindowAtLaunch(on); });
    m_taskbarEntry = addSwitch(*card, taskbarTitle);
    m_rows[taskbarTitle]->setNote(QStringLiteral("When hidden, use the system tray icon to open Tavrin."));
    connect(m_taskbarEntry, &QCheckBox::clicked, this, [this](bool on) { m_model.preferences().setShowsDockIcon(on); });
    m_trayIcon = addSwitch(*card, trayTitle, false);
    connect(m_trayIcon, &QCheckBox::clicked, this, [this](bool on) { m_model.preferences().setShowsMenuBarIcon(on); });
    addContent(card);
}

void GeneralSettings::buildShortcutsCard()
{
    auto* card = new SettingsCard;
    const std::pair<QString, QString> shortcuts[] = {
        {QStringLiteral("Quick Search"), Companion::quickSearchShortcut},
        {QStringLiteral("New Item from Clipboard"), Companion::defineFromClipboardShortcut},
        // Linux lets any program read the selection: no permission to name.
        {QStringLiteral("New Item from Selection"), Companion::defineFromSelectionShortcut},
    };
    for (const auto& [title, name] : shortcuts) {
        auto* recorder = new ShortcutRecorder;
        recorder->setAccessibleName(title);
        recorder->setFixedWidth(170);
        recorder->setEnabled(m_environment.shortcuts != nullptr);
        connect(recorder, &ShortcutRecorder::recorded, this,
                [this, name](std::optional<QKeyCombination> combination) { record(name, combination); });
        SettingsRow* row = addRow(*card, title);
        row->trailing()->addWidget(recorder);
        // Entered before showShortcut, which looks the row and the recorder up by name and uses
        // them without a test.
        m_shortcuts.insert(name, {row, recorder});
        showShortcut(name);
    }

    SettingsRow* wait = addRow(*card, QStringLiteral("Wait before inserting from Quick Search"), false);
    wait->setNote(QStringLiteral("Time for the other app to take the keyboard back. Raise it if text goes missing."));
    const auto range = AppPreferences::insertionDelayRange;
    m_insertionDelay = new NumberField(m_model.preferences().insertionDelay(), {range.lowest, range.highest}, QString(),
                                       [this](std::optional<qint64> value) {
                                           // When the field hands over no value, the default delay
                                           // is stored rather than zero.
                                           m_model.preferences().setInsertionDelay(
                                               int(value.value_or(AppPreferences::defaultInsertionDelay)));
                                       });
    m_insertionDelay->setAccessibleName(wait->title()->text());
    wait->trailing()->addWidget(m_insertionDelay);
    auto* unit = new QLabel(QStringLiteral("ms"));
    ViewStyle::makeSecondary(*unit);
    wait->trailing()->addWidget(unit);
    addContent(card);
}

void GeneralSettings::buildOtherCard()
{
    auto* card = new SettingsCard;
    // Builds a row with a number field and its unit. This lambda may capture by reference because
    // it is only called within the function; the field's callback lives on, so it takes copies of
    // the setter pointer and the fallback.
    const auto addNumber = [&](const QString& title, const std::optional<QString>& note, AppPreferences::Range range,
                               int fallback, void (AppPreferences::*store)(int), const QString& unitText) {
        SettingsRow* row = addRow(*card, title);
        row->setNote(note);
        auto* field = new NumberField(std::nullopt, {range.lowest, range.highest}, QString(),
                                      [this, store, fallback](std::optional<qint64> value) {
                                          (m_model.preferences().*store)(int(value.value_or(fallback)));
                                      });
        field->setAccessibleName(title);
        row->trailing()->addWidget(field);
        auto* unit = new QLabel(unitText);
        ViewStyle::makeSecondary(*unit);
        row->trailing()->addWidget(unit);
        return field;
    };
    m_autosaveDelay = addNumber(QStringLiteral("Wait before saving changes"),
                                QStringLiteral("The pause after typing before Tavrin saves the edited item."),
                                AppPreferences::autosaveDelayRange, AppPreferences::defaultAutosaveDelay,
                                &AppPreferences::setAutosaveDelay, QStringLiteral("ms"));
    m_typingSpeed = addNumber(QStringLiteral("Typing speed for time-saved estimates"), std::nullopt,
                              AppPreferences::typingSpeedRange, AppPreferences::defaultTypingSpeed,
                              &AppPreferences::setTypingSpeed, QStringLiteral("wpm"));

    const QString renameTitle = QStringLiteral("When a set is renamed, rename its file");
    m_renamePolicy = new QComboBox;
    m_renamePolicy->setAccessibleName(renameTitle);
    m_renamePolicy->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Each item shows the policy's title and carries its text form as data. Both the handler and
    // refresh go by that data, so titles can be reworded or reordered freely.
    for (const RenameFilePolicy policy : allRenameFilePolicies)
        m_renamePolicy->addItem(titleOf(policy), textOf(policy));
    // activated is emitted for a choice by the user and not for setCurrentIndex, so refresh does
    // not write the policy back. Data that does not parse to a policy stores nothing.
    connect(m_renamePolicy, &QComboBox::activated, this, [this](int index) {
        if (const auto policy = renameFilePolicyFromText(m_renamePolicy->itemData(index).toString()))
            m_model.preferences().setRenameFilePolicy(*policy);
    });
    addRow(*card, renameTitle)->trailing()->addWidget(m_renamePolicy);

    m_ownWindows = addSwitch(*card, ownWindowsTitle);
    connect(m_ownWindows, &QCheckBox::clicked, this, [this](bool on) {
        m_model.setExpandsInOwnWindows(on);
        // A refused write changes no file, so nothing else redraws the switch.
        refresh();
    });

    SettingsRow* binary = addRow(*card, binaryTitle);
    m_useFound = new QPushButton(QStringLiteral("Use Found"));
    connect(m_useFound, &QPushButton::clicked, this, &GeneralSettings::useFoundBinary);
    m_override = new QPushButton(QStringLiteral("Override…"));
    connect(m_override, &QPushButton::clicked, this, &GeneralSettings::chooseBinary);
    binary->trailing()->addWidget(m_useFound);
    binary->trailing()->addWidget(m_override);

    m_showFolder = new QPushButton(PlatformWords::revealInFinder);
    connect(m_showFolder, &QPushButton::clicked, this, &GeneralSettings::revealConfigFolder);
    addRow(*card, configFolderTitle, false)->trailing()->addWidget(m_showFolder);
    addContent(card);
}

// Joins the parts with a middle dot and takes the first verdict that fits: the major version is
// tested before 2.4.0, so an engine outside major version 2 is called unsupported whatever its
// minor number. With application version 1.2.0 and an engine described as 2.3.0, the line reads:
// Version 1.2.0 · Espanso 2.3.0 detected · statistics need Espanso 2.4.0.
QString GeneralSettings::versionLine(const QString& applicationVersion, const AppModel& model)
{
    QStringList parts {applicationVersion.isEmpty() ? QStringLiteral("Tavrin")
                                                    : QStringLiteral("Version ") + applicationVersion};
    if (const std::optional<EngineVersion>& version = model.engineVersion()) {
        parts.append(QStringLiteral("Espanso ") + version->description() + QStringLiteral(" detected"));
        if (!version->isMajorVersion2())
            parts.append(QStringLiteral("this version is not supported"));
        else if (!version->isAtLeast240())
            parts.append(QStringLiteral("statistics need Espanso 2.4.0"));
        else
            parts.append(QStringLiteral("all features available"));
    } else {
        parts.append(model.binary() ? QStringLiteral("Espanso didn’t report its version")
                                    : QStringLiteral("Espanso wasn’t found"));
    }
    return parts.join(QStringLiteral(" · "));
}

QString GeneralSettings::ownWindowsNote(const AppModel& model)
{
    if (model.expandsInOwnWindows())
        return QStringLiteral("On: a trigger typed into one of Tavrin’s fields is replaced as you type it.");
    const std::optional<ConfigFile> own = model.ownAppConfig();
    return QStringLiteral("Off, so triggers and sample text stay as typed. Kept as enable: false in ")
         + (own ? own->path : QStringLiteral("a file in config/")) + u'.';
}

// A binary the model holds wins over the stored path. The path is looked at only when there is
// none, and then a stored one is reported as not runnable, an empty one as not found.
QString GeneralSettings::binaryNote(const AppModel& model)
{
    if (const std::optional<QString>& binary = model.binary())
        return *binary + QStringLiteral(" · ")
             + (model.binaryWasChosen() ? QStringLiteral("chosen here") : QStringLiteral("found on ") + PlatformWords::thisMac);
    const QString& stored = model.preferences().binaryPath();
    return stored.isEmpty() ? QStringLiteral("Not found") : stored + QStringLiteral(" · can’t be run");
}

QString GeneralSettings::configFolderNote(const AppModel& model, const QString& home)
{
    const std::optional<QString>& folder = model.configFolder();
    if (!folder)
        return QStringLiteral("Not found");
    QString shown = *folder;
    // With home /home/ann, the folder /home/ann/.config/espanso becomes ~/.config/espanso: the
    // slice starts at the slash after the home path. Testing for that slash keeps
    // /home/anna/espanso from being shortened. An empty home or the root folder is not
    // abbreviated.
    if (!home.isEmpty() && home != u"/") {
        if (shown == home)
            shown = QStringLiteral("~");
        else if (shown.startsWith(home + u'/'))
            shown = u'~' + shown.sliced(home.size());
    }
    return shown + QStringLiteral(" · ")
         + (model.isConfigFolderOverridden() ? QStringLiteral("set for this run")
                                             : QStringLiteral("read-only, from espanso path"));
}

// The state is read back from the login item rather than taken from the request, so after a
// refusal the switch shows what really holds and the note gives the error. A success clears an
// earlier error. The closing refresh is needed because no signal reports this change.
void GeneralSettings::setLaunchAtLogin(bool on)
{
    const std::expected<void, QString> outcome = m_environment.loginItem->setEnabled(on);
    m_loginError = outcome ? std::nullopt : std::optional(PlatformWords::macOSRefused + outcome.error());
    m_launchesAtLogin = m_environment.loginItem->isEnabled();
    refresh();
}

// The flag disables the button through refresh for as long as the load runs, so a second check
// can't be started from it meanwhile. The follow-up clears the flag and enables the button again.
void GeneralSettings::checkAgain()
{
    m_isChecking = true;
    refresh();
    awaitLoad(m_model, this, [](GeneralSettings& tab) {
        tab.m_isChecking = false;
        tab.refresh();
    });
}

void GeneralSettings::reloadModel()
{
    awaitLoad(m_model, this, [](GeneralSettings&) {});
}

void GeneralSettings::useFoundBinary()
{
    m_model.preferences().setBinaryPath(QString());
    reloadModel();
}

void GeneralSettings::chooseBinary()
{
    const std::optional<QString> chosen = m_environment.chooseProgram(this);
    if (!chosen)
        return;
    m_model.preferences().setBinaryPath(*chosen);
    reloadModel();
}

void GeneralSettings::revealConfigFolder()
{
    if (const std::optional<QString>& folder = m_model.configFolder())
        m_environment.workspace->showInFileManager({*folder});
}

void GeneralSettings::record(const QString& shortcutName, std::optional<QKeyCombination> combination)
{
    if (!m_environment.shortcuts)
        return;
    // A failure is explained only when the shortcut held afterwards differs from the one asked
    // for. If Ctrl+K is refused and Ctrl+J stays, the note says why Ctrl+K can't serve; if Ctrl+K
    // is held despite the error, the note from showShortcut stands. Clearing a shortcut passes no
    // combination and so never gets this note.
    const auto stored = m_environment.shortcuts->setShortcut(shortcutName, combination);
    // Comes before the test below, because it rewrites the note and would otherwise wipe the
    // reason for a refusal.
    showShortcut(shortcutName);
    // A key that can't serve changed nothing: the note says why.
    if (!stored && combination && m_environment.shortcuts->shortcut(shortcutName) != combination)
        m_shortcuts.value(shortcutName).row->setNote(stored.error().message(*combination));
}

void GeneralSettings::showShortcut(const QString& shortcutName)
{
    const ShortcutControl control = m_shortcuts.value(shortcutName);
    // A shortcut the desktop refused is not silent: the note says why it
    // does nothing.
    control.row->setNote(m_environment.shortcuts ? m_environment.shortcuts->registrationProblem(shortcutName)
                                                 : std::nullopt);
    control.recorder->display(m_environment.shortcuts ? m_environment.shortcuts->shortcut(shortcutName) : std::nullopt);
}

// Takes the login item's state afresh and drops an old error, so a refusal from an earlier visit
// is not shown again. It only sets the members; refresh has to follow.
void GeneralSettings::readLoginItem()
{
    m_launchesAtLogin = m_environment.loginItem->isEnabled();
    m_loginError.reset();
}

void GeneralSettings::showEvent(QShowEvent* event)
{
    SettingsPage::showEvent(event);
    // Opened again, the switch and the shortcuts follow what the desktop
    // holds now.
    readLoginItem();
    refresh();
    // refresh leaves the shortcut rows alone, so they are redrawn here; this also replaces a
    // refusal note left by record.
    for (auto shortcut = m_shortcuts.cbegin(); shortcut != m_shortcuts.cend(); ++shortcut)
        showShortcut(shortcut.key());
}

// The login state comes from the cached members, so code that changes the login item must update
// them first. Preferences and model values are read anew on each call.
void GeneralSettings::refresh()
{
    const AppPreferences& preferences = m_model.preferences();
    m_version->setText(versionLine(*m_environment.applicationVersion, m_model));
    m_checkAgain->setEnabled(!m_isChecking);

    m_launchAtLogin->setChecked(m_launchesAtLogin);
    m_rows[launchAtLoginTitle]->setNote(m_loginError);
    m_mainWindowAtLaunch->setChecked(preferences.showsMainWindowAtLaunch());
    const bool showsTaskbarEntry = preferences.showsDockIcon();
    // While the entry is hidden its switch stays enabled even without a tray, so that it can be
    // turned back on; while shown, it can be turned off only if a tray exists.
    m_taskbarEntry->setChecked(showsTaskbarEntry);
    // Without a tray, a hidden taskbar entry would leave Tavrin out of reach.
    m_taskbarEntry->setEnabled(!showsTaskbarEntry || m_environment.isSystemTrayAvailable());
    m_trayIcon->setChecked(preferences.showsMenuBarIcon());
    // Locked while the taskbar entry is hidden, since the tray icon is then the way back to the
    // window. The notes below test that case first, then an icon that is off, and otherwise clear
    // the note.
    m_trayIcon->setEnabled(showsTaskbarEntry);
    if (!showsTaskbarEntry)
        m_rows[trayTitle]->setNote(QStringLiteral("Required while the taskbar entry is hidden."));
    else if (!preferences.showsMenuBarIcon())
        m_rows[trayTitle]->setNote(QStringLiteral("Start Tavrin again from your applications menu to get its window back."));
    else
        m_rows[trayTitle]->setNote(std::nullopt);

    m_insertionDelay->setValue(preferences.insertionDelay());
    m_autosaveDelay->setValue(preferences.autosaveDelay());
    m_typingSpeed->setValue(preferences.typingSpeed());
    m_renamePolicy->setCurrentIndex(m_renamePolicy->findData(textOf(preferences.renameFilePolicy())));

    m_ownWindows->setChecked(m_model.expandsInOwnWindows());
    // Needs both the app's own ID and a writer; lacking either, the switch shows the state but
    // can't be changed.
    m_ownWindows->setEnabled(m_model.ownBundleID().has_value() && m_model.writer().has_value());
    m_rows[ownWindowsTitle]->setNote(ownWindowsNote(m_model));
    m_rows[binaryTitle]->setNote(binaryNote(m_model));
    // Shown only while a path is stored, since the button works by clearing that path.
    m_useFound->setVisible(!preferences.binaryPath().isEmpty());
    m_rows[configFolderTitle]->setNote(configFolderNote(m_model, HomeFolder::path()));
    m_showFolder->setEnabled(m_model.configFolder().has_value());
}

} // namespace tavrin
