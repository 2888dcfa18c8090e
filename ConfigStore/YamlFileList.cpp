/*
 * Walks a folder with a stack of pending subfolders, gathering relative paths of YAML files,
 * problems and the status of folders it lists. The walk clears isSettled when it meets something
 * that could change without a recorded status showing it. A later call relies on that flag and
 * those statuses to return the earlier list instead of walking anew. It must get the same folder,
 * folderPath and recursive as the earlier walk, since the list does not record them.
 */
#include "ConfigStore/YamlFileList.h"

#include "SnippetModel/UnicodeText.h"

#include <QDateTime>
#include <QDir>
#include <algorithm>
#include <cerrno>

namespace tavrin {

namespace {

SetProblem unreadableFolder(const QString& path, const FileError& error)
{
    return {SetProblem::Severity::unreadable, path, std::nullopt,
            QStringLiteral("The folder could not be read: ") + error.description() + u'.'};
}

SetProblem unreadableFile(const QString& path, const FileError& error)
{
    return {SetProblem::Severity::unreadable, path, std::nullopt,
            QStringLiteral("The file could not be read: ") + error.description() + u'.'};
}

} // namespace

bool YamlFileList::hasYamlExtension(const QString& name)
{
    // Only the text after the last dot counts: "a.b.YML" passes, while "yml" has no dot and "a."
    // has an empty extension, so both fail.
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return false;
    // No character but the ASCII letters themselves lowercases to y, m, l or
    // a, so comparing ASCII letters without case is the lowercased test.
    const QStringView extension = QStringView(name).sliced(dot + 1);
    const auto isAscii = [](QChar character) { return character.unicode() < 0x80; };
    if (!std::all_of(extension.begin(), extension.end(), isAscii))
        return false;
    return extension.compare(u"yml", Qt::CaseInsensitive) == 0 || extension.compare(u"yaml", Qt::CaseInsensitive) == 0;
}

YamlFileList YamlFileList::of(FileSystem& files, const QString& folder, const QString& folderPath, bool recursive)
{
    YamlFileList list;
    const FileResult<QString> resolved = files.realpath(QDir::cleanPath(folder));
    if (!resolved) {
        // A missing folder gives an empty list without a problem. isSettled is still false here,
        // so again() will look for the folder afresh.
        if (resolved.error().number != ENOENT)
            list.problems.append(unreadableFolder(folderPath, resolved.error()));
        return list;
    }
    const QString base = *resolved;
    // The trailing slash keeps siblings out: with base "/c/match", the target "/c/match2/a.yml"
    // does not start with "/c/match/".
    const QString basePrefix = base.endsWith(u'/') ? base : base + u'/';
    // Taken once, before the walk, so a folder changed during it counts as too recent. With the
    // clock at 10 s the bound is 8 s: a folder modified at 7 s passes, one modified at 8 s does
    // not.
    const qint64 settledBefore = QDateTime::currentMSecsSinceEpoch() * 1'000'000 - settlingNanoseconds;
    list.isSettled = true;

    struct Pending {
        QString location;
        QString relative; // "" or ending in "/"
    };
    // The base is visited first, so in a settled list it is folders[0], which again() relies on.
    QList<Pending> pending {{base, {}}};
    while (!pending.isEmpty()) {
        const Pending current = pending.takeLast();
        // The status must be read before the entries: a change between the two then shows as a
        // different status later, instead of being recorded with outdated entries.
        const FileResult<FileStatus> status = files.stat(current.location);
        if (status && status->modifiedNanoseconds < settledBefore)
            list.folders.append({current.location, *status});
        else
            list.isSettled = false;
        const FileResult<QList<FileSystem::FolderEntry>> entries = files.listFolderEntries(current.location);
        if (!entries) {
            // A folder that went away since it was listed is simply gone.
            if (current.relative.isEmpty() || entries.error().number != ENOENT) {
                // relative ends in "/", which chopped(1) drops: "match" and "a/b/" give
                // "match/a/b".
                const QString shown = current.relative.isEmpty() ? folderPath : folderPath + u'/' + current.relative.chopped(1);
                list.problems.append(unreadableFolder(shown, entries.error()));
            }
            continue;
        }
        for (const FileSystem::FolderEntry& entry : *entries) {
            const QString& name = entry.name;
            if (name.startsWith(u'.'))
                continue;
            // Most entries are regular YAML files whose type the listing gave.
            if (entry.type == FileStatus::Type::regularFile) {
                if (hasYamlExtension(name))
                    list.paths.append(current.relative + name);
                continue;
            }
            const QString location = current.location + u'/' + name;
            std::optional<FileStatus::Type> type = entry.type;
            if (!type) {
                // lstat describes the entry itself, so a link is still recognised as a link and
                // handled below.
                const FileResult<FileStatus> own = files.lstat(location);
                if (!own) {
                    if (own.error().number != ENOENT && hasYamlExtension(name))
                        list.problems.append(unreadableFile(folderPath + u'/' + current.relative + name, own.error()));
                    continue;
                }
                type = own->type;
            }
            if (*type == FileStatus::Type::folder) {
                if (recursive)
                    pending.append({location, current.relative + name + u'/'});
                continue;
            }
            if (!hasYamlExtension(name))
                continue;
            if (*type == FileStatus::Type::regularFile) {
                list.paths.append(current.relative + name);
                continue;
            }
            if (*type != FileStatus::Type::symbolicLink)
                continue;
            // Cleared even if the link turns out broken or leads outside, because that too can
            // change without any listed folder changing.
            list.isSettled = false;
            list.followedLinks = true;
            const FileResult<FileStatus> target = files.stat(location);
            if (!target || !target->isRegularFile())
                continue;
            const FileResult<QString> targetPath = files.realpath(location);
            // With base "/c/match", the target "/c/match/sub/a.yml" is listed as "sub/a.yml", even
            // when recursive is false.
            if (targetPath && targetPath->startsWith(basePrefix))
                list.paths.append(targetPath->sliced(basePrefix.size()));
        }
    }
    const auto inScalarOrder = [](const QString& a, const QString& b) { return UnicodeText::compareCodePoints(a, b) < 0; };
    std::sort(list.paths.begin(), list.paths.end(), inScalarOrder);
    // unique drops only neighbouring duplicates, so it depends on the sort before it.
    list.paths.erase(std::unique(list.paths.begin(), list.paths.end()), list.paths.end());
    // The system lists folders in no particular order; the problems of two
    // loads of one folder are the same list.
    std::sort(list.problems.begin(), list.problems.end(),
              [&](const SetProblem& a, const SetProblem& b) { return inScalarOrder(a.file, b.file); });
    // Any problem leaves the list unsettled, so again() retries what failed.
    list.isSettled = list.isSettled && list.problems.isEmpty();
    return list;
}

YamlFileList YamlFileList::again(FileSystem& files, const YamlFileList& earlier, const QString& folder,
                                 const QString& folderPath, bool recursive)
{
    // The folder's own path may be a link: its status is that of the
    // folder it leads to, which is the first one listed.
    const auto isAsListed = [&](qsizetype index) {
        const ListedFolder& listed = earlier.folders[index];
        // Going through the given path notices when a link there has been pointed at another
        // folder. A status that can't be read counts as a change.
        const FileResult<FileStatus> now = files.stat(index == 0 ? QDir::cleanPath(folder) : listed.location);
        return now && *now == listed.status;
    };
    bool unchanged = earlier.isSettled && !earlier.folders.isEmpty();
    for (qsizetype index = 0; unchanged && index < earlier.folders.size(); ++index)
        unchanged = isAsListed(index);
    return unchanged ? earlier : of(files, folder, folderPath, recursive);
}

} // namespace tavrin
