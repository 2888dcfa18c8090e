/*
 * Turns a failure of the YAML layer into the error a match file reports, choosing by the failure's
 * kind between its bare problem text and its whole description.
 */
#include "ConfigStore/MatchFileError.h"

#include "ConfigStore/YamlError.h"

namespace tavrin {

MatchFileError::MatchFileError(std::optional<int> line, QString message)
    : line(line)
    , message(std::move(message))
{
}

MatchFileError::MatchFileError(const YamlError& error)
{
    switch (error.kind) {
    case YamlError::Kind::reader: message = error.problem; return;
    case YamlError::Kind::scanner:
    case YamlError::Kind::parser:
    case YamlError::Kind::composer:
        // A failure without a mark leaves the line empty.
        if (error.mark)
            line = error.mark->line;
        message = error.problem;
        return;
    case YamlError::Kind::duplicateKeys:
    case YamlError::Kind::nodeLimit:
    case YamlError::Kind::memory: message = error.description(); return;
    }
}

} // namespace tavrin
