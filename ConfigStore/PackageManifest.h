#pragma once

#include "SnippetModel/Hashing.h"

#include <QString>
#include <functional>
#include <optional>

namespace tavrin {

// What the package export sheet collects for a set published as an Espanso
// package: the fields of the package's `_manifest.yml`.
struct PackageManifest {
    QString name; // the package name, also the name of its folder
    QString title;
    QString description;
    QString version;
    QString author;

    // The first problem as a sentence for the user, or none when Espanso's
    // package rules accept the manifest.
    std::optional<QString> validate() const;

    bool operator==(const PackageManifest& other) const
    {
        return equalTexts(name, other.name) && equalTexts(title, other.title)
            && equalTexts(description, other.description) && equalTexts(version, other.version)
            && equalTexts(author, other.author);
    }
};

} // namespace tavrin

template<>
struct std::hash<tavrin::PackageManifest> {
    size_t operator()(const tavrin::PackageManifest& manifest) const
    {
        size_t seed = 0;
        tavrin::hashText(seed, manifest.name);
        tavrin::hashText(seed, manifest.title);
        tavrin::hashText(seed, manifest.description);
        tavrin::hashText(seed, manifest.version);
        tavrin::hashText(seed, manifest.author);
        return seed;
    }
};
