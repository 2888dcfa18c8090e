#pragma once

#include "Platform/FileError.h"
#include "Platform/FileStatus.h"

#include <QByteArray>
#include <QByteArrayView>
#include <expected>

namespace tavrin {

class FileSystem;

// An open file descriptor of a FileSystem. Closed when it goes away; call
// close() where the outcome of closing matters (after writing).
class OpenFile {
public:
    OpenFile(FileSystem& files, int descriptor);
    OpenFile(OpenFile&& other) noexcept;
    OpenFile& operator=(OpenFile&& other) noexcept;
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile();

    int descriptor() const { return m_descriptor; }

    std::expected<QByteArray, FileError> read(qint64 limit);
    std::expected<void, FileError> write(QByteArrayView bytes);
    std::expected<void, FileError> sync();
    std::expected<FileStatus, FileError> status();
    std::expected<void, FileError> changeMode(quint32 mode);
    // The descriptor is released whatever the outcome, as on Linux.
    std::expected<void, FileError> close();

private:
    FileSystem* m_files;
    int m_descriptor;
};

} // namespace tavrin
