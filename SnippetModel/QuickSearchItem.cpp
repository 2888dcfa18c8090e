/*
 * Builds a row from a snippet and its set's name, and compares and hashes rows over the same
 * fields. The two must stay in step: a field hashed but not compared would let equal rows have
 * different hashes.
 */
#include "SnippetModel/QuickSearchItem.h"

#include "SnippetModel/Hashing.h"

namespace tavrin {

QuickSearchItem QuickSearchItem::of(const Snippet& snippet, const QString& setName, const ExpansionPreview& preview)
{
    return QuickSearchItem {
        snippet.id,
        snippet.displayTrigger(),
        snippet.label && !snippet.label->isEmpty() ? snippet.label : std::nullopt,
        preview.text(snippet),
        setName,
        InsertionPlan::of(snippet),
    };
}

bool QuickSearchItem::operator==(const QuickSearchItem& other) const
{
    return id == other.id && equalTexts(abbreviation, other.abbreviation) && equalTexts(title, other.title)
        && equalTexts(preview, other.preview) && equalTexts(setName, other.setName) && plan == other.plan;
}

} // namespace tavrin

size_t std::hash<tavrin::QuickSearchItem>::operator()(const tavrin::QuickSearchItem& item) const
{
    size_t seed = 0;
    tavrin::hashValue(seed, item.id);
    tavrin::hashText(seed, item.abbreviation);
    tavrin::hashText(seed, item.title);
    tavrin::hashText(seed, item.preview);
    tavrin::hashText(seed, item.setName);
    // Whether there is a plan is hashed before the plan itself, so a row without one still adds a
    // value to the seed.
    tavrin::hashValue(seed, item.plan.has_value());
    if (item.plan)
        tavrin::hashValue(seed, *item.plan);
    return seed;
}
