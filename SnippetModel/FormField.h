#pragma once

#include "SnippetModel/ParamValue.h"

#include <QStringView>
#include <array>
#include <optional>

namespace tavrin {

// The editor's view of one field of a form, whichever way the form is
// written: a short form's "form_fields" entry or a form variable's "fields"
// entry with its layout line.
struct FormField {
    // "text": the user types the value; "choice": picks one of `values`;
    // "list": a list box in which several of `values` may be picked.
    enum class Kind { text, choice, list };

    QString name;                    // as "[[name]]" or "{{form.name}}" refers to it
    std::optional<QString> label;    // the long form's layout label; never for a short form
    Kind kind = Kind::text;          // "type"
    bool isMultiline = false;        // "multiline"
    QString defaultValue;            // "default"; "" for none
    QStringList values;              // "values"
    std::optional<QString> separator; // "separator", joining the values picked in a list

    // Reads the field's parameters leniently: anything unexpected reads as
    // the default.
    static FormField fromParams(QString name, std::optional<QString> label, const QList<ParamEntry>& params);
    // The choices a "values" parameter gives: the lines of a string, or the
    // scalar texts of a list.
    static QStringList valuesFrom(const std::optional<ParamValue>& value);

    // Writes the field's definition, touching only the keys it owns ("type",
    // "multiline", "values", "default", "separator"); an entry that already
    // says what the field says keeps its exact value and place.
    void writeInto(QList<ParamEntry>& params) const;
    // The definition written into an empty list.
    QList<ParamEntry> params() const;

    bool operator==(const FormField& other) const;
};

inline constexpr std::array allFormFieldKinds {FormField::Kind::text, FormField::Kind::choice, FormField::Kind::list};

QString textOf(FormField::Kind kind);
// Exact and case-sensitive: "Choice" gives no value.
std::optional<FormField::Kind> formFieldKindFromText(QStringView text);

} // namespace tavrin

template<>
struct std::hash<tavrin::FormField> {
    size_t operator()(const tavrin::FormField& field) const;
};
