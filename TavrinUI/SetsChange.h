#pragma once

#include <QtGlobal>

#include <optional>
#include <vector>

namespace tavrin {

// Which sets a new list of sets changed, as the model announces it with
// the list: when the list is as long as the one before and every other set
// is the very one of the list before, the positions of the sets that may
// differ, in ascending order; otherwise any set may differ, and sets may
// have come, gone or moved.
struct SetsChange {
    std::optional<std::vector<qint32>> positions;

    // Any set may have changed.
    static SetsChange anything() { return {}; }
    static SetsChange at(std::vector<qint32> positions) { return {std::move(positions)}; }

    bool isAnything() const { return !positions.has_value(); }
    // The set at this position may differ from the one before.
    bool mayChange(qsizetype position) const;
};

} // namespace tavrin
