/*
 * Joins a program name to the absolute folders of a colon-separated path and returns the first
 * result the supplied test accepts.
 */
#include "EspansoCLI/ProgramSearch.h"

#include <QDir>

namespace tavrin {

QStringList ProgramSearch::candidates(const QString& program, const QString& searchPath)
{
    QStringList list;
    for (const QString& folder : searchPath.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        // With the slash added only where it is lacking, "/usr/bin" and "/usr/bin/" give the same
        // path and count as duplicates.
        const QString path = folder.endsWith(QLatin1Char('/')) ? folder + program : folder + u'/' + program;
        if (QDir::isAbsolutePath(path) && !list.contains(path))
            list.append(path);
    }
    return list;
}

std::optional<QString> ProgramSearch::locate(const QString& program) const
{
    if (!isExecutable)
        return std::nullopt;
    for (const QString& candidate : candidates(program, searchPath)) {
        if (isExecutable(candidate))
            return candidate;
    }
    return std::nullopt;
}

} // namespace tavrin
