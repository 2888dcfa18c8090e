#pragma once

#include "SnippetModel/Expansion.h"
#include "SnippetModel/ParamValue.h"
#include "SnippetModel/SnippetVariable.h"

#include <QList>

namespace tavrin {

// The text expansion of the open item with its dynamic content, set aside
// while the item shows a picture, to come back when it shows text again.
struct TextStash {
    Expansion expansion;
    QList<SnippetVariable> variables;
    QList<ParamEntry> formFields;

    bool operator==(const TextStash&) const = default;
};

} // namespace tavrin
