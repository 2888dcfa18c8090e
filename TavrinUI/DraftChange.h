#pragma once

#include "SnippetModel/CaseMode.h"
#include "SnippetModel/ExpansionKind.h"
#include "SnippetModel/ForceMode.h"
#include "SnippetModel/FormField.h"
#include "SnippetModel/MatchDraft.h"
#include "SnippetModel/SnippetVariable.h"
#include "TavrinUI/ExpandChoice.h"
#include "TavrinUI/TextStash.h"

#include <functional>
#include <optional>

namespace tavrin {

// One change of the open item's draft, as the editor hands it to
// AppModel::editDraft: a function that edits the draft in place.
using DraftChange = std::function<void(MatchDraft&)>;

// The changes the item editor and the dynamic content editors pass.
struct DraftChanges {
    static DraftChange triggers(QStringList triggers);
    static DraftChange regex(std::optional<QString> pattern);
    // Carrying the trigger's case into the expansion only for affectsExpansion;
    // without it no upper-case style is left.
    static DraftChange caseMode(CaseMode mode);
    static DraftChange expand(ExpandChoice choice);
    static DraftChange insertMode(std::optional<ForceMode> mode);
    static DraftChange searchTerms(QStringList terms);
    static DraftChange capitalizeWords(bool on);
    static DraftChange paragraph(bool on);
    static DraftChange replaceVariable(QString name, SnippetVariable variable);
    static DraftChange removeVariable(QString name);
    static DraftChange replaceField(QString name, FormField field);
    static DraftChange removeField(QString name);
    // Text, Markdown or HTML.
    static DraftChange setKind(ExpansionKind kind);
    // The item becomes a picture at the path; its variables and form fields go.
    static DraftChange showPicture(QString path);
    // The text set aside when the item became a picture (none: an empty
    // text), in the kind given.
    static DraftChange restoreText(std::optional<TextStash> stash, ExpansionKind kind);
};

} // namespace tavrin
