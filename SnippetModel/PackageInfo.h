#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace tavrin {

// What an installed package says about itself in its manifest, and where it
// was installed from.
struct PackageInfo {
    // The origin recorded in the package's "_pkgsource." marker file.
    struct Source {
        enum class Kind { hub, git, unknown };

        Kind kind = Kind::unknown;
        QString repositoryAddress; // for git only; may be empty

        static Source hub() { return {Kind::hub, {}}; }
        static Source git(QString address) { return {Kind::git, std::move(address)}; }
        static Source unknown() { return {}; }

        // Reads a marker file's text; anything unrecognised is unknown.
        static Source fromMarkerText(const QString& markerText);

        bool operator==(const Source& other) const;
    };

    QString name;
    QString title;
    QString description;
    QString version;
    QString author;
    QStringList tags;
    QString homepage;
    Source source;

    bool operator==(const PackageInfo& other) const;
};

} // namespace tavrin

template<>
struct std::hash<tavrin::PackageInfo::Source> {
    size_t operator()(const tavrin::PackageInfo::Source& source) const;
};

template<>
struct std::hash<tavrin::PackageInfo> {
    size_t operator()(const tavrin::PackageInfo& info) const;
};
