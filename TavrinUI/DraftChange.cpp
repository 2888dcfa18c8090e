/*
 * Builds the functions that edit an item's draft. A factory captures its arguments by value and
 * returns a lambda, so nothing changes until the caller applies it to a draft, by which time the
 * arguments may be gone. The lambdas copy from their captures and never move out of them, so the
 * same change can be applied more than once.
 */
#include "TavrinUI/DraftChange.h"

namespace tavrin {

DraftChange DraftChanges::triggers(QStringList triggers)
{
    return [triggers = std::move(triggers)](MatchDraft& draft) { draft.triggers = triggers; };
}

DraftChange DraftChanges::regex(std::optional<QString> pattern)
{
    return [pattern = std::move(pattern)](MatchDraft& draft) { draft.regex = pattern; };
}

DraftChange DraftChanges::caseMode(CaseMode mode)
{
    return [mode](MatchDraft& draft) {
        draft.options.propagateCase = mode == CaseMode::affectsExpansion;
        if (!draft.options.propagateCase)
            draft.options.uppercaseStyle.reset();
    };
}

DraftChange DraftChanges::expand(ExpandChoice choice)
{
    return [choice](MatchDraft& draft) {
        // The assignments clear as well as set: going from wordBreak to wordStart leaves word
        // false, leftWord true and rightWord false, and onMatch leaves all three false.
        draft.options.word = choice == ExpandChoice::wordBreak;
        draft.options.leftWord = choice == ExpandChoice::wordStart;
        draft.options.rightWord = choice == ExpandChoice::wordEnd;
    };
}

DraftChange DraftChanges::insertMode(std::optional<ForceMode> mode)
{
    return [mode](MatchDraft& draft) { draft.options.setInsertMode(mode); };
}

DraftChange DraftChanges::searchTerms(QStringList terms)
{
    return [terms = std::move(terms)](MatchDraft& draft) { draft.searchTerms = terms; };
}

DraftChange DraftChanges::capitalizeWords(bool on)
{
    return [on](MatchDraft& draft) {
        // Turning it off clears whichever style was set, not only capitalizeWords.
        draft.options.uppercaseStyle = on ? std::optional(UppercaseStyle::capitalizeWords) : std::nullopt;
    };
}

DraftChange DraftChanges::paragraph(bool on)
{
    return [on](MatchDraft& draft) { draft.options.paragraph = on; };
}

DraftChange DraftChanges::replaceVariable(QString name, SnippetVariable variable)
{
    return [name = std::move(name), variable = std::move(variable)](MatchDraft& draft) {
        draft.replaceVariable(name, variable);
    };
}

DraftChange DraftChanges::removeVariable(QString name)
{
    return [name = std::move(name)](MatchDraft& draft) { draft.removeVariable(name); };
}

DraftChange DraftChanges::replaceField(QString name, FormField field)
{
    return [name = std::move(name), field = std::move(field)](MatchDraft& draft) { draft.replaceField(name, field); };
}

DraftChange DraftChanges::removeField(QString name)
{
    return [name = std::move(name)](MatchDraft& draft) { draft.removeField(name); };
}

DraftChange DraftChanges::setKind(ExpansionKind kind)
{
    return [kind](MatchDraft& draft) { draft.setKind(kind); };
}

DraftChange DraftChanges::showPicture(QString path)
{
    return [path = std::move(path)](MatchDraft& draft) {
        // What is replaced and cleared here is not kept by this change: to bring it back with
        // restoreText, the caller needs a TextStash taken beforehand.
        draft.expansion = Expansion::of(Expansion::Kind::image, path);
        draft.variables.clear();
        draft.formFields.clear();
    };
}

DraftChange DraftChanges::restoreText(std::optional<TextStash> stash, ExpansionKind kind)
{
    return [stash = std::move(stash), kind](MatchDraft& draft) {
        const TextStash text = stash.value_or(TextStash {Expansion::of(Expansion::Kind::text, QString()), {}, {}});
        draft.expansion = text.expansion;
        draft.variables = text.variables;
        draft.formFields = text.formFields;
        // Set last, so that the kind acts on the restored text and not on the picture's expansion,
        // which the assignment above replaces. Without a stash this is an empty text with no
        // variables or form fields.
        draft.setKind(kind);
    };
}

} // namespace tavrin
