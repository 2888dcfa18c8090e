#pragma once

#include <QString>

namespace tavrin {

// A package's standing against the Hub catalog.
struct PackageStanding {
    enum class Kind {
        notInstalled,
        installed,       // the catalog lists no higher version, or the versions can't be compared
        updateAvailable, // the catalog's newest version is higher
    };

    Kind kind = Kind::notInstalled;
    QString version;       // installed, updateAvailable: the installed version as written (empty: none declared)
    QString latestVersion; // updateAvailable: the catalog's newest, as written

    static PackageStanding notInstalled() { return {}; }
    static PackageStanding installed(QString version) { return {Kind::installed, std::move(version), {}}; }
    static PackageStanding updateAvailable(QString installed, QString latest)
    {
        return {Kind::updateAvailable, std::move(installed), std::move(latest)};
    }

    bool operator==(const PackageStanding&) const = default;
};

} // namespace tavrin
