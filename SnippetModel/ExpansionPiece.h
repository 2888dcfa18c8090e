#pragma once

#include "SnippetModel/MatchDraft.h"

#include <QList>
#include <QString>
#include <optional>
#include <set>

namespace tavrin {

// One piece of an expansion text in Espanso's notation: "{{name}}" or
// "{{name.field}}", "[[field]]" (short forms only), the cursor marker "$|$",
// or a run of plain text. Every piece keeps the exact characters it covers,
// so joining the sources of a text's pieces gives the text back unchanged.
struct ExpansionPiece {
    enum class Kind { variable, field, text, cursor };

    Kind kind = Kind::text;
    // The variable's name for `variable`, the field's name for `field`; "" otherwise.
    QString name;
    // The part after the dot of "{{name.field}}"; only a `variable` has one.
    std::optional<QString> field;
    // Never empty; inner white space included.
    QString source;

    static ExpansionPiece variable(QString name, std::optional<QString> field, QString source);
    static ExpansionPiece formField(QString name, QString source);
    static ExpansionPiece plainText(QString source);
    static ExpansionPiece cursor(QString source);

    bool isText() const { return kind == Kind::text; }
    // A variable piece with the name, with or without a field.
    bool isVariableNamed(const QString& variableName) const;
    bool isFieldNamed(const QString& fieldName) const;

    // How Tavrin writes a reference: "{{name}}", "{{name.field}}", "[[name]]".
    static QString variableReference(const QString& name, const std::optional<QString>& field = std::nullopt);
    static QString fieldReference(const QString& name);

    // `includingFields` is true only for the text of a short form; elsewhere
    // "[[...]]" is plain text. The empty text gives no pieces.
    static QList<ExpansionPiece> pieces(const QString& text, bool includingFields);

    struct References {
        std::set<QString> variables;                        // "{{name}}"
        std::set<MatchDraft::FieldReference> fieldReferences; // "{{name.field}}"
        std::set<QString> fields;                           // "[[name]]", with fields included only
    };
    static References references(const QString& text, bool includingFields);

    bool operator==(const ExpansionPiece& other) const;
};

} // namespace tavrin

template<>
struct std::hash<tavrin::ExpansionPiece> {
    size_t operator()(const tavrin::ExpansionPiece& piece) const;
};
