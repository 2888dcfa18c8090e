#pragma once

#include "SnippetModel/Expansion.h"
#include "SnippetModel/LineRange.h"
#include "SnippetModel/SnippetOptions.h"
#include "SnippetModel/SnippetVariable.h"
#include "SnippetModel/SourceText.h"

#include <QSharedData>
#include <QSharedDataPointer>

#include <optional>

namespace tavrin {

// The members of an item that most items leave empty. An item holds them
// in one block that its copies share, and no block while they are all
// empty, so a large folder's items do not each carry five empty lists.
struct SnippetRareMembers : QSharedData {
    std::optional<QString> regex;
    QStringList searchTerms;
    QList<SnippetVariable> variables;
    QList<ParamEntry> formFields;
    QStringList unknownKeys;
};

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
    Expansion expansion;
    std::optional<QString> label;
    SnippetOptions options;
    // The item can only be changed as YAML text, not through the form editor.
    bool needsAdvancedYAML = false;
    std::optional<LineRange> sourceRange; // none for an item not read from a file
    SourceText source;                    // the item's text exactly as written
    // Read and set through the accessors below.
    QSharedDataPointer<SnippetRareMembers> rare;

    const std::optional<QString>& regex() const;
    const QStringList& searchTerms() const;
    const QList<SnippetVariable>& variables() const;
    const QList<ParamEntry>& formFields() const; // field name, then the field's settings
    const QStringList& unknownKeys() const;      // keys none of the other members holds, in file order
    void setRegex(std::optional<QString> regex);
    void setSearchTerms(QStringList terms);
    void setVariables(QList<SnippetVariable> variables);
    void setFormFields(QList<ParamEntry> fields);
    void setUnknownKeys(QStringList keys);

    bool isRegex() const { return regex().has_value(); }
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
