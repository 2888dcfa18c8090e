#pragma once

#include <QString>
#include <functional>

namespace tavrin {

// Another per-application config that also matches the application of a
// given one.
struct AppOverlap {
    QString path;           // relative to the config folder, such as config/editor.yml
    bool isCertain = false; // it certainly matches, rather than only may match
    // It certainly matches and comes first in file-name order, so it is the
    // file Espanso applies.
    bool wins = false;

    bool operator==(const AppOverlap& other) const;
};

} // namespace tavrin

template<>
struct std::hash<tavrin::AppOverlap> {
    size_t operator()(const tavrin::AppOverlap& overlap) const;
};
