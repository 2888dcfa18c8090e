#pragma once

#include <QString>

namespace tavrin {

// Paths that the user or the environment writes with "~" for the home folder.
class HomeFolder {
public:
    // The current user's home folder ($HOME).
    static QString path();
    // "~" alone, or "~/" and a rest: the home folder in the tilde's place.
    // Any other text ("~other/x" included) stays as it is.
    static QString expandingTilde(const QString& text, const QString& home = path());
};

} // namespace tavrin
