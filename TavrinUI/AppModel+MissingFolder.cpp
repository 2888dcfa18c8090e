#include "TavrinUI/AppModel.h"

#include <QDir>
#include <QPointer>

namespace tavrin {

void AppModel::setIsConfigFolderMissing(bool missing)
{
    assign(m_isConfigFolderMissing, missing, &AppModel::isConfigFolderMissingChanged);
}

bool AppModel::hasConfigFolderOnDisk() const
{
    if (!m_configFolder)
        return false;
    const FileResult<FileStatus> root = m_files->stat(QDir::cleanPath(*m_configFolder));
    return root && root->isFolder();
}

bool AppModel::keepsPictureOfMissingFolder()
{
    if (!m_configFolder)
        return false;
    if (hasConfigFolderOnDisk()) {
        m_hasReadConfigFolder = true;
        if (m_isConfigFolderMissing) {
            m_folderReturnTask.cancel();
            setIsConfigFolderMissing(false);
            // The watch ended with the folder; this read has what changed.
            startWatching(m_configFolder);
        }
        return false;
    }
    // A folder never read may still be made by Espanso; one that went away
    // keeps its items on show, so that nothing typed is lost.
    if (!m_hasReadConfigFolder)
        return false;
    if (!m_isConfigFolderMissing) {
        setIsConfigFolderMissing(true);
        lookForConfigFolder(m_folderReturnTask.replace());
    }
    return true;
}

QCoro::Task<> AppModel::lookForConfigFolder(std::stop_token stop)
{
    QPointer<AppModel> self(this);
    // The sleep may still be ending when the model has gone.
    const std::shared_ptr<ModelClock> clock = m_clock;
    while (co_await clock->sleep(configFolderLookInterval, stop)) {
        if (stop.stop_requested() || !self)
            co_return;
        if (!self->hasConfigFolderOnDisk())
            continue;
        self->m_folderReturnTask.finished(stop);
        // All of it is read; the read that finds it starts a new watch.
        self->folderDidChange(self->m_watchNumber, FolderChanges::anything());
        co_return;
    }
}

} // namespace tavrin
