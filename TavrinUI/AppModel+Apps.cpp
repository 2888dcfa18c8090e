#include "TavrinUI/AppModel.h"

#include "ConfigStore/AppFilter.h"
#include "SnippetModel/UnicodeText.h"

#include <QDir>
#include <algorithm>
#include <cerrno>

namespace tavrin {

QList<ConfigFile> AppModel::appConfigs() const
{
    QList<ConfigFile> files;
    for (const ConfigFile& file : m_configFiles) {
        if (!file.isDefault() && (file.filterTitle || file.filterClass || file.filterExec))
            files.append(file);
    }
    // The order in which Espanso tries them.
    std::stable_sort(files.begin(), files.end(), [](const ConfigFile& a, const ConfigFile& b) {
        return UnicodeText::compareCodePoints(UnicodeText::canonical(a.path), UnicodeText::canonical(b.path)) < 0;
    });
    return files;
}

std::optional<ConfigFile> AppModel::ownAppConfig() const
{
    if (!m_ownBundleID)
        return std::nullopt;
    // Only a certain match counts: a file that may match (a title filter,
    // say) could leave Espanso on in Tavrin's windows.
    for (const ConfigFile& file : appConfigs()) {
        if (AppFilter::match(file, *m_ownBundleID, std::nullopt) == FilterMatch::yes)
            return file;
    }
    return std::nullopt;
}

std::optional<AppConfigEditor> AppModel::appConfigEditor() const
{
    const std::optional<ConfigWriter> configWriter = writer();
    if (!configWriter)
        return std::nullopt;
    AppConfigEditor editor {*configWriter, {}};
    editor.discard = [trash = m_trash, root = configWriter->root()](const QString& path)
        -> std::expected<void, FileError> {
        const TrashResult<QString> moved = trash->moveToTrash(path, root);
        if (moved)
            return {};
        // The editor only hands over paths inside the config folder; the
        // Trash's refusal of any other reads as a refused operation.
        return std::unexpected(moved.error().kind == TrashError::Kind::fileSystem ? moved.error().file
                                                                                 : FileError {EPERM});
    };
    return editor;
}

void AppModel::ensureOwnAppConfig()
{
    const std::optional<AppConfigEditor> editor = appConfigEditor();
    if (!m_ownBundleID || !editor || ownAppConfig())
        return;
    // A failure is dropped: no alert, and the next load tries again.
    if (editor->createConfig(*m_ownBundleID, true)) {
        noteOwnWrite();
        reload();
    }
}

TrashResult<QString> AppModel::discard(const QString& path) const
{
    if (!m_configFolder)
        return std::unexpected(TrashError::outsideConfigFolder());
    return m_trash->moveToTrash(path, QDir::cleanPath(*m_configFolder));
}

} // namespace tavrin
