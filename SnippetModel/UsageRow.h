#pragma once

#include "SnippetModel/CountAs.h"
#include "SnippetModel/Snippet.h"

#include <optional>

namespace tavrin {

// One line of the usage report: an item with its uses, or a typed text that
// no item explains.
struct UsageRow {
    // The item's display trigger when attributed, else the typed text.
    QString trigger;
    std::optional<Snippet::ID> snippetID;
    std::optional<QString> setName;
    std::optional<CountAs> countAs;
    qint64 count = 0;
    qint64 charactersSaved = 0;

    // "match/base.yml#3|:addr" for an item, "?|:xyz" for a typed text alone.
    QString id() const;

    bool operator==(const UsageRow& other) const;
};

} // namespace tavrin

template<>
struct std::hash<tavrin::UsageRow> {
    size_t operator()(const tavrin::UsageRow& row) const;
};
