#include "TavrinUI/Views/ItemEditor/ChangedRange.h"

#include <algorithm>

namespace tavrin {

void ChangedRange::add(int position, int removed, int added)
{
    const int end = position + added;
    if (!m_span) {
        m_span = Span {position, end};
        return;
    }
    // Where a position of the range lands: before the change it stays,
    // behind it it moves by the change's length, inside it it goes to the
    // change's edge.
    const auto moved = [&](int at, int inside) {
        if (at <= position)
            return at;
        if (at >= position + removed)
            return at + added - removed;
        return inside;
    };
    m_span->from = std::min(moved(m_span->from, position), position);
    m_span->to = std::max(moved(m_span->to, end), end);
}

} // namespace tavrin
