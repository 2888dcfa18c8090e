#pragma once

#include "Platform/FileError.h"

#include <QString>

namespace tavrin {

// Why a file or folder could not be moved to the Trash.
struct TrashError {
    enum class Kind {
        fileSystem,         // a file call failed; `file` holds the system's error
        outsideConfigFolder // the caller allows only paths inside the config folder
    };

    Kind kind = Kind::fileSystem;
    FileError file;

    static TrashError of(FileError error) { return {Kind::fileSystem, error}; }
    static TrashError outsideConfigFolder() { return {Kind::outsideConfigFolder, {}}; }

    // The reason, to follow "… could not be moved to the Trash: ": the
    // system's description of the error (strerror), or our own for a path
    // outside the config folder.
    QString description() const;

    bool operator==(const TrashError&) const = default;
};

} // namespace tavrin
