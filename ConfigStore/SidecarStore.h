#pragma once

#include "ConfigStore/EditError.h"
#include "ConfigStore/Sidecar.h"
#include "Platform/FileSystem.h"

#include <QByteArray>
#include <expected>
#include <memory>
#include <optional>

namespace tavrin {

// Reads and writes Tavrin's notes file, .tavrin/metadata.json. The file is
// Tavrin's own and written from memory: no expected bytes, no numbered
// backups; but a file that did not read back whole is copied aside before
// it is replaced, so nothing in it is lost.
class SidecarStore {
public:
    // Keeps the root standardised ("." and ".." resolved).
    explicit SidecarStore(const QString& root, std::shared_ptr<FileSystem> files = FileSystem::posix());

    const QString& root() const { return m_root; }
    QString fileURL() const;

    // Never fails: a missing, unreadable or undecodable file gives the empty
    // notes, and a member that can't be read its default.
    Sidecar load() const;
    // The file's bytes as they are on disk; none when it can't be read.
    std::optional<QByteArray> currentData() const;

    std::expected<void, EditError> save(const Sidecar& notes) const;
    // Bytes equal to the file's write nothing. No bytes: the file must not
    // exist, and is removed when it does.
    std::expected<void, EditError> save(const std::optional<QByteArray>& bytes) const;

private:
    QString folder() const;
    // Copies a notes file that does not read back whole to
    // metadata.unreadable.bak, or the next free numbered name beside it,
    // before it is replaced or removed. A file that exists but can't be read
    // can't be copied, so it must not be replaced either.
    std::expected<void, EditError> keepCopyIfIncomplete() const;
    std::expected<void, EditError> replaceFile(const QByteArray& bytes) const;
    std::expected<void, EditError> removeFile() const;

    QString m_root;
    std::shared_ptr<FileSystem> m_files;
};

} // namespace tavrin
