#pragma once

#include "SnippetModel/Expansion.h"
#include "SnippetModel/ExpansionKind.h"
#include "SnippetModel/FormField.h"
#include "SnippetModel/Snippet.h"
#include "SnippetModel/SnippetOptions.h"
#include "SnippetModel/SnippetVariable.h"

#include <QSet>
#include <optional>

namespace tavrin {

struct DynamicContentMemory;
struct ExpansionPiece;

// The editable form of one item: what the user can change, apart from where
// the item lives in its file. Every edit of an item goes through a draft,
// which is validated after every change and before every save.
struct MatchDraft {
    // One field of one form variable, as "{{form.field}}" names it. Ordered by
    // the form variable's name, then by the field's, in code-point order.
    struct FieldReference {
        QString form;
        QString field;

        bool operator==(const FieldReference& other) const;
        bool operator<(const FieldReference& other) const;
    };

    QStringList triggers;          // the abbreviation, then its aliases; empty for a pattern
    std::optional<QString> regex;  // decides alone whether the draft is a regular expression
    Expansion expansion;
    QString label;                 // "" when the item has none
    QStringList searchTerms;
    SnippetOptions options;
    QList<SnippetVariable> variables;
    // A short form's field definitions: field name, then a map of its parameters.
    QList<ParamEntry> formFields;

    // Copies what the user can change; an absent label becomes "".
    static MatchDraft from(const Snippet& snippet);

    // The pattern of a regular expression, else the first trigger, else "".
    QString trigger() const;
    // Replaces the pattern, or the first trigger (making one when there is none).
    void setTrigger(const QString& value);
    QStringList aliases() const;
    // The current first trigger ("" when there is none) followed by the aliases.
    void setAliases(const QStringList& aliases);
    bool isRegex() const { return regex.has_value(); }
    // The string the expansion carries: a text or a picture's path; "" when missing.
    QString expansionText() const;
    // Keeps the expansion's kind; a missing expansion becomes a text expansion.
    void setExpansionText(const QString& text);

    // The expansion is a short form (an item's "form" key).
    bool isShortForm() const { return expansion.kind == Expansion::Kind::form; }
    // The pieces of the expansion text; "[[field]]" is a field only in a short form.
    QList<ExpansionPiece> pieces() const;
    bool hasCursor() const;

    // Dynamic content. A form is written either as a short form (the
    // expansion is a form; its fields' parameters are in `formFields`) or as
    // a form variable (the first variable of type "form", referred to as
    // "{{form.field}}"). Each operation keeps the expansion text and the
    // variables in step: references follow a rename, and content whose last
    // reference is gone from the text goes too.

    std::optional<qsizetype> formVariableIndex() const;
    // The form's field names: a short form's "[[name]]" references, each
    // once; else the form variable's layout fields, repeats kept.
    QStringList fieldNames() const;
    std::optional<FormField> field(const QString& name) const;
    QList<FormField> fields() const;
    // base + "1", base + "2", …: the first that no variable, field or name of
    // `excluding` uses; never the bare base.
    QString unusedName(const QString& base, const QSet<QString>& excluding) const;
    // Turns a short form into a text expansion with a form variable.
    void makeFormVariable();
    // Returns the reference to insert into the text.
    QString addVariable(const SnippetVariable& variable);
    void replaceVariable(const QString& name, const SnippetVariable& variable);
    void removeVariable(const QString& name);
    // Whether a variable with another name uses the named one in its parameters.
    bool variablesReferencing(const QString& name) const;
    // Returns the reference to insert into the text.
    QString addField(const FormField& field);
    void replaceField(const QString& name, const FormField& field);
    void removeField(const QString& name);
    void removeFormField(const QString& name, qsizetype variableIndex);
    // After a change of the expansion text: removes what `previousText`
    // referred to and the text no longer does.
    void dropUnreferenced(const QString& previousText);
    // Text, Markdown or HTML; a picture is switched to by the App model.
    void setKind(ExpansionKind kind);
    // Brings back what the text refers to and the draft no longer defines:
    // remembered variables, short-form fields, and fields of form variables
    // (a form variable is made again holding only the fields referred to).
    void restore(const DynamicContentMemory& memory);

    // The first problem that blocks a save, as the sentence the user sees.
    std::optional<QString> problem() const;
    // Remarks that never block a save, in a fixed order.
    QStringList warnings() const;

    bool operator==(const MatchDraft& other) const;
};

} // namespace tavrin

template<>
struct std::hash<tavrin::MatchDraft::FieldReference> {
    size_t operator()(const tavrin::MatchDraft::FieldReference& reference) const;
};

template<>
struct std::hash<tavrin::MatchDraft> {
    size_t operator()(const tavrin::MatchDraft& draft) const;
};
