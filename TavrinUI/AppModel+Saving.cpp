#include "TavrinUI/AppModel.h"

#include "ConfigStore/MatchFileCache.h"
#include "ConfigStore/MatchFileEditor.h"
#include "ConfigStore/RegularFile.h"
#include "ConfigStore/SidecarStore.h"
#include "TavrinUI/BackgroundRelease.h"
#include "TavrinUI/LenientMatchFile.h"

#include <QDir>

#include <QPointer>

namespace tavrin {

namespace {

std::optional<QString> sourceAt(const std::optional<ParsedMatchFile>& file, int index)
{
    if (!file)
        return std::nullopt;
    for (const Snippet& item : file->snippets) {
        if (item.id.index == index)
            return item.source;
    }
    return std::nullopt;
}

// The cache's key for a file of the set; none for a file the set does not hold.
std::optional<QString> cacheKey(const SnippetSet* set, const QString& file)
{
    if (!set)
        return std::nullopt;
    const auto stored = std::find_if(set->files.cbegin(), set->files.cend(), [&](const SetFile& one) { return one.path == file; });
    if (stored == set->files.cend())
        return std::nullopt;
    return MatchFileCache::key(stored->url, file);
}

// The parse of a file's bytes that the cache holds for them (from the last
// load or save), else a fresh one, which is kept for the next save and
// reload. Only text a load would read the same way is kept.
std::optional<ParsedMatchFile> cachedParse(MatchFileCache& cache, const SnippetSet* set, const QString& file,
                                           const QByteArray& bytes)
{
    const std::optional<QString> key = cacheKey(set, file);
    if (key) {
        if (std::optional<ParsedMatchFile> cached = cache.parsed(*key, bytes))
            return cached;
    }
    std::optional<ParsedMatchFile> parsed = parseLeniently(bytes, file);
    if (parsed && key && RegularFile::decodedText(bytes))
        cache.store(*parsed, *key, bytes);
    return parsed;
}

} // namespace

void AppModel::scheduleAutosave()
{
    const std::chrono::milliseconds delay
        = m_autosaveDelayOverride.value_or(std::chrono::milliseconds(m_preferences->autosaveDelay()));
    autosaveAfter(delay, m_autosaveTask.replace());
}

QCoro::Task<> AppModel::autosaveAfter(std::chrono::milliseconds delay, std::stop_token stop)
{
    QPointer<AppModel> self(this);
    // The sleep may still be ending when the model has gone.
    const std::shared_ptr<ModelClock> clock = m_clock;
    const bool elapsed = co_await clock->sleep(delay, stop);
    if (!elapsed || stop.stop_requested() || !self)
        co_return;
    self->m_autosaveTask.finished(stop);
    self->saveNow();
}

bool AppModel::saveNow()
{
    m_autosaveTask.cancel();
    if (!m_draft || !m_editingID || !hasUnsavedChanges())
        return true;
    if (m_saveState.kind == SaveState::Kind::conflict)
        return false;
    if (const std::optional<QString> problem = m_draft->problem()) {
        setSaveState(SaveState::invalid(*problem));
        return false;
    }
    return write(*m_draft, m_editingID->file, m_editingID->index, false);
}

bool AppModel::write(const MatchDraft& draft, const QString& file, int index, bool force)
{
    const std::optional<ConfigWriter> writer = this->writer();
    if (!writer)
        return false;
    const std::optional<Snippet::ID> opened = m_editingID;
    const bool isNew = isEditingNewItem();
    const std::expected<QByteArray, EditError> old = writer->read(file);
    if (!old)
        return saveFailed(old.error());

    QByteArray bytes;
    // The parse of the old bytes, and the one the edit made of the new
    // bytes, which the model then takes.
    std::optional<ParsedMatchFile> previous = cachedParse(*m_matchFileCache, setContaining(file), file, *old);
    std::optional<ParsedMatchFile> written;
    int newIndex = index;
    if (isNew) {
        std::expected<MatchFileEditor::ParsedNewItem, EditError> added
            = MatchFileEditor::appendItem(draft, *old, file, previous ? &*previous : nullptr);
        if (!added)
            return saveFailed(added.error());
        bytes = std::move(added->item.bytes);
        newIndex = added->item.index;
        written = std::move(added->parsed);
    } else {
        // Unless the user chose to keep their version, the item must still
        // be the one the edit began from: an item that is gone, or a file
        // that no longer parses, counts as changed.
        if (!force && sourceAt(previous, index) != m_editingSource) {
            setSaveState(SaveState::conflict());
            return false;
        }
        std::expected<MatchFileEditor::EditedFile, EditError> replaced
            = MatchFileEditor::rewriteItem(index, draft, *old, file, previous ? &*previous : nullptr);
        if (!replaced)
            return saveFailed(replaced.error());
        bytes = std::move(replaced->bytes);
        written = std::move(replaced->parsed);
    }

    // Noted before the write, so that the reload line the write causes comes after it.
    const std::optional<quint64> logPosition = m_engineLog ? m_engineLog->position() : std::nullopt;
    if (const std::expected<void, EditError> stored = writer->write(bytes, file, *old); !stored)
        return saveFailed(stored.error());
    noteOwnWrite();
    const bool changedFile = bytes != *old;
    const SnippetSet* set = setContaining(file);
    // The items the model held for the file, freed with the old parse once
    // the model has taken the new ones.
    QList<Snippet> shown = set ? set->snippets : QList<Snippet>();
    // The edit's bytes are the UTF-8 of the text it parsed, which a load
    // reads the same way.
    if (const std::optional<QString> key = cacheKey(set, file); written && changedFile && key)
        m_matchFileCache->store(*written, *key, bytes);
    const std::optional<FileChange::Notes> notes
        = updateSidecar(caseNoteChange(set ? std::optional(set->id) : std::nullopt));
    if (changedFile || notes) {
        registerUndo(FileChange {{FileVersion {file, *old, bytes}}, notes,
                                 isNew ? QStringLiteral("New Abbreviation") : QStringLiteral("Edit Abbreviation")});
    }

    // Taken as saved before the model takes the written file, so that a
    // reload that falls back on reading the folder sees nothing unsaved.
    setSavedDraft(draft);
    setSavedTriggerForm(m_triggerForm);
    applyWrittenFile(file, bytes);
    releaseInBackground(std::pair(std::move(previous), std::move(shown)));

    const Snippet::ID writtenID {file, newIndex};
    m_isAdjustingSelection = true;
    setEditingID(writtenID);
    if (m_selectedSnippetID == opened || m_selectedSnippetID == Snippet::ID {file, index})
        setSelectedSnippetID(writtenID);
    m_isAdjustingSelection = false;
    const std::optional<Snippet> item = snippet(writtenID);
    setEditingSource(item ? std::optional(item->source) : std::nullopt);
    showSaved(file, changedFile, logPosition);
    return true;
}

void AppModel::showSaved(const QString& file, bool changedFile, std::optional<quint64> logPosition)
{
    if (changedFile) {
        setSaveState(SaveState::saved(EngineConfirmation::checking()));
        confirmReload(file, logPosition);
    } else if (m_confirmationTask.isRunning()) {
        // The bytes of an earlier save, which Espanso is still being asked
        // about: its answer holds for these too.
        setSaveState(SaveState::saved(EngineConfirmation::checking()));
    } else {
        // The file already held these bytes, so Espanso has them: there is
        // no reload to wait for, and nothing to ask.
        setSaveState(SaveState::saved(EngineConfirmation::reloaded()));
    }
}

// The item's case handling is kept in the notes under the abbreviation its
// trigger form shows; a renamed abbreviation leaves no note behind.
std::function<void(Sidecar&)> AppModel::caseNoteChange(const std::optional<QString>& setID) const
{
    if (!m_triggerForm || !setID)
        return [](Sidecar&) {};
    return [form = *m_triggerForm, saved = m_savedTriggerForm, set = *setID](Sidecar& notes) {
        if (saved && saved->abbreviation != form.abbreviation)
            notes.setCaseInsensitive(false, saved->abbreviation, set);
        notes.setCaseInsensitive(form.isCaseInsensitive, form.abbreviation, set);
    };
}

std::optional<FileChange::Notes> AppModel::updateSidecar(const std::function<void(Sidecar&)>& change)
{
    if (!m_configFolder)
        return std::nullopt;
    Sidecar notes = m_sidecar;
    change(notes);
    if (notes == m_sidecar)
        return std::nullopt;
    const SidecarStore store(QDir::cleanPath(*m_configFolder), m_files);
    const std::optional<QByteArray> before = store.currentData();
    if (const std::expected<void, EditError> saved = store.save(notes.encodedData()); !saved) {
        setAlertMessage(saved.error().message());
        return std::nullopt;
    }
    noteOwnWrite();
    setSidecar(std::move(notes));
    return FileChange::Notes {before, store.currentData()};
}

bool AppModel::saveFailed(const EditError& error)
{
    if (error.kind() == EditError::Kind::changedOnDisk)
        setSaveState(SaveState::conflict());
    else
        setSaveState(SaveState::failed(error.message()));
    return false;
}

void AppModel::applyWrittenFile(const QString& path, const QByteArray& data)
{
    const auto found = std::find_if(m_sets.cbegin(), m_sets.cend(), [&](const SnippetSet& set) {
        return !set.isPackage() && !set.files.isEmpty() && set.files.first().path == path;
    });
    if (found == m_sets.cend()) {
        reload();
        return;
    }
    const qsizetype place = found - m_sets.cbegin();
    std::optional<ParsedMatchFile> parsed = cachedParse(*m_matchFileCache, &*found, path, data);
    if (!parsed) {
        reload();
        return;
    }
    QList<SnippetSet> sets = m_sets;
    SnippetSet& set = sets[place];
    set.snippets = std::move(parsed->snippets);
    set.problems = std::move(parsed->problems);
    set.globalVariables = std::move(parsed->globalVariables);
    set.globalVariableList = std::move(parsed->globalVariableList);
    set.globalVariablesAreEditable = parsed->globalVariablesAreComplete;
    if (!set.snippets.isEmpty()) {
        const bool allPatterns = std::all_of(set.snippets.begin(), set.snippets.end(),
                                             [](const Snippet& item) { return item.isRegex(); });
        set.kind = allPatterns ? SnippetSet::Kind::regularExpressions : SnippetSet::Kind::abbreviations;
    }
    setSets(std::move(sets));
}

} // namespace tavrin
