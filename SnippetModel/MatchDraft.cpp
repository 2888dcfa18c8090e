#include "SnippetModel/MatchDraft.h"

#include "SnippetModel/ExpansionPiece.h"
#include "SnippetModel/Hashing.h"

#include <algorithm>

namespace tavrin {

namespace {

const QString cursorMarker = QStringLiteral("$|$");

// Occurrences of the cursor marker found left to right without overlap, so
// "$|$|$" holds one marker only.
qsizetype cursorMarkerCount(const QString& text)
{
    qsizetype count = 0;
    for (qsizetype at = text.indexOf(cursorMarker); at >= 0; at = text.indexOf(cursorMarker, at + cursorMarker.size()))
        ++count;
    return count;
}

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

bool MatchDraft::FieldReference::operator<(const FieldReference& other) const
{
    if (const int byForm = UnicodeText::compareCodePoints(UnicodeText::canonical(form), UnicodeText::canonical(other.form)))
        return byForm < 0;
    return UnicodeText::compareCodePoints(UnicodeText::canonical(field), UnicodeText::canonical(other.field)) < 0;
}

MatchDraft MatchDraft::from(const Snippet& snippet)
{
    return MatchDraft {snippet.triggers, snippet.regex, snippet.expansion, snippet.label.value_or(QString()),
                       snippet.searchTerms, snippet.options, snippet.variables, snippet.formFields};
}

QString MatchDraft::trigger() const
{
    if (regex)
        return *regex;
    return triggers.isEmpty() ? QString() : triggers.first();
}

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
    triggers = QStringList {first} + aliases;
}

QString MatchDraft::expansionText() const
{
    return expansion.text();
}

void MatchDraft::setExpansionText(const QString& text)
{
    if (expansion.kind == Expansion::Kind::missing)
        expansion.kind = Expansion::Kind::text;
    expansion.payload = text;
}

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

std::optional<QString> MatchDraft::problem() const
{
    if (trigger().isEmpty())
        return regex ? QStringLiteral("Enter a pattern.") : QStringLiteral("Enter an abbreviation.");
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
        for (qsizetype earlier = 0; earlier < i; ++earlier) {
            if (equalTexts(variables[earlier].name, name))
                return QStringLiteral("Two variables are named %1.").arg(name);
        }
    }
    return std::nullopt;
}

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
