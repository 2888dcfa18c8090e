#pragma once

#include "ConfigStore/IndexMap.h"
#include "ConfigStore/MatchLayouts.h"
#include "SnippetModel/GlobalVariable.h"
#include "SnippetModel/LineRange.h"
#include "SnippetModel/SetProblem.h"
#include "SnippetModel/Snippet.h"

#include <optional>

namespace tavrin {

// A match file as read: its items with the lines each occupies, the comment
// block above each and the layout of their keys, its imports and global
// variables, and the elements under "matches:" that were skipped. Maps are
// keyed by the element's position under "matches:" (counted from 0, skipped
// elements included).
struct ParsedMatchFile {
    QList<Snippet> snippets;
    IndexMap<LineRange> leadingComments;
    QStringList imports;
    QStringList globalVariableNames;
    QList<GlobalVariable> globalVariables;
    QList<SnippetVariable> globalVariableList;
    // False when "global_vars" is not a list or holds an entry that is not a variable.
    bool globalVariablesAreComplete = true;
    QList<SetProblem> problems;
    IndexMap<LineRange> itemRanges;
    MatchLayouts layouts;
    std::optional<int> matchesKeyLine;
    int itemCount = 0; // elements under "matches:", items and skipped ones together

    // The item at the element index; none for a skipped element or an index
    // the list does not have.
    const Snippet* snippet(int index) const;

    bool operator==(const ParsedMatchFile& other) const;
};

} // namespace tavrin

template<>
struct std::hash<tavrin::ParsedMatchFile> {
    size_t operator()(const tavrin::ParsedMatchFile& file) const;
};
