#include "TavrinUI/AppModel.h"

#include "ConfigStore/MatchFileEditor.h"
#include "SnippetModel/UnicodeText.h"
#include "TavrinUI/AffixChange.h"

namespace tavrin {

AffixPreview AppModel::affixPreview(const QString& setID, const QString& prefix, const QString& suffix) const
{
    const SnippetSet* set = setWithID(setID);
    if (!set)
        return {};
    return AffixChange {set->info.prefix, set->info.suffix, prefix, suffix}.preview(set->snippets);
}

std::optional<QString> AppModel::saveSetInfo(SetInfo info, const QString& name, const QString& setID, bool adoptAffixes,
                                             bool renameFile)
{
    const QString cantBeChanged = QStringLiteral("This set can't be changed.");
    const std::optional<ConfigWriter> writer = this->writer();
    const SnippetSet* set = setWithID(setID);
    if (!writer || !set || set->isPackage() || set->files.isEmpty())
        return cantBeChanged;
    (void)saveNow();
    set = setWithID(setID); // the save parsed its file again
    if (!set)
        return cantBeChanged;
    const QString path = set->files.first().path;

    const QString trimmed = UnicodeText::trimmedSpaces(name);
    info.name = trimmed.isEmpty() ? m_sidecar.info(setID).name : storedSetName(trimmed, path);

    const AffixChange change {set->info.prefix, set->info.suffix, info.prefix, info.suffix};
    std::optional<FileVersion> rewritten;
    std::optional<quint64> logPosition;
    if (change.changesAffixes() && !adoptAffixes && !set->isUnreadable()) {
        const std::expected<QByteArray, EditError> old = writer->read(path);
        if (!old)
            return old.error().message();
        // The triggers as the file holds them now, so that each item gets
        // its own even when the file changed since it was loaded.
        std::expected<MatchFileEditor::EditableFile, EditError> file = MatchFileEditor::decodeForEdit(*old, path);
        if (!file)
            return file.error().message();
        const std::expected<QByteArray, EditError> bytes
            = MatchFileEditor::renameTriggers(change.rewrittenTriggers(file->parsed.snippets), *old, path);
        if (!bytes)
            return bytes.error().message();
        logPosition = m_engineLog ? m_engineLog->position() : std::nullopt;
        if (const std::expected<void, EditError> written = writer->write(*bytes, path, *old); !written)
            return written.error().message();
        noteOwnWrite();
        if (*bytes != *old)
            rewritten = FileVersion {path, *old, *bytes};
    }

    const std::optional<FileChange::Notes> notes
        = updateSidecar([&](Sidecar& sidecar) { sidecar.setInfo(info, setID); });
    // The notes alone can't be undone.
    if (rewritten)
        registerUndo(FileChange {{*rewritten}, notes, QStringLiteral("Change Prefix")});

    // The reload ends the edit of the open item: changes it could not save
    // are announced with their reason, and only once.
    closeEditorForOwnReload();
    reload();
    beginEditing();
    if (rewritten) {
        setSaveState(SaveState::saved(EngineConfirmation::checking()));
        confirmReload(path, logPosition);
    }

    // Last, under the old file name: the rename carries the notes to the
    // new name and drops the undo records of the old one.
    if (renameFile && !trimmed.isEmpty() && renamesFile(trimmed, path) && !renameSet(setID, trimmed, true))
        return m_alertMessage.value_or(QStringLiteral("The file could not be renamed."));
    return std::nullopt;
}

void AppModel::showSetInfo(const std::optional<QString>& setID)
{
    const std::optional<QString> id = setID ? setID : m_selectedSetID;
    if (!id)
        return;
    const SnippetSet* set = setWithID(*id);
    if (!set || set->isPackage())
        return;
    // The sheet shows the set as its files hold it, the open item's edits included.
    saveNow();
    setSetShowingInfo(*id);
}

} // namespace tavrin
