/*
 * Keeps the latest copy of a draft's variables, form fields and short-form entries. remember()
 * copies them into maps under their names, so a later draft overwrites what it repeats and leaves
 * the rest. Equality and hash cover the same four members and must change together.
 */
#include "SnippetModel/DynamicContentMemory.h"

#include "SnippetModel/Hashing.h"

namespace tavrin {

void DynamicContentMemory::remember(const MatchDraft& draft)
{
    for (const SnippetVariable& variable : draft.variables)
        variables.insert(variable.name, variable);
    for (const SnippetVariable& variable : draft.variables) {
        // Only variables of type form have layout fields; the key pairs variable and field name,
        // so two forms can each hold a field of the same name.
        if (!equalTexts(variable.type, QStringLiteral("form")))
            continue;
        for (const QString& name : variable.layoutFieldNames())
            fields[{variable.name, name}] = FormField::fromParams(name, variable.labelOfField(name), variable.fieldParams(name));
    }
    if (draft.isShortForm()) {
        // Set even when formFields is empty, and not reset by a later draft that is no short form.
        wasShortForm = true;
        for (const ParamEntry& entry : draft.formFields)
            shortFields.insert(entry.key, entry.value);
    }
}

bool DynamicContentMemory::operator==(const DynamicContentMemory& other) const
{
    return variables == other.variables && fields == other.fields && shortFields == other.shortFields
        && wasShortForm == other.wasShortForm;
}

} // namespace tavrin

size_t std::hash<tavrin::DynamicContentMemory>::operator()(const tavrin::DynamicContentMemory& memory) const
{
    size_t seed = 0;
    tavrin::hashList(seed, memory.variables);
    for (const auto& [reference, field] : memory.fields) {
        tavrin::hashValue(seed, reference);
        tavrin::hashValue(seed, field);
    }
    // Iterating a QMap yields values alone, so the keys go in separately.
    tavrin::hashTexts(seed, memory.shortFields.keys());
    tavrin::hashList(seed, memory.shortFields);
    tavrin::hashValue(seed, memory.wasShortForm);
    return seed;
}
