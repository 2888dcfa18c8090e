#pragma once

#include "SnippetModel/ParamValue.h"

#include <QMap>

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

    bool operator==(const SnippetVariable& other) const;
};

} // namespace tavrin

template<>
struct std::hash<tavrin::SnippetVariable> {
    size_t operator()(const tavrin::SnippetVariable& variable) const;
};
