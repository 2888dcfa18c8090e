#pragma once

#include "ConfigStore/YamlMark.h"

#include <QString>
#include <optional>

namespace tavrin {

// Why a text could not be composed into a YAML node tree.
struct YamlError {
    enum class Kind {
        reader,        // bytes or characters the library cannot read
        scanner,       // a token that cannot be read
        parser,        // tokens in an order YAML does not allow
        composer,      // a well-formed text that does not give one sound tree
        duplicateKeys, // a mapping that repeats a key
        nodeLimit,     // more nodes than Tavrin reads, counting every alias as what it stands for
        memory,        // the library ran out of memory
    };

    Kind kind = Kind::composer;
    QString problem;                 // the library's problem text
    QString context;                 // what the library was reading, or empty
    std::optional<YamlMark> mark;    // where the problem is, when known

    // The whole failure in one text, context and place included.
    QString description() const;

    bool operator==(const YamlError&) const = default;
};

} // namespace tavrin
