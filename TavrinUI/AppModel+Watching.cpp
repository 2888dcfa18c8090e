#include "TavrinUI/AppModel.h"

#include "ConfigStore/ConfigLoader.h"
#include "TavrinUI/BackgroundRelease.h"
#include "TavrinUI/CoroutineResumer.h"

#include <QDir>

namespace tavrin {

namespace {

std::optional<Snippet::ID> firstOf(const QList<SnippetRow>& rows)
{
    return rows.isEmpty() ? std::nullopt : std::optional(rows.first().id);
}

} // namespace

void AppModel::startWatching(const std::optional<QString>& folder)
{
    // A reload of the stopped watch that is still running is dropped when it ends.
    ++m_watchNumber;
    m_reloadingWatch = 0;
    m_isWatchReloadPending = false;
    m_reportedChanges = FolderChanges();
    m_changesBeingRead = FolderChanges();
    if (m_watcher) {
        m_watcher->stop();
        m_watcher->deleteLater();
    }
    if (!folder)
        return;
    auto* watcher = new ConfigWatcher(QDir::cleanPath(*folder), m_makeFolderWatch ? m_makeFolderWatch() : nullptr,
                                      ConfigWatcher::defaultLatency, this);
    const quint64 number = m_watchNumber;
    connect(watcher, &ConfigWatcher::changed, this,
            [this, number, watcher] { folderDidChange(number, watcher->takeChanges()); });
    m_watcher = watcher;
    // A folder that can't be watched sends nothing: outside changes then
    // arrive with the next load or reload.
    watcher->start();
}

void AppModel::folderDidChange(quint64 watch, const FolderChanges& reported)
{
    if (watch != m_watchNumber)
        return;
    m_reportedChanges.merge(reported);
    if (m_reloadingWatch == watch) {
        m_isWatchReloadPending = true;
        return;
    }
    reloadAfterOutsideChange(watch);
}

QCoro::Task<> AppModel::reloadAfterOutsideChange(quint64 watch)
{
    m_reloadingWatch = watch;
    QPointer<AppModel> self(this);
    // Each read of what the watch reported is followed by a sweep; a read
    // of only what a sweep found is not, so a file that can't be read does
    // not keep the folder swept.
    bool isSweepDue = true;
    while (m_configFolder) {
        m_isWatchReloadPending = false;
        m_changesBeingRead = std::exchange(m_reportedChanges, FolderChanges());
        const FolderRead read = beginRead();
        ConfigSnapshot snapshot = co_await readReportedInBackground(m_changesBeingRead);
        // Each wait ends with the model at the latest, with nothing read.
        if (!self || watch != m_watchNumber)
            co_return;
        finishRead(read, std::move(snapshot));
        m_changesBeingRead = FolderChanges();
        if (m_isWatchReloadPending) {
            isSweepDue = true;
            continue;
        }
        if (!isSweepDue)
            break;
        // The picture is shown before the sweep starts.
        co_await AfterPendingEvents(m_reloadWaits);
        if (!self || watch != m_watchNumber)
            co_return;
        Sweep sweep = co_await sweepInBackground();
        if (!self)
            co_return;
        keepSpareSets(std::move(sweep.spare));
        if (watch != m_watchNumber)
            co_return;
        const FolderChanges& unreported = sweep.unreported;
        // A report that came in meanwhile is read with what the sweep found.
        isSweepDue = m_isWatchReloadPending;
        if (unreported.isEmpty() && !m_isWatchReloadPending)
            break;
        m_reportedChanges.merge(unreported);
    }
    m_reloadingWatch = 0;
}

ReadThreadTask<ConfigSnapshot> AppModel::readReportedInBackground(const FolderChanges& reported)
{
    return ReadThreadTask<ConfigSnapshot>(
        [loader = folderLoader(), previous = m_picture, reported, spare = std::exchange(m_spareSets, nullptr)] {
            return loader.reloadReported(previous, reported, spare ? std::move(*spare) : SpareSets());
        },
        m_reloadWaits);
}

ReadThreadTask<AppModel::Sweep> AppModel::sweepInBackground() const
{
    return ReadThreadTask<Sweep>(
        [loader = folderLoader(), picture = m_picture] {
            // The spare is made here too, after the sweep and off the user's wait.
            FolderChanges unreported = loader.unreportedChanges(picture);
            return Sweep {std::move(unreported), std::make_shared<SpareSets>(picture.sets)};
        },
        m_reloadWaits);
}

void AppModel::keepSpareSets(std::shared_ptr<SpareSets> spare)
{
    if (spare && spare->copies(m_picture.sets))
        std::swap(m_spareSets, spare);
    if (spare)
        releaseInBackground(std::move(spare));
}

void AppModel::reconcileSelection()
{
    m_isAdjustingSelection = true;
    if (!selectedSet())
        setSelectedSetID(m_sets.isEmpty() ? std::nullopt : std::optional(m_sets.first().id));
    if (!listsItem(m_selectedSnippetID))
        setSelectedSnippetID(firstOf(rows()));
    m_isAdjustingSelection = false;

    // Unsaved edits of an item that is no longer selected are not written;
    // the user is told so. A draft of no item (its edit was ended) is not
    // left in the editor either.
    if (m_selectedSnippetID != m_editingID || !m_editingID) {
        reportDroppedChanges(QStringLiteral("The item was removed or moved by another program."));
        beginEditing();
        return;
    }
    if (!m_draft || !m_savedDraft) {
        beginEditing();
        return;
    }
    // A new item has no source on disk to compare.
    if (isEditingNewItem())
        return;
    const std::optional<Snippet> onDisk = snippet(m_selectedSnippetID);
    const std::optional<QString> source = onDisk ? std::optional(onDisk->source) : std::nullopt;
    if (source == m_editingSource)
        return;
    // Changed outside Tavrin: the user's edits survive and the editor offers
    // to keep them or load the file's version; without edits the item is
    // simply reopened as the file now holds it.
    if (hasUnsavedChanges()) {
        m_autosaveTask.cancel();
        setSaveState(SaveState::conflict());
    } else
        beginEditing();
}

void AppModel::searchTextDidChange()
{
    if (!listsItem(m_selectedSnippetID))
        setSelectedSnippetID(firstOf(rows()));
}

} // namespace tavrin
