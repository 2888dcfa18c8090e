/*
 * Answers what an item holds and can do, and gives it equality, a hash and its search text. Five
 * members live in a shared block behind `rare`: the getters read it through rareOf, which
 * substitutes an empty block when there is none, and the setters go through rareToChange, which
 * makes or detaches one. The other methods use the getters, so an item without a block behaves
 * like one whose block is empty.
 */
#include "SnippetModel/Snippet.h"

#include "SnippetModel/Hashing.h"
#include "SnippetModel/SearchQuery.h"

namespace tavrin {

namespace {

const QString cursorMarker = QStringLiteral("$|$");

bool anyVariable(const QList<SnippetVariable>& variables, auto&& predicate)
{
    return std::any_of(variables.begin(), variables.end(), predicate);
}

// The getters return references, so a missing block needs a lasting object for them to refer to.
const SnippetRareMembers noRareMembers;

// The block to change, made for the first member set; none when the value
// would only fill a block with nothing.
SnippetRareMembers* rareToChange(QSharedDataPointer<SnippetRareMembers>& rare, bool valueIsEmpty)
{
    // An existing block is used even when the new value is empty, since that value has to replace
    // the old one.
    if (!rare) {
        if (valueIsEmpty)
            return nullptr;
        rare = new SnippetRareMembers;
    }
    // data() on a non-const pointer first copies the block if other items share it, so the change
    // reaches this item alone.
    return rare.data();
}

const SnippetRareMembers& rareOf(const Snippet& snippet)
{
    // The item is const here, so reading does not detach the shared block.
    return snippet.rare ? *snippet.rare : noRareMembers;
}

} // namespace

const std::optional<QString>& Snippet::regex() const
{
    return rareOf(*this).regex;
}

const QStringList& Snippet::searchTerms() const
{
    return rareOf(*this).searchTerms;
}

const QList<SnippetVariable>& Snippet::variables() const
{
    return rareOf(*this).variables;
}

const QList<ParamEntry>& Snippet::formFields() const
{
    return rareOf(*this).formFields;
}

const QStringList& Snippet::unknownKeys() const
{
    return rareOf(*this).unknownKeys;
}

void Snippet::setRegex(std::optional<QString> regex)
{
    // The emptiness test runs before the move, while the value is still whole; the other setters
    // keep the same order. An empty pattern counts as present and makes a block.
    if (SnippetRareMembers* members = rareToChange(rare, !regex))
        members->regex = std::move(regex);
}

void Snippet::setSearchTerms(QStringList terms)
{
    if (SnippetRareMembers* members = rareToChange(rare, terms.isEmpty()))
        members->searchTerms = std::move(terms);
}

void Snippet::setVariables(QList<SnippetVariable> variables)
{
    if (SnippetRareMembers* members = rareToChange(rare, variables.isEmpty()))
        members->variables = std::move(variables);
}

void Snippet::setFormFields(QList<ParamEntry> fields)
{
    if (SnippetRareMembers* members = rareToChange(rare, fields.isEmpty()))
        members->formFields = std::move(fields);
}

void Snippet::setUnknownKeys(QStringList keys)
{
    if (SnippetRareMembers* members = rareToChange(rare, keys.isEmpty()))
        members->unknownKeys = std::move(keys);
}

bool Snippet::ID::operator==(const ID& other) const
{
    return index == other.index && equalTexts(file, other.file);
}

QString Snippet::displayTrigger() const
{
    if (const std::optional<QString>& pattern = regex())
        return *pattern;
    return triggers.isEmpty() ? QString() : triggers.first();
}

QStringList Snippet::aliases() const
{
    return triggers.size() > 1 ? triggers.mid(1) : QStringList();
}

bool Snippet::hasCursor() const
{
    return expansion.text().contains(cursorMarker);
}

bool Snippet::hasForm() const
{
    return expansion.kind == Expansion::Kind::form
        || anyVariable(variables(), [](const SnippetVariable& v) { return equalTexts(v.type, QStringLiteral("form")); });
}

bool Snippet::runsScript() const
{
    return anyVariable(variables(), [](const SnippetVariable& v) {
        return equalTexts(v.type, QStringLiteral("script")) || equalTexts(v.type, QStringLiteral("shell"));
    });
}

bool Snippet::isDynamic() const
{
    // Variables of type form are left to hasForm: an item with only such variables and no cursor
    // marker gives false.
    return hasCursor()
        || anyVariable(variables(), [](const SnippetVariable& v) { return !equalTexts(v.type, QStringLiteral("form")); });
}

QString Snippet::searchText() const
{
    // SearchQuery folds its terms the same way as this text, so the two can be compared directly.
    QStringList parts = triggers;
    if (const std::optional<QString>& pattern = regex())
        parts.append(*pattern);
    parts.append(expansion.text());
    if (label)
        parts.append(*label);
    parts += searchTerms();
    return SearchQuery::foldedText(parts);
}

bool Snippet::operator==(const Snippet& other) const
{
    // The id takes part, so the same text at index 0 and at index 1 of a file makes two unequal
    // items.
    return id == other.id && equalTexts(triggers, other.triggers) && equalTexts(regex(), other.regex())
        && expansion == other.expansion && equalTexts(label, other.label)
        && equalTexts(searchTerms(), other.searchTerms()) && options == other.options
        && variables() == other.variables() && formFields() == other.formFields()
        && equalTexts(unknownKeys(), other.unknownKeys()) && needsAdvancedYAML == other.needsAdvancedYAML
        && sourceRange == other.sourceRange
        && (source == other.source || equalTexts(source.toString(), other.source.toString()));
}

} // namespace tavrin

size_t std::hash<tavrin::Snippet::ID>::operator()(const tavrin::Snippet::ID& id) const
{
    size_t seed = 0;
    tavrin::hashText(seed, id.file);
    tavrin::hashValue(seed, id.index);
    return seed;
}

size_t std::hash<tavrin::Snippet>::operator()(const tavrin::Snippet& snippet) const
{
    // What is hashed here must also be compared in operator==, or equal items could get different
    // hashes.
    size_t seed = 0;
    tavrin::hashValue(seed, snippet.id);
    tavrin::hashTexts(seed, snippet.triggers);
    tavrin::hashText(seed, snippet.regex());
    tavrin::hashValue(seed, snippet.expansion);
    tavrin::hashText(seed, snippet.label);
    tavrin::hashTexts(seed, snippet.searchTerms());
    tavrin::hashValue(seed, snippet.options);
    tavrin::hashList(seed, snippet.variables());
    tavrin::hashList(seed, snippet.formFields());
    tavrin::hashTexts(seed, snippet.unknownKeys());
    tavrin::hashValue(seed, snippet.needsAdvancedYAML);
    // Presence is mixed in on its own, because a missing range adds nothing further.
    tavrin::hashValue(seed, snippet.sourceRange.has_value());
    if (snippet.sourceRange)
        tavrin::hashValue(seed, *snippet.sourceRange);
    // The text is hashed, not the SourceText itself, because operator== also accepts sources that
    // differ but give equal text.
    tavrin::hashText(seed, snippet.source.toString());
    return seed;
}
