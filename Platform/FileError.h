#pragma once

#include <QString>

namespace tavrin {

// A failed file call: the system's error number, as errno reports it.
struct FileError {
    int number = 0;

    // The system's own description of the error (strerror), such as
    // "No space left on device".
    QString description() const;

    bool operator==(const FileError&) const = default;
};

} // namespace tavrin
