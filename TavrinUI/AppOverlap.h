#pragma once

#include <QString>
#include <functional>

namespace tavrin {

// Another per-application config that also matches the application of a
// given one. Espanso applies the first matching file in the order it reads
// the folder, which is not fixed, so neither file is known to win.
struct AppOverlap {
    QString path;           // relative to the config folder, such as config/editor.yml
    bool isCertain = false; // it certainly matches, rather than only may match

    bool operator==(const AppOverlap& other) const;
};

} // namespace tavrin

template<>
struct std::hash<tavrin::AppOverlap> {
    size_t operator()(const tavrin::AppOverlap& overlap) const;
};
