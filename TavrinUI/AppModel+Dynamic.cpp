/*
 * Changes what the open item expands to, together with the variables and form fields its text
 * uses. The changes are functions handed to editDraft, which runs them on a copy of the draft and
 * skips them when the item can't be edited. A new kind and a replaced or removed variable or field
 * are saved at once; typed text and additions rely on the autosave that editDraft schedules.
 * Global variables bypass the draft and are written straight to the set's file.
 */
#include "TavrinUI/AppModel.h"

#include "ConfigStore/MatchFileEditor.h"
#include "SnippetModel/ExpansionPreview.h"

namespace tavrin {

void AppModel::replaceExpansionText(MatchDraft& draft, const QString& text)
{
    // Taken before the text is replaced, because dropUnreferenced needs the old text.
    const QString previous = draft.expansion.text();
    // The order matters: the content is remembered before anything is dropped, so restore can
    // bring back what this or an earlier edit of the same item removed.
    contentMemory.remember(draft);
    draft.setExpansionText(text);
    draft.dropUnreferenced(previous);
    draft.restore(contentMemory);
}

void AppModel::setExpansionText(const QString& text)
{
    editDraft([this, text](MatchDraft& draft) { replaceExpansionText(draft, text); });
}

void AppModel::setExpansionKind(ExpansionKind kind)
{
    // editDraft would refuse a blocked item too, but by then the stashes below would have been
    // overwritten.
    if (!m_draft || editBlockReason() || kind == expansionKindOf(m_draft->expansion))
        return;
    if (kind == ExpansionKind::picture) {
        // Variables and form fields are stashed with the text that refers to them, before the
        // picture takes its place.
        textStash = TextStash {m_draft->expansion, m_draft->variables, m_draft->formFields};
        editDraft(DraftChanges::showPicture(pictureStash.value_or(QString())));
    } else if (m_draft->expansion.kind == Expansion::Kind::image) {
        // An empty picture doesn't displace one stashed earlier.
        if (!m_draft->expansion.payload.isEmpty())
            pictureStash = m_draft->expansion.payload;
        editDraft(DraftChanges::restoreText(textStash, kind));
    } else {
        editDraft(DraftChanges::setKind(kind));
    }
    // Both stashes stay, so switching back and forth keeps both sides.
    saveNow();
}

bool AppModel::draftHasTextContent() const
{
    if (!m_draft || m_draft->expansion.kind == Expansion::Kind::image)
        return false;
    // An empty text with a variable still counts as content; a picture doesn't, even when
    // textStash holds text.
    return !m_draft->expansion.text().isEmpty() || !m_draft->variables.isEmpty();
}

QList<SnippetVariable> AppModel::selectedSetGlobalVariables() const
{
    const SnippetSet* set = m_selectedSnippetID ? setContaining(m_selectedSnippetID->file) : nullptr;
    return set ? set->globalVariableList : QList<SnippetVariable>();
}

QString AppModel::newVariableName(const QString& base) const
{
    QSet<QString> globals;
    for (const SnippetVariable& variable : selectedSetGlobalVariables())
        globals.insert(variable.name);
    return m_draft.value_or(MatchDraft()).unusedName(base, globals);
}

std::optional<QString> AppModel::addVariable(const SnippetVariable& variable)
{
    // This repeats editDraft's own test. Without it, a refused edit would return an empty
    // reference instead of nullopt.
    if (!m_draft || editBlockReason())
        return std::nullopt;
    QString reference;
    // editDraft runs the function before it returns, so reference is filled in by the next line.
    editDraft([&](MatchDraft& draft) { reference = draft.addVariable(variable); });
    return reference;
}

std::optional<QString> AppModel::addField(const FormField& field)
{
    if (!m_draft || editBlockReason())
        return std::nullopt;
    QString reference;
    editDraft([&](MatchDraft& draft) { reference = draft.addField(field); });
    return reference;
}

bool AppModel::replaceVariable(const QString& name, const SnippetVariable& variable)
{
    editDraft(DraftChanges::replaceVariable(name, variable));
    return saveNow();
}

bool AppModel::removeVariable(const QString& name)
{
    editDraft(DraftChanges::removeVariable(name));
    return saveNow();
}

bool AppModel::replaceField(const QString& name, const FormField& field)
{
    editDraft(DraftChanges::replaceField(name, field));
    return saveNow();
}

bool AppModel::removeField(const QString& name)
{
    editDraft(DraftChanges::removeField(name));
    return saveNow();
}

// Returns the sentence to show when the change is refused, and nullopt on success.
std::optional<QString> AppModel::saveGlobalVariables(const QList<SnippetVariable>& variables, const QString& setID)
{
    const QString cantBeChanged = QStringLiteral("This set can't be changed.");
    const SnippetSet* set = setWithID(setID);
    if (!set || set->isPackage() || set->files.isEmpty())
        return cantBeChanged;
    // The path is copied because saveNow may reload the sets, and set would then point at a list
    // that is gone.
    const QString path = set->files.first().path;
    if (!saveNow())
        return QStringLiteral("The item being edited could not be saved first.");
    // Read after saveNow, which may move the selection, and passed on as the item to select after
    // the edit.
    const std::optional<Snippet::ID> selection = m_selectedSnippetID;
    const std::optional<EditError> refused = applyFileEdit(
        path, QStringLiteral("Edit Global Variables"),
        [&](const QByteArray& bytes) -> std::expected<FileEditResult, EditError> {
            std::expected<QByteArray, EditError> edited = MatchFileEditor::setGlobalVariables(variables, bytes, path);
            if (!edited)
                return std::unexpected(edited.error());
            return FileEditResult {*std::move(edited), selection};
        });
    return refused ? std::optional(refused->message()) : std::nullopt;
}

QList<TriggerChoice> AppModel::triggerChoices() const
{
    const ExpansionPreview preview {m_clock->now(), m_clock->timeZone()};
    QList<TriggerChoice> choices;
    for (const SnippetSet& set : m_sets) {
        if (!set.isEnabled)
            continue;
        for (const Snippet& snippet : set.snippets) {
            // The open item is left out, so it is not offered its own triggers.
            if (snippet.isRegex() || snippet.id == m_selectedSnippetID)
                continue;
            const QString detail = snippet.label && !snippet.label->isEmpty() ? *snippet.label : preview.text(snippet);
            for (const QString& trigger : snippet.triggers) {
                // There is one choice for each trigger, not for each item: ":a", "" and ":b" give
                // two choices with the same detail.
                if (!trigger.isEmpty())
                    choices.append(TriggerChoice {trigger, detail, set.name});
            }
        }
    }
    return choices;
}

} // namespace tavrin
