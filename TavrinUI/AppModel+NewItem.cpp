/*
 * Starts an item that exists only as a draft and tells which edits the selection allows. The new
 * item is not written here: draft and saved draft start equal, as do the two trigger forms, under
 * an ID whose index is -1, and the chosen set's defaults fill the options. For an item already on
 * file, a change needs a source range and a set that is neither a package nor holds a read-only
 * file.
 */
#include "TavrinUI/AppModel.h"

namespace tavrin {

void AppModel::beginNewItem(const std::optional<QString>& setID)
{
    if (setID)
        setSelectedSetID(*setID);
    const SnippetSet* chosen = selectedSet();
    // The tests of canAddItem are repeated here, plus one for files, since the first file's path
    // is read next.
    if (!chosen || isSearching() || chosen->isPackage() || chosen->isUnreadable() || chosen->files.isEmpty()
        || chosen->hasReadOnlyFile())
        return;
    // Saving may replace the sets, so what the new item needs of its set is
    // taken first.
    const QString file = chosen->files.first().path;
    const bool holdsPatterns = chosen->kind == SnippetSet::Kind::regularExpressions;
    const SetInfo info = chosen->info;

    // A failed save doesn't stop the new item: the reason is reported, then the old draft is
    // replaced below.
    if (!saveNow())
        reportDroppedChanges(unsavedReason());

    MatchDraft draft;
    if (holdsPatterns)
        draft.regex = QString();
    else
        draft.triggers = QStringList {QString()};
    draft.expansion = Expansion::of(Expansion::Kind::text, QString());
    draft.options.word = info.defaultExpand == ExpandMode::wordBreak;
    draft.options.propagateCase = info.defaultCase == CaseMode::affectsExpansion;
    std::optional<TriggerForm> form;
    if (!holdsPatterns)
        form = TriggerForm {QString(), {}, info.defaultCase == CaseMode::insensitive, true};

    contentMemory = DynamicContentMemory();
    textStash.reset();
    pictureStash.reset();
    const Snippet::ID id {file, -1};
    // Draft, form, editing ID and selection change one at a time; the flag covers the span in
    // which they don't yet agree.
    m_isAdjustingSelection = true;
    setDraft(draft);
    setSavedDraft(draft);
    setTriggerForm(form);
    setSavedTriggerForm(form);
    setEditingSource(std::nullopt);
    setEditingID(id);
    setSelectedSnippetID(id);
    m_isAdjustingSelection = false;
    setSaveState(SaveState::idle());
}

bool AppModel::canAddItem() const
{
    const SnippetSet* set = selectedSet();
    return set && !isSearching() && !set->isPackage() && !set->isUnreadable() && !set->hasReadOnlyFile();
}

bool AppModel::canChangeSelectedItem() const
{
    const std::optional<Snippet> selected = selectedSnippet();
    const SnippetSet* set = selected ? setContaining(selected->id.file) : nullptr;
    if (!set)
        return false;
    // A new item has no source range yet, so it is let through before that test.
    return isEditingNewItem() || (selected->sourceRange && !set->isPackage() && !set->hasReadOnlyFile());
}

bool AppModel::canEditSelectedItemYAML() const
{
    const std::optional<Snippet> selected = selectedSnippet();
    if (!selected || isEditingNewItem())
        return false;
    const SnippetSet* set = setContaining(selected->id.file);
    return set && selected->sourceRange && !set->isPackage() && !set->hasReadOnlyFile();
}

} // namespace tavrin
