#pragma once

#include "Platform/AppEntry.h"

#include <QList>
#include <optional>

namespace tavrin {

// The applications installed on the desktop, through their desktop entries.
class AppDirectory {
public:
    virtual ~AppDirectory() = default;

    // Every application entry, the first of each desktop ID: the user's
    // own applications folder first, then the system's in their order.
    virtual QList<AppEntry> entries() const = 0;
    // A desktop entry file the user handed over (dropped or chosen); none
    // unless it is a readable regular file of modest size holding an
    // application's entry.
    virtual std::optional<AppEntry> readEntry(const QString& path) const = 0;

    // The application whose windows have the class: the entry whose
    // StartupWMClass equals it, else the one whose desktop ID equals it in
    // any letter case. Entries that count as deleted are left out.
    std::optional<AppEntry> entry(const QString& appClass) const;
    static std::optional<AppEntry> entry(const QList<AppEntry>& entries, const QString& appClass);
};

} // namespace tavrin
