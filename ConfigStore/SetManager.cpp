/*
 * Creates, copies, renames, switches and removes set files in the match folder, and has the config
 * files follow a move or removal. Creating and copying pick a free name with nameIsTaken and then
 * write the file. Renaming and switching on or off just work out a new file name and hand it to
 * moveFile. moveFile and deleteSet change the folder first and call fixReferences last, since it
 * expects the old file to be gone. Nothing is kept between calls, so names are checked against the
 * folder as it is at that moment.
 */
#include "ConfigStore/SetManager.h"

#include "ConfigStore/MatchFileEditor.h"
#include "ConfigStore/PackageExporter.h"
#include "SnippetModel/UnicodeText.h"

#include <cerrno>

namespace tavrin {

namespace {

const QString matchFolder = QStringLiteral("match");

// A set path's folder part (possibly empty) and its file name.
struct SetPath {
    QString folder;
    QString fileName;

    // For "team/_old.yml" this gives "team" and "_old.yml". Without a slash lastIndexOf is -1, so
    // the folder is empty and mid(0) takes the whole path.
    explicit SetPath(const QString& path)
    {
        const qsizetype slash = path.lastIndexOf(u'/');
        folder = slash < 0 ? QString() : path.left(slash);
        fileName = path.mid(slash + 1);
    }

    QString with(const QString& name) const { return folder.isEmpty() ? name : folder + u'/' + name; }
    // The folder's location.
    QString folderURL(const ConfigWriter& writer) const
    {
        return writer.url(folder.isEmpty() ? matchFolder : matchFolder + u'/' + folder);
    }
};

// A file name's extension (after its last "." that does not begin the
// name), and the name before it.
struct NameParts {
    QString stem;
    std::optional<QString> extension;

    // "a.b.yml" splits into "a.b" and "yml". ".yml" has its only dot at 0 and stays whole, with no
    // extension; "a." has an empty one, which value_or does not replace.
    explicit NameParts(const QString& fileName)
    {
        const qsizetype dot = fileName.lastIndexOf(u'.');
        stem = dot > 0 ? fileName.left(dot) : fileName;
        if (dot > 0)
            extension = fileName.mid(dot + 1);
    }
};

QString withoutLeadingUnderscores(const QString& name)
{
    // Takes off the whole run, not just one: "__old.yml" becomes "old.yml", and a name of
    // underscores alone becomes empty.
    qsizetype start = 0;
    while (start < name.size() && name[start] == u'_')
        ++start;
    return name.mid(start);
}

bool isPlainFileName(const QString& name)
{
    // Keeps a rename inside its folder: a slash would lead elsewhere, and "." and ".." stand for
    // folders.
    return !name.isEmpty() && !name.contains(u'/') && name != u"." && name != u"..";
}

EditError outsideConfigFolder(const QString& path)
{
    return EditError::fileSystem(matchFolder + u'/' + path + QStringLiteral(" is outside the config folder."));
}

bool isSameFile(const FileStatus& a, const FileStatus& b)
{
    // An inode number is unique only within its device, so both have to match.
    return a.device == b.device && a.inode == b.inode;
}

// Moves the file to a name the file system takes for the same file (a case
// change on a file system that ignores case): a rename that may not replace
// would refuse, and a plain one does nothing. The file goes to a temporary
// name first and from there to its new one, or back when that fails.
FileResult<void> renameThroughTemporaryName(FileSystem& files, const QString& folderURL, const QString& source,
                                            const QString& destination)
{
    QString temporary;
    for (int n = 1;; ++n) {
        temporary = folderURL + QStringLiteral("/.tavrin-rename-") + QString::number(n) + QStringLiteral(".tmp");
        const FileResult<void> moved = files.moveNoReplace(source, temporary);
        if (moved)
            break;
        // Just a taken temporary name is worth another number, up to 100 tries; after a failure
        // here the file is still at its source.
        if (moved.error().number != EEXIST || n == 100)
            return moved;
    }
    const FileResult<void> placed = files.moveNoReplace(temporary, destination);
    if (!placed)
        (void)files.moveNoReplace(temporary, source);
    return placed;
}

} // namespace

std::expected<SetManager::Outcome, EditError> SetManager::createSet(const QString& name) const
{
    return createFile(name, MatchFileEditor::emptyFileText().toUtf8());
}

std::expected<SetManager::Outcome, EditError> SetManager::createSet(const QString& name, const QList<Snippet>& items) const
{
    QList<MatchDraft> drafts;
    drafts.reserve(items.size());
    for (const Snippet& item : items)
        drafts.append(MatchDraft::from(item));
    return createSet(name, drafts);
}

std::expected<SetManager::Outcome, EditError> SetManager::createSet(const QString& name,
                                                                    const QList<MatchDraft>& drafts) const
{
    // The text is made before the folder is touched, so items that can't be written leave no file
    // behind. The name passed here is the unnumbered one, even when createFile later settles on
    // "-2".
    const std::expected<QByteArray, EditError> text
        = MatchFileEditor::writeItems(drafts, PackageExporter::slug(name) + QStringLiteral(".yml"));
    if (!text)
        return std::unexpected(text.error());
    return createFile(name, *text);
}

std::expected<SetManager::Outcome, EditError> SetManager::createFile(const QString& name, const QByteArray& data) const
{
    const QString base = PackageExporter::slug(name);
    const QString folderURL = writer.url(matchFolder);
    QString candidate = base + QStringLiteral(".yml");
    // With work.yml or _work.yml present, the slug "work" leads to work-2.yml. A match folder that
    // does not exist yet has no taken names, so the first candidate stands and the folder is made
    // below.
    for (int n = 2; nameIsTaken(candidate, folderURL, std::nullopt); ++n)
        candidate = base + u'-' + QString::number(n) + QStringLiteral(".yml");

    if (const FileResult<void> made = writer.makeFolders(matchFolder, 0755); !made) {
        return std::unexpected(EditError::fileSystem(QStringLiteral("The match folder could not be created: ")
                                                     + made.error().description()));
    }
    if (std::expected<void, EditError> written = writer.write(data, matchFolder + u'/' + candidate, std::nullopt);
        !written)
        return std::unexpected(written.error());
    return Outcome {candidate, {}};
}

std::expected<SetManager::Outcome, EditError> SetManager::duplicateSet(const QString& path) const
{
    if (!ConfigWriter::isSafeRelativePath(path))
        return std::unexpected(outsideConfigFolder(path));
    const std::expected<QByteArray, EditError> bytes = writer.read(matchFolder + u'/' + path);
    if (!bytes)
        return std::unexpected(bytes.error());

    const SetPath setPath(path);
    // One "_" is kept however many there are: "__old.yml" is copied to "_old-copy.yml", or to
    // "_old-copy-2.yml" when that is taken.
    const QString prefix = setPath.fileName.startsWith(u'_') ? QStringLiteral("_") : QString();
    const NameParts parts(setPath.fileName);
    const QString stem = withoutLeadingUnderscores(parts.stem);
    const QString extension = parts.extension.value_or(QStringLiteral("yml"));
    const QString folderURL = setPath.folderURL(writer);

    QString candidate = prefix + stem + QStringLiteral("-copy.") + extension;
    for (int n = 2; nameIsTaken(candidate, folderURL, std::nullopt); ++n)
        candidate = prefix + stem + QStringLiteral("-copy-") + QString::number(n) + u'.' + extension;

    const QString copyPath = setPath.with(candidate);
    if (std::expected<void, EditError> written = writer.write(*bytes, matchFolder + u'/' + copyPath, std::nullopt);
        !written)
        return std::unexpected(written.error());
    return Outcome {copyPath, {}};
}

QString SetManager::renamedFileName(const QString& fileName, const QString& name)
{
    const QString prefix = fileName.startsWith(u'_') ? QStringLiteral("_") : QString();
    // With the slug "new", "_old.yaml" becomes "_new.yaml".
    return prefix + PackageExporter::slug(name) + u'.' + NameParts(fileName).extension.value_or(QStringLiteral("yml"));
}

std::expected<SetManager::Outcome, EditError> SetManager::renameSet(const QString& path, const QString& name) const
{
    return moveFile(path, renamedFileName(SetPath(path).fileName, name));
}

std::expected<SetManager::Outcome, EditError> SetManager::setEnabled(bool enabled, const QString& path) const
{
    // Stripping first makes this repeatable: switching off "_old.yml" gives the same name again,
    // and moveFile then returns without touching the file.
    const QString bare = withoutLeadingUnderscores(SetPath(path).fileName);
    return moveFile(path, enabled ? bare : u'_' + bare);
}

std::expected<SetManager::Outcome, EditError> SetManager::moveFile(const QString& path, const QString& newName) const
{
    const SetPath setPath(path);
    if (!ConfigWriter::isSafeRelativePath(path))
        return std::unexpected(outsideConfigFolder(path));
    // Also stops switching on a file named just "_", whose bare name is empty.
    if (!isPlainFileName(newName))
        return std::unexpected(outsideConfigFolder(setPath.with(newName)));
    if (newName == setPath.fileName)
        return Outcome {path, {}};

    FileSystem& files = *writer.files();
    const QString folderURL = setPath.folderURL(writer);
    const QString source = folderURL + u'/' + setPath.fileName;
    const QString destination = folderURL + u'/' + newName;

    const FileResult<FileStatus> sourceStatus = files.lstat(source);
    // Other errors don't stop here: sameFile is then false, and it is left to the plain move to
    // report what is wrong.
    if (!sourceStatus && (sourceStatus.error().number == ENOENT || sourceStatus.error().number == ENOTDIR))
        return std::unexpected(EditError::fileSystem(path + QStringLiteral(" is no longer there.")));
    // The source is passed over, or "work.yml" could not become "_work.yml": both share one bare
    // name.
    if (nameIsTaken(newName, folderURL, setPath.fileName))
        return std::unexpected(EditError::alreadyExists(newName));

    // Never over another file: what appeared at the new name since the check
    // above stays as it is.
    const FileResult<FileStatus> destinationStatus = files.lstat(destination);
    // True for "Work.yml" to "work.yml" where case is ignored. A hard link at the new name matches
    // too, but it is still there once the source has stepped aside, so the second move fails with
    // EEXIST and the file goes back.
    const bool sameFile = sourceStatus && destinationStatus && isSameFile(*sourceStatus, *destinationStatus);
    const FileResult<void> moved = sameFile ? renameThroughTemporaryName(files, folderURL, source, destination)
                                            : files.moveNoReplace(source, destination);
    if (!moved) {
        if (moved.error().number == EEXIST)
            return std::unexpected(EditError::alreadyExists(newName));
        return std::unexpected(EditError::fileSystem(path + QStringLiteral(" could not be renamed: ")
                                                     + moved.error().description()));
    }
    // The rename is done; a folder that can't be synced only makes it less
    // certain to survive a power cut.
    (void)files.syncFolder(folderURL);

    // Config files that could not be updated don't undo the rename or make it fail; they are
    // listed in the outcome.
    return Outcome {setPath.with(newName), fixReferences(source, destination)};
}

std::expected<SetManager::Outcome, EditError> SetManager::deleteSet(const QString& path) const
{
    if (!ConfigWriter::isSafeRelativePath(path))
        return std::unexpected(outsideConfigFolder(path));
    const QString url = writer.url(matchFolder + u'/' + path);
    // On failure the config files are left alone and go on naming the set.
    if (const std::expected<void, TrashError> discarded = discard(url); !discarded) {
        return std::unexpected(EditError::fileSystem(path + QStringLiteral(" could not be moved to the Trash: ")
                                                     + discarded.error().description()));
    }
    return Outcome {std::nullopt, fixReferences(url, std::nullopt)};
}

bool SetManager::nameIsTaken(const QString& name, const QString& folderURL, const std::optional<QString>& ignoring) const
{
    FileSystem& files = *writer.files();
    const QString bare = withoutLeadingUnderscores(name);
    const QString candidates[] = {bare, u'_' + bare};
    // With nothing to ignore, ENOENT stands in, so `ignored` is false and whatever exists counts
    // as another file.
    const FileResult<FileStatus> ignored
        = ignoring ? files.lstat(folderURL + u'/' + *ignoring) : std::unexpected(FileError {ENOENT});
    // Only the file itself is passed over, whatever the case of its name.
    const auto isOtherFile = [&](const QString& entry) {
        // lstat does not follow links, so a symbolic link takes its name even when its target is
        // missing.
        const FileResult<FileStatus> status = files.lstat(folderURL + u'/' + entry);
        return status && !(ignored && isSameFile(*status, *ignored));
    };
    for (const QString& candidate : candidates) {
        if (isOtherFile(candidate))
            return true;
    }
    // Where the file system tells case apart, a file whose name differs only
    // in case is another set all the same, and one file system away from a
    // clash. A folder that can't be listed leaves that to the exact names
    // above; the rename itself never replaces a file.
    const FileResult<QStringList> entries = files.listFolder(folderURL);
    if (!entries)
        return false;
    const QString lowered[] = {UnicodeText::lowercased(candidates[0]), UnicodeText::lowercased(candidates[1])};
    for (const QString& entry : *entries) {
        const QString loweredEntry = UnicodeText::lowercased(entry);
        // The file being renamed is passed over in this second look as well, so a change of case
        // alone is not blocked by its own entry.
        if ((loweredEntry == lowered[0] || loweredEntry == lowered[1]) && isOtherFile(entry))
            return true;
    }
    return false;
}

} // namespace tavrin
