#include "TavrinUI/AppModel.h"

namespace tavrin {

void AppModel::replaceExpansionText(MatchDraft& draft, const QString& text)
{
    const QString previous = draft.expansion.text();
    contentMemory.remember(draft);
    draft.setExpansionText(text);
    draft.dropUnreferenced(previous);
    draft.restore(contentMemory);
}

void AppModel::setExpansionKind(ExpansionKind kind)
{
    if (!m_draft || editBlockReason() || kind == expansionKindOf(m_draft->expansion))
        return;
    if (kind == ExpansionKind::picture) {
        textStash = TextStash {m_draft->expansion, m_draft->variables, m_draft->formFields};
        editDraft(DraftChanges::showPicture(pictureStash.value_or(QString())));
    } else if (m_draft->expansion.kind == Expansion::Kind::image) {
        if (!m_draft->expansion.payload.isEmpty())
            pictureStash = m_draft->expansion.payload;
        editDraft(DraftChanges::restoreText(textStash, kind));
    } else {
        editDraft(DraftChanges::setKind(kind));
    }
    // Both stashes stay, so switching back and forth keeps both sides.
    saveNow();
}

} // namespace tavrin
