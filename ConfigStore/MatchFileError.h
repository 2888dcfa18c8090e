#pragma once

#include "SnippetModel/Hashing.h"

#include <QString>
#include <optional>

namespace tavrin {

struct YamlError;

// Why a match file can't be read at all.
struct MatchFileError {
    std::optional<int> line; // 1-based
    QString message;         // a complete sentence, or the YAML library's own problem text

    MatchFileError() = default;
    MatchFileError(std::optional<int> line, QString message);
    // A reader failure gives no line and the problem text; scanner, parser
    // and composer failures the line of their place and the problem text
    // alone; every other failure no line and its whole description.
    explicit MatchFileError(const YamlError& error);

    bool operator==(const MatchFileError& other) const
    {
        return line == other.line && equalTexts(message, other.message);
    }
};

} // namespace tavrin

template<>
struct std::hash<tavrin::MatchFileError> {
    size_t operator()(const tavrin::MatchFileError& error) const
    {
        size_t seed = 0;
        tavrin::hashValue(seed, error.line.value_or(-1));
        tavrin::hashText(seed, error.message);
        return seed;
    }
};
