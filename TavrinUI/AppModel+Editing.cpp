#include "TavrinUI/AppModel.h"

namespace tavrin {

void AppModel::beginEditing()
{
    contentMemory = DynamicContentMemory();
    textStash.reset();
    pictureStash.reset();
    const std::optional<Snippet> selected = snippet(m_selectedSnippetID);
    const bool keepsNewItem = selected && isEditingNewItem() && m_selectedSnippetID == m_editingID;
    if (keepsNewItem)
        return; // the new item's draft, form and save state stay as they are
    if (selected && !isEditingNewItem()) {
        const MatchDraft opened = MatchDraft::from(*selected);
        const std::optional<TriggerForm> form = triggerForm(*selected);
        setDraft(opened);
        setSavedDraft(opened);
        setEditingSource(selected->source);
        setEditingID(selected->id);
        setTriggerForm(form);
        setSavedTriggerForm(form);
    } else {
        setDraft(std::nullopt);
        setSavedDraft(std::nullopt);
        setTriggerForm(std::nullopt);
        setSavedTriggerForm(std::nullopt);
        setEditingSource(std::nullopt);
        setEditingID(std::nullopt);
    }
    setSaveState(SaveState::idle());
}

void AppModel::finishEditing(const std::optional<Snippet::ID>& previous)
{
    if (!previous || !m_editingID || *m_editingID != *previous)
        return;
    setEditingID(std::nullopt);
}

void AppModel::selectionDidChange(const std::optional<Snippet::ID>& previous)
{
    if (m_selectedSnippetID == previous || m_isAdjustingSelection)
        return;
    finishEditing(previous);
    beginEditing();
}

bool AppModel::hasUnsavedChanges() const
{
    return m_draft != m_savedDraft || m_triggerForm != m_savedTriggerForm;
}

const SnippetSet* AppModel::setContaining(const QString& path) const
{
    for (const SnippetSet& set : m_sets) {
        for (const SetFile& file : set.files) {
            if (file.path == path)
                return &set;
        }
    }
    return nullptr;
}

std::optional<Snippet> AppModel::selectedSnippet() const
{
    return snippet(m_selectedSnippetID);
}

std::optional<TriggerForm> AppModel::triggerForm(const Snippet& snippet) const
{
    if (snippet.isRegex())
        return std::nullopt;
    const SnippetSet* set = setContaining(snippet.id.file);
    if (!set)
        return std::nullopt;
    const TriggerForm form = TriggerForm::fromTriggers(snippet.triggers, set->info.prefix, set->info.suffix, false);
    if (m_sidecar.isCaseInsensitive(form.abbreviation, set->id))
        return TriggerForm::fromTriggers(snippet.triggers, set->info.prefix, set->info.suffix, true);
    return form;
}

} // namespace tavrin
