#pragma once

#include "ConfigStore/AppConfigEditor.h"
#include "ConfigStore/ConfigFile.h"
#include "ConfigStore/ConfigSnapshot.h"
#include "ConfigStore/ConfigWatcher.h"
#include "ConfigStore/ConfigWriter.h"
#include "ConfigStore/MatchFileCache.h"
#include "ConfigStore/PackageManifest.h"
#include "ConfigStore/SetManager.h"
#include "ConfigStore/Sidecar.h"
#include "ConfigStore/SpareSets.h"
#include "ConfigStore/StatsDatabase.h"
#include "EspansoCLI/CommandRunner.h"
#include "EspansoCLI/EngineLog.h"
#include "EspansoCLI/EspansoClient.h"
#include "EspansoCLI/EspansoLocator.h"
#include "Platform/FolderWatch.h"
#include "Platform/InsertionDevice.h"
#include "Platform/Trash.h"
#include "SnippetModel/CaseMode.h"
#include "SnippetModel/DuplicateIndex.h"
#include "SnippetModel/DynamicContentMemory.h"
#include "SnippetModel/EngineOption.h"
#include "SnippetModel/EngineOptionValue.h"
#include "SnippetModel/EngineStatus.h"
#include "SnippetModel/EngineVersion.h"
#include "SnippetModel/MatchDraft.h"
#include "SnippetModel/RecentUse.h"
#include "SnippetModel/RegexAnalysis.h"
#include "SnippetModel/RegexConversion.h"
#include "SnippetModel/RegexTest.h"
#include "SnippetModel/SnippetExport.h"
#include "SnippetModel/SnippetImport.h"
#include "SnippetModel/SnippetSet.h"
#include "SnippetModel/StatisticsPeriod.h"
#include "SnippetModel/TriggerForm.h"
#include "SnippetModel/UsageReport.h"
#include "TavrinUI/AffixPreview.h"
#include "TavrinUI/AppEnvironment.h"
#include "TavrinUI/AppOverlap.h"
#include "TavrinUI/AppPreferences.h"
#include "TavrinUI/AppSetState.h"
#include "TavrinUI/DraftChange.h"
#include "TavrinUI/FileChange.h"
#include "TavrinUI/ListCache.h"
#include "TavrinUI/ModelClock.h"
#include "TavrinUI/PackageArchiveReader.h"
#include "TavrinUI/OverrideCounter.h"
#include "TavrinUI/PackageCenter/PackageCenter.h"
#include "TavrinUI/PackageConflict.h"
#include "TavrinUI/PackageStanding.h"
#include "TavrinUI/PackagesTab.h"
#include "TavrinUI/PendingImport.h"
#include "TavrinUI/QuickDefineRequest.h"
#include "TavrinUI/ReadThreadTask.h"
#include "TavrinUI/RowSortKey.h"
#include "TavrinUI/SaveState.h"
#include "TavrinUI/SetRowMemory.h"
#include "TavrinUI/SetsChange.h"
#include "TavrinUI/ScriptLanguage.h"
#include "TavrinUI/ScriptReference.h"
#include "TavrinUI/SettingsStore.h"
#include "TavrinUI/StatisticsSource.h"
#include "TavrinUI/TaskSlot.h"
#include "TavrinUI/TextStash.h"
#include "TavrinUI/TriggerChoice.h"
#include "TavrinUI/Pictures/PictureProblem.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

namespace tavrin {

class ConfigLoader;

// The one application model: the loaded picture of Espanso's config folder,
// the connection to the espanso program, the selection, search and sort
// order of the item list, the item being edited and the state of the
// windows, sheets and alerts. Every window, the tray companion and Quick
// Search share the one instance, on the GUI thread, and read and change it
// directly.
//
// Its state is declared here, in one place; its operations live in files
// named after their concern (AppModel+Loading.cpp, AppModel+ItemList.cpp…).
// An observed property announces a change through its signal only when the
// value written differs from the one held, except duplicates, client and
// engineLog, which announce every write. Plain properties are not announced.
//
// Tasks the model starts (loads, the folder watch, engine questions) hold it
// through a QPointer and end by themselves when it is gone: a model that is
// destroyed with tasks pending is neither called back nor writes anything.
class AppModel : public QObject {
    Q_OBJECT

public:
    // What the model is given to reach the world outside it, so that tests
    // run it headless with fakes.
    struct Services {
        std::shared_ptr<CommandRunner> runner;
        // A ready-made finder of espanso; without one, each load builds its own.
        std::optional<EspansoLocator> locator;
        // Where set and config files that the user deletes go. None: the
        // user's Trash.
        std::shared_ptr<Trash> trash;
        // The folder watch of each config folder the model watches. None:
        // inotify.
        std::function<std::unique_ptr<FolderWatch>()> makeFolderWatch;
        // The file calls of the loader and the writer. None: the system's.
        std::shared_ptr<FileSystem> files;
        std::shared_ptr<SettingsStore> defaults;
        // Whether another program holds secure keyboard input. None: Linux
        // has no such state, so it is always off.
        std::function<bool()> isSecureInputOn;
        // Tavrin's own application, whose per-application config switches
        // Espanso off in Tavrin's windows: on Linux its class, which the
        // application passes as AppConfigEditor::ownAppClass ("tavrin").
        std::optional<QString> ownBundleID;
        // None: the system clock.
        std::shared_ptr<ModelClock> clock;
        // Downloads from the Hub and its catalog cache. None: GitHub over
        // https and the user's cache folder.
        std::optional<HubService> hub;
        // Reads the clipboard's plain text. None: there is no clipboard.
        std::function<std::optional<QString>()> readClipboard;
        // Reads previewed package archives. None: zipinfo and unzip of the system.
        std::optional<PackageArchiveReader> archiveReader;
        // Whether the bytes of a file with that extension decode as a
        // picture, and why not: the picture loader's check, which needs Qt
        // Gui. Called on the thread pool. None: every file within the size
        // limit is taken.
        std::function<std::optional<PictureProblem>(const QByteArray& bytes, const QString& pathExtension)>
            decodePicture;
    };

    // Builds the empty model: no folder, no program, no sets. Reads only
    // the settings store; starts no task and runs no program. A failed copy
    // of the config template is put up as the alert.
    AppModel(AppEnvironment environment, Services services, QObject* parent = nullptr);
    ~AppModel() override;

    // Constants given at construction or built by it.
    const AppEnvironment& environment() const { return m_environment; }
    const std::shared_ptr<CommandRunner>& runner() const { return m_runner; }
    const std::optional<EspansoLocator>& locator() const { return m_locator; }
    Trash& trash() const { return *m_trash; }
    const std::shared_ptr<FileSystem>& files() const { return m_files; }
    // Parsed match files, shared by every load and reload for the model's life.
    const std::shared_ptr<MatchFileCache>& matchFileCache() const { return m_matchFileCache; }
    const std::shared_ptr<SettingsStore>& defaults() const { return m_defaults; }
    const std::optional<QString>& ownBundleID() const { return m_ownBundleID; }
    ModelClock& clock() const { return *m_clock; }
    // The one package center, built with the model over its Hub service.
    PackageCenter& packageCenter() const { return *m_packageCenter; }
    AppPreferences& preferences() const { return *m_preferences; }
    bool isSecureInputOn() const { return m_isSecureInputOn(); }

    // The config snapshot.
    const QList<SnippetSet>& sets() const { return m_sets; }
    void setSets(QList<SnippetSet> sets);
    // Which sets the last announcement of setsChanged changed, so that a
    // view brings up to date only what shows them.
    const SetsChange& setsChange() const { return m_setsChangeShown; }
    const QList<ConfigFile>& configFiles() const { return m_configFiles; }
    void setConfigFiles(QList<ConfigFile> configFiles);
    const Sidecar& sidecar() const { return m_sidecar; }
    void setSidecar(Sidecar sidecar);
    const DuplicateIndex& duplicates() const { return m_duplicates; }
    void setDuplicates(DuplicateIndex duplicates);
    // Whether the set at this position of sets() has an item with a
    // duplicate trigger; told without a look at its items when the index
    // is the one of these sets.
    bool setHasDuplicates(qsizetype position) const;
    const std::optional<QString>& configFolder() const { return m_configFolder; }
    void setConfigFolder(std::optional<QString> folder);

    // The engine connection.
    const std::optional<QString>& binary() const { return m_binary; }
    void setBinary(std::optional<QString> binary);
    // The program in use is the one the override or the preference named,
    // not one found by searching.
    bool binaryWasChosen() const { return m_binaryWasChosen; }
    void setBinaryWasChosen(bool chosen);
    const std::optional<EngineVersion>& engineVersion() const { return m_engineVersion; }
    void setEngineVersion(std::optional<EngineVersion> version);
    EngineStatus engineStatus() const { return m_engineStatus; }
    void setEngineStatus(EngineStatus status);
    const std::optional<QString>& secureInputHolder() const { return m_secureInputHolder; }
    void setSecureInputHolder(std::optional<QString> holder);
    // The sentence of the last failed engine command.
    const std::optional<QString>& engineMessage() const { return m_engineMessage; }
    void setEngineMessage(std::optional<QString> message);
    const std::optional<EspansoClient>& client() const { return m_client; }
    void setClient(std::optional<EspansoClient> client);
    const std::optional<EngineLog>& engineLog() const { return m_engineLog; }
    void setEngineLog(std::optional<EngineLog> log);

    // Loading.
    bool hasLoaded() const { return m_hasLoaded; }
    void setHasLoaded(bool loaded);
    bool isLoading() const { return m_isLoading; }
    void setIsLoading(bool loading);
    // The config folder was read and is gone now (removed, or moved away):
    // the model keeps what it last read, the edit in progress included,
    // writes nothing, and looks for the folder until it is back, then reads
    // it again.
    bool isConfigFolderMissing() const { return m_isConfigFolderMissing; }
    // How often a missing config folder is looked for.
    static constexpr std::chrono::seconds configFolderLookInterval {2};

    // Selection, search and list.
    const std::optional<QString>& selectedSetID() const { return m_selectedSetID; }
    void setSelectedSetID(std::optional<QString> id);
    const std::optional<Snippet::ID>& selectedSnippetID() const { return m_selectedSnippetID; }
    void setSelectedSnippetID(std::optional<Snippet::ID> id);
    const QString& searchText() const { return m_searchText; }
    void setSearchText(QString text);
    const QList<RowSortKey>& sortOrder() const { return m_sortOrder; }
    void setSortOrder(QList<RowSortKey> order);

    // The item being edited.
    const std::optional<MatchDraft>& draft() const { return m_draft; }
    void setDraft(std::optional<MatchDraft> draft);
    const std::optional<TriggerForm>& triggerForm() const { return m_triggerForm; }
    void setTriggerForm(std::optional<TriggerForm> form);
    const SaveState& saveState() const { return m_saveState; }
    void setSaveState(SaveState state);
    const std::optional<std::chrono::milliseconds>& autosaveDelayOverride() const { return m_autosaveDelayOverride; }
    void setAutosaveDelayOverride(std::optional<std::chrono::milliseconds> delay);
    const std::optional<MatchDraft>& savedDraft() const { return m_savedDraft; }
    void setSavedDraft(std::optional<MatchDraft> draft);
    const std::optional<TriggerForm>& savedTriggerForm() const { return m_savedTriggerForm; }
    void setSavedTriggerForm(std::optional<TriggerForm> form);
    // The item's source text when the edit began or was last written.
    const std::optional<QString>& editingSource() const { return m_editingSource; }
    void setEditingSource(std::optional<QString> source);
    // The item open in the editor; index -1 marks an unsaved new item.
    const std::optional<Snippet::ID>& editingID() const { return m_editingID; }
    void setEditingID(std::optional<Snippet::ID> id);
    // The sample text typed into the regular-expression tester, per item.
    const std::unordered_map<Snippet::ID, QString>& regexSamples() const { return m_regexSamples; }
    void setRegexSamples(std::unordered_map<Snippet::ID, QString> samples);

    // Whole-file undo records, the newest last.
    const QList<FileChange>& undoStack() const { return m_undoStack; }
    const QList<FileChange>& redoStack() const { return m_redoStack; }

    // Statistics.
    StatisticsPeriod statisticsPeriod() const { return m_statisticsPeriod; }
    void setStatisticsPeriod(StatisticsPeriod period);
    const UsageReport& usageReport() const { return m_usageReport; }
    void setUsageReport(UsageReport report);
    StatisticsSource statisticsSource() const { return m_statisticsSource; }
    void setStatisticsSource(StatisticsSource source);
    const std::optional<QString>& statisticsNote() const { return m_statisticsNote; }
    void setStatisticsNote(std::optional<QString> note);

    // Tavrin's own Quick Search uses, newest first.
    const QList<RecentUse>& recentUses() const { return m_recentUses; }
    void setRecentUses(QList<RecentUse> uses);
    // The uses kept in the settings store under "quickSearchRecents" (their
    // JSON text); none when the entry is missing or can't be read whole.
    static QList<RecentUse> loadQuickSearchRecents(const SettingsStore& defaults);

    // Windows, sheets and alerts.
    // The failure sentence shown in an alert while it is present.
    const std::optional<QString>& alertMessage() const { return m_alertMessage; }
    void setAlertMessage(std::optional<QString> message);
    bool isAskingForNewSetName() const { return m_isAskingForNewSetName; }
    void setIsAskingForNewSetName(bool asking);
    bool isAskingForNewRegexSetName() const { return m_isAskingForNewRegexSetName; }
    void setIsAskingForNewRegexSetName(bool asking);
    bool isConfirmingItemDeletion() const { return m_isConfirmingItemDeletion; }
    void setIsConfirmingItemDeletion(bool confirming);
    const std::optional<QString>& setAwaitingDeletion() const { return m_setAwaitingDeletion; }
    void setSetAwaitingDeletion(std::optional<QString> id);
    const std::optional<QString>& setShowingInfo() const { return m_setShowingInfo; }
    void setSetShowingInfo(std::optional<QString> id);
    PackagesTab packagesTab() const { return m_packagesTab; }
    void setPackagesTab(PackagesTab tab);
    bool isAskingForGitInstall() const { return m_isAskingForGitInstall; }
    void setIsAskingForGitInstall(bool asking);
    const std::optional<QString>& setBeingExported() const { return m_setBeingExported; }
    void setSetBeingExported(std::optional<QString> id);

    // Plain state: read and written directly, never announced.
    // Opens a window by its identifier ("main", "about"…); set by the views.
    std::function<void(const QString& window)> openWindow;
    std::function<void()> openSettings;
    bool hasHandledLaunchWindow = false;
    bool wasReopened = false;
    // Triggers Espanso expanded recently, from its statistics database.
    QList<RecentUse> engineRecents;
    // What text edits removed from the open item, and what a switch between
    // text and picture set aside; reset whenever an item is opened.
    DynamicContentMemory contentMemory;
    std::optional<TextStash> textStash;
    std::optional<QString> pictureStash;
    // The last answers about the engine, which the status is derived from.
    bool isEngineRunning = false;
    bool isPaused = false;
    bool isSecureInputActive = false;
    // Where the engine status refresh has read Espanso's log up to; only it
    // reads and advances this position.
    std::optional<quint64> logPosition;

    // Queries.
    // The variables espanso runs with: none (Tavrin's own) without a config
    // folder override; otherwise Tavrin's with ESPANSO_CONFIG_DIR set to it.
    std::optional<EnvironmentVariables> clientEnvironment() const;
    bool isConfigFolderOverridden() const { return m_environment.configFolderOverride.has_value(); }
    // The safe writer of the config folder; none without a folder.
    std::optional<ConfigWriter> writer() const;
    QList<SnippetSet> sets(SnippetSet::Kind kind) const;
    const SnippetSet* selectedSet() const;
    // The loaded item with that identifier, or the unsaved new item when
    // it is the one being edited.
    std::optional<Snippet> snippet(const std::optional<Snippet::ID>& id) const;
    // editingID names an item that is in no file yet.
    bool isEditingNewItem() const;
    // The unsaved new item as an item, built from the draft: no source lines,
    // no source text, no other keys.
    std::optional<Snippet> newItemSnippet() const;

    // The item list.
    // The item table's rows, in table order: while the search is empty the
    // items of the selected set, followed by the unsaved new item when it
    // belongs to that set's first file; while searching, the matching items
    // of every set, packages and switched-off sets included. The last few
    // lists are answered from the list cache.
    QList<SnippetRow> rows() const;
    SearchQuery searchQuery() const;
    bool isSearching() const;
    // How many rows the list has, counted in the word the window's heading
    // uses: "3 abbreviations", "1 rule" in a set of regular expressions,
    // "2 matches" while searching, else "0 items".
    QString listCount() const;
    // The count, and for the selected set's duplicated triggers " · 1
    // duplicate trigger: " and what it clashes with, or " · 2 duplicate triggers".
    QString listSubtitle() const;
    // The title of the column the list is sorted by.
    QString sortColumnTitle() const;
    // The selected set exists and is no package.
    bool canShowSetInfo() const;
    // The aliases a row shows after the abbreviation in place of the item's
    // own triggers: for an item noted as case-insensitive, each trigger once
    // instead of once per case form, with the set's prefix and suffix when
    // its triggers carry them. None when the row is to show the item's own.
    std::optional<QStringList> shownAliases(const Snippet& snippet, const SnippetSet& set,
                                            const std::optional<TriggerForm>& form) const;

    // Loading.
    // Finds espanso, asks it for its version and folders, opens its log,
    // chooses the config folder (the override, else Espanso's answer, else
    // the first fallback that is a folder), reads the folder off the GUI
    // thread and applies it, watches a newly chosen folder, makes sure
    // Tavrin's own per-application config exists and refreshes the engine
    // status. Never fails: what it can't find stays empty. A call while a
    // load runs returns at once.
    QCoro::Task<> load();
    // Reads the config folder again on the GUI thread and applies it: the
    // step after Tavrin's own file operations. Only the files that changed
    // since the picture shown (those the operation replaced among them) and
    // those the watch reported are read. Nothing without a folder.
    void reload();
    // Every write of the model's own to the config folder is counted here,
    // right after it, so that a read of the folder that began before the
    // write never shows the older picture: it is replaced by a fresh read.
    void noteOwnWrite() { ++m_ownWrites; }

    // The folder watch: reloads the folder after changes made outside
    // Tavrin. A burst of changes, and changes while a reload runs, give one
    // more reload. Stops the watch of another folder; none stops watching.
    void startWatching(const std::optional<QString>& folder);
    // Repairs the selection and the edit state after a picture of the
    // folder was applied: a selection that no longer exists moves to the
    // first set and row; the open item is reopened from disk when it changed
    // there, or put in conflict when it also has unsaved changes.
    void reconcileSelection();

    // Per-application configs. Applications are named by their class; paths
    // are relative to the config folder (config/editor.yml). Nothing is
    // cached: every answer comes from the loaded configFiles and sets. Every
    // edit reloads the folder afterwards, puts a failure's sentence up as the
    // alert and can't be undone; without a config folder it does nothing and
    // gives false (or none), with no alert.
    // The option keys the Apps window sets per application, in its order.
    static const QStringList& appOptionKeys();
    // The default file: the first file directly in config/ whose name, in
    // any letter case, begins with "default.".
    std::optional<ConfigFile> defaultConfig() const;
    // The files of config/ other than the default file that carry an
    // application filter, by path in code-point order.
    QList<ConfigFile> appConfigs() const;
    // The loaded config file at exactly that path, the default file included.
    std::optional<ConfigFile> appConfig(const std::optional<QString>& path) const;
    // The one class the file's filter_class names literally; none for a
    // pattern written by hand or no filter_class.
    static std::optional<QString> appClass(const ConfigFile& file);
    // What a per-application file switches on or off for the set.
    static AppSwitch appSwitch(const SnippetSet& set);
    // Whether Espanso loads the set for the application of the file (none:
    // for every application without a file of its own).
    bool isSet(const SnippetSet& set, const std::optional<ConfigFile>& appConfig) const;
    AppSetState state(const SnippetSet& set, const QString& appConfigPath) const;
    bool isSetOnByDefault(const SnippetSet& set) const;
    // The sets whose state differs for the application and the option keys
    // the file writes: its "changes from default".
    int overrideCount(const QString& appConfigPath) const;
    // The same count for many files of the current picture at once.
    OverrideCounter overrideCounter() const;
    // The file writes "enable: false".
    bool isAppConfigDisabled(const QString& appConfigPath) const;
    // The key's scalar value as config/default.yml writes it.
    std::optional<QString> defaultOptionValue(const QString& key) const;
    // The file's text, invalid UTF-8 replaced; empty when it can't be read.
    QString yamlText(const QString& appConfigPath) const;
    // The other app configs that match or may match the file's application,
    // in file-name order; none when the file names no single application.
    std::optional<QList<AppOverlap>> overlaps(const QString& appConfigPath,
                                              const std::optional<QString>& executablePath = std::nullopt) const;
    // The first app config that certainly applies to Tavrin's own windows.
    std::optional<ConfigFile> ownAppConfig() const;
    // The editor of config/ files; none without a config folder.
    std::optional<AppConfigEditor> appConfigEditor() const;
    // The step after every edit of a config file: notes the model's own
    // write, reloads, and puts a failure's sentence up as the alert. True
    // when the edit succeeded.
    bool finishConfigEdit(const std::expected<void, EditError>& outcome);
    bool finishConfigEdit(const std::expected<QString, EditError>& madeFile);
    // The file that certainly applies to the application, else a new one
    // whose filter_class names it; none when none could be made.
    std::optional<QString> appConfigPath(const QString& appClass,
                                         const std::optional<QString>& executablePath = std::nullopt);
    // Moves the file to the Trash.
    bool deleteAppConfig(const QString& path);
    bool setSet(bool on, const SnippetSet& set, const QString& appConfigPath);
    // Off writes "enable: false"; on removes the key, never writing "enable: true".
    bool setAppConfigDisabled(bool off, const QString& appConfigPath);
    // None removes the key.
    bool setAppOption(const QString& key, const std::optional<ConfigValue>& value, const QString& appConfigPath);
    // Whether Espanso expands in Tavrin's windows: Tavrin's own file's
    // enable, else the default file's, else on.
    bool expandsInOwnWindows() const;
    bool canSetExpandsInOwnWindows() const;
    // Switches the own file's enable, making the file (off) when there is
    // none; on without a file writes nothing. True when the state was
    // reached.
    bool setExpandsInOwnWindows(bool on);
    // Creates Tavrin's own per-application config, which switches Espanso
    // off in Tavrin's windows, when a folder is loaded and none applies to
    // Tavrin yet; a failure is silent and the next load tries again.
    void ensureOwnAppConfig();
    // Moves a file or folder inside the config folder to the Trash.
    TrashResult<QString> discard(const QString& path) const;

    // Espanso's options in the default config. An option the user never
    // changed is not written, so that Espanso's own default applies; only a
    // removal takes a key out again. Writes end as the edits of
    // per-application configs do.
    // The default file exists and could be read.
    bool canEditDefaultConfig() const;
    // The option's value as config/default.yml writes it, read for the
    // option's kind; none when the key is absent, holds a value the option
    // can't take, or there is no default config file.
    std::optional<EngineOptionValue> optionValue(const EngineOption& option) const;
    // The key is in the default file, whatever its value.
    bool isOptionWritten(const EngineOption& option) const;
    // Writes the value, or removes the key for none; a value equal to the
    // file's writes nothing, one equal to Espanso's default is written.
    void setOption(const EngineOption& option, const std::optional<EngineOptionValue>& value);
    // The lines the default file writes for the tab's options, such as
    // "backend: Clipboard" or "word_separators: 2 entries".
    QStringList optionEntries(EngineOption::Tab tab) const;
    // "enabled" under "stats" in the default file.
    std::optional<bool> statisticsSwitch() const;
    bool isStatisticsOn() const;
    // Espanso records statistics from 2.4.0; an unknown version may.
    bool supportsStatistics() const;
    // Writes the switch, or takes it out for none; true when the file now
    // says what was asked.
    bool setStatisticsEnabled(std::optional<bool> enabled);

    // The item being edited.
    // Opens the selected item in the editor, or clears the edit state when
    // nothing (or another item than the unsaved new one) is selected.
    void beginEditing();
    // Closes the item that was selected, when it is the one open.
    void finishEditing(const std::optional<Snippet::ID>& previous);
    // The draft or the trigger form differs from its saved copy.
    bool hasUnsavedChanges() const;
    // The first set with a file at that path relative to the config folder.
    const SnippetSet* setContaining(const QString& path) const;
    std::optional<Snippet> selectedSnippet() const;
    // The trigger form of a loaded item, with its set's affixes and its case note.
    std::optional<TriggerForm> triggerForm(const Snippet& snippet) const;
    // Applies a change to the draft, shows whether it can be saved and
    // restarts the autosave. Nothing without a draft or while the selected
    // item can't be edited in the form; a change that leaves the draft as it
    // was restarts nothing.
    void editDraft(const DraftChange& change);
    // Why the selected item can't be edited in the form: it belongs to a
    // package, or only its YAML can change it.
    std::optional<QString> editBlockReason() const;
    // The case handling shown for the draft.
    CaseMode caseMode() const;
    // Changes the case handling of the draft and of its triggers, and saves at once.
    void setCaseMode(CaseMode mode);
    // Edits the trigger form and writes the triggers it stands for into the draft.
    void editTriggerForm(const std::function<void(TriggerForm&)>& change);
    void setTriggerCaseMode(CaseMode mode);
    void setAbbreviation(const QString& abbreviation);
    void setAliases(const QStringList& aliases);
    // The names of the other switched-on sets that use one of the draft's
    // triggers, each once, in the order of the sets.
    QStringList setsSharingDraftTriggers() const;
    // Opens an empty new item in the set (none: the selected one), after
    // saving the open item. Nothing while searching, or in a package, an
    // unreadable set or a set without a file.
    void beginNewItem(const std::optional<QString>& setID = std::nullopt);
    bool canAddItem() const;
    // Duplicate and Delete.
    bool canChangeSelectedItem() const;
    // The YAML tab of one item.
    bool canEditSelectedItemYAML() const;

    // Dynamic content of the open item.
    // Puts a new expansion text into the draft, keeping its kind: variables
    // and form fields the text no longer refers to go into contentMemory,
    // and come back from it when the text refers to them again.
    void replaceExpansionText(MatchDraft& draft, const QString& text);
    // Switches the open item between text, Markdown, HTML and a picture,
    // setting aside what the other kind needs, and saves at once.
    void setExpansionKind(ExpansionKind kind);
    // The same, through editDraft.
    void setExpansionText(const QString& text);
    // base + the first number from 1 that no variable or field of the
    // draft and no global variable of the selected item's set uses.
    QString newVariableName(const QString& base) const;
    // Add to the draft and give the reference to insert at the caret;
    // neither changes the text. None when the draft can't be edited.
    std::optional<QString> addVariable(const SnippetVariable& variable);
    std::optional<QString> addField(const FormField& field);
    // Change the draft (a rename rewrites the references) and save at once;
    // the result is saveNow's.
    bool replaceVariable(const QString& name, const SnippetVariable& variable);
    bool removeVariable(const QString& name);
    bool replaceField(const QString& name, const FormField& field);
    bool removeField(const QString& name);
    // Whether switching the open item to a picture would put content aside.
    bool draftHasTextContent() const;
    // A picture path as an item writes it: "$CONFIG" and "%CONFIG%" name the
    // config folder, a leading "~" or "~/" the home folder; none for "".
    std::optional<QUrl> pictureURL(const QString& path) const;
    // Checks the file on the thread pool, then, while the same item is
    // still selected, makes the open item that picture (the file itself,
    // or a copy in the config folder's images/) and saves. A problem with
    // the file or the copy is put up as the alert.
    QCoro::Task<bool> usePicture(QUrl file, bool referencingOriginal);
    // "big.png can't be used as a picture: it is larger than 32 MB."
    static QString pictureProblem(PictureProblem problem, const QString& path);
    // Puts the picture's bytes into the folder's images/ under a name made
    // from the source's, reusing a file that holds the same bytes, never
    // replacing one: the file name, or why it could not be written.
    std::expected<QString, QString> copyPicture(const QString& source, const QByteArray& data,
                                                const QString& configFolder) const;
    // Writes the set's global variables as one undoable change ("Edit
    // Global Variables"), after saving the open item. None on success, else
    // the sentence to show.
    std::optional<QString> saveGlobalVariables(const QList<SnippetVariable>& variables, const QString& setID);
    // The abbreviations a "match" variable can insert: every non-empty
    // trigger of the items of switched-on sets, the open item and patterns
    // left out, in set and file order.
    QList<TriggerChoice> triggerChoices() const;
    // The global variables of the selected item's set; none without one.
    QList<SnippetVariable> selectedSetGlobalVariables() const;

    // Script files and test runs.
    // The script a variable of that type and params runs: "script" with
    // args of one language's argument prefix and then "%CONFIG%/scripts/"
    // and a file name; none for any other shape.
    static std::optional<ScriptReference> scriptReference(const QString& type, const QList<ParamEntry>& params);
    static std::optional<ScriptReference> scriptReference(const SnippetVariable& variable);
    // The referenced file's text, invalid UTF-8 replaced; none without a
    // reference or a config folder, or when the file can't be read.
    std::optional<QString> scriptText(const QString& type, const QList<ParamEntry>& params) const;
    std::optional<QString> scriptText(const SnippetVariable& variable) const;
    // The file a save of the variable's script in that language writes: the
    // file it refers to in that language already, else the first free one
    // of "scripts/NAME.EXT", "scripts/NAME-2.EXT", …
    QString scriptPathToWrite(ScriptLanguage language, const SnippetVariable& variable) const;
    // Writes the text to the variable's script file through the writer and
    // gives the variable pointing at it; none after a failure, with the
    // alert saying why. `loaded` is the text the sheet read from the file it
    // refers to (scriptText; none when it could not be read): the file is
    // replaced only while it still holds that text.
    std::optional<SnippetVariable> saveScript(const QString& text, ScriptLanguage language,
                                              const SnippetVariable& variable, const std::optional<QString>& loaded);
    // Run a script or a shell command once, as the user asked, and give the
    // text to show: its output, or what went wrong. Never fail.
    QCoro::Task<QString> testScript(QString text, ScriptLanguage language);
    QCoro::Task<QString> testShellCommand(QString command);
    // Runs the program with the app's environment and CONFIG set to the
    // config folder, for at most testRunTimeout.
    QCoro::Task<QString> runTestCommand(QString program, QStringList arguments);
    // How long a test run may take before it is stopped; shorter in tests.
    Seconds testRunTimeout {10};

    // Regular-expression tools of the open rule.
    // How many of the last typed characters Espanso matches rules against:
    // max_regex_buffer_size when it is positive and the Espanso in use reads
    // it, else 30.
    qint64 regexBufferSize() const;
    // The option's value in config/default.yml, else its default; none
    // when it has neither.
    std::optional<EngineOptionValue> effectiveOptionValue(const EngineOption& option) const;
    // The open item's pattern analysed (an empty one too); none when no
    // item is open or it has no pattern.
    std::optional<RegexAnalysis> draftRegexAnalysis() const;
    // The names of the pattern's named groups, each once, in pattern order.
    QStringList draftRegexGroups() const;
    // The open rule with its numbered groups named and its $1-style
    // references rewritten; none when nothing would change, the rule can't
    // be edited in the form or its expansion is no text.
    std::optional<RegexConversion::Result> draftRegexConversion() const;
    // Applies that conversion to the pattern and the expansion and saves at once.
    void convertDraftRegexGroups();
    // The tester's sample text of the selected item; a sample typed with
    // nothing selected is dropped.
    QString regexSample() const;
    void setRegexSample(const QString& sample);
    // The open rule tried on its sample; idle without a rule.
    RegexTest::Outcome regexTestOutcome() const;
    // The title of the command that adds an item to the selected set:
    // "New Rule" in a set of regular expressions, else "New Abbreviation".
    QString newItemTitle() const;

    // Item file operations.
    // What an edit of a file's bytes gives: its new bytes, and the item to
    // select once they are written.
    struct FileEditResult {
        QByteArray bytes;
        std::optional<Snippet::ID> selection;
    };
    using FileEdit = std::function<std::expected<FileEditResult, EditError>(const QByteArray& bytes)>;
    // Reads the file, lets the edit make its new bytes and writes them,
    // naming the bytes read; runs the notes step, records one undo entry
    // under the action name when anything changed, parses the file again,
    // selects the edit's item and asks Espanso to confirm. None on success,
    // else the error, whose sentence saveState shows too.
    std::optional<EditError> applyFileEdit(const QString& path, const QString& actionName, const FileEdit& edit,
                                           const std::function<void(Sidecar&)>& notes = {});
    // Saves the open item first, then puts a copy of it right below it and
    // selects the copy.
    void duplicateSelectedItem();
    // Deletes the selected item and its case note, dropping its pending
    // edits; the row after it (else before it) is selected. An unsaved new
    // item is only dropped.
    void deleteSelectedItem();
    // Deletes an unsaved new item at once; otherwise asks for confirmation.
    void requestItemDeletion();
    // The item after (else before) the row, named as it will be once the
    // item is gone from its file; none when it is the only row or not listed.
    std::optional<Snippet::ID> selectionAfterDeleting(const Snippet::ID& id) const;
    // Replaces the lines of the selected item with the typed YAML. `begun`
    // is the item as it stood when the YAML edit began: its lines must still
    // stand at its place in the file, whatever the model has read since, or
    // nothing is written and the error is a change by another program.
    std::optional<EditError> replaceSelectedItemYAML(const QString& yaml, const Snippet& begun);
    // "Keep Mine" after such a refusal: the typed YAML replaces the item the
    // edit began from where the changed file now holds it, found by its
    // lines, else by its triggers; never another item.
    std::optional<EditError> keepMyItemYAML(const QString& yaml, const Snippet& begun);
    // "Load from Disk" after such a refusal: the folder is read again and
    // the item the edit began from is selected where the file now holds it.
    void takeTheirItemYAML(const Snippet& begun);
    // Replaces the set's file with the typed text once it parses, provided
    // the file still holds `loaded`, the text the editor showed (fileText).
    std::optional<QString> replaceFileYAML(const SnippetSet& set, const QString& text, const QString& loaded);
    // The text of the set's first file, a byte-order mark included; none
    // when it can't be read or is not UTF-8.
    std::optional<QString> fileText(const SnippetSet& set) const;

    // Undo and redo of whole files.
    // Undoes the newest change, after saving a pending edit, which is then
    // the change undone.
    void undo();
    // Redoes the newest undone change; a pending edit is not saved first,
    // since a new record would end the redo history.
    void redo();
    enum class ApplyOutcome {
        applied,
        // A file no longer holds what the record left there, or there is no
        // config folder: nothing was written and the record is of no more use.
        refused,
        // A write failed: what was already written was put back from the
        // record's bytes, so the record still stands.
        notWritten,
    };
    // Writes the files of the record back (undoing) or forward, when each
    // still holds the bytes the record expects there, and its notes change.
    ApplyOutcome apply(const FileChange& change, bool undoing);
    bool canUndo() const { return !m_undoStack.isEmpty(); }
    bool canRedo() const { return !m_redoStack.isEmpty(); }

    // Saving.
    // Saves the open item once the autosave delay has passed without
    // another edit.
    void scheduleAutosave();
    // Saves the open item now, when it has unsaved changes. True when
    // nothing is left unsaved.
    bool saveNow();
    // Writes the draft into the file as the item at the index (-1: a new
    // item, appended). Without force the item in the file must still be the
    // one the edit began from; in any case the file must still hold the
    // bytes just read. True when the file was written.
    bool write(const MatchDraft& draft, const QString& file, int index, bool force);
    // "Keep Mine": writes the draft over the item it was opened from, found
    // again in the changed file.
    void keepMyVersion();
    // "Load from Disk": drops the draft and opens the item as the file now
    // holds it.
    void takeTheirVersion();
    // Applies the change to the notes and saves them; their bytes before
    // and after, or none when nothing changed or the notes could not be saved
    // (the alert then says why).
    std::optional<FileChange::Notes> updateSidecar(const std::function<void(Sidecar&)>& change);
    // Pushes a change the model wrote onto the undo stack and empties the
    // redo stack. Bytes equal to those of the record before share its buffer.
    void registerUndo(FileChange change);
    // Drops from both stacks every record that names the file (its path
    // relative to the config folder): after a set operation moved or took it
    // away, its records would write to a file that is no longer there.
    void forgetUndoHistory(const QString& path);
    // Parses the file the model just wrote into its set, or reloads the
    // whole folder when that is not possible.
    void applyWrittenFile(const QString& path, const QByteArray& data);

    // Reload confirmation: asks Espanso whether it took the file just written
    // (its path relative to the config folder), looking for the reload line
    // after the log position noted before the write. Stops the confirmation
    // of an earlier save.
    void confirmReload(const QString& file, std::optional<quint64> logPosition);
    // What Espanso says: its match list (a rejection shows its first error
    // line), then, for a set that is on, whether it runs and whether its log
    // shows a reload after the position within reloadWait, counted on the
    // clock. Never fails.
    static QCoro::Task<EngineConfirmation> probeReload(std::optional<EspansoClient> client,
                                                       std::optional<EngineLog> log, std::optional<quint64> after,
                                                       bool setIsOff, std::shared_ptr<ModelClock> clock,
                                                       std::stop_token cancellation = {});
    static constexpr std::chrono::seconds reloadWait {3};

    // Set operations. Each commits a pending edit, changes the set's file
    // through the set manager, carries Tavrin's notes of the set along,
    // forgets the undo records of the old file, reloads and selects the
    // result; none can be undone. A failure's sentence is put up as the
    // alert, and so are config files that still name the old file.

    // The change of the notes that goes with a set operation, given its outcome.
    using SetNotesStep = std::function<void(Sidecar& notes, const SetManager::Outcome& outcome)>;
    using SetFileOperation = std::function<std::expected<SetManager::Outcome, EditError>(const SetManager& manager)>;
    // None without a config folder.
    std::optional<SetManager> setManager() const;
    // False when there is no config folder or the operation failed.
    bool performSetOperation(const std::optional<QString>& oldSetID, const SetNotesStep& notes,
                             const SetFileOperation& operation);
    // The name is trimmed; the notes record it unless the file name gives
    // it, and whether the set holds regular expressions.
    bool createSet(const QString& name, bool holdsRegularExpressions);
    bool createSetWithNotes(const QString& name, const SetNotesStep& notes);
    bool createSetWithItems(const QString& name, const QList<Snippet>& items, const SetNotesStep& notes);
    // Renames the file too when asked and its name changes, else only the
    // name in the notes. False for an empty name, an unknown set or a package.
    bool renameSet(const QString& id, const QString& name, bool renameFile);
    bool setEnabled(bool enabled, const QString& id);
    // Moves the set's file to the Trash and forgets its notes.
    bool deleteSet(const QString& id);
    // The copy is named after the set's shown name with " copy" and is selected.
    bool duplicateSet(const QString& id);
    // Reorders the sets of one kind as a list view moves rows, and stores
    // each one's place in the notes.
    void moveSets(SnippetSet::Kind kind, const QList<int>& offsets, int destination);
    // The file name a rename of the set at `currentPath` to `name` gives,
    // and whether it differs from the current one.
    static QString renamedFileName(const QString& name, const QString& currentPath);
    static bool renamesFile(const QString& name, const QString& currentPath);
    // The name to store for a set whose file is at `path`: none when the
    // file name already gives it.
    static std::optional<QString> storedSetName(const QString& name, const QString& path);
    // Notes steps for a new set: its name unless the file name gives it, and
    // (the first) whether it holds regular expressions.
    static void recordSetInfo(Sidecar& notes, const std::optional<QString>& id, const QString& name,
                              bool holdsRegularExpressions);
    static void recordSetInfo(Sidecar& notes, const std::optional<QString>& id, const QString& name);
    // Gives each set its place in the list as its order.
    static void storeSetOrder(const QStringList& ids, Sidecar& notes);
    // The loaded set with that id.
    const SnippetSet* setWithID(const QString& id) const;

    // Packages: the Packages window's tab, standings against the Hub
    // catalog, Espanso's package commands, copies of package items and the
    // previews of Hub packages.
    // Sets the tab and whether to ask for a git address, then opens "packages".
    void showPackages(PackagesTab tab, bool askGitInstall);
    QList<SnippetSet> installedPackages() const;
    // The set's id without "packages/".
    static QString packageName(const QString& setID);
    std::optional<SnippetSet> installedPackage(const QString& name) const;
    PackageStanding standing(const QString& name) const;
    // The Update badge: never for a package installed from git.
    bool hasUpdate(const SnippetSet& package) const;
    // Shows the cached catalog, then fetches one when asked or when it is due.
    QCoro::Task<> refreshCatalog(bool force);
    // Each true when Espanso ran and succeeded; the outcome is recorded in
    // the package center either way.
    QCoro::Task<bool> installPackage(QString name, std::optional<QString> version);
    QCoro::Task<bool> installPackage(QString name, QString gitURL);
    QCoro::Task<bool> updatePackage(QString name);
    QCoro::Task<bool> uninstallPackage(QString name);
    using PackageCommand = std::function<QCoro::Task<CommandOutcome<QString>>(const EspansoClient& client)>;
    // Runs one command for a package, at most one per name at a time, with
    // its activity shown meanwhile and its failure recorded, then reloads.
    // True when it ran and succeeded.
    QCoro::Task<bool> runPackageCommand(QString name, QString activity, PackageCommand command);
    static QString packageCommandMessage(const CommandError& error);
    // The triggers the user's other sets hold already, each once, with the
    // first set that holds it.
    QList<PackageConflict> packageConflicts(const QStringList& triggers, const QString& packageName) const;
    // The sets that can receive copied items: every readable set that is no package.
    QList<SnippetSet> copyTargets() const;
    bool copyItems(const QList<Snippet::ID>& items, const QString& setID);
    // Creates the set, named as typed less spaces and tabs around it, then
    // copies the items into it; creates nothing when no item is left to copy.
    bool copyItemsToNewSet(const QList<Snippet::ID>& items, const QString& name);
    // Downloads, verifies and reads a Hub package's archive for its preview,
    // once per version; a failed preview loads again.
    QCoro::Task<> loadPackagePreview(HubPackage package);
    void forgetPackagePreview(const HubPackage& package);

    // The engine status, as the tray companion and the status pill show it.
    // Asks espanso whether it runs and reads the log's new events; without
    // a program found it asks nothing. Never fails.
    QCoro::Task<> refreshEngineStatus();
    // Applies the log events written since the last scan.
    void scanEngineLog();
    // Derives engineStatus from the stored answers without asking anyone.
    void updateEngineStatus();
    // The status in one line, as the tray menu shows it.
    QString engineStatusTitle() const;
    // Starts the status watch, once per model: a pass that refreshes the
    // status once the first load has finished, then a wait of the interval
    // from the end of that pass. Later calls change nothing; the watch ends
    // with the model.
    void startEngineWatch(std::chrono::milliseconds interval);
    bool hasEngineWatch() const { return m_engineTask.has_value(); }

    // Engine control. Each runs its espanso command and refreshes the
    // status afterwards; a failure's sentence stays in engineMessage until
    // a command succeeds. None raises an alert. Without a program found
    // they only say so.
    QCoro::Task<> pauseExpansions();
    QCoro::Task<> resumeExpansions();
    QCoro::Task<> restartEngine();
    QCoro::Task<> startEngine();
    // A failed espanso command as the one sentence the user sees.
    static QString message(const CommandError& error);
    // Brings the main window forward through openWindow, when one is installed.
    void showMainWindow();
    // Shows an item in the main window: clears the search, selects its set
    // and then the item, and brings the window forward. An item of no
    // loaded set changes nothing.
    void reveal(const Snippet::ID& id);
    // Tavrin was launched again while it runs: with no window on screen,
    // the main window opens.
    void handleReopen(bool hasVisibleWindows);

    // Quick Search's memory and Quick Define.
    // Remembers a successful Quick Search insertion of the item among the
    // recent uses and stores them under "quickSearchRecents"; an item that
    // is gone or has no trigger changes nothing.
    void recordQuickSearchUse(const Snippet::ID& id, const QDateTime& date);
    // Statistics of the chosen period: read from stats.db off the GUI
    // thread, else from espanso stats; applied only while the period is
    // still the one asked for. Never raises an alert.
    QCoro::Task<> loadStatistics();
    // How long a statistics query may run before it is stopped; shorter in tests.
    std::chrono::milliseconds statisticsTimeLimit = StatsDatabase::defaultTimeLimit;
    // Espanso's stats clear and stats prune; a failure is put up as the
    // alert, and the figures are read again either way.
    QCoro::Task<> clearStatistics();
    QCoro::Task<> pruneStatistics(qint64 olderThanDays);
    // Espanso's latest expansions (up to 100) from its statistics database,
    // as uses of the current sets' items; none when anything fails.
    void reloadEngineRecents();
    // The model's clock, for the waits of work that outlives a call.
    const std::shared_ptr<ModelClock>& sharedClock() const { return m_clock; }
    // The clipboard's plain text, if it holds any.
    std::optional<QString> readClipboard() const;
    // The request the New Item window shows; none when no window is asked for.
    const std::optional<QuickDefineRequest>& quickDefine() const { return m_quickDefine; }
    void setQuickDefine(std::optional<QuickDefineRequest> request);
    // Opens the New Item window on the clipboard's text, or alerts.
    void newItemFromClipboard();
    // Opens the New Item window on the text selected in the program in
    // front, read as it is (no copy is pressed, so the clipboard is never
    // touched), or alerts.
    void newItemFromSelection(const InsertionDevice& device);
    // The launch window.
    // Asked once, when the main window first comes on screen: true when it
    // is to close again at once, since the preference keeps it closed at
    // launch and Tavrin was not opened again before it appeared. Every
    // later call is false.
    bool shouldCloseLaunchWindow();

    // The sets a new item from Quick Define can go to: readable sets of
    // abbreviations with a file, in the order of sets.
    QList<SnippetSet> quickDefineSets() const;
    // The set the form preselects: the one last saved to, else the selected
    // set, else the first; none without any.
    std::optional<QString> defaultQuickDefineSet() const;
    // Where a new item of the set goes: its first file; none for no set or
    // one that can't take it.
    std::optional<QString> quickDefineFilePath(const std::optional<QString>& setID) const;
    // The triggers saving the abbreviation into the set writes, with the
    // set's prefix and suffix and, when it ignores case, the case forms.
    QStringList quickDefineTriggers(const QString& abbreviation, const QString& setID) const;
    // Appends a plain-text item to the set's first file ("New Abbreviation",
    // undoable), the abbreviation and description trimmed, the text as it
    // is; remembers the set and ends the request. None on success, else the
    // sentence for the form.
    std::optional<QString> saveQuickDefine(const QString& abbreviation, const QString& label, const QString& text,
                                           const QString& setID);

    // Set info.
    // What a new prefix and suffix would do to the triggers of the set's
    // items; the empty preview for an unknown set or unchanged affixes.
    AffixPreview affixPreview(const QString& setID, const QString& prefix, const QString& suffix) const;
    // Saves the Set Info sheet: a changed prefix or suffix first rewrites
    // every trigger of the set's file in one verified change ("Change
    // Prefix"), unless the new affixes are to be taken as already there;
    // then the notes get the info and the name (none when the file name
    // gives it, the stored one when the typed name is blank); last, when
    // asked and the name gives another file name, the file is renamed.
    // Changes to the notes alone can't be undone. None on success, else the
    // sentence to show.
    std::optional<QString> saveSetInfo(SetInfo info, const QString& name, const QString& setID, bool adoptAffixes,
                                       bool renameFile);

    // Showing the Set Info sheet.
    // Opens the sheet of the set (none: the selected one) after saving the
    // open item; nothing for an unknown set or a package.
    void showSetInfo(const std::optional<QString>& setID = std::nullopt);

    // Moving and copying items between sets.
    // Appends a copy of each item to the first file of the target set, by
    // file path and then index, and for a move takes the items out of their
    // files: one undoable change, "Move to Set" or "Copy to Set". The
    // items' case notes go with them. Items already in the target file, the
    // unsaved new item, items of no loaded set and, on a move, items of
    // packages are left alone. Nothing happens, and the alert says why,
    // while the open item has changes that can't be saved. True when every
    // file was written; when a source could not be written after the
    // target was, what was written stays undoable and the alert says where
    // the items are.
    bool transferItems(const QList<Snippet::ID>& items, const QString& targetSetID, bool copy);

    // Import and export: a CSV or TSV file read into a new set, a set
    // written as CSV or as an Espanso package folder. Each commits the item
    // being edited first; none is recorded in the undo history, and nothing
    // is ever exported into the config folder, where Espanso would load it.
    // The file read for import while the import sheet is shown.
    const std::optional<PendingImport>& pendingImport() const { return m_pendingImport; }
    void setPendingImport(std::optional<PendingImport> pending);
    // Files larger than this are not read for import.
    static constexpr qint64 importSizeLimit = qint64(64) << 20;
    // Reads and decodes the file into a new pending import, or alerts.
    void prepareImport(const QString& path);
    // The file's text: strict UTF-8 (one byte-order mark dropped) unless it
    // reads as UTF-16 without its mark (a zero in every pair of bytes),
    // UTF-16 only after its byte-order mark, else Windows-1252 or ISO Latin
    // 1 for bytes without a zero; none when the bytes are not taken for text.
    static std::optional<QString> decodeImportText(const QByteArray& bytes);
    // The set name a file name suggests, as a set file of that name shows it.
    static QString suggestedImportName(const QString& fileName);
    // Creates a set of the rows under the name trimmed of spaces and ends
    // the pending import; false, the sheet staying, when nothing was made.
    bool performImport(const QString& name, const SnippetImport& import);
    // A loaded set that can be read, of any kind.
    bool canExportList(const std::optional<QString>& setID) const;
    std::optional<SnippetExport> listExport(const QString& setID) const;
    // Writes the set's CSV to the file, replacing it atomically; alerts
    // about a failure and about items that could not be written as rows.
    std::optional<SnippetExport> exportList(const QString& setID, const QString& path);
    // A readable set of the user's own held in exactly one file.
    bool canExportPackage(const std::optional<QString>& setID) const;
    // The package export sheet's first values for the set.
    PackageManifest packageExportDefaults(const QString& setID) const;
    // The set's file mentions "$CONFIG", comments included.
    bool refersToConfigFolder(const QString& setID) const;
    // Writes the package folder into the parent folder; its path, or none
    // (with the alert saying why, when there is a reason to tell).
    std::optional<QString> exportPackage(const QString& setID, const PackageManifest& manifest,
                                         const QString& parentFolder);
    // The path is the config folder or lies inside it, links resolved.
    bool isInsideConfigFolder(const QString& path) const;

Q_SIGNALS:
    void setsChanged();
    void configFilesChanged();
    void sidecarChanged();
    void duplicatesChanged();
    void configFolderChanged();
    void binaryChanged();
    void binaryWasChosenChanged();
    void engineVersionChanged();
    void engineStatusChanged();
    void secureInputHolderChanged();
    void engineMessageChanged();
    void clientChanged();
    void engineLogChanged();
    void hasLoadedChanged();
    void isLoadingChanged();
    void isConfigFolderMissingChanged();
    void selectedSetIDChanged();
    void selectedSnippetIDChanged();
    void searchTextChanged();
    void sortOrderChanged();
    void draftChanged();
    void triggerFormChanged();
    void saveStateChanged();
    void autosaveDelayOverrideChanged();
    void savedDraftChanged();
    void savedTriggerFormChanged();
    void editingSourceChanged();
    void editingIDChanged();
    void regexSamplesChanged();
    void undoStackChanged();
    void redoStackChanged();
    void statisticsPeriodChanged();
    void usageReportChanged();
    void statisticsSourceChanged();
    void statisticsNoteChanged();
    void recentUsesChanged();
    void alertMessageChanged();
    void isAskingForNewSetNameChanged();
    void isAskingForNewRegexSetNameChanged();
    void isConfirmingItemDeletionChanged();
    void setAwaitingDeletionChanged();
    void setShowingInfoChanged();
    void packagesTabChanged();
    void isAskingForGitInstallChanged();
    void setBeingExportedChanged();
    void quickDefineChanged();
    // Import and export.
    void pendingImportChanged();

private:
    // A read of the folder, noted when it begins: the picture it gives is
    // applied only if no newer one is shown and none of the model's own
    // writes happened since.
    struct FolderRead {
        quint64 ticket;
        quint64 ownWrites;
    };
    FolderRead beginRead() { return {++m_readTickets, m_ownWrites}; }
    // Sets, config files, notes and the duplicate index in one step, then
    // the selection repaired. `rebuilt`: the sets the read built again.
    void applySnapshot(const ConfigSnapshot& snapshot, const ConfigSnapshot::ReadRecord::RebuiltSets* rebuilt,
                       std::optional<DuplicateIndex> duplicates);
    EspansoLocator locatorForLoad() const;

    // Reading the folder again after changes: only what changed is read.
    // Applies the picture unless a newer one is shown; after one of the
    // model's own writes during the read, reads again at once.
    void finishRead(const FolderRead& read, ConfigSnapshot snapshot, std::optional<DuplicateIndex> duplicates = std::nullopt);
    // Reads the folder on one of the model's read threads; the loader gets
    // only values: the folder, the last picture applied and the cache, which
    // has its own lock. Changes that may be anything read the whole folder.
    // A picture read, with the duplicate index of its sets when the read
    // made them anew.
    struct ReadPicture {
        ConfigSnapshot snapshot;
        std::optional<DuplicateIndex> duplicates;
    };
    ReadThreadTask<ReadPicture> readInBackground(const FolderChanges& reported) const;
    // A loader of the config folder that shares the model's cache and files.
    ConfigLoader folderLoader() const;
    // What a read is to read again besides what it was asked to: every path
    // the watch reported that no applied read has read yet, so that a read
    // overtaken by this one loses nothing.
    FolderChanges changesToRead(FolderChanges requested) const;
    void folderDidChange(quint64 watch, const FolderChanges& reported);
    QCoro::Task<> reloadAfterOutsideChange(quint64 watch);

    // Run after every write of searchText: keeps the selected item among the rows.
    void searchTextDidChange();
    // Run after every write of selectedSnippetID, with the value before it.
    void selectionDidChange(const std::optional<Snippet::ID>& previous);

    // Run after every write of selectedSetID, with the value before it: while
    // the search is empty, selects the first row of a newly selected set.
    void selectedSetDidChange(const std::optional<QString>& previous);
    QList<SnippetRow> buildRows(const SearchQuery& query) const;
    // The rows a search picks from, made with `rowOf` when the cache has none.
    const ListCache::SearchRows&
    searchRows(const std::function<SnippetRow(const Snippet&, const SnippetSet&)>& rowOf) const;
    // Counts the pictures of sets, notes and duplicates the model has held;
    // the list cache is valid for one count.
    void snapshotChanged() { ++m_snapshotGeneration; }

    // The edit state.
    // Tells the user that the unsaved changes of the open item are being
    // dropped, and why, when it has any.
    void reportDroppedChanges(const QString& reason);
    // While files the model wrote are read again, no item counts as being
    // edited; the caller opens the selected item afterwards. Changes of the
    // open item that are still unsaved (the caller's save failed) end here:
    // they are announced once, with the reason the save gave, and not again
    // as the doing of another program when the reload finds the item gone.
    // Gives the sentence announced, if any.
    std::optional<QString> closeEditorForOwnReload();
    // "Your changes to “:a” were not saved: " and the reason.
    QString notSavedSentence(const QString& reason) const;
    // Why the last save did not write the open item, or why the draft can't
    // be written when no save was tried.
    QString unsavedReason() const;
    // The case note of the item being saved, under its set.
    std::function<void(Sidecar&)> caseNoteChange(const std::optional<QString>& setID) const;
    // The save state after a write of the file: with its bytes changed,
    // Espanso is asked to confirm the reload; unchanged, Espanso has them.
    void showSaved(const QString& file, bool changedFile, std::optional<quint64> logPosition);
    // A save that failed: conflict when the file changed, else the sentence.
    bool saveFailed(const EditError& error);
    // Whether a read of the config folder finds it gone after it was read:
    // then the read is not applied, and the folder is looked for.
    bool keepsPictureOfMissingFolder();
    bool hasConfigFolderOnDisk() const;
    void setIsConfigFolderMissing(bool missing);
    QCoro::Task<> lookForConfigFolder(std::stop_token stop);
    // Whether the YAML typed for the item the edit began from may replace
    // it: the item is still the selected one and can be changed. The form's
    // pending edits of it are then dropped, as the YAML supersedes them.
    bool canReplaceItemYAML(const Snippet& begun);
    QCoro::Task<> autosaveAfter(std::chrono::milliseconds delay, std::stop_token stop);
    QCoro::Task<> confirm(std::optional<EspansoClient> client, std::optional<EngineLog> log,
                          std::optional<quint64> after, bool setIsOff, std::stop_token stop);
    void applyConfirmation(const EngineConfirmation& outcome);
    using StatisticsCommand = std::function<QCoro::Task<CommandOutcome<void>>(const EspansoClient& client)>;
    QCoro::Task<> runStatisticsCommand(StatisticsCommand command);
    static QCoro::Task<bool> waitForReloadLine(EngineLog log, quint64 after, std::shared_ptr<ModelClock> clock,
                                               std::stop_token cancellation);
    QCoro::Task<> watchEngine(std::chrono::milliseconds interval, std::stop_token stop);
    using EngineCommand = QCoro::Task<CommandOutcome<void>> (EspansoClient::*)(std::stop_token) const;
    QCoro::Task<> controlEngine(EngineCommand command, bool isPausedAfter);

    // Stores the value and announces it, when it differs from the one held.
    template<typename T>
    bool assign(T& field, T value, void (AppModel::*changed)())
    {
        if (field == value)
            return false;
        field = std::move(value);
        Q_EMIT(this->*changed)();
        return true;
    }

    // Constants.
    AppEnvironment m_environment;
    std::shared_ptr<CommandRunner> m_runner;
    std::optional<EspansoLocator> m_locator;
    std::shared_ptr<Trash> m_trash;
    std::function<std::unique_ptr<FolderWatch>()> m_makeFolderWatch;
    std::shared_ptr<FileSystem> m_files;
    std::shared_ptr<SettingsStore> m_defaults;
    std::function<bool()> m_isSecureInputOn;
    std::optional<QString> m_ownBundleID;
    std::shared_ptr<ModelClock> m_clock;
    PackageCenter* m_packageCenter = nullptr;
    std::function<std::optional<QString>()> m_readClipboard;
    PackageArchiveReader m_archiveReader;
    std::function<std::optional<PictureProblem>(const QByteArray&, const QString&)> m_decodePicture;
    AppPreferences* m_preferences = nullptr; // a child of the model
    std::shared_ptr<MatchFileCache> m_matchFileCache = std::make_shared<MatchFileCache>();

    // Observed state, with its initial values.
    QList<SnippetSet> m_sets;
    SetsChange m_setsChangeShown;
    QList<ConfigFile> m_configFiles;
    Sidecar m_sidecar;
    DuplicateIndex m_duplicates;
    std::optional<QString> m_configFolder;
    std::optional<QString> m_binary;
    bool m_binaryWasChosen = false;
    std::optional<EngineVersion> m_engineVersion;
    EngineStatus m_engineStatus = EngineStatus::notRunning;
    std::optional<QString> m_secureInputHolder;
    std::optional<QString> m_engineMessage;
    std::optional<EspansoClient> m_client;
    std::optional<EngineLog> m_engineLog;
    bool m_hasLoaded = false;
    bool m_isLoading = false;
    std::optional<QString> m_selectedSetID;
    std::optional<Snippet::ID> m_selectedSnippetID;
    QString m_searchText;
    QList<RowSortKey> m_sortOrder {RowSortKey {}};
    std::optional<MatchDraft> m_draft;
    std::optional<TriggerForm> m_triggerForm;
    SaveState m_saveState;
    std::optional<std::chrono::milliseconds> m_autosaveDelayOverride;
    std::optional<MatchDraft> m_savedDraft;
    std::optional<TriggerForm> m_savedTriggerForm;
    std::optional<QString> m_editingSource;
    std::optional<Snippet::ID> m_editingID;
    std::unordered_map<Snippet::ID, QString> m_regexSamples;
    QList<FileChange> m_undoStack;
    QList<FileChange> m_redoStack;
    StatisticsPeriod m_statisticsPeriod = StatisticsPeriod::today;
    UsageReport m_usageReport;
    StatisticsSource m_statisticsSource = StatisticsSource::database;
    std::optional<QString> m_statisticsNote;
    QList<RecentUse> m_recentUses;
    std::optional<QString> m_alertMessage;
    bool m_isAskingForNewSetName = false;
    bool m_isAskingForNewRegexSetName = false;
    bool m_isConfirmingItemDeletion = false;
    std::optional<QString> m_setAwaitingDeletion;
    std::optional<QString> m_setShowingInfo;
    PackagesTab m_packagesTab = PackagesTab::installed;
    bool m_isAskingForGitInstall = false;
    std::optional<QString> m_setBeingExported;
    std::optional<QuickDefineRequest> m_quickDefine;
    // Import and export.
    std::optional<PendingImport> m_pendingImport;

    // Private plain state.
    // True while the model moves the selection itself: the selection
    // handler then neither closes nor opens an item.
    bool m_isAdjustingSelection = false;
    quint64 m_snapshotGeneration = 0;
    quint64 m_readTickets = 0;
    quint64 m_appliedReadTicket = 0;
    quint64 m_ownWrites = 0;
    // The running folder watch, a child of the model; each watch started
    // gets a new number, so that a reload of a stopped watch is dropped.
    QPointer<ConfigWatcher> m_watcher;
    quint64 m_watchNumber = 0;
    // The waits of the reloads the watch starts, which nobody awaits: a
    // child of the model, which ends each of them when the model goes.
    CoroutineWaits* m_reloadWaits;
    // The watch whose reload is running (0: none), and whether a change came
    // in meanwhile: one more reload then follows, however many changes came.
    quint64 m_reloadingWatch = 0;
    bool m_isWatchReloadPending = false;
    // Reading the folder again after changes: the last picture applied,
    // with how its files stood, what the watch reported since its running
    // or last reload took its changes, and what that reload took.
    ConfigSnapshot m_picture;
    FolderChanges m_reportedChanges;
    FolderChanges m_changesBeingRead; // by the running reload of the watch
    mutable ListCache m_listCache; // reading the rows fills it
    // The rows of the set listed last, kept across pictures of the sets.
    mutable SetRowMemory m_setRowMemory;
    // The pending autosave and the running reload confirmation.
    TaskSlot m_autosaveTask;
    TaskSlot m_confirmationTask;
    // The config folder as it was read has gone; the task that looks for it.
    bool m_isConfigFolderMissing = false;
    bool m_hasReadConfigFolder = false;
    TaskSlot m_folderReturnTask;

    // Stops the status watch when the model goes.
    std::optional<std::stop_source> m_engineTask;

    // Applying a reloaded picture at the cost of what changed.
    // Whether rows() holds the item; without a search this is read from the
    // selected set, so the rows need not be built.
    bool listsItem(const std::optional<Snippet::ID>& id) const;
    // The unsaved new item when it has a row after the selected set's items.
    std::optional<Snippet> newItemRow(const SearchQuery& query) const;

    // Reloads at the cost of the change, not of the library: a spare copy
    // of the picture's set list, made in the background after a read of
    // what the watch reported, which the next such read fills instead of
    // copying every kept set; and the sets the loader says it built again,
    // which spare the walk over both lists that finds them.
    struct Sweep {
        FolderChanges unreported;
        std::shared_ptr<SpareSets> spare;
    };
    // A copy of m_picture's sets, or none.
    std::shared_ptr<SpareSets> m_spareSets;
    // Keeps the spare while it copies the picture's sets; else frees it on
    // a worker thread.
    void keepSpareSets(std::shared_ptr<SpareSets> spare);
    // Takes `rebuilt`'s positions as those where the sets may differ when
    // the list it was built from is the one shown, else looks for them.
    // Whether the sets changed. `duplicates`: an index already made of these sets.
    bool setSets(QList<SnippetSet> sets, const ConfigSnapshot::ReadRecord::RebuiltSets* rebuilt,
                 std::optional<DuplicateIndex> duplicates = std::nullopt);
    // Whether the duplicate index is the one of the sets shown, each of
    // them where it stands, so its places are places in sets().
    bool duplicatesDescribeSets() const;
    // Shows the sets, and the duplicates among them (announced after the
    // sets), unless `mayDiffer` names the only places where they may differ
    // from the ones shown and the sets there are equal; whether it did.
    bool replaceSets(QList<SnippetSet> sets, std::optional<std::vector<qint32>> mayDiffer,
                     std::optional<DuplicateIndex> duplicates = std::nullopt);

    // Reading outside changes in two steps: first only the files the watch
    // reported, then, in the background, a sweep of the whole folder for
    // changes it did not report (AppModel+Watching.cpp).
public:
    // Whether a read after the watch's report, or the sweep after it, runs.
    bool isReadingOutsideChanges() const { return m_reloadingWatch != 0; }

private:
    // Gives the spare sets to the read.
    ReadThreadTask<ConfigSnapshot> readReportedInBackground(const FolderChanges& reported);
    // Makes a spare of the picture's sets after the sweep.
    ReadThreadTask<Sweep> sweepInBackground() const;
};

} // namespace tavrin
