#include "TavrinUI/AppModel.h"

namespace tavrin {

QList<SnippetSet> AppModel::quickDefineSets() const
{
    QList<SnippetSet> targets;
    for (const SnippetSet& set : m_sets) {
        if (set.kind == SnippetSet::Kind::abbreviations && !set.isUnreadable() && !set.files.isEmpty())
            targets.append(set);
    }
    return targets;
}

} // namespace tavrin
