#include "TavrinUI/AppModel.h"

#include "ConfigStore/SidecarStore.h"
#include "TavrinUI/LenientMatchFile.h"

#include <QDir>

namespace tavrin {

namespace {

// One direction of a record: the bytes a file must hold now, and the bytes
// it is to hold.
struct Direction {
    bool undoing;

    const QByteArray& expected(const FileVersion& version) const { return undoing ? version.after : version.before; }
    const QByteArray& wanted(const FileVersion& version) const { return undoing ? version.before : version.after; }
    const std::optional<QByteArray>& expected(const FileChange::Notes& notes) const
    {
        return undoing ? notes.after : notes.before;
    }
    const std::optional<QByteArray>& wanted(const FileChange::Notes& notes) const
    {
        return undoing ? notes.before : notes.after;
    }
};

qsizetype itemCount(const QByteArray& bytes, const QString& path)
{
    const std::optional<ParsedMatchFile> file = parseLeniently(bytes, path);
    return file ? file->snippets.size() : 0;
}

// The files that get items back are written before those that lose them,
// each group in the record's order: a move undone puts the items back into
// their sets before it takes the copies away, so a write that fails half
// way leaves an item in two sets, never in none.
QList<const FileVersion*> writeOrder(const QList<FileVersion>& files, Direction direction)
{
    QList<const FileVersion*> gaining;
    QList<const FileVersion*> losing;
    for (const FileVersion& version : files) {
        const bool gains = itemCount(direction.wanted(version), version.path)
            >= itemCount(direction.expected(version), version.path);
        (gains ? gaining : losing).append(&version);
    }
    return gaining + losing;
}

// The notes as the record wants them. The record's bytes replace the file
// only while it still holds what the record expects; otherwise the notes
// were changed since (a set's name or order, which leave no record), and
// only this record's own change is carried over to them.
std::expected<void, EditError> restoreNotes(const SidecarStore& store, const FileChange::Notes& notes,
                                            Direction direction)
{
    const std::optional<QByteArray>& expected = direction.expected(notes);
    const std::optional<QByteArray>& wanted = direction.wanted(notes);
    const std::optional<QByteArray> current = store.currentData();
    if (current == expected)
        return store.save(wanted);
    const auto decoded = [](const std::optional<QByteArray>& bytes) {
        return bytes ? Sidecar::decoded(*bytes).notes : Sidecar();
    };
    Sidecar merged = decoded(current);
    merged.applyChange(decoded(expected), decoded(wanted));
    // The record made the notes file: with nothing left in it, it goes again.
    if (!wanted && merged == Sidecar())
        return store.save(std::nullopt);
    return store.save(merged.encodedData());
}

} // namespace

void AppModel::undo()
{
    // The pending edit is saved first; its record is then the one undone.
    saveNow();
    if (m_undoStack.isEmpty())
        return;
    FileChange record = m_undoStack.takeLast();
    Q_EMIT undoStackChanged();
    switch (apply(record, true)) {
    case ApplyOutcome::applied:
        m_redoStack.append(std::move(record));
        Q_EMIT redoStackChanged();
        break;
    case ApplyOutcome::notWritten:
        m_undoStack.append(std::move(record));
        Q_EMIT undoStackChanged();
        break;
    case ApplyOutcome::refused: break;
    }
}

void AppModel::redo()
{
    if (m_redoStack.isEmpty())
        return;
    FileChange record = m_redoStack.takeLast();
    Q_EMIT redoStackChanged();
    switch (apply(record, false)) {
    case ApplyOutcome::applied:
        m_undoStack.append(std::move(record));
        Q_EMIT undoStackChanged();
        break;
    case ApplyOutcome::notWritten:
        m_redoStack.append(std::move(record));
        Q_EMIT redoStackChanged();
        break;
    case ApplyOutcome::refused: break;
    }
}

AppModel::ApplyOutcome AppModel::apply(const FileChange& change, bool undoing)
{
    const std::optional<ConfigWriter> writer = this->writer();
    if (!writer)
        return ApplyOutcome::refused;
    const Direction direction {undoing};

    // Every file is checked before any is written.
    for (const FileVersion& version : change.files) {
        const std::expected<QByteArray, EditError> current = writer->read(version.path);
        if (!current || *current != direction.expected(version)) {
            setAlertMessage(version.path
                            + QStringLiteral(" was changed by another program, so the change can't be undone."));
            return ApplyOutcome::refused;
        }
    }

    const std::optional<quint64> logPosition = m_engineLog ? m_engineLog->position() : std::nullopt;
    QList<const FileVersion*> written;
    // Puts back, newest first, what was written before a write failed.
    const auto putBack = [&](const EditError& failure) {
        QString sentence = failure.message();
        for (auto version = written.crbegin(); version != written.crend(); ++version) {
            const std::expected<void, EditError> restored
                = writer->write(direction.expected(**version), (*version)->path, direction.wanted(**version));
            if (!restored)
                sentence += u' ' + restored.error().message();
        }
        setAlertMessage(sentence);
        if (!written.isEmpty()) {
            noteOwnWrite();
            reload();
        }
        return ApplyOutcome::notWritten;
    };
    for (const FileVersion* version : writeOrder(change.files, direction)) {
        const std::expected<void, EditError> done
            = writer->write(direction.wanted(*version), version->path, direction.expected(*version));
        if (!done)
            return putBack(done.error());
        noteOwnWrite();
        written.append(version);
    }
    if (change.notes) {
        const SidecarStore store(QDir::cleanPath(*m_configFolder), m_files);
        if (const std::expected<void, EditError> saved = restoreNotes(store, *change.notes, direction); !saved)
            return putBack(saved.error());
    }

    // Edits still pending now (a draft that can't be saved, or any edit
    // before a redo) belong to files that are being read again.
    if (hasUnsavedChanges()) {
        reportDroppedChanges(undoing ? unsavedReason()
                                     : QStringLiteral("Redo put the files back as the change left them."));
        setSavedDraft(m_draft);
        setSavedTriggerForm(m_triggerForm);
    }
    closeEditorForOwnReload();
    reload();
    beginEditing();
    const bool changedFile = std::any_of(change.files.begin(), change.files.end(),
                                         [](const FileVersion& version) { return version.before != version.after; });
    showSaved(change.files.isEmpty() ? QString() : change.files.first().path, changedFile, logPosition);
    return ApplyOutcome::applied;
}

} // namespace tavrin
