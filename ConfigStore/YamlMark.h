#pragma once

namespace tavrin {

// A place in a YAML text. Lines are those of the text cut at line feeds
// alone (a carriage return before a line feed ends the same line), so they
// are the lines every editor of the config folder splices; columns count
// code points. Both start at 1.
struct YamlMark {
    int line = 1;
    int column = 1;

    bool operator==(const YamlMark&) const = default;
};

} // namespace tavrin
