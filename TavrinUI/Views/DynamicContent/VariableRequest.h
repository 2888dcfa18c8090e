#pragma once

#include "SnippetModel/SnippetVariable.h"

#include <QUuid>
#include <optional>

namespace tavrin {

// What the variable sheet is asked to show: a new variable (no original
// name) or one of the item's, to edit. Every request is a new one.
struct VariableRequest {
    QUuid id = QUuid::createUuid();
    SnippetVariable variable;
    std::optional<QString> originalName;

    bool operator==(const VariableRequest&) const = default;
};

} // namespace tavrin
