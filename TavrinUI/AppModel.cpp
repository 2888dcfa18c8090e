/*
 * Builds the application model and holds its property setters and basic queries. Most setters pass
 * through the assign template, while the sets, the notes and the duplicates also advance the
 * snapshot count that keeps cached rows valid. A new list of sets is first compared with the shown
 * one by shared buffers, then by value at the few places left, so an unchanged reload announces
 * nothing. Writes of the selection and the search text are followed by a step that brings
 * dependent state into line. The queries compute their answers from the current fields on each
 * call and cache nothing.
 */
#include "TavrinUI/AppModel.h"

#include "TavrinUI/SystemClock.h"

#include <QProcessEnvironment>
#include <algorithm>

namespace tavrin {

namespace {

// Compares the address of the buffer and the length, so the cost does not grow with the content.
// False does not mean different: equal texts in two separate buffers give false too, which costs a
// full comparison later but never hides a change.
template<typename Shared>
bool isSameData(const Shared& a, const Shared& b)
{
    return a.constData() == b.constData() && a.size() == b.size();
}

// Two empty optionals count as the same, and an empty one never matches a present one. The
// has_value test has to come first: once it holds, a present a means that b can be dereferenced
// too.
bool isSameData(const std::optional<QString>& a, const std::optional<QString>& b)
{
    return a.has_value() == b.has_value() && (!a || isSameData(*a, *b));
}

// Whether two sets hold the very same data, as a set the loader took over
// from the previous picture does: told without reading their items or
// texts. Each member counts, so a member added to sets is added here too.
bool sharesData(const SnippetSet& a, const SnippetSet& b)
{
    // A new member that changes the size stops the build here. Extend the comparison below before
    // adjusting the number, or a change in that member alone would pass as shared data and never
    // be shown.
    static_assert(sizeof(SnippetSet) == 560, "every member of a set must be compared here");
    return isSameData(a.id, b.id) && isSameData(a.name, b.name) && a.kind == b.kind && a.isEnabled == b.isEnabled
        && isSameData(a.files, b.files) && isSameData(a.snippets, b.snippets) && isSameData(a.problems, b.problems)
        && isSameData(a.packageVersion, b.packageVersion) && a.packageInfo == b.packageInfo && a.info == b.info
        && isSameData(a.globalVariables, b.globalVariables) && isSameData(a.globalVariableList, b.globalVariableList)
        && a.globalVariablesAreEditable == b.globalVariablesAreEditable;
}

// A reload that took most sets over from the previous picture gives lists
// whose sets mostly share their data: only the others may differ, wherever
// they stand. None when the lists differ in length.
std::optional<std::vector<qint32>> positionsNotShared(const QList<SnippetSet>& before, const QList<SnippetSet>& after)
{
    // Sets are paired by position, so lists of different lengths can't be paired. No value then
    // means "unknown", which is not the same as an empty vector, meaning that no set can differ.
    if (before.size() != after.size())
        return std::nullopt;
    // With A, B, C before and A, a rebuilt B, C after, this gives {1}. Two sets that only swapped
    // places are both listed, since each position now holds other data: A, B against B, A gives
    // {0, 1}.
    std::vector<qint32> positions;
    for (qsizetype position = 0; position < before.size(); ++position) {
        if (!sharesData(before.at(position), after.at(position)))
            positions.push_back(qint32(position));
    }
    return positions;
}

} // namespace

AppModel::AppModel(AppEnvironment environment, Services services, QObject* parent)
    : QObject(parent)
    , m_environment(std::move(environment))
    , m_runner(std::move(services.runner))
    , m_locator(std::move(services.locator))
    , m_trash(services.trash ? std::move(services.trash) : Trash::user())
    , m_makeFolderWatch(std::move(services.makeFolderWatch))
    , m_files(services.files ? std::move(services.files) : FileSystem::posix())
    , m_defaults(std::move(services.defaults))
    , m_isSecureInputOn(services.isSecureInputOn ? std::move(services.isSecureInputOn) : [] { return false; })
    , m_ownBundleID(std::move(services.ownBundleID))
    , m_clock(services.clock ? std::move(services.clock) : std::make_shared<SystemClock>())
    , m_readClipboard(std::move(services.readClipboard))
    , m_archiveReader(services.archiveReader.value_or(PackageArchiveReader {}))
    , m_decodePicture(std::move(services.decodePicture))
    , m_reloadWaits(new CoroutineWaits(this))
{
    // Fields are written directly here, not through the setters, as nothing can be connected to
    // the signals yet. The settings store has no fallback, unlike the trash, files and clock, and
    // is dereferenced at once, so the services must bring one.
    m_recentUses = loadQuickSearchRecents(*m_defaults);
    m_preferences = new AppPreferences(m_defaults, this);
    m_packageCenter = new PackageCenter(services.hub ? std::move(*services.hub) : HubService::makeDefault(), this);
    m_alertMessage = m_environment.templateProblem;
}

AppModel::~AppModel()
{
    // The stop source exists only once the status watch was started. This only asks the watch to
    // stop and does not wait for it.
    if (m_engineTask)
        m_engineTask->request_stop();
}

void AppModel::setSets(QList<SnippetSet> sets)
{
    // Has to be a statement of its own: inside the call below, the list could be moved away before
    // it is compared, as the order in which arguments are evaluated is not fixed.
    std::optional<std::vector<qint32>> notShared = positionsNotShared(m_sets, sets);
    replaceSets(std::move(sets), std::move(notShared));
}

// Spares the walk over both lists when the loader can name the places it rebuilt. Without that
// record, or when it was made from another list or the lengths differ, the sets are compared by
// the other overload. The length matters because replaceSets uses each position as an index into
// both lists.
void AppModel::setSets(QList<SnippetSet> sets, const ConfigSnapshot::ReadRecord::RebuiltSets* rebuilt)
{
    // The list the loader started from, held by it, is the very list shown
    // when it has its address: every other set is then one shown already.
    if (rebuilt && isSameData(rebuilt->from, m_sets) && sets.size() == m_sets.size())
        replaceSets(std::move(sets), rebuilt->positions);
    else
        setSets(std::move(sets));
}

// Relies on the caller for two things: every position in mayDiffer exists in both lists, and the
// sets at all other positions are equal. A difference outside those positions would go unnoticed
// and the new list would be dropped.
void AppModel::replaceSets(QList<SnippetSet> sets, std::optional<std::vector<qint32>> mayDiffer)
{
    // Only the named places are compared by value. With 200 sets and {7}, one pair is read; with
    // an empty vector nothing is, and the call ends without a signal. Without a vector the check
    // is skipped and the list is replaced and announced even if it is equal.
    if (mayDiffer && std::all_of(mayDiffer->begin(), mayDiffer->end(), [&](qint32 position) {
            return m_sets.at(position) == sets.at(position);
        }))
        return;
    // Has to stand before m_sets is overwritten, since it is built from the old list, and after
    // the check above, since it moves the positions away.
    m_setsChange = mayDiffer ? std::optional(DuplicateIndex::ListChange {m_sets, std::move(*mayDiffer)}) : std::nullopt;
    m_sets = std::move(sets);
    // Counted before the signal, so that a view which reads the rows from its slot is not answered
    // from rows cached for the old sets.
    snapshotChanged();
    Q_EMIT setsChanged();
}

void AppModel::setConfigFiles(QList<ConfigFile> configFiles)
{
    assign(m_configFiles, std::move(configFiles), &AppModel::configFilesChanged);
}

// Does by hand what assign does, because the snapshot count has to advance between the write and
// the signal; assign emits the signal itself.
void AppModel::setSidecar(Sidecar sidecar)
{
    if (m_sidecar == sidecar)
        return;
    m_sidecar = std::move(sidecar);
    snapshotChanged();
    Q_EMIT sidecarChanged();
}

// Like the other setters made of a single assign call, this takes its argument by value, so a
// model's own field can be passed back in. The field is written before the signal, so a directly
// connected slot already reads the new value.
void AppModel::setConfigFolder(std::optional<QString> folder)
{
    assign(m_configFolder, std::move(folder), &AppModel::configFolderChanged);
}

void AppModel::setBinary(std::optional<QString> binary)
{
    assign(m_binary, std::move(binary), &AppModel::binaryChanged);
}

void AppModel::setBinaryWasChosen(bool chosen)
{
    assign(m_binaryWasChosen, chosen, &AppModel::binaryWasChosenChanged);
}

void AppModel::setEngineVersion(std::optional<EngineVersion> version)
{
    assign(m_engineVersion, std::move(version), &AppModel::engineVersionChanged);
}

void AppModel::setEngineStatus(EngineStatus status)
{
    assign(m_engineStatus, status, &AppModel::engineStatusChanged);
}

void AppModel::setSecureInputHolder(std::optional<QString> holder)
{
    assign(m_secureInputHolder, std::move(holder), &AppModel::secureInputHolderChanged);
}

void AppModel::setEngineMessage(std::optional<QString> message)
{
    assign(m_engineMessage, std::move(message), &AppModel::engineMessageChanged);
}

void AppModel::setHasLoaded(bool loaded)
{
    assign(m_hasLoaded, loaded, &AppModel::hasLoadedChanged);
}

void AppModel::setIsLoading(bool loading)
{
    assign(m_isLoading, loading, &AppModel::isLoadingChanged);
}

void AppModel::setSelectedSetID(std::optional<QString> id)
{
    // Copied before assign overwrites the field. The step after it also runs when the same set is
    // selected again, and needs the old value to tell the two cases apart.
    const std::optional<QString> previous = m_selectedSetID;
    assign(m_selectedSetID, std::move(id), &AppModel::selectedSetIDChanged);
    selectedSetDidChange(previous);
}

void AppModel::setSelectedSnippetID(std::optional<Snippet::ID> id)
{
    const std::optional<Snippet::ID> previous = m_selectedSnippetID;
    assign(m_selectedSnippetID, std::move(id), &AppModel::selectedSnippetIDChanged);
    // Runs after the signal, so a slot connected directly to selectedSnippetIDChanged sees the new
    // selection while the edit state has not followed yet.
    selectionDidChange(previous);
}

void AppModel::setSearchText(QString text)
{
    assign(m_searchText, std::move(text), &AppModel::searchTextChanged);
    // Needs the new text in place, as it decides by the current search whether the selected item
    // is still listed. If it is not, the selection moves to the first row, or to none when there
    // are no rows.
    searchTextDidChange();
}

void AppModel::setSortOrder(QList<RowSortKey> order)
{
    assign(m_sortOrder, std::move(order), &AppModel::sortOrderChanged);
}

void AppModel::setDraft(std::optional<MatchDraft> draft)
{
    assign(m_draft, std::move(draft), &AppModel::draftChanged);
}

void AppModel::setTriggerForm(std::optional<TriggerForm> form)
{
    assign(m_triggerForm, std::move(form), &AppModel::triggerFormChanged);
}

void AppModel::setSaveState(SaveState state)
{
    assign(m_saveState, std::move(state), &AppModel::saveStateChanged);
}

void AppModel::setAutosaveDelayOverride(std::optional<std::chrono::milliseconds> delay)
{
    assign(m_autosaveDelayOverride, std::move(delay), &AppModel::autosaveDelayOverrideChanged);
}

void AppModel::setSavedDraft(std::optional<MatchDraft> draft)
{
    assign(m_savedDraft, std::move(draft), &AppModel::savedDraftChanged);
}

void AppModel::setSavedTriggerForm(std::optional<TriggerForm> form)
{
    assign(m_savedTriggerForm, std::move(form), &AppModel::savedTriggerFormChanged);
}

void AppModel::setEditingSource(std::optional<QString> source)
{
    assign(m_editingSource, std::move(source), &AppModel::editingSourceChanged);
}

// An ID with index -1 makes snippet() answer that ID from the draft instead of from the sets.
// Until a draft is set as well, the answer is none.
void AppModel::setEditingID(std::optional<Snippet::ID> id)
{
    assign(m_editingID, std::move(id), &AppModel::editingIDChanged);
}

void AppModel::setRegexSamples(std::unordered_map<Snippet::ID, QString> samples)
{
    assign(m_regexSamples, std::move(samples), &AppModel::regexSamplesChanged);
}

// Starts no query: the usage report keeps its figures until another call replaces them.
void AppModel::setStatisticsPeriod(StatisticsPeriod period)
{
    assign(m_statisticsPeriod, period, &AppModel::statisticsPeriodChanged);
}

void AppModel::setUsageReport(UsageReport report)
{
    assign(m_usageReport, std::move(report), &AppModel::usageReportChanged);
}

void AppModel::setStatisticsSource(StatisticsSource source)
{
    assign(m_statisticsSource, source, &AppModel::statisticsSourceChanged);
}

void AppModel::setStatisticsNote(std::optional<QString> note)
{
    assign(m_statisticsNote, std::move(note), &AppModel::statisticsNoteChanged);
}

// Changes the list in memory only; the settings entry that loadQuickSearchRecents reads is not
// written here.
void AppModel::setRecentUses(QList<RecentUse> uses)
{
    assign(m_recentUses, std::move(uses), &AppModel::recentUsesChanged);
}

// Setting the sentence that is already held emits nothing. A second failure with the same text is
// announced only if the message was set to none in between.
void AppModel::setAlertMessage(std::optional<QString> message)
{
    assign(m_alertMessage, std::move(message), &AppModel::alertMessageChanged);
}

void AppModel::setIsAskingForNewSetName(bool asking)
{
    assign(m_isAskingForNewSetName, asking, &AppModel::isAskingForNewSetNameChanged);
}

void AppModel::setIsAskingForNewRegexSetName(bool asking)
{
    assign(m_isAskingForNewRegexSetName, asking, &AppModel::isAskingForNewRegexSetNameChanged);
}

void AppModel::setIsConfirmingItemDeletion(bool confirming)
{
    assign(m_isConfirmingItemDeletion, confirming, &AppModel::isConfirmingItemDeletionChanged);
}

void AppModel::setSetAwaitingDeletion(std::optional<QString> id)
{
    assign(m_setAwaitingDeletion, std::move(id), &AppModel::setAwaitingDeletionChanged);
}

void AppModel::setSetShowingInfo(std::optional<QString> id)
{
    assign(m_setShowingInfo, std::move(id), &AppModel::setShowingInfoChanged);
}

void AppModel::setPackagesTab(PackagesTab tab)
{
    assign(m_packagesTab, tab, &AppModel::packagesTabChanged);
}

void AppModel::setIsAskingForGitInstall(bool asking)
{
    assign(m_isAskingForGitInstall, asking, &AppModel::isAskingForGitInstallChanged);
}

void AppModel::setSetBeingExported(std::optional<QString> id)
{
    assign(m_setBeingExported, std::move(id), &AppModel::setBeingExportedChanged);
}

void AppModel::setDuplicates(DuplicateIndex duplicates)
{
    m_duplicates = std::move(duplicates);
    // A view that reads the rows between the writes of the sets and of the
    // duplicates must not leave stale duplicate marks in the cache.
    snapshotChanged();
    Q_EMIT duplicatesChanged();
}

void AppModel::setClient(std::optional<EspansoClient> client)
{
    m_client = std::move(client);
    Q_EMIT clientChanged();
}

void AppModel::setEngineLog(std::optional<EngineLog> log)
{
    m_engineLog = std::move(log);
    Q_EMIT engineLogChanged();
}

QList<RecentUse> AppModel::loadQuickSearchRecents(const SettingsStore& defaults)
{
    const std::optional<QString> stored = defaults.text(QStringLiteral("quickSearchRecents"));
    if (!stored)
        return {};
    return RecentUse::fromStoredForm(stored->toUtf8()).value_or(QList<RecentUse> {});
}

std::optional<EnvironmentVariables> AppModel::clientEnvironment() const
{
    if (!m_environment.configFolderOverride)
        return std::nullopt;
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    EnvironmentVariables variables;
    for (const QString& name : system.keys())
        variables.insert(name, system.value(name));
    // Inserted after the copy, so that it replaces an ESPANSO_CONFIG_DIR that Tavrin itself was
    // started with.
    variables.insert(QStringLiteral("ESPANSO_CONFIG_DIR"), *m_environment.configFolderOverride);
    return variables;
}

// Made anew on each call, so it follows the current folder. Don't keep one across a change of
// folder: it would still be bound to the earlier one.
std::optional<ConfigWriter> AppModel::writer() const
{
    if (!m_configFolder)
        return std::nullopt;
    return ConfigWriter(*m_configFolder, ConfigWriter::defaultBackupLimit, m_files);
}

QList<SnippetSet> AppModel::sets(SnippetSet::Kind kind) const
{
    QList<SnippetSet> ofKind;
    for (const SnippetSet& set : m_sets) {
        if (set.kind == kind)
            ofKind.append(set);
    }
    return ofKind;
}

// The pointer leads into m_sets and is good only until that list is next replaced, so don't hold
// it across a reload or a co_await. Null means either that nothing is selected or that the
// selected ID is no longer among the sets; reconcileSelection relies on the second case.
const SnippetSet* AppModel::selectedSet() const
{
    if (!m_selectedSetID)
        return nullptr;
    for (const SnippetSet& set : m_sets) {
        if (set.id == *m_selectedSetID)
            return &set;
    }
    return nullptr;
}

std::optional<Snippet> AppModel::snippet(const std::optional<Snippet::ID>& id) const
{
    if (!id)
        return std::nullopt;
    // Asked first because an unsaved new item is in no set, so the search below could not find it.
    if (isEditingNewItem() && *id == *m_editingID)
        return newItemSnippet();
    // Gives a pointer, so that an item is copied once, when it is returned, and not during the
    // search.
    const auto find = [&](const SnippetSet& set) -> const Snippet* {
        const auto found = std::find_if(set.snippets.begin(), set.snippets.end(),
                                        [&](const Snippet& snippet) { return snippet.id == *id; });
        return found == set.snippets.end() ? nullptr : &*found;
    };
    // The item asked for is nearly always one of the selected set, which
    // then need not be found among all the library's items.
    if (const SnippetSet* selected = selectedSet(); const Snippet* found = selected ? find(*selected) : nullptr)
        return *found;
    for (const SnippetSet& set : m_sets) {
        if (const Snippet* found = find(set))
            return *found;
    }
    return std::nullopt;
}

bool AppModel::isEditingNewItem() const
{
    return m_editingID && m_editingID->index == -1;
}

// Built from the draft on every call, so it follows each edit. Its source stays at the default,
// which is why reconcileSelection leaves a new item out of its comparison with the disk.
std::optional<Snippet> AppModel::newItemSnippet() const
{
    if (!isEditingNewItem() || !m_draft)
        return std::nullopt;
    Snippet snippet;
    snippet.id = *m_editingID;
    snippet.triggers = m_draft->triggers;
    snippet.setRegex(m_draft->regex);
    snippet.expansion = m_draft->expansion;
    // An empty text in the draft stands for no label, so the field is then left at its default.
    if (!m_draft->label.isEmpty())
        snippet.label = m_draft->label;
    snippet.setSearchTerms(m_draft->searchTerms);
    snippet.options = m_draft->options;
    snippet.setVariables(m_draft->variables);
    snippet.setFormFields(m_draft->formFields);
    return snippet;
}

} // namespace tavrin
