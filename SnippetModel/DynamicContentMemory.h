#pragma once

#include "SnippetModel/FormField.h"
#include "SnippetModel/MatchDraft.h"
#include "SnippetModel/SnippetVariable.h"

#include <QMap>
#include <map>

namespace tavrin {

// The last seen version of every variable and field of the item being
// edited. When a reference is deleted from the expansion text its content
// goes from the draft; when the reference comes back, typed or pasted, the
// draft takes the content back from here with the settings it had. The
// memory only grows, until the App model starts an empty one for another item.
struct DynamicContentMemory {
    QMap<QString, SnippetVariable> variables;                 // by name
    std::map<MatchDraft::FieldReference, FormField> fields;    // fields of form variables
    QMap<QString, ParamValue> shortFields;                    // `formFields` entries of short forms
    bool wasShortForm = false; // some remembered draft was a short form

    // Takes note of the draft's dynamic content, newer versions replacing older ones.
    void remember(const MatchDraft& draft);

    bool operator==(const DynamicContentMemory& other) const;
};

} // namespace tavrin

template<>
struct std::hash<tavrin::DynamicContentMemory> {
    size_t operator()(const tavrin::DynamicContentMemory& memory) const;
};
