#pragma once

#include "SnippetModel/ExpansionPreview.h"
#include "SnippetModel/InsertionPlan.h"

#include <optional>

namespace tavrin {

// One row of the Quick Search panel; rows are told apart by `id`.
struct QuickSearchItem {
    Snippet::ID id;
    QString abbreviation;         // the pattern, else the first trigger, else ""
    std::optional<QString> title; // the label, when it is not empty
    QString preview;              // the expansion's one-line preview
    QString setName;
    std::optional<InsertionPlan> plan; // none: the item can't be inserted from here

    static QuickSearchItem of(const Snippet& snippet, const QString& setName, const ExpansionPreview& preview);

    bool operator==(const QuickSearchItem& other) const;
};

} // namespace tavrin

template<>
struct std::hash<tavrin::QuickSearchItem> {
    size_t operator()(const tavrin::QuickSearchItem& item) const;
};
