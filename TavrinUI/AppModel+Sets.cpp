/*
 * Creates, renames, switches, deletes, duplicates and reorders sets, keeping files, notes and
 * selection in step. Operations on files share one path: save the open draft, run the operation,
 * drop the old file's undo history, update the notes, then close the editor and reload. A reorder,
 * or a rename that leaves the file name alone, changes only the notes before it reloads. Set
 * pointers lead into the loaded list, so what is needed after a save or reload is copied out first
 * or looked up again by ID.
 */
#include "TavrinUI/AppModel.h"

#include "SnippetModel/UnicodeText.h"

#include <QDir>
#include <algorithm>

namespace tavrin {

namespace {

QString fileNameOf(const QString& path)
{
    // Without a slash, lastIndexOf gives -1 and the whole path is returned; match/work.yml gives
    // work.yml.
    return path.mid(path.lastIndexOf(u'/') + 1);
}

} // namespace

// A name equal to the one shown for the file name anyway is stored as nothing, so the notes hold
// only names that differ from it.
std::optional<QString> AppModel::storedSetName(const QString& name, const QString& path)
{
    if (UnicodeText::canonicallyEqual(name, SnippetSet::displayName(fileNameOf(path))))
        return std::nullopt;
    return name;
}

std::optional<SetManager> AppModel::setManager() const
{
    const std::optional<ConfigWriter> configWriter = writer();
    if (!configWriter)
        return std::nullopt;
    // The closure keeps a pointer to this model, so the manager must not outlive it. It passes on
    // a failed discard and drops the new location of a successful one.
    return SetManager {*configWriter, [this](const QString& url) -> std::expected<void, TrashError> {
                           const TrashResult<QString> moved = discard(url);
                           if (!moved)
                               return std::unexpected(moved.error());
                           return {};
                       }};
}

// The old ID is empty when a set is created. The notes step runs only after the operation has
// succeeded, and gets its outcome because the set's ID may have changed.
bool AppModel::performSetOperation(const std::optional<QString>& oldSetID, const SetNotesStep& notes,
                                   const SetFileOperation& operation)
{
    const std::optional<SetManager> manager = setManager();
    if (!manager)
        return false;
    (void)saveNow();
    // Noted before the operation, while the old ID still names a loaded set.
    const bool wasSelected = oldSetID && m_selectedSetID == oldSetID;

    const std::expected<SetManager::Outcome, EditError> outcome = operation(*manager);
    // Even a failed operation may have moved a file before it stopped.
    noteOwnWrite();
    if (!outcome) {
        setAlertMessage(outcome.error().message());
        return false;
    }
    // Has to come before the reload: the old set's path is looked up in the list as it was loaded,
    // and after a rename or delete the old ID may no longer be there.
    if (oldSetID) {
        const SnippetSet* old = setWithID(*oldSetID);
        if (old && !old->files.isEmpty())
            forgetUndoHistory(old->files.first().path);
    }
    if (notes)
        (void)updateSidecar([&](Sidecar& sidecar) { notes(sidecar, *outcome); });

    const std::optional<QString> dropped = closeEditorForOwnReload();
    reload();

    // A created set is selected at once, but a changed one only if it was selected before. The
    // lookup runs on the reloaded list, so an ID that did not load is not selected.
    if (outcome->id && (!oldSetID || wasSelected) && setWithID(*outcome->id))
        setSelectedSetID(outcome->id);
    if (!outcome->remainingReferences.isEmpty()) {
        const QString references = QStringLiteral("These files still mention the old file name and need a look: ")
            + outcome->remainingReferences.join(QStringLiteral(", "));
        // Both are said, so the lost changes are not hidden behind it.
        setAlertMessage(dropped ? *dropped + u' ' + references : references);
    }
    return true;
}

bool AppModel::createSet(const QString& name, bool holdsRegularExpressions)
{
    const QString trimmed = UnicodeText::trimmedSpaces(name);
    return performSetOperation(
        std::nullopt,
        [=](Sidecar& notes, const SetManager::Outcome& outcome) {
            recordSetInfo(notes, outcome.id, trimmed, holdsRegularExpressions);
        },
        [&](const SetManager& manager) { return manager.createSet(trimmed); });
}

bool AppModel::createSetWithNotes(const QString& name, const SetNotesStep& notes)
{
    return performSetOperation(std::nullopt, notes, [&](const SetManager& manager) { return manager.createSet(name); });
}

bool AppModel::createSetWithItems(const QString& name, const QList<Snippet>& items, const SetNotesStep& notes)
{
    return performSetOperation(std::nullopt, notes,
                               [&](const SetManager& manager) { return manager.createSet(name, items); });
}

bool AppModel::renameSet(const QString& id, const QString& name, bool renameFile)
{
    const QString trimmed = UnicodeText::trimmedSpaces(name);
    const SnippetSet* renamed = setWithID(id);
    if (trimmed.isEmpty() || !renamed || renamed->isPackage())
        return false;

    // The set's ID doubles as its path here. Only a name that leads to a different file name takes
    // the route through the file operation.
    if (renameFile && renamesFile(trimmed, id)) {
        return performSetOperation(
            id,
            [=](Sidecar& notes, const SetManager::Outcome& outcome) {
                if (!outcome.id)
                    return;
                // The notes move to the new ID first, so that the info read next is the set's own
                // and only its name is replaced.
                notes.renameSet(id, *outcome.id);
                SetInfo info = notes.info(*outcome.id);
                info.name = storedSetName(trimmed, *outcome.id);
                notes.setInfo(info, *outcome.id);
            },
            [&](const SetManager& manager) { return manager.renameSet(id, trimmed); });
    }

    // The file keeps its name: only the notes change, and that can't be undone.
    (void)saveNow();
    (void)updateSidecar([&](Sidecar& notes) {
        SetInfo info = notes.info(id);
        info.name = storedSetName(trimmed, id);
        notes.setInfo(info, id);
    });
    reload();
    return true;
}

bool AppModel::setEnabled(bool enabled, const QString& id)
{
    // A package's files belong to Espanso's package manager.
    if (const SnippetSet* switched = setWithID(id); switched && switched->isPackage())
        return false;
    return performSetOperation(
        id,
        [=](Sidecar& notes, const SetManager::Outcome& outcome) {
            if (outcome.id)
                notes.renameSet(id, *outcome.id);
        },
        [&](const SetManager& manager) { return manager.setEnabled(enabled, id); });
}

bool AppModel::deleteSet(const QString& id)
{
    if (const SnippetSet* deleted = setWithID(id); deleted && deleted->isPackage())
        return false;
    return performSetOperation(
        id, [=](Sidecar& notes, const SetManager::Outcome&) { notes.forgetSet(id); },
        [&](const SetManager& manager) { return manager.deleteSet(id); });
}

bool AppModel::duplicateSet(const QString& id)
{
    const SnippetSet* source = setWithID(id);
    if (!source || source->isPackage())
        return false;
    // Copied now, because the save and reload inside the operation can replace the list that
    // source points into.
    const QString shownName = source->name;
    // No old set: the copy becomes the selected set.
    return performSetOperation(
        std::nullopt,
        [=](Sidecar& notes, const SetManager::Outcome& outcome) {
            if (!outcome.id)
                return;
            SetInfo info = notes.info(id);
            info.name = shownName + QStringLiteral(" copy");
            // The copy must not claim the same place in the order as its source.
            info.order.reset();
            notes.setInfo(info, *outcome.id);
            // The notes on single items are copied too, but no entry is made for a source that has
            // none.
            if (const auto items = notes.matches.constFind(id); items != notes.matches.constEnd() && !items->isEmpty())
                notes.matches.insert(*outcome.id, *items);
        },
        [&](const SetManager& manager) { return manager.duplicateSet(id); });
}

// The destination is a gap in the list as it was before the move. With A, B, C, D, offsets 0 and 2
// and destination 3, both moved sets stand before the gap, so A and C go into B, D at 3 - 2 = 1,
// giving B, A, C, D.
void AppModel::moveSets(SnippetSet::Kind kind, const QList<int>& offsets, int destination)
{
    QStringList ids;
    for (const SnippetSet& ofKind : sets(kind))
        ids.append(ofKind.id);

    // Offsets out of range are dropped, and so are repeats, which would be counted twice below and
    // shift the insertion point.
    QList<int> moving;
    for (const int offset : offsets) {
        if (offset >= 0 && offset < ids.size() && !moving.contains(offset))
            moving.append(offset);
    }
    std::sort(moving.begin(), moving.end());
    const auto before = std::count_if(moving.begin(), moving.end(), [&](int offset) { return offset < destination; });
    QStringList moved;
    QStringList kept;
    for (qsizetype i = 0; i < ids.size(); ++i)
        (moving.contains(int(i)) ? moved : kept).append(ids[i]);
    // The clamp keeps the insertion inside the list for a destination below zero or past the end.
    const qsizetype at = std::clamp<qsizetype>(destination - before, 0, kept.size());
    for (qsizetype i = 0; i < moved.size(); ++i)
        kept.insert(at + i, moved[i]);

    (void)updateSidecar([&](Sidecar& notes) { storeSetOrder(kept, notes); });
    reload();
}

QString AppModel::renamedFileName(const QString& name, const QString& currentPath)
{
    return SetManager::renamedFileName(fileNameOf(currentPath), name);
}

bool AppModel::renamesFile(const QString& name, const QString& currentPath)
{
    return renamedFileName(name, currentPath) != fileNameOf(currentPath);
}

void AppModel::recordSetInfo(Sidecar& notes, const std::optional<QString>& id, const QString& name,
                             bool holdsRegularExpressions)
{
    if (!id)
        return;
    SetInfo info = notes.info(*id);
    info.name = storedSetName(name, *id);
    // False is stored as no value, not as an explicit false.
    info.holdsRegularExpressions = holdsRegularExpressions ? std::optional(true) : std::nullopt;
    notes.setInfo(info, *id);
}

void AppModel::recordSetInfo(Sidecar& notes, const std::optional<QString>& id, const QString& name)
{
    if (!id)
        return;
    SetInfo info = notes.info(*id);
    info.name = storedSetName(name, *id);
    notes.setInfo(info, *id);
}

// Numbers the given sets from 0 in list order. Sets not in the list keep the order they had.
void AppModel::storeSetOrder(const QStringList& ids, Sidecar& notes)
{
    for (qsizetype position = 0; position < ids.size(); ++position) {
        SetInfo info = notes.info(ids[position]);
        info.order = int(position);
        notes.setInfo(info, ids[position]);
    }
}

// The pointer leads into the model's list and holds only until that list is replaced, so look the
// set up again after a save or reload.
const SnippetSet* AppModel::setWithID(const QString& id) const
{
    for (const SnippetSet& candidate : m_sets) {
        if (candidate.id == id)
            return &candidate;
    }
    return nullptr;
}

} // namespace tavrin
