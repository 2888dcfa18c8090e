#pragma once

#include "SnippetModel/CaseMode.h"
#include "SnippetModel/CountAs.h"
#include "SnippetModel/ExpandMode.h"

#include <QJsonObject>
#include <QJsonValue>
#include <functional>
#include <optional>

namespace tavrin {

// Tavrin's own settings of one set, kept in the sidecar notes file: things
// Espanso knows nothing about.
struct SetInfo {
    std::optional<QString> name; // none: the name derived from the file name
    std::optional<int> order;    // place among the sets once the user arranged them
    QString prefix;              // stands before every trigger of the set
    QString suffix;              // stands after every trigger of the set
    CaseMode defaultCase = CaseMode::mustMatch;
    ExpandMode defaultExpand = ExpandMode::onMatch;
    CountAs countAs = CountAs::expansions;
    bool searchAbbreviations = true;
    bool searchExpansions = true;
    QString notes;
    std::optional<bool> holdsRegularExpressions;

    // Every field but holdsRegularExpressions, which stays none.
    static SetInfo withSettings(std::optional<QString> name, std::optional<int> order, QString prefix,
                                QString suffix, CaseMode defaultCase, ExpandMode defaultExpand, CountAs countAs,
                                bool searchAbbreviations, bool searchExpansions, QString notes);

    // Equal to the default in all eleven fields.
    bool isDefault() const;

    // "name", "order" and "holdsRegularExpressions" only when present; every
    // other key always. Key order and layout belong to the file's writer.
    QJsonObject toJson() const;
    // None when the value is not an object. Each key is read on its own: one
    // that is missing, null, of the wrong type or an unknown text form gets
    // its default without failing the rest.
    static std::optional<SetInfo> fromJson(const QJsonValue& json);

    bool operator==(const SetInfo& other) const;
};

} // namespace tavrin

template<>
struct std::hash<tavrin::SetInfo> {
    size_t operator()(const tavrin::SetInfo& info) const;
};
