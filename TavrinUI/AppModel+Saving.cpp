#include "TavrinUI/AppModel.h"

#include "ConfigStore/MatchFileEditor.h"
#include "ConfigStore/MatchFileParser.h"

#include <QPointer>

namespace tavrin {

namespace {

// A match file's bytes parsed as the model reads what it saves: invalid
// UTF-8 replaced, one byte-order mark dropped as the loader drops it; none
// when the text does not parse.
std::optional<ParsedMatchFile> parsedLeniently(const QByteArray& bytes, const QString& path)
{
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    std::expected<ParsedMatchFile, MatchFileError> parsed = MatchFileParser::parse(text, path);
    if (!parsed)
        return std::nullopt;
    return *std::move(parsed);
}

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
    const std::expected<QByteArray, EditError> old = writer->read(file);
    if (!old)
        return saveFailed(old.error());

    // Unless the user chose to keep their version, the item must still be
    // the one the edit began from: an item that is gone, or a file that no
    // longer parses, counts as changed.
    if (!force && sourceAt(parsedLeniently(*old, file), index) != m_editingSource) {
        setSaveState(SaveState::conflict());
        return false;
    }
    const std::expected<QByteArray, EditError> bytes = MatchFileEditor::replaceItem(index, draft, *old, file);
    if (!bytes)
        return saveFailed(bytes.error());
    const int newIndex = index;

    if (const std::expected<void, EditError> written = writer->write(*bytes, file, *old); !written)
        return saveFailed(written.error());
    noteOwnWrite();
    if (*bytes != *old)
        registerUndo(FileChange {{FileVersion {file, *old, *bytes}}, std::nullopt,
                                 QStringLiteral("Edit Abbreviation")});

    // Taken as saved before the file is parsed again, so that a reload that
    // falls back on reading the folder sees nothing unsaved.
    setSavedDraft(draft);
    setSavedTriggerForm(m_triggerForm);
    applyWrittenFile(file, *bytes);

    const Snippet::ID written {file, newIndex};
    m_isAdjustingSelection = true;
    setEditingID(written);
    if (m_selectedSnippetID == opened || m_selectedSnippetID == Snippet::ID {file, index})
        setSelectedSnippetID(written);
    m_isAdjustingSelection = false;
    const std::optional<Snippet> item = snippet(written);
    setEditingSource(item ? std::optional(item->source) : std::nullopt);
    setSaveState(SaveState::saved(EngineConfirmation::checking()));
    return true;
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
    std::optional<ParsedMatchFile> parsed = parsedLeniently(data, path);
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
    setDuplicates(DuplicateIndex(m_sets));
}

} // namespace tavrin
