#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace tavrin {

// Finds a program by its name in the folders of a PATH-style search path.
struct ProgramSearch {
    // Folders separated by ":", as in PATH.
    QString searchPath;
    // Decides whether a candidate can be run; callable from any thread.
    std::function<bool(const QString& path)> isExecutable;

    // The name in each folder of the search path, in order, without
    // duplicates. Only absolute folders count: a relative one (".", "bin")
    // would depend on whatever folder Tavrin was started from.
    static QStringList candidates(const QString& program, const QString& searchPath);

    // The first candidate that passes the test; later ones are not tested.
    std::optional<QString> locate(const QString& program) const;
};

} // namespace tavrin
