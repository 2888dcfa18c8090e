#pragma once

#include "SnippetModel/CaseMode.h"

#include <functional>

namespace tavrin {

// Tavrin's note on one item: how it treats the letter case of its
// abbreviation. Tavrin itself only stores insensitive; the other two are
// accepted when read.
struct MatchNote {
    CaseMode caseMode = CaseMode::insensitive;

    bool operator==(const MatchNote&) const = default;
};

} // namespace tavrin

template<>
struct std::hash<tavrin::MatchNote> {
    size_t operator()(const tavrin::MatchNote& note) const
    {
        return std::hash<int>{}(static_cast<int>(note.caseMode));
    }
};
