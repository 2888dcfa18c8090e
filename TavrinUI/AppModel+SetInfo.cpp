#include "TavrinUI/AppModel.h"

#include "TavrinUI/AffixChange.h"

namespace tavrin {

AffixPreview AppModel::affixPreview(const QString& setID, const QString& prefix, const QString& suffix) const
{
    const auto set = std::find_if(m_sets.cbegin(), m_sets.cend(), [&](const SnippetSet& s) { return s.id == setID; });
    if (set == m_sets.cend())
        return {};
    return AffixChange {set->info.prefix, set->info.suffix, prefix, suffix}.preview(set->snippets);
}

} // namespace tavrin
