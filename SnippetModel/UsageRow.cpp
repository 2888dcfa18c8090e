/*
 * Gives a row its identity text, equality and hash. UsageReport merges rows by id(), which leaves
 * out the counts, while equality and the hash take in the counts too.
 */
#include "SnippetModel/UsageRow.h"

#include "SnippetModel/Hashing.h"

namespace tavrin {

QString UsageRow::id() const
{
    // File and index keep two items with the same trigger apart.
    if (snippetID)
        return snippetID->file + u'#' + QString::number(snippetID->index) + u'|' + trigger;
    return QStringLiteral("?|") + trigger;
}

bool UsageRow::operator==(const UsageRow& other) const
{
    return equalTexts(trigger, other.trigger) && snippetID == other.snippetID && equalTexts(setName, other.setName)
        && countAs == other.countAs && count == other.count && charactersSaved == other.charactersSaved;
}

} // namespace tavrin

size_t std::hash<tavrin::UsageRow>::operator()(const tavrin::UsageRow& row) const
{
    size_t seed = 0;
    tavrin::hashText(seed, row.trigger);
    tavrin::hashValue(seed, row.snippetID.has_value());
    if (row.snippetID)
        tavrin::hashValue(seed, *row.snippetID);
    tavrin::hashText(seed, row.setName);
    // Here -1 marks a missing value; a field added to operator== can be hashed here as well, but
    // one it ignores must not be.
    tavrin::hashValue(seed, row.countAs ? static_cast<int>(*row.countAs) : -1);
    tavrin::hashValue(seed, row.count);
    tavrin::hashValue(seed, row.charactersSaved);
    return seed;
}
