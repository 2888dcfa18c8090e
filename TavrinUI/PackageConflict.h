#pragma once

#include <QString>

namespace tavrin {

// A trigger of a package item that one of the user's sets already holds.
struct PackageConflict {
    QString trigger;
    QString setName;

    QString id() const { return trigger + QLatin1Char('\n') + setName; }

    bool operator==(const PackageConflict&) const = default;
};

} // namespace tavrin
