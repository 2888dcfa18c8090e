#pragma once

#include <QString>

namespace tavrin {

// What a piece of YAML says about the rest of its file: an alias ("*name")
// stands for a node written elsewhere, an anchor ("&name") is a node other
// places may stand for. The text is read as YAML events, so a "*" or "&"
// inside a text or a comment counts for nothing, and an alias need not find
// its anchor in the piece.
struct YamlReferences {
    // Holds an alias among what reads before the first fault, if any.
    static bool holdsAlias(const QString& text);
    // Holds an alias or an anchor among what reads before the first fault.
    static bool holdsAliasOrAnchor(const QString& text);
};

} // namespace tavrin
