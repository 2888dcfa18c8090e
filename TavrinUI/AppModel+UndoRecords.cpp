#include "TavrinUI/AppModel.h"

namespace tavrin {

namespace {

// The bytes the newest earlier record left a file with, to share its
// buffer: whole files are kept for every change, so two neighbouring
// records of one file must not hold its bytes twice.
const QByteArray* lastAfter(const QList<FileChange>& records, const QString& path)
{
    for (auto record = records.crbegin(); record != records.crend(); ++record) {
        for (const FileVersion& version : record->files) {
            if (version.path == path)
                return &version.after;
        }
    }
    return nullptr;
}

const std::optional<QByteArray>* lastNotesAfter(const QList<FileChange>& records)
{
    for (auto record = records.crbegin(); record != records.crend(); ++record) {
        if (record->notes)
            return &record->notes->after;
    }
    return nullptr;
}

} // namespace

void AppModel::registerUndo(FileChange change)
{
    for (FileVersion& version : change.files) {
        const QByteArray* earlier = lastAfter(m_undoStack, version.path);
        if (earlier && *earlier == version.before)
            version.before = *earlier;
    }
    if (change.notes && change.notes->before) {
        const std::optional<QByteArray>* earlier = lastNotesAfter(m_undoStack);
        if (earlier && *earlier == change.notes->before)
            change.notes->before = *earlier;
    }
    m_undoStack.append(std::move(change));
    Q_EMIT undoStackChanged();
    if (!m_redoStack.isEmpty()) {
        m_redoStack.clear();
        Q_EMIT redoStackChanged();
    }
}

void AppModel::forgetUndoHistory(const QString& path)
{
    const auto namesFile = [&](const FileChange& record) {
        return std::any_of(record.files.begin(), record.files.end(),
                           [&](const FileVersion& version) { return version.path == path; });
    };
    if (m_undoStack.removeIf(namesFile) > 0)
        Q_EMIT undoStackChanged();
    if (m_redoStack.removeIf(namesFile) > 0)
        Q_EMIT redoStackChanged();
}

} // namespace tavrin
