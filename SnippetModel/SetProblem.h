#pragma once

#include "SnippetModel/Hashing.h"

#include <optional>

namespace tavrin {

// A problem met while reading a set's (or a config file's) file.
struct SetProblem {
    enum class Severity {
        unreadable, // the file could not be read or parsed; none of its items are in the set
        skipped,    // one element was left out; the rest was read
    };

    Severity severity = Severity::unreadable;
    QString file; // relative to the config folder
    std::optional<int> line;
    QString message; // one complete sentence for the user

    bool operator==(const SetProblem& other) const
    {
        return severity == other.severity && equalTexts(file, other.file) && line == other.line
            && equalTexts(message, other.message);
    }
};

} // namespace tavrin

template<>
struct std::hash<tavrin::SetProblem> {
    size_t operator()(const tavrin::SetProblem& problem) const
    {
        size_t seed = 0;
        tavrin::hashValue(seed, static_cast<int>(problem.severity));
        tavrin::hashText(seed, problem.file);
        tavrin::hashValue(seed, problem.line.value_or(-1));
        tavrin::hashText(seed, problem.message);
        return seed;
    }
};
