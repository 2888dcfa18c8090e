/*
 * Builds an ordered list of absolute paths and returns the first that passes the supplied test.
 * The list is built anew for each locate() call, so a changed override or search path takes effect
 * at the next call.
 */
#include "EspansoCLI/EspansoLocator.h"

#include "EspansoCLI/ProgramSearch.h"

#include <QDir>
#include <QFileInfo>

namespace tavrin {

const QStringList& EspansoLocator::fixedLocations()
{
    static const QStringList locations {
        QStringLiteral("/opt/homebrew/bin/espanso"),
        QStringLiteral("/usr/local/bin/espanso"),
        QStringLiteral("/Applications/Espanso.app/Contents/MacOS/espanso"),
        QStringLiteral("/usr/bin/espanso"),
    };
    return locations;
}

bool EspansoLocator::isExecutableFile(const QString& path)
{
    const QFileInfo file(path);
    return file.exists() && file.isFile() && file.isExecutable();
}

QStringList EspansoLocator::candidates() const
{
    QStringList list;
    // A repeated path keeps its earliest place: an override that also lies in a PATH folder stays
    // in front and is tested once.
    const auto add = [&list](const QString& path) {
        if (QDir::isAbsolutePath(path) && !list.contains(path))
            list.append(path);
    };
    if (override)
        add(*override);
    for (const QString& candidate : ProgramSearch::candidates(QStringLiteral("espanso"), searchPath))
        add(candidate);
    for (const QString& location : fixedLocations())
        add(location);
    return list;
}

std::optional<QString> EspansoLocator::locate() const
{
    if (!isExecutable)
        return std::nullopt;
    for (const QString& candidate : candidates()) {
        if (isExecutable(candidate))
            return candidate;
    }
    return std::nullopt;
}

} // namespace tavrin
