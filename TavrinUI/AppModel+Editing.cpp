/*
 * Keeps one item open in the editor and lets it follow the selection. When the selection changes,
 * finishEditing saves the old item or reports what was lost, and then beginEditing loads the new
 * one. The draft and its saved copy start out equal, and a difference between them, or between the
 * two trigger forms, is what counts as unsaved. Edits pass through editDraft, which sets the save
 * state and schedules the autosave. While m_isAdjustingSelection is set, a selection change made
 * by the code itself doesn't start this cycle again.
 */
#include "TavrinUI/AppModel.h"

#include "SnippetModel/Hashing.h"

namespace tavrin {

void AppModel::beginEditing()
{
    // An autosave still pending from the item open before must not fire on the draft loaded below.
    m_autosaveTask.cancel();
    // The memory and both stashes belong to one item; kept longer, they could bring its text or
    // picture into another.
    contentMemory = DynamicContentMemory();
    textStash.reset();
    pictureStash.reset();
    if (isEditingNewItem() && m_selectedSnippetID == m_editingID)
        return; // the new item's draft, form and save state stay as they are
    // A new item that is no longer selected is dropped like any other open
    // item, and the item now selected opens, so the editor always shows the
    // selection.
    const std::optional<Snippet> selected = snippet(m_selectedSnippetID);
    if (selected) {
        const MatchDraft opened = MatchDraft::from(*selected);
        const std::optional<TriggerForm> form = triggerForm(*selected);
        setDraft(opened);
        setSavedDraft(opened);
        // The source as opened is how the item is found again if another program moves it within
        // the file.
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
    // Nothing is left to do when the item was already closed: closeEditorForOwnReload, for
    // example, clears the ID.
    if (!previous || !m_editingID || *m_editingID != *previous)
        return;
    m_autosaveTask.cancel();
    if (hasUnsavedChanges()) {
        const std::optional<QString> problem = m_draft ? m_draft->problem() : std::nullopt;
        // A draft in conflict isn't saved here, since that would overwrite the other program's
        // change without the user's choice.
        if (m_saveState.kind == SaveState::Kind::conflict) {
            reportDroppedChanges(EditError::changedOnDisk().message());
        } else if (problem) {
            reportDroppedChanges(*problem);
        } else {
            const std::optional<Snippet::ID> chosen = m_selectedSnippetID;
            // unsavedReason is asked after the attempt, so it can quote the save state that the
            // refusal left behind.
            if (!saveNow())
                reportDroppedChanges(unsavedReason());
            // The save may have reloaded the folder; the item the user chose stays selected.
            m_isAdjustingSelection = true;
            setSelectedSnippetID(chosen);
            m_isAdjustingSelection = false;
        }
    }
    setEditingID(std::nullopt);
}

void AppModel::selectionDidChange(const std::optional<Snippet::ID>& previous)
{
    if (m_selectedSnippetID == previous || m_isAdjustingSelection)
        return;
    // finishEditing works on the draft of the old item, so it has to run before beginEditing
    // replaces that draft.
    finishEditing(previous);
    beginEditing();
}

void AppModel::editDraft(const DraftChange& change)
{
    if (!m_draft || editBlockReason())
        return;
    // The change runs on a copy, so one that alters nothing leaves the save state alone and
    // schedules no save.
    MatchDraft edited = *m_draft;
    change(edited);
    if (edited == *m_draft)
        return;
    // Checked before the move on the next line, after which edited no longer holds the draft.
    const std::optional<QString> problem = edited.problem();
    setDraft(std::move(edited));
    // In conflict the edit is kept, and the conflict stays until the user resolves it.
    if (m_saveState.kind != SaveState::Kind::conflict)
        setSaveState(problem ? SaveState::invalid(*problem) : SaveState::idle());
    scheduleAutosave();
}

// nullopt means the item may be edited. A new item is never blocked, and if several reasons apply,
// the first in this order is given.
std::optional<QString> AppModel::editBlockReason() const
{
    const std::optional<Snippet> selected = selectedSnippet();
    if (!selected || isEditingNewItem())
        return std::nullopt;
    const SnippetSet* set = setContaining(selected->id.file);
    if (!set)
        return std::nullopt;
    if (set->isPackage())
        return QStringLiteral("Packages can't be edited.");
    if (set->hasReadOnlyFile())
        return EditError::readOnlyFile().message();
    if (selected->needsAdvancedYAML)
        return QStringLiteral("Advanced YAML. This item can be changed on the YAML tab.");
    return std::nullopt;
}

bool AppModel::hasUnsavedChanges() const
{
    // The form is compared separately, so a change to it counts even while the draft is still
    // equal.
    return m_draft != m_savedDraft || m_triggerForm != m_savedTriggerForm;
}

std::optional<QString> AppModel::closeEditorForOwnReload()
{
    std::optional<QString> dropped;
    if (hasUnsavedChanges()) {
        dropped = notSavedSentence(unsavedReason());
        setAlertMessage(dropped);
        // The alert is worded first, as it takes the item's name from the saved draft. Making the
        // copies equal then marks the dropped changes as dealt with, so they aren't reported
        // again.
        setSavedDraft(m_draft);
        setSavedTriggerForm(m_triggerForm);
    }
    m_isAdjustingSelection = true;
    setEditingID(std::nullopt);
    m_isAdjustingSelection = false;
    return dropped;
}

void AppModel::reportDroppedChanges(const QString& reason)
{
    if (hasUnsavedChanges())
        setAlertMessage(notSavedSentence(reason));
}

// If ":sig" was retyped as ":sign", the sentence names ":sig", which the user can still find in
// the file.
QString AppModel::notSavedSentence(const QString& reason) const
{
    // The name the item has in its file, else the one typed.
    QString name = m_savedDraft ? m_savedDraft->trigger() : QString();
    if (name.isEmpty() && m_draft)
        name = m_draft->trigger();
    const QString item = name.isEmpty() ? QStringLiteral("the new item") : QStringLiteral("“%1”").arg(name);
    // Both arguments are filled in by one call, so a trigger that itself contains "%2" isn't taken
    // for a placeholder.
    return QStringLiteral("Your changes to %1 were not saved: %2").arg(item, reason);
}

QString AppModel::unsavedReason() const
{
    switch (m_saveState.kind) {
    case SaveState::Kind::invalid:
    case SaveState::Kind::failed: return m_saveState.message;
    case SaveState::Kind::conflict: return EditError::changedOnDisk().message();
    case SaveState::Kind::saved:
    case SaveState::Kind::idle: break;
    }
    // The state gives no reason here, so the draft's own problem is tried before the general
    // sentence.
    if (const std::optional<QString> problem = m_draft ? m_draft->problem() : std::nullopt)
        return *problem;
    return QStringLiteral("No config folder is open.");
}

// The result points into m_sets and is valid only until the sets are reloaded; copy what is needed
// beyond that. It is nullptr when no set has the file.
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
    // The lookup needs the abbreviation, so the form is first built as case-sensitive and built
    // again if the sidecar says otherwise.
    if (m_sidecar.isCaseInsensitive(form.abbreviation, set->id))
        return TriggerForm::fromTriggers(snippet.triggers, set->info.prefix, set->info.suffix, true);
    return form;
}

QStringList AppModel::setsSharingDraftTriggers() const
{
    if (!m_draft || m_draft->isRegex())
        return {};
    QSet<QString> triggers;
    for (const QString& trigger : m_draft->triggers) {
        // Empty triggers are skipped, or two unfinished items would seem to share one.
        if (!trigger.isEmpty())
            triggers.insert(trigger);
    }
    QStringList names;
    for (const SnippetSet& set : m_sets) {
        if (!set.isEnabled)
            continue;
        // The open item doesn't count against itself, but another item in its own set does. A set
        // with two matching items is named once.
        const bool shares = std::any_of(set.snippets.begin(), set.snippets.end(), [&](const Snippet& item) {
            return item.id != m_editingID
                && std::any_of(item.triggers.begin(), item.triggers.end(),
                               [&](const QString& trigger) { return triggers.contains(trigger); });
        });
        if (shares)
            names.append(set.name);
    }
    return names;
}

} // namespace tavrin
