#pragma once

#include "SnippetModel/Expansion.h"
#include "SnippetModel/LineRange.h"
#include "SnippetModel/SnippetOptions.h"
#include "SnippetModel/SnippetVariable.h"
#include "SnippetModel/SourceText.h"

#include <optional>

namespace tavrin {

// One item of a match file as the rest of the system sees it.
struct Snippet {
    // An item is known by its file and its position in that file's
    // "matches:" list (skipped elements count), so adding or removing an
    // earlier item changes the identity of every later one.
    struct ID {
        QString file; // relative to the config folder, e.g. "match/base.yml"
        int index = 0;

        bool operator==(const ID& other) const;
    };

    ID id;
    QStringList triggers;
    std::optional<QString> regex;
    Expansion expansion;
    std::optional<QString> label;
    QStringList searchTerms;
    SnippetOptions options;
    QList<SnippetVariable> variables;
    QList<ParamEntry> formFields; // field name, then the field's settings
    QStringList unknownKeys;      // keys none of the fields above holds, in file order
    // The item can only be changed as YAML text, not through the form editor.
    bool needsAdvancedYAML = false;
    std::optional<LineRange> sourceRange; // none for an item not read from a file
    SourceText source;                    // the item's text exactly as written

    bool isRegex() const { return regex.has_value(); }
    // The pattern when there is one, else the first trigger, else "".
    QString displayTrigger() const;
    // The triggers after the first.
    QStringList aliases() const;
    bool hasCursor() const;
    bool hasForm() const;
    bool runsScript() const;
    bool isDynamic() const;
    // How Espanso carries the typed trigger's case over to a one-line plain
    // text: "Case preview: :sig → best regards · :sig → Best regards ·
    // :SIG → BEST REGARDS". None unless propagate_case is on and the item
    // has a trigger, no variables and a text of one line.
    std::optional<QString> casePreview() const;
    // What search looks at, folded: the triggers, the pattern, the expansion's
    // text (a picture's path), the label and the search terms, one per line.
    // Variables, fields and options are not part of it.
    QString searchText() const;

    bool operator==(const Snippet& other) const;
};

} // namespace tavrin

template<>
struct std::hash<tavrin::Snippet::ID> {
    size_t operator()(const tavrin::Snippet::ID& id) const;
};

template<>
struct std::hash<tavrin::Snippet> {
    size_t operator()(const tavrin::Snippet& snippet) const;
};
