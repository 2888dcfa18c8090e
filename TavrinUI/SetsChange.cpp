/*
 * Looks the position up by binary search, which relies on the ascending order of the list; without
 * a list, every position may have changed.
 */
#include "TavrinUI/SetsChange.h"

#include <algorithm>

namespace tavrin {

bool SetsChange::mayChange(qsizetype position) const
{
    return !positions || std::binary_search(positions->begin(), positions->end(), qint32(position));
}

} // namespace tavrin
