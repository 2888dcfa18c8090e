#pragma once

#include "SnippetModel/ParamValue.h"

#include <QMap>
#include <optional>

namespace tavrin {

// One entry of an item's "vars" (or of a file's "global_vars").
struct SnippetVariable {
    QString name;              // what "{{name}}" in an expansion refers to
    QString type;              // as written in the file: "form", "script", "shell", …
    QList<ParamEntry> params;  // the "params" mapping, in file order
    QList<ParamEntry> extras;  // every other key of the variable, kept to be written back

    // A variable whose params are one string entry per key, in code-point
    // order of the keys, with no extras.
    static SnippetVariable withStringParams(QString name, QString type, const QMap<QString, QString>& params);

    // Parameter key to text for the scalar parameters; a later entry with the
    // same key wins. Lists and maps are left out.
    QMap<QString, QString> scalarParams() const;

    // Not empty, and only ASCII letters, ASCII digits and "_"; a name may
    // begin with a digit or "_". Form-field names follow the same rule.
    static bool isValidName(QStringView name);

    // A form variable (type "form") holds its form's text in "layout", one
    // line per field as Tavrin writes it ("Label: [[name]]"), and its fields'
    // parameters in the map "fields".

    // The text of "layout"; "" when it is absent or not a scalar.
    QString layout() const;
    void setLayout(const QString& layout);
    // The "[[name]]" references of the layout, in order, repeats kept.
    QStringList layoutFieldNames() const;
    // The label of the first layout line holding the field, when that line is
    // "Label: [[name]]" or "[[name]]" alone ("" then); none for any other shape.
    std::optional<QString> labelOfField(const QString& name) const;
    static QString layoutLine(const std::optional<QString>& label, const QString& name);
    // The field's entry in "fields"; empty when there is none or it is no map.
    QList<ParamEntry> fieldParams(const QString& name) const;
    // Stores the field's entry, or removes it for no list or an empty one;
    // "fields" itself goes when no entry is left.
    void setFieldParams(const std::optional<QList<ParamEntry>>& params, const QString& name);
    // Rewrites the layout lines that hold the field. A line of the simple
    // shape is written anew with the given label; otherwise only the
    // references change.
    void renameLayoutField(const QString& oldName, const QString& newName, const std::optional<QString>& label);
    // Writes the first layout line that holds the field anew with the label.
    void relabelLayoutField(const QString& name, const std::optional<QString>& label);
    // Takes the field's references out of their lines; a line left with no
    // reference at all goes too.
    void removeLayoutField(const QString& name);

    // The short label the editor's chips show for a type, also the base of a
    // new variable's name: "clipboard" is "clip", "match" is "abbr".
    static QString chipLabel(const QString& type);

    bool operator==(const SnippetVariable& other) const;
};

} // namespace tavrin

template<>
struct std::hash<tavrin::SnippetVariable> {
    size_t operator()(const tavrin::SnippetVariable& variable) const;
};
