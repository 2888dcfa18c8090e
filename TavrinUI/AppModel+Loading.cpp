#include "TavrinUI/AppModel.h"

#include "ConfigStore/ConfigLoader.h"
#include "TavrinUI/BackgroundRelease.h"

#include <QDir>
#include <QFileInfo>

namespace tavrin {

ReadThreadTask<ConfigSnapshot> AppModel::readInBackground(const FolderChanges& reported) const
{
    return ReadThreadTask<ConfigSnapshot>([loader = folderLoader(), previous = m_picture, reported = changesToRead(reported)] {
        return loader.reload(previous, reported);
    });
}

ConfigLoader AppModel::folderLoader() const
{
    return ConfigLoader(QDir::cleanPath(*m_configFolder), m_matchFileCache, m_files);
}

FolderChanges AppModel::changesToRead(FolderChanges requested) const
{
    requested.merge(m_reportedChanges);
    requested.merge(m_changesBeingRead);
    return requested;
}

EspansoLocator AppModel::locatorForLoad() const
{
    if (m_locator)
        return *m_locator;
    EspansoLocator locator;
    locator.override = m_environment.binaryOverride ? m_environment.binaryOverride : m_preferences->binaryURL();
    locator.searchPath = qEnvironmentVariable("PATH");
    locator.isExecutable = &EspansoLocator::isExecutableFile;
    return locator;
}

QCoro::Task<> AppModel::load()
{
    if (m_isLoading)
        co_return;
    setIsLoading(true);
    QPointer<AppModel> self(this);

    const EspansoLocator locator = locatorForLoad();
    const std::optional<QString> found = locator.locate();
    setBinary(found);
    setBinaryWasChosen(found && locator.override && *found == *locator.override);
    setClient(found ? std::optional(EspansoClient(*found, m_runner, clientEnvironment(), Seconds(5))) : std::nullopt);

    std::optional<EnginePaths> paths;
    if (m_client) {
        const EspansoClient client = *m_client;
        const CommandOutcome<EngineVersion> version = co_await client.version();
        if (!self)
            co_return;
        setEngineVersion(version ? std::optional(*version) : std::nullopt);
        const CommandOutcome<EnginePaths> reported = co_await client.paths();
        if (!self)
            co_return;
        if (reported)
            paths = *reported;
    } else {
        setEngineVersion(std::nullopt);
    }
    setEngineLog(paths && paths->runtime ? std::optional(EngineLog::inRuntimeFolder(*paths->runtime)) : std::nullopt);

    // Neither the override nor Espanso's answer needs to exist yet.
    std::optional<QString> folder = m_environment.configFolderOverride;
    if (!folder && paths)
        folder = paths->config;
    for (qsizetype i = 0; !folder && i < m_environment.fallbackConfigFolders.size(); ++i) {
        if (QFileInfo(m_environment.fallbackConfigFolders[i]).isDir())
            folder = m_environment.fallbackConfigFolders[i];
    }
    const bool folderChanged = folder != m_configFolder;
    setConfigFolder(folder);
    if (folderChanged) {
        m_hasReadConfigFolder = false;
        m_folderReturnTask.cancel();
        setIsConfigFolderMissing(false);
    }

    // The full refresh reads every file.
    const FolderRead read = beginRead();
    if (folder) {
        ConfigSnapshot snapshot = co_await readInBackground(FolderChanges::anything());
        if (!self)
            co_return;
        finishRead(read, std::move(snapshot));
    } else {
        finishRead(read, ConfigSnapshot());
    }

    if (folderChanged)
        startWatching(m_configFolder);
    // The file Tavrin makes at first start comes in with a second read, off
    // the GUI thread like the first.
    const quint64 writesBefore = m_ownWrites;
    ensureOwnAppConfig();
    if (m_ownWrites != writesBefore) {
        const FolderRead again = beginRead();
        ConfigSnapshot snapshot = co_await readInBackground({});
        if (!self)
            co_return;
        finishRead(again, std::move(snapshot));
    }
    co_await refreshEngineStatus();
    if (!self)
        co_return;
    setIsLoading(false);
    setHasLoaded(true);
}

void AppModel::reload()
{
    if (!m_configFolder)
        return;
    const FolderRead read = beginRead();
    const ConfigLoader loader = folderLoader();
    finishRead(read, loader.reload(m_picture, changesToRead({})));
}

void AppModel::finishRead(const FolderRead& read, ConfigSnapshot snapshot)
{
    // A read that began before a newer one was applied shows an older picture.
    if (read.ticket < m_appliedReadTicket) {
        releaseInBackground(std::move(snapshot));
        return;
    }
    // One of the model's own writes happened while the read ran: the picture
    // may lack it, so the folder is read again, now, with the write in it.
    if (read.ownWrites != m_ownWrites) {
        releaseInBackground(std::move(snapshot));
        reload();
        return;
    }
    // The folder went away: what it last showed stays, and nothing is lost.
    if (keepsPictureOfMissingFolder()) {
        releaseInBackground(std::move(snapshot));
        return;
    }
    m_appliedReadTicket = read.ticket;
    // The list the read started from is no part of the picture kept: it
    // goes with the picture replaced, and so does the spare of that picture.
    std::optional<ConfigSnapshot::ReadRecord::RebuiltSets> rebuilt
        = snapshot.record ? std::exchange(snapshot.record->rebuiltSets, std::nullopt) : std::nullopt;
    // The picture and the sets it replaces are as large as the library:
    // they are freed on a worker thread, not while the user waits.
    ConfigSnapshot replaced = std::exchange(m_picture, snapshot);
    QList<SnippetSet> shownSets = m_sets;
    applySnapshot(snapshot, rebuilt ? &*rebuilt : nullptr);
    releaseInBackground(
        std::tuple(std::move(replaced), std::move(shownSets), std::move(rebuilt), std::exchange(m_spareSets, nullptr)));
}

void AppModel::applySnapshot(const ConfigSnapshot& snapshot, const ConfigSnapshot::ReadRecord::RebuiltSets* rebuilt)
{
    setSets(snapshot.sets, rebuilt);
    setConfigFiles(snapshot.configFiles);
    setSidecar(snapshot.sidecar);
    updateDuplicates();
    reconcileSelection();
}

void AppModel::updateDuplicates()
{
    DuplicateIndex duplicates = std::move(m_duplicates);
    duplicates.update(m_sets, std::exchange(m_setsChange, std::nullopt));
    setDuplicates(std::move(duplicates));
}

} // namespace tavrin
