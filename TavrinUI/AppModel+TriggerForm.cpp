#include "TavrinUI/AppModel.h"

#include "SnippetModel/Hashing.h"

namespace tavrin {

// The case handling lives in two places: the draft's propagate_case, which
// the match file holds, and the form's case-insensitivity, which writes the
// triggers out in their case forms and is kept in Tavrin's notes.
CaseMode AppModel::caseMode() const
{
    if (m_draft && m_draft->options.propagateCase)
        return CaseMode::affectsExpansion;
    if (m_triggerForm && m_triggerForm->isCaseInsensitive)
        return CaseMode::insensitive;
    return CaseMode::mustMatch;
}

void AppModel::setCaseMode(CaseMode mode)
{
    if (!m_draft || editBlockReason())
        return;
    editDraft(DraftChanges::caseMode(mode));
    setTriggerCaseMode(mode);
    saveNow();
}

void AppModel::editTriggerForm(const std::function<void(TriggerForm&)>& change)
{
    if (!m_triggerForm || editBlockReason())
        return;
    TriggerForm edited = *m_triggerForm;
    change(edited);
    if (edited == *m_triggerForm)
        return;
    setTriggerForm(edited);
    const SnippetSet* set = m_editingID ? setContaining(m_editingID->file) : nullptr;
    const QStringList written = set ? edited.triggers(set->info.prefix, set->info.suffix) : edited.triggers({}, {});
    // The form alone changed (its case forms were written out already, say):
    // it is still an unsaved change, which the notes take.
    if (m_draft && equalTexts(m_draft->triggers, written))
        scheduleAutosave();
    else
        editDraft(DraftChanges::triggers(written));
}

void AppModel::setTriggerCaseMode(CaseMode mode)
{
    editTriggerForm([mode](TriggerForm& form) { form.isCaseInsensitive = mode == CaseMode::insensitive; });
}

void AppModel::setAbbreviation(const QString& abbreviation)
{
    editTriggerForm([&abbreviation](TriggerForm& form) { form.abbreviation = abbreviation; });
}

void AppModel::setAliases(const QStringList& aliases)
{
    editTriggerForm([&aliases](TriggerForm& form) { form.aliases = aliases; });
}

} // namespace tavrin
