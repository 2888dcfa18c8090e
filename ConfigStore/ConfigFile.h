#pragma once

#include "SnippetModel/SetProblem.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace tavrin {

// One parsed file of config/: the filters, include and exclude lists and
// the enable switch that Tavrin interprets itself, and every top-level key
// in file order with its value as text or as a list of texts. A file that
// can't be read as settings carries its problem instead of failing.
struct ConfigFile {
    QString path; // relative to the config folder, such as config/default.yml
    QString url;  // the file's absolute location
    std::optional<QString> filterTitle;
    std::optional<QString> filterClass;
    std::optional<QString> filterExec;
    // None when the key is absent; empty when it is present but holds no list.
    std::optional<QStringList> includes;
    std::optional<QStringList> excludes;
    QStringList extraIncludes;
    QStringList extraExcludes;
    std::optional<bool> enable;
    QStringList keys;                 // every top-level key, in file order
    QMap<QString, QString> values;    // keys whose value is a scalar: its text as written
    QMap<QString, QStringList> lists; // keys whose value is a sequence of scalars only
    std::optional<bool> statsEnabled; // "enabled" under "stats"
    std::optional<SetProblem> problem;

    ConfigFile() = default;
    // The empty file: no filters, no lists, no keys, no problem.
    ConfigFile(QString path, QString url);

    // The file's name, in any letter case, begins with "default.".
    bool isDefault() const;

    bool operator==(const ConfigFile& other) const;
};

} // namespace tavrin

template<>
struct std::hash<tavrin::ConfigFile> {
    size_t operator()(const tavrin::ConfigFile& file) const;
};
