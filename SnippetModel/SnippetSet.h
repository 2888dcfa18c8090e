#pragma once

#include "SnippetModel/GlobalVariable.h"
#include "SnippetModel/PackageInfo.h"
#include "SnippetModel/SetFile.h"
#include "SnippetModel/SetInfo.h"
#include "SnippetModel/SetProblem.h"
#include "SnippetModel/Snippet.h"

#include <optional>

namespace tavrin {

// One set as the sidebar shows it: one match file under match/, or one
// installed package.
struct SnippetSet {
    enum class Kind { abbreviations, regularExpressions, package };

    // Unique within a snapshot: the path below match/ ("base.yml",
    // "work/notes.yml"), or "packages/" and the package folder's name.
    QString id;
    QString name;
    Kind kind = Kind::abbreviations;
    bool isEnabled = true; // a match file whose name begins with "_" is off
    QList<SetFile> files;
    QList<Snippet> snippets;
    QList<SetProblem> problems;
    std::optional<QString> packageVersion;
    std::optional<PackageInfo> packageInfo;
    SetInfo info;
    QList<GlobalVariable> globalVariables;
    QList<SnippetVariable> globalVariableList;
    // globalVariableList holds every global variable of the file, so it can
    // be written back as a whole.
    bool globalVariablesAreEditable = true;

    // A set with the default notes, no package description and no global
    // variables; the loader fills the rest in.
    static SnippetSet make(QString id, QString name, Kind kind, bool isEnabled, QList<SetFile> files,
                           QList<Snippet> snippets, QList<SetProblem> problems,
                           std::optional<QString> packageVersion);

    bool isUnreadable() const;
    // The first problem that keeps the file from being read, if any.
    const SetProblem* firstUnreadableProblem() const;
    bool isPackage() const { return kind == Kind::package; }
    // The set's match file is one its owner may not write.
    bool hasReadOnlyFile() const { return !files.isEmpty() && files.first().isReadOnly; }

    // "my-work_snippets.YAML" gives "My work snippets".
    static QString displayName(const QString& fileName);

    bool operator==(const SnippetSet& other) const;
};

} // namespace tavrin

template<>
struct std::hash<tavrin::SnippetSet> {
    size_t operator()(const tavrin::SnippetSet& set) const;
};
