/*
 * Joins two lists element by element, stopping at the end of the shorter, so the longer one's
 * surplus is dropped.
 */
#include "ConfigStore/ConcatenatePairwise.h"

#include <algorithm>

namespace tavrin {

QStringList concatenatePairwise(const QStringList& first, const QStringList& second)
{
    const qsizetype count = std::min(first.size(), second.size());
    QStringList joined;
    joined.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        joined.append(first[i] + second[i]);
    return joined;
}

} // namespace tavrin
