/*
 * Finds the application entry for a window class in one pass over a list, preferring an exact
 * StartupWMClass.
 */
#include "Platform/AppDirectory.h"

namespace tavrin {

std::optional<AppEntry> AppDirectory::entry(const QString& appClass) const
{
    return entry(entries(), appClass);
}

std::optional<AppEntry> AppDirectory::entry(const QList<AppEntry>& entries, const QString& appClass)
{
    if (appClass.isEmpty())
        return std::nullopt;
    // Only remembered, not returned at once: an entry further down may still match by
    // StartupWMClass, which takes precedence.
    const AppEntry* byID = nullptr;
    for (const AppEntry& entry : entries) {
        if (entry.hidden)
            continue;
        if (entry.startupWMClass == appClass)
            return entry;
        if (!byID && entry.desktopID.compare(appClass, Qt::CaseInsensitive) == 0)
            byID = &entry;
    }
    return byID ? std::optional(*byID) : std::nullopt;
}

} // namespace tavrin
