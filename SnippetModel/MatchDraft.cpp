/*
 * Edits a draft while keeping its expansion text, its variables and its form fields in step.
 * Fields live in one of two places: in the short form they are pieces of the text with settings in
 * formFields, otherwise they belong to the first variable of form type. Edits cut the text into
 * pieces, rewrite the references concerned and put the text back together. After a removal the old
 * and new text are compared and what lost its last reference is dropped; restore goes the other
 * way, bringing remembered content back once the text refers to it again.
 */
#include "SnippetModel/MatchDraft.h"

#include "SnippetModel/DynamicContentMemory.h"
#include "SnippetModel/ExpansionPiece.h"
#include "SnippetModel/Hashing.h"
#include "SnippetModel/Humanized.h"

#include <algorithm>

namespace tavrin {

namespace {

const QString cursorMarker = QStringLiteral("$|$");
// Serves both as the type that marks a form variable and as the base for naming a new one, which
// gives "form1".
const QString formType = QStringLiteral("form");

bool isForm(const SnippetVariable& variable)
{
    return equalTexts(variable.type, formType);
}

// The text with each piece replaced by what `rewrite` gives for it: its new
// source, "" to remove it, or none to keep it as it was.
template<typename Rewrite>
QString rewritten(const QList<ExpansionPiece>& pieces, Rewrite&& rewrite)
{
    QString text;
    for (const ExpansionPiece& piece : pieces)
        text += rewrite(piece).value_or(piece.source);
    return text;
}

// A missing value and a value that is not a map both give an empty list, so callers can write into
// the result without checking.
QList<ParamEntry> mapEntries(const std::optional<ParamValue>& value)
{
    return value ? value->entries().value_or(QList<ParamEntry>()) : QList<ParamEntry>();
}

// The line a form variable's layout gets for a field: its label, or the
// label made from its name.
QString layoutLineFor(const FormField& field)
{
    return SnippetVariable::layoutLine(field.label ? field.label : std::optional(humanized(field.name)), field.name);
}

// The empty layout is a placeholder: the callers add the field lines through setLayout afterwards.
SnippetVariable emptyFormVariable(const QString& name)
{
    return SnippetVariable {name, formType, {{QStringLiteral("layout"), ParamValue::string(QString())}}, {}};
}

// Occurrences of the cursor marker found left to right without overlap, so
// "$|$|$" holds one marker only.
qsizetype cursorMarkerCount(const QString& text)
{
    qsizetype count = 0;
    for (qsizetype at = text.indexOf(cursorMarker); at >= 0; at = text.indexOf(cursorMarker, at + cursorMarker.size()))
        ++count;
    return count;
}

// Compares every pair with equalTexts, so texts it takes as equal count as duplicates even if they
// are stored differently.
bool holdsEqualTexts(const QStringList& texts)
{
    for (qsizetype i = 0; i < texts.size(); ++i) {
        for (qsizetype j = i + 1; j < texts.size(); ++j) {
            if (equalTexts(texts[i], texts[j]))
                return true;
        }
    }
    return false;
}

} // namespace

bool MatchDraft::FieldReference::operator==(const FieldReference& other) const
{
    return equalTexts(form, other.form) && equalTexts(field, other.field);
}

// Orders by form and lets the field break ties: ("a", "z") comes before ("b", "a"). Both sides are
// made canonical first, so two spellings with the same canonical form rank as equal.
bool MatchDraft::FieldReference::operator<(const FieldReference& other) const
{
    if (const int byForm = UnicodeText::compareCodePoints(UnicodeText::canonical(form), UnicodeText::canonical(other.form)))
        return byForm < 0;
    return UnicodeText::compareCodePoints(UnicodeText::canonical(field), UnicodeText::canonical(other.field)) < 0;
}

MatchDraft MatchDraft::from(const Snippet& snippet)
{
    // The values are matched to the members by position, so a change in the order of the members
    // has to be followed here. A snippet without a label gets an empty one.
    return MatchDraft {snippet.triggers, snippet.regex(), snippet.expansion, snippet.label.value_or(QString()),
                       snippet.searchTerms(), snippet.options, snippet.variables(), snippet.formFields()};
}

QString MatchDraft::trigger() const
{
    if (regex)
        return *regex;
    return triggers.isEmpty() ? QString() : triggers.first();
}

// For a regex draft the pattern is replaced and the trigger list stays untouched. Otherwise the
// first trigger changes and the aliases behind it are kept.
void MatchDraft::setTrigger(const QString& value)
{
    if (regex)
        regex = value;
    else if (triggers.isEmpty())
        triggers = {value};
    else
        triggers.first() = value;
}

QStringList MatchDraft::aliases() const
{
    return triggers.size() > 1 ? triggers.mid(1) : QStringList();
}

void MatchDraft::setAliases(const QStringList& aliases)
{
    const QString first = triggers.isEmpty() ? QString() : triggers.first();
    // The first place belongs to the trigger even when there is none yet: setting the alias "x" on
    // an empty list gives "" and "x". Without the empty entry the alias would become the trigger;
    // with it, problem() still asks for an abbreviation.
    triggers = QStringList {first} + aliases;
}

QString MatchDraft::expansionText() const
{
    return expansion.text();
}

// A missing expansion becomes a text expansion once it is given a text; the other kinds keep their
// kind and have just the payload replaced.
void MatchDraft::setExpansionText(const QString& text)
{
    if (expansion.kind == Expansion::Kind::missing)
        expansion.kind = Expansion::Kind::text;
    expansion.payload = text;
}

// How the text is cut depends on isShortForm(), so the same text can give other pieces after the
// expansion's kind has changed. Code that rewrites fields has to call this before it changes the
// kind.
QList<ExpansionPiece> MatchDraft::pieces() const
{
    return ExpansionPiece::pieces(expansionText(), isShortForm());
}

bool MatchDraft::hasCursor() const
{
    const QList<ExpansionPiece> all = pieces();
    return std::any_of(all.begin(), all.end(),
                       [](const ExpansionPiece& piece) { return piece.kind == ExpansionPiece::Kind::cursor; });
}

// Where several variables have the form type, the first one is the form that the field methods
// work on.
std::optional<qsizetype> MatchDraft::formVariableIndex() const
{
    for (qsizetype i = 0; i < variables.size(); ++i) {
        if (isForm(variables[i]))
            return i;
    }
    return std::nullopt;
}

// Short-form names come in the order of their first appearance, each once: a text with the fields
// a, b, a gives a, b. Otherwise the form variable's layout decides, and without such a variable
// the list is empty.
QStringList MatchDraft::fieldNames() const
{
    if (isShortForm()) {
        QStringList names;
        for (const ExpansionPiece& piece : pieces()) {
            if (piece.kind == ExpansionPiece::Kind::field && !names.contains(piece.name))
                names.append(piece.name);
        }
        return names;
    }
    const std::optional<qsizetype> index = formVariableIndex();
    return index ? variables[*index].layoutFieldNames() : QStringList();
}

std::optional<FormField> MatchDraft::field(const QString& name) const
{
    if (!fieldNames().contains(name))
        return std::nullopt;
    if (isShortForm())
        return FormField::fromParams(name, std::nullopt, mapEntries(ParamEntry::valueFor(name, formFields)));
    // The index can be dereferenced because, outside the short form, fieldNames() holds a name
    // only if there is a form variable.
    const SnippetVariable& form = variables[*formVariableIndex()];
    return FormField::fromParams(name, form.labelOfField(name), form.fieldParams(name));
}

QList<FormField> MatchDraft::fields() const
{
    QList<FormField> result;
    // Each name comes from fieldNames(), which is the very list field() checks, so its result is
    // there to dereference.
    for (const QString& name : fieldNames())
        result.append(*field(name));
    return result;
}

// Gathers the names taken by variables, by the layouts of all form variables, by stored field
// settings and by short-form fields, then tries numbers from 1 upwards. The base "form" gives
// "form1", or "form2" if that is taken; the bare base is not tried.
QString MatchDraft::unusedName(const QString& base, const QSet<QString>& excluding) const
{
    QSet<QString> used = excluding;
    for (const SnippetVariable& variable : variables) {
        used.insert(variable.name);
        if (isForm(variable)) {
            for (const QString& name : variable.layoutFieldNames())
                used.insert(name);
        }
    }
    for (const ParamEntry& entry : formFields)
        used.insert(entry.key);
    if (isShortForm()) {
        for (const QString& name : fieldNames())
            used.insert(name);
    }
    for (int number = 1;; ++number) {
        const QString candidate = base + QString::number(number);
        if (!used.contains(candidate))
            return candidate;
    }
}

// Turns the short form into a text expansion with a form variable of its own and does nothing to
// other drafts. A field first_name gets a layout line labelled "First name", its settings move to
// the variable, and its place in the text becomes a reference to that variable's field.
void MatchDraft::makeFormVariable()
{
    if (!isShortForm())
        return;
    const QStringList names = fieldNames();
    // Without a field in the text a form variable would have an empty layout, so only the kind
    // changes and leftover settings are cleared.
    if (names.isEmpty()) {
        expansion.kind = Expansion::Kind::text;
        formFields.clear();
        return;
    }
    SnippetVariable form = emptyFormVariable(unusedName(formType, {}));
    QStringList lines;
    for (const QString& name : names)
        lines.append(SnippetVariable::layoutLine(humanized(name), name));
    form.setLayout(lines.join(u'\n'));
    for (const QString& name : names) {
        const std::optional<ParamValue> settings = ParamEntry::valueFor(name, formFields);
        // Settings that are not a map have no entries to hand over; the kind check is what allows
        // the dereference.
        if (settings && settings->kind() == ParamValue::Kind::map)
            form.setFieldParams(*settings->entries(), name);
    }
    // Has to run before the expansion is replaced, because pieces() recognizes the fields by the
    // short form that the draft still has here.
    const QString text = rewritten(pieces(), [&](const ExpansionPiece& piece) -> std::optional<QString> {
        if (piece.kind == ExpansionPiece::Kind::field)
            return ExpansionPiece::variableReference(form.name, piece.name);
        return std::nullopt;
    });
    expansion = Expansion::of(Expansion::Kind::text, text);
    formFields.clear();
    variables.append(form);
}

// A short form is converted first, so the new variable stands beside an explicit form variable.
// The new reference is returned, not inserted into the text. Name clashes are not checked here;
// problem() reports them.
QString MatchDraft::addVariable(const SnippetVariable& variable)
{
    makeFormVariable();
    variables.append(variable);
    return ExpansionPiece::variableReference(variable.name);
}

// Replaces the first variable with that name and does nothing if there is none. When the name
// changes, references in the text follow and keep their field part: after renaming form1 to
// address, a reference to form1's city becomes one to address's city.
void MatchDraft::replaceVariable(const QString& name, const SnippetVariable& variable)
{
    const auto found = std::find_if(variables.begin(), variables.end(),
                                    [&](const SnippetVariable& v) { return equalTexts(v.name, name); });
    if (found == variables.end())
        return;
    *found = variable;
    if (equalTexts(variable.name, name))
        return;
    setExpansionText(rewritten(pieces(), [&](const ExpansionPiece& piece) -> std::optional<QString> {
        if (piece.isVariableNamed(name))
            return ExpansionPiece::variableReference(variable.name, piece.field);
        return std::nullopt;
    }));
}

// Takes out all variables of that name together with their references in the text, including
// references to a single field of a form.
void MatchDraft::removeVariable(const QString& name)
{
    variables.removeIf([&](const SnippetVariable& v) { return equalTexts(v.name, name); });
    setExpansionText(rewritten(pieces(), [&](const ExpansionPiece& piece) -> std::optional<QString> {
        if (piece.isVariableNamed(name))
            return QString();
        return std::nullopt;
    }));
}

// Tells whether another variable's params or extras use the name in one of three ways: as a whole
// string, as an environment variable, or as a reference inside a string. The variable itself is
// skipped, so mentioning its own name does not keep it in use.
bool MatchDraft::variablesReferencing(const QString& name) const
{
    // For the name city this is ESPANSO_CITY. The test is for a substring, so ESPANSO_CITY_CODE
    // counts as a use as well, which errs towards keeping a variable.
    const QString environmentName = QStringLiteral("ESPANSO_") + UnicodeText::uppercased(name);
    const auto uses = [&](const QString& text) {
        if (equalTexts(text, name) || text.contains(environmentName))
            return true;
        const QList<ExpansionPiece> pieces = ExpansionPiece::pieces(text, false);
        return std::any_of(pieces.begin(), pieces.end(),
                           [&](const ExpansionPiece& piece) { return piece.isVariableNamed(name); });
    };
    for (const SnippetVariable& variable : variables) {
        if (equalTexts(variable.name, name))
            continue;
        for (const QList<ParamEntry>* entries : {&variable.params, &variable.extras}) {
            for (const ParamEntry& entry : *entries) {
                const QStringList texts = entry.value.strings();
                if (std::any_of(texts.begin(), texts.end(), uses))
                    return true;
            }
        }
    }
    return false;
}

// Stores the field's settings and returns its reference without inserting it. In the short form a
// field exists through its place in the text, so one without parameters leaves no trace in the
// draft until the caller inserts the reference.
QString MatchDraft::addField(const FormField& field)
{
    if (isShortForm()) {
        const QList<ParamEntry> params = field.params();
        if (!params.isEmpty())
            ParamEntry::set(ParamValue::map(params), field.name, formFields);
        return ExpansionPiece::fieldReference(field.name);
    }
    if (!formVariableIndex())
        variables.append(emptyFormVariable(unusedName(formType, {})));
    // Looked up after the possible append, which can move the list's elements and would leave an
    // earlier reference dangling.
    SnippetVariable& form = variables[*formVariableIndex()];
    const QString layout = form.layout();
    const QString line = layoutLineFor(field);
    form.setLayout(layout.isEmpty() ? line : layout + u'\n' + line);
    form.setFieldParams(field.params(), field.name);
    return ExpansionPiece::variableReference(form.name, field.name);
}

// Changes a field in place and, if it is renamed, moves its settings and its references in the
// text along. The new values are written over the old entries rather than into an empty list, so
// keys that a FormField does not model survive.
void MatchDraft::replaceField(const QString& name, const FormField& field)
{
    const bool renames = !equalTexts(field.name, name);
    if (isShortForm()) {
        QList<ParamEntry> settings = mapEntries(ParamEntry::valueFor(name, formFields));
        field.writeInto(settings);
        if (renames) {
            // Setting none removes the entry. Without this step the settings would stay under the
            // old name as well as the new one.
            ParamEntry::set(std::nullopt, name, formFields);
            setExpansionText(rewritten(pieces(), [&](const ExpansionPiece& piece) -> std::optional<QString> {
                if (piece.isFieldNamed(name))
                    return ExpansionPiece::fieldReference(field.name);
                return std::nullopt;
            }));
        }
        // An entry with nothing left in it is removed instead of being stored as an empty map.
        ParamEntry::set(settings.isEmpty() ? std::nullopt : std::optional(ParamValue::map(settings)), field.name,
                        formFields);
        return;
    }

    const std::optional<qsizetype> index = formVariableIndex();
    if (!index || !variables[*index].layoutFieldNames().contains(name))
        return;
    SnippetVariable& form = variables[*index];
    QList<ParamEntry> settings = form.fieldParams(name);
    field.writeInto(settings);
    if (renames)
        form.setFieldParams(std::nullopt, name);
    form.setFieldParams(settings, field.name);
    if (renames) {
        form.renameLayoutField(name, field.name, field.label);
    } else {
        const std::optional<QString> label = form.labelOfField(name);
        // An existing label is changed only when both sides have one and they differ; a layout
        // line without a label, or a field that brings none, leaves the line as it was.
        if (label && field.label && !equalTexts(*label, *field.label))
            form.relabelLayoutField(name, field.label);
    }
    if (!renames)
        return;
    const QString formName = form.name;
    setExpansionText(rewritten(pieces(), [&](const ExpansionPiece& piece) -> std::optional<QString> {
        // Both the form and the field must match, so a field of the same name in another form
        // keeps its references.
        if (piece.isVariableNamed(formName) && equalTexts(piece.field, std::optional(name)))
            return ExpansionPiece::variableReference(formName, field.name);
        return std::nullopt;
    }));
}

// Takes the field's references out of the text first and leaves the settings to dropUnreferenced,
// which needs the text from before to see what disappeared.
void MatchDraft::removeField(const QString& name)
{
    const QString previousText = expansionText();
    if (isShortForm()) {
        setExpansionText(rewritten(pieces(), [&](const ExpansionPiece& piece) -> std::optional<QString> {
            if (piece.isFieldNamed(name))
                return QString();
            return std::nullopt;
        }));
        dropUnreferenced(previousText);
        return;
    }
    const std::optional<qsizetype> index = formVariableIndex();
    if (!index)
        return;
    const QString formName = variables[*index].name;
    setExpansionText(rewritten(pieces(), [&](const ExpansionPiece& piece) -> std::optional<QString> {
        if (piece.isVariableNamed(formName) && equalTexts(piece.field, std::optional(name)))
            return QString();
        return std::nullopt;
    }));
    // If the text changed, the comparison finds the lost reference and removes the field from the
    // layout. A field that stood only in the layout leaves the text as it was, so it has to be
    // removed directly.
    if (expansionText() != previousText)
        dropUnreferenced(previousText);
    else
        removeFormField(name, *index);
}

void MatchDraft::removeFormField(const QString& name, qsizetype variableIndex)
{
    if (variableIndex < 0 || variableIndex >= variables.size())
        return;
    SnippetVariable& form = variables[variableIndex];
    form.removeLayoutField(name);
    form.setFieldParams(std::nullopt, name);
    // A form without fields has no use, so the last field takes the variable with it. This shifts
    // the indexes behind it and ends the life of the reference held above, which must not be used
    // after this line.
    if (form.layoutFieldNames().isEmpty())
        variables.removeAt(variableIndex);
}

// Drops what the previous text referred to and the present one no longer does. Content that the
// previous text did not mention is normally left alone, so a variable that was never referenced is
// not lost through an unrelated edit.
void MatchDraft::dropUnreferenced(const QString& previousText)
{
    const bool includingFields = isShortForm();
    const ExpansionPiece::References before = ExpansionPiece::references(previousText, includingFields);
    const ExpansionPiece::References now = ExpansionPiece::references(expansionText(), includingFields);

    if (includingFields) {
        for (const QString& name : before.fields) {
            if (!now.fields.contains(name))
                ParamEntry::set(std::nullopt, name, formFields);
        }
        // With its last field gone the short form becomes plain text, and settings of fields that
        // were not in the text go too.
        if (now.fields.empty() && !before.fields.empty()) {
            expansion.kind = Expansion::Kind::text;
            formFields.clear();
        }
        return;
    }

    // Form variables shrink here field by field and disappear with their last one; the loop over
    // variables below passes them over.
    for (const FieldReference& reference : before.fieldReferences) {
        if (now.fieldReferences.contains(reference))
            continue;
        const auto form = std::find_if(variables.begin(), variables.end(), [&](const SnippetVariable& v) {
            return equalTexts(v.name, reference.form) && isForm(v);
        });
        if (form != variables.end())
            removeFormField(reference.field, form - variables.begin());
    }
    for (const QString& name : before.variables) {
        if (now.variables.contains(name))
            continue;
        const auto found = std::find_if(variables.begin(), variables.end(),
                                        [&](const SnippetVariable& v) { return equalTexts(v.name, name); });
        // A variable can still feed another one after its reference has left the text, so it stays
        // as long as some other variable uses it.
        if (found != variables.end() && !isForm(*found) && !variablesReferencing(name))
            variables.erase(found);
    }
}

// Pictures can be neither the source nor the target of a change. Asking for the present kind
// returns early, which spares a short form from being converted needlessly.
void MatchDraft::setKind(ExpansionKind kind)
{
    if (kind == ExpansionKind::picture || expansion.kind == Expansion::Kind::image)
        return;
    if (kind == expansionKindOf(expansion))
        return;
    // Comes before expansion.text() is read below, so that the new expansion takes over the
    // rewritten references instead of short-form fields.
    makeFormVariable();
    const Expansion::Kind newKind = kind == ExpansionKind::markdown ? Expansion::Kind::markdown
        : kind == ExpansionKind::html                              ? Expansion::Kind::html
                                                                   : Expansion::Kind::text;
    expansion = Expansion::of(newKind, expansion.text());
}

// Brings back remembered variables and fields that the text refers to but the draft lacks, for
// example after a deleted reference was put back. What the draft already holds wins over the
// memory.
void MatchDraft::restore(const DynamicContentMemory& memory)
{
    // Returns to the short form only if the draft had it before, is now plain text without a form
    // variable, and has fields in its text when read as a short form.
    if (memory.wasShortForm && expansion.kind == Expansion::Kind::text && !formVariableIndex()
        && !ExpansionPiece::references(expansionText(), true).fields.empty())
        expansion.kind = Expansion::Kind::form;

    if (isShortForm()) {
        for (const QString& name : ExpansionPiece::references(expansionText(), true).fields) {
            if (!ParamEntry::valueFor(name, formFields) && memory.shortFields.contains(name))
                formFields.append({name, memory.shortFields.value(name)});
        }
        return;
    }

    const ExpansionPiece::References references = ExpansionPiece::references(expansionText(), false);
    const auto variableNamed = [&](const QString& name) {
        return std::find_if(variables.begin(), variables.end(), [&](const SnippetVariable& v) { return equalTexts(v.name, name); });
    };
    for (const QString& name : references.variables) {
        const auto remembered = memory.variables.find(name);
        // Form variables are left out here because the loop below rebuilds them with just the
        // fields that are referenced, not with all they once had.
        if (variableNamed(name) == variables.end() && remembered != memory.variables.end() && !isForm(*remembered))
            variables.append(*remembered);
    }
    for (const FieldReference& reference : references.fieldReferences) {
        const auto remembered = memory.fields.find(reference);
        if (remembered == memory.fields.end())
            continue;
        auto target = variableNamed(reference.form);
        if (target == variables.end()) {
            const auto form = memory.variables.find(reference.form);
            if (form == memory.variables.end() || !isForm(*form))
                continue;
            variables.append(emptyFormVariable(reference.form));
            // The append may have moved the list's storage, so the iterator is taken anew.
            target = variables.end() - 1;
        }
        // A field already in the layout keeps its present line and settings. A variable that now
        // has the name but is no form is left alone.
        if (!isForm(*target) || target->layoutFieldNames().contains(reference.field))
            continue;
        const QString layout = target->layout();
        const QString line = layoutLineFor(remembered->second);
        target->setLayout(layout.isEmpty() ? line : layout + u'\n' + line);
        // The remembered variable still holds the field's own parameters, with
        // the keys a form field does not model; they come back with it.
        const auto rememberedForm = memory.variables.find(reference.form);
        QList<ParamEntry> settings;
        if (rememberedForm != memory.variables.end() && isForm(*rememberedForm))
            settings = rememberedForm->fieldParams(reference.field);
        remembered->second.writeInto(settings);
        target->setFieldParams(settings, reference.field);
    }
}

// Returns the first problem found, in the order trigger, aliases, picture, variable names; none
// means that these checks passed.
std::optional<QString> MatchDraft::problem() const
{
    if (trigger().isEmpty())
        return regex ? QStringLiteral("Enter a pattern.") : QStringLiteral("Enter an abbreviation.");
    // Starts at 1 because the first trigger was checked above, with its own message.
    for (qsizetype i = 1; i < triggers.size(); ++i) {
        if (triggers[i].isEmpty())
            return QStringLiteral("An alias can't be empty.");
    }
    if (expansion.kind == Expansion::Kind::image && expansion.payload.isEmpty())
        return QStringLiteral("Choose a picture.");
    for (qsizetype i = 0; i < variables.size(); ++i) {
        const QString& name = variables[i].name;
        if (!SnippetVariable::isValidName(name))
            return QStringLiteral("A variable name may contain only letters, numbers and underscores.");
        // Looks only at earlier variables, so each pair is compared once and a variable is not
        // compared with itself.
        for (qsizetype earlier = 0; earlier < i; ++earlier) {
            if (equalTexts(variables[earlier].name, name))
                return QStringLiteral("Two variables are named %1.").arg(name);
        }
    }
    return std::nullopt;
}

// Unlike problem(), this gathers each warning that applies instead of stopping at the first.
QStringList MatchDraft::warnings() const
{
    QStringList result;
    if (cursorMarkerCount(expansionText()) >= 2)
        result.append(QStringLiteral("Espanso uses only the first cursor position."));
    if (holdsEqualTexts(triggers))
        result.append(QStringLiteral("The same trigger is listed twice."));
    return result;
}

bool MatchDraft::operator==(const MatchDraft& other) const
{
    return equalTexts(triggers, other.triggers) && equalTexts(regex, other.regex) && expansion == other.expansion
        && equalTexts(label, other.label) && equalTexts(searchTerms, other.searchTerms) && options == other.options
        && variables == other.variables && formFields == other.formFields;
}

} // namespace tavrin

size_t std::hash<tavrin::MatchDraft::FieldReference>::operator()(
    const tavrin::MatchDraft::FieldReference& reference) const
{
    size_t seed = 0;
    tavrin::hashText(seed, reference.form);
    tavrin::hashText(seed, reference.field);
    return seed;
}

// Covers the members that operator== compares. A member hashed here but left out there could give
// equal drafts different hashes, and lookups in hashed containers would then miss them.
size_t std::hash<tavrin::MatchDraft>::operator()(const tavrin::MatchDraft& draft) const
{
    size_t seed = 0;
    tavrin::hashTexts(seed, draft.triggers);
    tavrin::hashText(seed, draft.regex);
    tavrin::hashValue(seed, draft.expansion);
    tavrin::hashText(seed, draft.label);
    tavrin::hashTexts(seed, draft.searchTerms);
    tavrin::hashValue(seed, draft.options);
    tavrin::hashList(seed, draft.variables);
    tavrin::hashList(seed, draft.formFields);
    return seed;
}
