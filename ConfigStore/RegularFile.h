#pragma once

#include "Platform/FileSystem.h"

#include <QByteArray>
#include <QString>
#include <expected>
#include <optional>

namespace tavrin {

// Reads a whole file of the config folder that others may change at any
// moment. The file is opened without blocking and its type and size are
// taken from the open descriptor, so a FIFO or device put in its place never
// hangs the read, and at most one byte beyond the limit is read, so a file
// that grows meanwhile can't exhaust memory. Symbolic links are followed.
class RegularFile {
public:
    struct Failure {
        enum class Kind {
            notRegularFile, // what was opened is a folder, FIFO, device or socket
            tooLarge,       // more bytes than the limit, by its size or by what was read
            system,         // the file could not be opened, examined or read
        };

        Kind kind = Kind::system;
        FileError error; // the system's error, for Kind::system

        bool operator==(const Failure&) const = default;
    };

    static std::expected<QByteArray, Failure> read(FileSystem& files, const QString& path, qint64 limit);

    // The bytes as UTF-8 text with one leading U+FEFF dropped; none when
    // they are not UTF-8.
    static std::optional<QString> decodedText(const QByteArray& bytes);
};

} // namespace tavrin
