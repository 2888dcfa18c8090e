#pragma once

#include "ConfigStore/EditError.h"
#include "ConfigStore/PackageManifest.h"
#include "Platform/FileSystem.h"
#include "SnippetModel/Snippet.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <expected>
#include <memory>

namespace tavrin {

// A set published as an Espanso package folder, ready to be put in a git
// repository of its own and installed with `espanso install --git`.
class PackageExporter {
public:
    // The one rule that turns a typed name into a file or package name:
    // without case and diacritics, ASCII letters and digits kept, every run
    // of anything else one "-", none at either end; "untitled" when nothing
    // is left.
    static QString slug(const QString& name);

    // Writes the folder `name` of the manifest inside the existing
    // destination folder, holding the set file's bytes unchanged as
    // package.yml, the manifest as _manifest.yml and a README.md; gives the
    // new folder's path. The folder is filled under a hidden temporary name
    // beside it and then renamed into place, never over anything that
    // stands there: a failure leaves nothing behind, so the export can
    // simply be tried again.
    static std::expected<QString, EditError> exportPackage(const QByteArray& setFile, const QList<Snippet>& items,
                                                           const PackageManifest& manifest,
                                                           const QString& destinationFolder,
                                                           const std::shared_ptr<FileSystem>& files
                                                           = FileSystem::posix());

    // The five lines of _manifest.yml, each value trimmed and double-quoted.
    static QString manifestText(const PackageManifest& manifest);
    // How to install the package, and a line for each item.
    static QString readmeText(const PackageManifest& manifest, const QList<Snippet>& items);
};

} // namespace tavrin
