/*
 * Loads, replaces and removes a single notes file through a FileSystem. Reading folds every
 * failure into "no bytes", while saving returns an EditError for the steps that must succeed. Both
 * ways of changing the file first call keepCopyIfIncomplete, which reads and decodes it again,
 * because load() doesn't pass on whether something was lost. New bytes go to a temporary file that
 * is then renamed over the old one. The store caches no file contents, so each call works from
 * what is on disk at that moment.
 */
#include "ConfigStore/SidecarStore.h"

#include "ConfigStore/RegularFile.h"

#include <QDir>
#include <cerrno>

namespace tavrin {

namespace {

constexpr quint32 notesFileMode = 0644;
// The notes are read whole, never more than this: a FIFO, a device or a file
// that keeps growing at their place must not hang a load or fill memory.
constexpr qint64 notesSizeLimit = 16'777'216;
const QString copyStem = QStringLiteral("metadata.unreadable");
const QString copySuffix = QStringLiteral(".bak");

EditError notSaved(const FileError& error)
{
    return EditError::fileSystem(QStringLiteral("The app's notes (.tavrin/metadata.json) could not be saved: ")
                                 + error.description());
}

// metadata.unreadable.bak counts as copy 1, metadata.unreadable.<n>.bak as
// copy n; the next copy takes the highest number plus one.
QString nextCopyName(const QStringList& names)
{
    // Zero means that no copy was found, as the plain name already counts as 1.
    qint64 highest = 0;
    for (const QString& name : names) {
        // Has to come before the pattern below, which this name also matches: its one dot would
        // serve as both the end of the prefix and the start of the suffix, leaving fewer
        // characters than chopped() removes.
        if (name == copyStem + copySuffix) {
            highest = std::max<qint64>(highest, 1);
            continue;
        }
        if (!name.startsWith(copyStem + u'.') || !name.endsWith(copySuffix))
            continue;
        const QStringView middle = QStringView(name).sliced(copyStem.size() + 1).chopped(copySuffix.size());
        // Eighteen digits always fit a qint64, with room for the plus one; longer numbers are
        // ignored.
        bool isNumber = !middle.isEmpty() && middle.size() <= 18;
        for (QChar digit : middle)
            isNumber = isNumber && digit >= u'0' && digit <= u'9';
        if (isNumber)
            highest = std::max(highest, middle.toLongLong());
    }
    if (highest == 0)
        return copyStem + copySuffix;
    // Gaps are not filled: with metadata.unreadable.bak and metadata.unreadable.4.bak present,
    // highest is 4 and the next name is metadata.unreadable.5.bak.
    return copyStem + u'.' + QString::number(highest + 1) + copySuffix;
}

} // namespace

// A relative root is resolved against the working directory here, once, so a later change of
// directory doesn't move the store.
SidecarStore::SidecarStore(const QString& root, std::shared_ptr<FileSystem> files)
    : m_root(QDir::cleanPath(QDir(root).absolutePath()))
    , m_files(std::move(files))
{
}

QString SidecarStore::folder() const
{
    return m_root + QStringLiteral("/.tavrin");
}

QString SidecarStore::fileURL() const
{
    return folder() + QStringLiteral("/metadata.json");
}

Sidecar SidecarStore::load() const
{
    const std::optional<QByteArray> bytes = currentData();
    return bytes ? Sidecar::decoded(*bytes).notes : Sidecar();
}

std::optional<QByteArray> SidecarStore::currentData() const
{
    std::expected<QByteArray, RegularFile::Failure> bytes = RegularFile::read(*m_files, fileURL(), notesSizeLimit);
    if (!bytes)
        return std::nullopt;
    return *std::move(bytes);
}

std::expected<void, EditError> SidecarStore::save(const Sidecar& notes) const
{
    // The explicit optional selects the overload that takes bytes.
    return save(std::optional(notes.encodedData()));
}

std::expected<void, EditError> SidecarStore::save(const std::optional<QByteArray>& bytes) const
{
    return bytes ? replaceFile(*bytes) : removeFile();
}

// Success means that the caller may replace or remove the file: it is absent, isn't a regular
// file, decodes without loss, or has just been copied. An error must stop the caller while the
// original is still in place.
std::expected<void, EditError> SidecarStore::keepCopyIfIncomplete() const
{
    const std::expected<QByteArray, RegularFile::Failure> current = RegularFile::read(*m_files, fileURL(), notesSizeLimit);
    if (!current) {
        switch (current.error().kind) {
        case RegularFile::Failure::Kind::notRegularFile:
            return {}; // a FIFO or device holds no notes to keep
        case RegularFile::Failure::Kind::tooLarge:
            // A file over the limit can't be read whole, so it can't be copied either, and the
            // save is refused.
            return std::unexpected(notSaved(FileError {EFBIG}));
        case RegularFile::Failure::Kind::system:
            break;
        }
        if (current.error().error.number == ENOENT)
            return {};
        return std::unexpected(notSaved(current.error().error));
    }
    if (!Sidecar::decoded(*current).lostSomething)
        return {};
    // A folder that can't be listed counts as having no copies, so the plain copy name is tried.
    const QStringList names = m_files->listFolder(folder()).value_or(QStringList());
    const QString copy = folder() + u'/' + nextCopyName(names);
    if (const FileResult<void> written = m_files->writeNewFile(copy, *current, notesFileMode); !written)
        return std::unexpected(notSaved(written.error()));
    return {};
}

// The order matters: the folder must exist before anything is written in it, and the copy must be
// made before the rename puts the new bytes in place of the old. The folder sync comes last and
// its result is ignored, as the new file already has its name by then.
std::expected<void, EditError> SidecarStore::replaceFile(const QByteArray& bytes) const
{
    // When the file can't be read, the empty optional equals no bytes, not even empty ones, so the
    // write goes ahead.
    if (currentData() == bytes)
        return {};
    // Made in the config folder, never with it: a config folder that is
    // gone is not made again for the notes.
    if (const FileResult<FileStatus> existing = m_files->lstat(folder());
        !existing && existing.error().number == ENOENT) {
        if (const FileResult<void> made = m_files->mkdir(folder(), 0777); !made)
            return std::unexpected(notSaved(made.error()));
    }
    if (const std::expected<void, EditError> kept = keepCopyIfIncomplete(); !kept)
        return kept;

    // Created afresh, never through a link someone left at its name.
    const QString temporary = folder() + QStringLiteral("/.metadata.json.tmp");
    (void)m_files->unlink(temporary);
    if (const FileResult<void> written = m_files->writeNewFile(temporary, bytes, notesFileMode); !written)
        return std::unexpected(notSaved(written.error()));
    // The temporary lies in the same folder, so the rename swaps the file in one step and a reader
    // finds either the old bytes or the new ones.
    if (const FileResult<void> renamed = m_files->rename(temporary, fileURL()); !renamed) {
        (void)m_files->unlink(temporary);
        return std::unexpected(notSaved(renamed.error()));
    }
    (void)m_files->syncFolder(folder());
    return {};
}

std::expected<void, EditError> SidecarStore::removeFile() const
{
    // lstat looks at the name itself, so a link whose target is gone still counts as existing and
    // is removed. Only ENOENT ends the call early.
    const FileResult<FileStatus> existing = m_files->lstat(fileURL());
    if (!existing && existing.error().number == ENOENT)
        return {};
    if (const std::expected<void, EditError> kept = keepCopyIfIncomplete(); !kept)
        return kept;
    if (const FileResult<void> removed = m_files->unlink(fileURL()); !removed)
        return std::unexpected(notSaved(removed.error()));
    return {};
}

} // namespace tavrin
