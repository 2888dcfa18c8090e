/*
 * Owns one descriptor and passes each operation on it to the FileSystem it was made with. A
 * descriptor of -1 means that nothing is owned: moving from an object or closing it leaves it so,
 * and its destructor then does nothing.
 */
#include "Platform/OpenFile.h"

#include "Platform/FileSystem.h"

#include <utility>

namespace tavrin {

OpenFile::OpenFile(FileSystem& files, int descriptor)
    : m_files(&files)
    , m_descriptor(descriptor)
{
}

OpenFile::OpenFile(OpenFile&& other) noexcept
    : m_files(other.m_files)
    , m_descriptor(std::exchange(other.m_descriptor, -1))
{
}

OpenFile& OpenFile::operator=(OpenFile&& other) noexcept
{
    // Moving onto itself must not close the file. Otherwise the old descriptor is closed first and
    // the outcome dropped.
    if (this != &other) {
        (void)close();
        m_files = other.m_files;
        m_descriptor = std::exchange(other.m_descriptor, -1);
    }
    return *this;
}

OpenFile::~OpenFile()
{
    (void)close();
}

std::expected<QByteArray, FileError> OpenFile::read(qint64 limit)
{
    return m_files->read(m_descriptor, limit);
}

std::expected<void, FileError> OpenFile::write(QByteArrayView bytes)
{
    return m_files->write(m_descriptor, bytes);
}

std::expected<void, FileError> OpenFile::sync()
{
    return m_files->fsync(m_descriptor);
}

std::expected<FileStatus, FileError> OpenFile::status()
{
    return m_files->fstat(m_descriptor);
}

std::expected<void, FileError> OpenFile::changeMode(quint32 mode)
{
    return m_files->fchmod(m_descriptor, mode);
}

std::expected<void, FileError> OpenFile::close()
{
    if (m_descriptor < 0)
        return {};
    // Cleared before the call, so that a failed close is not tried again by the destructor.
    return m_files->close(std::exchange(m_descriptor, -1));
}

} // namespace tavrin
