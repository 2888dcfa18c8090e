#include "TavrinUI/AppModel.h"

#include "ConfigStore/MatchFileEditor.h"
#include "SnippetModel/Hashing.h"
#include "TavrinUI/LenientMatchFile.h"

#include <cstdlib>

namespace tavrin {

namespace {

// Of the items that qualify, the one nearest the old index (the earlier one
// of two as near).
std::optional<int> nearest(const QList<Snippet>& items, int index, const std::function<bool(const Snippet&)>& qualifies)
{
    std::optional<int> found;
    for (const Snippet& item : items) {
        if (qualifies(item) && (!found || std::abs(item.id.index - index) < std::abs(*found - index)))
            found = item.id.index;
    }
    return found;
}

// What tells an item from its neighbours once its lines have changed.
struct Triggers {
    std::optional<QString> regex;
    QStringList triggers;
};

// The open item among the items of its file as they are now. Another
// program may have moved it (lines added above it) as well as changed it,
// so its old index alone may name another item. Untouched, it still has the
// source the edit began from; changed in place, the triggers it was opened
// with.
std::optional<int> findAgain(const QList<Snippet>& items, int index, const std::optional<QString>& source,
                             const std::optional<Triggers>& asOpened)
{
    if (source) {
        if (const std::optional<int> same = nearest(items, index, [&](const Snippet& item) { return item.source == *source; }))
            return same;
    }
    if (!asOpened)
        return std::nullopt;
    return nearest(items, index, [&](const Snippet& item) {
        return equalTexts(item.regex(), asOpened->regex) && equalTexts(item.triggers, asOpened->triggers);
    });
}

std::optional<Triggers> triggersOf(const std::optional<MatchDraft>& draft)
{
    return draft ? std::optional(Triggers {draft->regex, draft->triggers}) : std::nullopt;
}

QString notFoundSentence(const QString& file)
{
    return QStringLiteral("Your version was not saved: the item you were editing can no longer be found in %1.")
        .arg(file);
}

} // namespace

void AppModel::keepMyVersion()
{
    if (m_saveState.kind != SaveState::Kind::conflict || !m_draft || !m_editingID)
        return;
    if (const std::optional<QString> problem = m_draft->problem()) {
        setSaveState(SaveState::invalid(*problem));
        return;
    }
    const QString file = m_editingID->file;
    int index = -1;
    if (!isEditingNewItem()) {
        const std::optional<ConfigWriter> writer = this->writer();
        if (!writer)
            return;
        const std::expected<QByteArray, EditError> bytes = writer->read(file);
        if (!bytes) {
            setAlertMessage(QStringLiteral("Your version was not saved: ") + bytes.error().message());
            return;
        }
        const std::optional<ParsedMatchFile> parsed = parseLeniently(*bytes, file);
        const std::optional<int> found
            = parsed ? findAgain(parsed->snippets, m_editingID->index, m_editingSource, triggersOf(m_savedDraft))
                     : std::nullopt;
        // The draft is never written over another item: it stays in conflict.
        if (!found) {
            setAlertMessage(notFoundSentence(file));
            return;
        }
        index = *found;
    }
    setSaveState(SaveState::idle());
    write(*m_draft, file, index, true);
}

void AppModel::takeTheirVersion()
{
    if (m_saveState.kind != SaveState::Kind::conflict)
        return;
    const std::optional<Snippet::ID> opened = m_editingID;
    const std::optional<QString> source = m_editingSource;
    const std::optional<Triggers> asOpened = triggersOf(m_savedDraft);
    setSavedDraft(m_draft);
    setSavedTriggerForm(m_triggerForm);
    reload();
    // The item as the file now holds it, wherever it moved to.
    if (opened && opened->index >= 0 && m_selectedSnippetID == opened) {
        if (const SnippetSet* set = setContaining(opened->file)) {
            QList<Snippet> items;
            std::copy_if(set->snippets.begin(), set->snippets.end(), std::back_inserter(items),
                         [&](const Snippet& item) { return item.id.file == opened->file; });
            if (const std::optional<int> found = findAgain(items, opened->index, source, asOpened)) {
                m_isAdjustingSelection = true;
                setSelectedSnippetID(Snippet::ID {opened->file, *found});
                m_isAdjustingSelection = false;
            }
        }
    }
    beginEditing();
}

std::optional<EditError> AppModel::keepMyItemYAML(const QString& yaml, const Snippet& begun)
{
    if (!canReplaceItemYAML(begun))
        return EditError::notEditable(QStringLiteral("This item can't be changed."));
    const QString file = begun.id.file;
    return applyFileEdit(file, QStringLiteral("Edit YAML"),
                         [begun, yaml, file](const QByteArray& bytes) -> std::expected<FileEditResult, EditError> {
                             const std::optional<ParsedMatchFile> parsed = parseLeniently(bytes, file);
                             const std::optional<int> found
                                 = parsed ? findAgain(parsed->snippets, begun.id.index, begun.source,
                                                      Triggers {begun.regex(), begun.triggers})
                                          : std::nullopt;
                             // The typed lines never replace another item.
                             if (!found)
                                 return std::unexpected(EditError::notEditable(notFoundSentence(file)));
                             const std::expected<QByteArray, EditError> replaced
                                 = MatchFileEditor::replaceItemLines(*found, yaml, bytes, file);
                             if (!replaced)
                                 return std::unexpected(replaced.error());
                             return FileEditResult {*replaced, Snippet::ID {file, *found}};
                         });
}

void AppModel::takeTheirItemYAML(const Snippet& begun)
{
    reload();
    // Form edits made meanwhile keep the item where it is open.
    if (m_selectedSnippetID != begun.id || hasUnsavedChanges())
        return;
    const SnippetSet* set = setContaining(begun.id.file);
    if (!set)
        return;
    QList<Snippet> items;
    std::copy_if(set->snippets.begin(), set->snippets.end(), std::back_inserter(items),
                 [&](const Snippet& item) { return item.id.file == begun.id.file; });
    const std::optional<int> found
        = findAgain(items, begun.id.index, begun.source, Triggers {begun.regex(), begun.triggers});
    if (!found || *found == begun.id.index)
        return;
    m_isAdjustingSelection = true;
    setSelectedSnippetID(Snippet::ID {begun.id.file, *found});
    m_isAdjustingSelection = false;
    beginEditing();
}

} // namespace tavrin
