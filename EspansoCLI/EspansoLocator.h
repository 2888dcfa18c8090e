#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace tavrin {

// Finds the espanso program: the executable named explicitly, then each
// folder of a PATH-style search path, then the fixed install locations; the
// first candidate that passes the executability test wins.
struct EspansoLocator {
    // The executable named by TAVRIN_ESPANSO_BINARY or the preference.
    std::optional<QString> override;
    // Folders separated by ":", as in PATH.
    QString searchPath;
    // Decides whether a candidate can be run; callable from any thread.
    std::function<bool(const QString& path)> isExecutable;

    // macOS's places (Homebrew, a manual install, the app bundle), then
    // Linux's: the distribution package's.
    static const QStringList& fixedLocations();

    // The test the model passes: an existing file, not a folder, that the
    // current user may execute.
    static bool isExecutableFile(const QString& path);

    // Every place to try, in order, without duplicates. Only absolute paths
    // count: a relative override or PATH entry (".", "bin") would depend on
    // whatever folder Tavrin was started from.
    QStringList candidates() const;

    // The first candidate that passes the test; later ones are not tested.
    std::optional<QString> locate() const;
};

} // namespace tavrin
