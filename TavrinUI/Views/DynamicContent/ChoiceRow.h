#pragma once

#include "SnippetModel/Hashing.h"

#include <QString>

namespace tavrin {

// One value of a choice: the label the dialog shows and the text it
// inserts; an empty inserted text inserts the label.
struct ChoiceRow {
    QString label;
    QString inserted;

    bool operator==(const ChoiceRow&) const = default;
};

} // namespace tavrin

template<>
struct std::hash<tavrin::ChoiceRow> {
    size_t operator()(const tavrin::ChoiceRow& row) const
    {
        size_t seed = 0;
        tavrin::hashCombine(seed, qHash(row.label));
        tavrin::hashCombine(seed, qHash(row.inserted));
        return seed;
    }
};
