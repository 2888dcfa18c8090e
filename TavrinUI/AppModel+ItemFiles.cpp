#include "TavrinUI/AppModel.h"

#include "ConfigStore/MatchFileEditor.h"
#include "TavrinUI/LenientMatchFile.h"

#include <QStringDecoder>

namespace tavrin {

namespace {

// The bytes as text, exactly: a byte-order mark stays, so that the text
// gives back the same bytes.
std::optional<QString> exactText(const QByteArray& bytes)
{
    // Stateless: a sequence cut off at the end is an error, not pending input.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

std::optional<EditError> AppModel::applyFileEdit(const QString& path, const QString& actionName, const FileEdit& edit,
                                                 const std::function<void(Sidecar&)>& notes)
{
    const std::optional<ConfigWriter> writer = this->writer();
    if (!writer)
        return EditError::fileSystem(QStringLiteral("No config folder."));
    const auto failed = [&](const EditError& error) -> std::optional<EditError> {
        setSaveState(SaveState::failed(error.message()));
        return error;
    };
    const std::expected<QByteArray, EditError> old = writer->read(path);
    if (!old)
        return failed(old.error());
    const std::expected<FileEditResult, EditError> result = edit(*old);
    if (!result)
        return failed(result.error());
    // Noted before the write, so that the reload line written after it is found.
    const std::optional<quint64> logPosition = m_engineLog ? m_engineLog->position() : std::nullopt;
    if (const std::expected<void, EditError> written = writer->write(result->bytes, path, *old); !written)
        return failed(written.error());
    noteOwnWrite();
    const std::optional<FileChange::Notes> notesChange = notes ? updateSidecar(notes) : std::nullopt;
    // A change that left every byte as it was has nothing to undo.
    if (result->bytes != *old || notesChange)
        registerUndo(FileChange {{FileVersion {path, *old, result->bytes}}, notesChange, actionName});

    closeEditorForOwnReload();
    applyWrittenFile(path, result->bytes);
    m_isAdjustingSelection = true;
    setSelectedSnippetID(result->selection);
    m_isAdjustingSelection = false;
    reconcileSelection();
    beginEditing();
    showSaved(path, result->bytes != *old, logPosition);
    return std::nullopt;
}

void AppModel::duplicateSelectedItem()
{
    if (!canChangeSelectedItem() || isEditingNewItem() || !saveNow())
        return;
    const std::optional<Snippet> selected = selectedSnippet();
    if (!selected)
        return;
    const Snippet seen = *selected;
    applyFileEdit(seen.id.file, QStringLiteral("Duplicate Abbreviation"),
                  [seen](const QByteArray& bytes) -> std::expected<FileEditResult, EditError> {
                      if (const std::expected<void, EditError> same = isStillAsSeen(bytes, seen); !same)
                          return std::unexpected(same.error());
                      const std::expected<MatchFileEditor::NewItem, EditError> copy
                          = MatchFileEditor::duplicateItem(seen.id.index, bytes, seen.id.file);
                      if (!copy)
                          return std::unexpected(copy.error());
                      return FileEditResult {copy->bytes, Snippet::ID {seen.id.file, copy->index}};
                  });
}

void AppModel::deleteSelectedItem()
{
    if (!canChangeSelectedItem())
        return;
    const std::optional<Snippet> selected = selectedSnippet();
    if (!selected)
        return;
    if (isEditingNewItem()) {
        // Nothing of it is in a file yet.
        m_isAdjustingSelection = true;
        setEditingID(std::nullopt);
        setDraft(std::nullopt);
        setSavedDraft(std::nullopt);
        setTriggerForm(std::nullopt);
        setSavedTriggerForm(std::nullopt);
        setEditingSource(std::nullopt);
        m_isAdjustingSelection = false;
        const QList<SnippetRow> listed = rows();
        setSelectedSnippetID(listed.isEmpty() ? std::nullopt : std::optional(listed.first().id));
        return;
    }

    // The pending edits of the doomed item are never written.
    m_autosaveTask.cancel();
    setSavedDraft(m_draft);
    const Snippet seen = *selected;
    const std::optional<Snippet::ID> next = selectionAfterDeleting(seen.id);
    // The item's note is kept under the abbreviation last saved.
    const std::optional<TriggerForm> saved = m_editingID == seen.id ? m_savedTriggerForm : triggerForm(seen);
    const std::optional<QString> noteKey = saved ? std::optional(saved->abbreviation) : std::nullopt;
    const SnippetSet* set = setContaining(seen.id.file);
    const std::optional<QString> setID = set ? std::optional(set->id) : std::nullopt;
    setSavedTriggerForm(m_triggerForm);

    applyFileEdit(
        seen.id.file, QStringLiteral("Delete Abbreviation"),
        [seen, next](const QByteArray& bytes) -> std::expected<FileEditResult, EditError> {
            if (const std::expected<void, EditError> same = isStillAsSeen(bytes, seen); !same)
                return std::unexpected(same.error());
            const std::expected<QByteArray, EditError> removed
                = MatchFileEditor::removeItem(seen.id.index, bytes, seen.id.file);
            if (!removed)
                return std::unexpected(removed.error());
            return FileEditResult {*removed, next};
        },
        [noteKey, setID](Sidecar& notes) {
            if (noteKey && setID)
                notes.setCaseInsensitive(false, *noteKey, *setID);
        });
}

void AppModel::requestItemDeletion()
{
    // Nothing to confirm for a package item or no selection.
    if (!canChangeSelectedItem())
        return;
    if (isEditingNewItem())
        deleteSelectedItem();
    else
        setIsConfirmingItemDeletion(true);
}

std::optional<Snippet::ID> AppModel::selectionAfterDeleting(const Snippet::ID& id) const
{
    const QList<SnippetRow> listed = rows();
    const auto found
        = std::find_if(listed.cbegin(), listed.cend(), [&](const SnippetRow& row) { return row.id == id; });
    if (found == listed.cend() || listed.size() == 1)
        return std::nullopt;
    Snippet::ID chosen = found + 1 != listed.cend() ? (found + 1)->id : (found - 1)->id;
    // The later items of the file move up one place when the item goes.
    if (chosen.file == id.file && chosen.index > id.index)
        --chosen.index;
    return chosen;
}

bool AppModel::canReplaceItemYAML(const Snippet& begun)
{
    if (!canEditSelectedItemYAML() || m_selectedSnippetID != begun.id)
        return false;
    // The typed YAML supersedes the form.
    m_autosaveTask.cancel();
    setSavedDraft(m_draft);
    setSavedTriggerForm(m_triggerForm);
    return true;
}

std::optional<EditError> AppModel::replaceSelectedItemYAML(const QString& yaml, const Snippet& begun)
{
    if (!canReplaceItemYAML(begun))
        return EditError::notEditable(QStringLiteral("This item can't be changed."));
    // Checked against the lines the edit began from: a reload since then
    // may have put another program's version of the item, or another item,
    // at its place in the model.
    return applyFileEdit(begun.id.file, QStringLiteral("Edit YAML"),
                         [begun, yaml](const QByteArray& bytes) -> std::expected<FileEditResult, EditError> {
                             if (const std::expected<void, EditError> same = isStillAsSeen(bytes, begun); !same)
                                 return std::unexpected(same.error());
                             const std::expected<QByteArray, EditError> replaced
                                 = MatchFileEditor::replaceItemLines(begun.id.index, yaml, bytes, begun.id.file);
                             if (!replaced)
                                 return std::unexpected(replaced.error());
                             return FileEditResult {*replaced, begun.id};
                         });
}

std::optional<QString> AppModel::replaceFileYAML(const SnippetSet& set, const QString& text, const QString& loaded)
{
    if (set.isPackage() || set.files.isEmpty())
        return QStringLiteral("This file can't be changed.");
    const QString path = set.files.first().path;
    // The typed text supersedes pending edits of an item of this file;
    // those of another file's item are saved first.
    if (m_editingID && m_editingID->file == path) {
        m_autosaveTask.cancel();
        setSavedDraft(m_draft);
        setSavedTriggerForm(m_triggerForm);
    } else {
        saveNow();
    }
    const std::optional<EditError> refused = applyFileEdit(
        path, QStringLiteral("Edit YAML"),
        [path, text, loaded](const QByteArray& bytes) -> std::expected<FileEditResult, EditError> {
            if (const std::expected<void, EditError> valid = MatchFileEditor::validateFile(text, path); !valid)
                return std::unexpected(valid.error());
            // The text replaces the one the editor showed, not whatever
            // another program wrote meanwhile.
            if (exactText(bytes) != loaded)
                return std::unexpected(EditError::changedOnDisk());
            return FileEditResult {text.toUtf8(), std::nullopt};
        });
    return refused ? std::optional(refused->message()) : std::nullopt;
}

std::optional<QString> AppModel::fileText(const SnippetSet& set) const
{
    const std::optional<ConfigWriter> writer = this->writer();
    if (set.files.isEmpty() || !writer)
        return std::nullopt;
    const std::expected<QByteArray, EditError> bytes = writer->read(set.files.first().path);
    if (!bytes)
        return std::nullopt;
    return exactText(*bytes);
}

} // namespace tavrin
