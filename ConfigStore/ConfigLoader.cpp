#include "ConfigStore/ConfigLoader.h"

#include "ConfigStore/ConfigFileParser.h"
#include "ConfigStore/MatchFileParser.h"
#include "ConfigStore/PackageFiles.h"
#include "ConfigStore/ParallelLoop.h"
#include "ConfigStore/RegularFile.h"
#include "ConfigStore/SidecarStore.h"
#include "ConfigStore/YamlFileList.h"
#include "SnippetModel/UnicodeText.h"

#include <QLocale>
#include <QDir>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <numeric>

namespace tavrin {

namespace {

const QString notRegularFile = QStringLiteral("This is not a regular file.");
const QString tooLarge = QStringLiteral("The file is larger than 16 MB, so Tavrin does not read it.");
const QString notUtf8 = QStringLiteral("The file is not UTF-8 text.");

QString couldNotBeRead(const FileError& error)
{
    return QStringLiteral("The file could not be read: ") + error.description() + u'.';
}

// The text of a match or config file, or the sentence that says why there is none.
std::expected<QByteArray, MatchFileError> boundedBytes(FileSystem& files, const QString& url)
{
    const std::expected<QByteArray, RegularFile::Failure> bytes = RegularFile::read(files, url, ConfigLoader::fileSizeLimit);
    if (bytes)
        return *bytes;
    switch (bytes.error().kind) {
    case RegularFile::Failure::Kind::notRegularFile: return std::unexpected(MatchFileError(std::nullopt, notRegularFile));
    case RegularFile::Failure::Kind::tooLarge: return std::unexpected(MatchFileError(std::nullopt, tooLarge));
    case RegularFile::Failure::Kind::system: break;
    }
    return std::unexpected(MatchFileError(std::nullopt, couldNotBeRead(bytes.error().error)));
}

ParsedMatchFile unreadable(const QString& path, const MatchFileError& error)
{
    ParsedMatchFile parsed;
    parsed.problems.append({SetProblem::Severity::unreadable, path, error.line, error.message});
    return parsed;
}

// Set names sort as the item list sorts its columns: by the user's
// locale, case ignored, digit runs by their value.
QByteArray nameKey(const QString& name)
{
    return UnicodeText::sortKey(name, QLocale().name());
}

// The first two steps of the set order, by kind and by the user's order;
// none when they leave the two sets equal.
std::optional<bool> orderBeforeNames(const SnippetSet& a, const SnippetSet& b)
{
    if (a.kind != b.kind)
        return a.kind < b.kind;
    if (a.info.order == b.info.order)
        return std::nullopt;
    if (a.info.order.has_value() != b.info.order.has_value())
        return a.info.order.has_value();
    return *a.info.order < *b.info.order;
}

const QString notesPath = QStringLiteral(".tavrin/metadata.json");

std::optional<FileStatus> statusOf(FileSystem& files, const QString& url)
{
    const FileResult<FileStatus> status = files.stat(url);
    return status ? std::optional(*status) : std::nullopt;
}

// Nobody wrote, replaced or changed the attributes of the file in between.
bool isSameRead(const FileStatus& before, const FileStatus& now)
{
    return before.type == now.type && before.isSameVersion(now)
        && before.statusChangedNanoseconds == now.statusChangedNanoseconds;
}

// The place of a set taken over untouched from where it stood in the
// previous picture, not looked up as long as nothing moves.
constexpr qsizetype keptInPlace = -2;

// Whether the `setCount` sets now listed are those of the previous picture,
// each where the set of its id stood (`place`), with the same kind, order
// and name when it was built or changed here (`set`): then the order
// stays. Sets not in `listed` are taken over where they stood.
template<typename Listed>
bool keepsOrder(const std::vector<Listed*>& listed, size_t setCount, const ConfigSnapshot* previous)
{
    if (!previous || qsizetype(setCount) != previous->sets.size())
        return false;
    return std::all_of(listed.begin(), listed.end(), [&](const Listed* read) {
        if (!read->set)
            return read->place >= 0 || read->place == keptInPlace;
        if (read->place < 0)
            return false;
        const SnippetSet& earlier = previous->sets[read->place];
        return earlier.kind == read->set->kind && earlier.info.order == read->set->info.order
            && earlier.name == read->set->name;
    });
}

// The cache keys of the match files the previous picture read that this
// one no longer lists.
QStringList goneMatchFiles(const QStringList& before, const QSet<QString>& now, const QString& matchFolder)
{
    QStringList gone;
    for (const QString& file : before) {
        if (!now.contains(file))
            gone.append(MatchFileCache::key(matchFolder + u'/' + file, QStringLiteral("match/") + file));
    }
    return gone;
}

// The order of YamlFileList's paths.
bool inScalarOrder(QStringView a, QStringView b)
{
    return UnicodeText::compareCodePoints(a, b) < 0;
}

// The YAML files of match/ or config/ listed again: the earlier list while
// its folders are as they were and the watch reported no path below the
// folder (`reported`) that it does not hold (a file that came, a folder),
// or the folder listed afresh.
YamlFileList listedAgain(FileSystem& files, const QString& folder, const QString& folderPath, bool recursive,
                         const YamlFileList* earlier, const FolderChanges& reported)
{
    if (!earlier || reported.coversAnything())
        return YamlFileList::of(files, folder, folderPath, recursive);
    const QStringList& listed = earlier->paths;
    const bool holdsReported = std::all_of(reported.paths().begin(), reported.paths().end(), [&](const QString& path) {
        return std::binary_search(listed.begin(), listed.end(), path, inScalarOrder);
    });
    return holdsReported ? YamlFileList::again(files, *earlier, folder, folderPath, recursive)
                         : YamlFileList::of(files, folder, folderPath, recursive);
}

// Whether a part of the path is hidden: nothing there is listed.
bool liesHidden(const QString& path)
{
    return path.startsWith(u'.') || path.contains(QStringLiteral("/."));
}

// The listing of match/ or config/ with the reported paths below it
// (`reported`, relative to the folder) placed in the earlier listing, each
// looked at on its own: a file that is gone leaves the list, a YAML file
// joins it, a folder is listed. None when that can't stand for a listing
// of the whole folder: the folder itself reported, a link (listed under
// its target's path, which may be elsewhere), a path whose status can't be
// read, or problems in either listing. The earlier folders' statuses are
// kept, so once one of them changed a listing is made afresh again.
std::optional<YamlFileList> placedInListing(FileSystem& files, const QString& folder, const QString& folderPath,
                                            bool recursive, const YamlFileList& earlier, const FolderChanges& reported)
{
    if (reported.paths().isEmpty() && !reported.coversAnything())
        return earlier;
    if (reported.coversAnything() || earlier.followedLinks || !earlier.problems.isEmpty())
        return std::nullopt;
    YamlFileList placed = earlier;
    QStringList& paths = placed.paths;
    // Looked up through a const view: the list, shared with the earlier
    // one, is copied only once a path leaves or joins it.
    const auto placeOf = [&](QStringView path) {
        return std::lower_bound(paths.cbegin(), paths.cend(), path, inScalarOrder) - paths.cbegin();
    };
    const auto isListed = [&](const QString& path) {
        const qsizetype found = placeOf(path);
        return found < paths.size() && paths.at(found) == path;
    };
    // The path and every path below it out of the list.
    const auto drop = [&](const QString& path) {
        if (isListed(path))
            paths.removeAt(placeOf(path));
        const qsizetype from = placeOf(path + u'/');
        if (const qsizetype to = placeOf(path + u'0'); to > from)
            paths.remove(from, to - from);
    };
    for (const QString& path : reported.paths()) {
        if (liesHidden(path) || (!recursive && path.contains(u'/')))
            continue;
        // Each folder the path lies in must be one the listing enters.
        const auto statusOf = [&](const QString& relative) { return files.lstat(folder + u'/' + relative); };
        bool isInListedFolder = true;
        for (qsizetype slash = path.indexOf(u'/'); isInListedFolder && slash > 0; slash = path.indexOf(u'/', slash + 1)) {
            const FileResult<FileStatus> parent = statusOf(path.first(slash));
            if (!parent && parent.error().number != ENOENT)
                return std::nullopt;
            isInListedFolder = parent && parent->isFolder();
            // A file that became this folder is gone.
            if (isInListedFolder && isListed(path.first(slash)))
                paths.removeAt(placeOf(path.first(slash)));
        }
        const FileResult<FileStatus> own = isInListedFolder ? statusOf(path) : FileResult<FileStatus>(FileStatus());
        if (!own && own.error().number != ENOENT)
            return std::nullopt;
        if (own && own->isSymbolicLink())
            return std::nullopt;
        const bool isYamlFile = own && own->isRegularFile() && YamlFileList::hasYamlExtension(path);
        if (isInListedFolder && own && own->isFolder() && recursive) {
            const YamlFileList below = YamlFileList::of(files, folder + u'/' + path, folderPath + u'/' + path, true);
            if (below.followedLinks || !below.problems.isEmpty())
                return std::nullopt;
            drop(path);
            // The files below one folder are one run of the list.
            const qsizetype at = placeOf(path + u'/');
            QStringList merged;
            merged.reserve(paths.size() + below.paths.size());
            merged.append(paths.first(at));
            for (const QString& file : below.paths)
                merged.append(path + u'/' + file);
            merged.append(paths.sliced(at));
            paths = std::move(merged);
        } else if (!isInListedFolder || !isYamlFile) {
            drop(path);
        } else if (!isListed(path)) {
            drop(path);
            paths.insert(placeOf(path), path);
        }
    }
    return placed;
}

// The files of match/ or config/ that came, went or are no longer as
// `earlier` listed them (`statusBefore` gives the status of its file at an
// index as it was read, none when its read failed), added to `changes` by
// their paths relative to the config folder; the folder itself when what
// could not be listed changed.
void addUnreportedChanges(FileSystem& files, const QString& folder, const QString& folderPath, bool recursive,
                          const YamlFileList& earlier,
                          const std::function<const FileStatus*(qsizetype index)>& statusBefore, FolderChanges& changes)
{
    const YamlFileList now = YamlFileList::again(files, earlier, folder, folderPath, recursive);
    if (now.problems != earlier.problems) {
        changes.add(folderPath);
        return;
    }
    const QString prefix = folderPath + u'/';
    // The files listed both times, by their places in the earlier list.
    std::vector<qsizetype> kept;
    QStringList keptPaths;
    kept.reserve(size_t(earlier.paths.size()));
    keptPaths.reserve(earlier.paths.size());
    for (qsizetype was = 0, is = 0; was < earlier.paths.size() || is < now.paths.size();) {
        const int order = was == earlier.paths.size() ? 1
            : is == now.paths.size()                  ? -1
                                                      : UnicodeText::compareCodePoints(earlier.paths[was], now.paths[is]);
        if (order == 0) {
            kept.push_back(was);
            keptPaths.append(earlier.paths[was]);
            ++was;
            ++is;
        } else if (order < 0) {
            changes.add(prefix + earlier.paths[was++]);
        } else {
            changes.add(prefix + now.paths[is++]);
        }
    }
    // Their statuses are read a run at a time on a few threads.
    constexpr qsizetype run = 32;
    std::vector<FileResult<FileStatus>> found(kept.size(), std::unexpected(FileError {}));
    const qsizetype runs = (qsizetype(kept.size()) + run - 1) / run;
    ParallelLoop::run(runs, [&](qsizetype index) {
        const qsizetype from = index * run;
        const qsizetype to = std::min(from + run, qsizetype(kept.size()));
        files.statBelow(folder, std::span(keptPaths.constData() + from, size_t(to - from)),
                        std::span(found.data() + from, size_t(to - from)));
    });
    for (size_t index = 0; index < kept.size(); ++index) {
        const FileStatus* before = statusBefore(kept[index]);
        if (!before || !found[index] || !isSameRead(*before, *found[index]))
            changes.add(prefix + keptPaths[qsizetype(index)]);
    }
}

bool beginsWith(const QString& fileName, QStringView prefix)
{
    return UnicodeText::lowercased(fileName).startsWith(prefix);
}

// What a load found of one listed file of match/. A file not looked at
// stands as the previous picture read it, its set taken over untouched
// where it stood.
struct FileRead {
    bool isChanged = false;
    bool wasRead = false; // its bytes were read
    // Where the set of the same id stood in the previous picture (-1:
    // nowhere; keptInPlace: not looked up); without a set of its own, that
    // set is taken over untouched.
    qsizetype place = keptInPlace;
    std::unique_ptr<ParsedMatchFile> packageFile;
    std::unique_ptr<SnippetSet> set;
    QByteArray nameKey;
};

// The reads of the listed files by their places in the list. A reload that
// looks only at some files (`lookedAt`, in list order) gives only those a
// read of their own, so that a folder of many files is not walked for the
// others: they share one untouched read until one of them must change,
// which gives every file its own first.
class FileReads {
public:
    FileReads(size_t fileCount, std::optional<std::vector<qsizetype>> lookedAt)
        : m_fileCount(fileCount)
        , m_lookedAt(std::move(lookedAt))
        , m_reads(m_lookedAt ? m_lookedAt->size() : fileCount)
    {
    }

    // Whether every file has a read of its own.
    bool isWhole() const { return !m_lookedAt; }
    // The files with a read of their own, in list order, while not whole.
    const std::vector<qsizetype>& lookedAt() const { return *m_lookedAt; }

    const FileRead& operator[](size_t index) const
    {
        const std::optional<size_t> slot = slotOf(index);
        return slot ? m_reads[*slot] : m_untouched;
    }

    // Not on several threads at once for a file without a read of its own.
    FileRead& changing(size_t index)
    {
        if (!slotOf(index))
            makeWhole();
        return m_reads[*slotOf(index)];
    }

    void makeWhole()
    {
        if (!m_lookedAt)
            return;
        std::vector<FileRead> whole(m_fileCount);
        for (size_t slot = 0; slot < m_reads.size(); ++slot)
            whole[size_t((*m_lookedAt)[slot])] = std::move(m_reads[slot]);
        m_reads = std::move(whole);
        m_lookedAt.reset();
    }

private:
    std::optional<size_t> slotOf(size_t index) const
    {
        if (!m_lookedAt)
            return index;
        const auto found = std::lower_bound(m_lookedAt->begin(), m_lookedAt->end(), qsizetype(index));
        if (found == m_lookedAt->end() || *found != qsizetype(index))
            return std::nullopt;
        return size_t(found - m_lookedAt->begin());
    }

    size_t m_fileCount;
    std::optional<std::vector<qsizetype>> m_lookedAt;
    std::vector<FileRead> m_reads;
    const FileRead m_untouched;
};

// The sets a reload takes over from the previous picture, each at its
// place there: a spare copy made earlier when there is one, else a list
// made on one thread and filled a run at a time on others once it is made,
// as in a folder of many sets either step is as long as a parse.
class KeptSets {
public:
    static constexpr qsizetype runLength = 64;

    KeptSets(const QList<SnippetSet>& previous, SpareSets spare) : m_previous(previous)
    {
        if (!spare.copies(previous))
            return;
        m_sets = spare.take();
        m_isSpare = true;
    }

    // None for a spare: then the list is made and filled already.
    qsizetype runCount() const { return m_isSpare ? 0 : (m_previous.size() + runLength - 1) / runLength; }
    void make()
    {
        m_sets.resize(m_previous.size());
        m_data = m_sets.data();
        m_isMade = true;
        m_isMade.notify_all();
    }
    // Waits until the list is made.
    void copyRun(qsizetype run)
    {
        m_isMade.wait(false);
        const qsizetype end = std::min(m_previous.size(), (run + 1) * runLength);
        for (qsizetype place = run * runLength; place < end; ++place)
            m_data[place] = m_previous[place];
    }
    // Once every run is copied.
    QList<SnippetSet>& sets() { return m_sets; }

private:
    const QList<SnippetSet>& m_previous;
    QList<SnippetSet> m_sets;
    SnippetSet* m_data = nullptr;
    bool m_isSpare = false;
    std::atomic<bool> m_isMade = false;
};

// One listed file of match/: a set of its own, or a file of a package.
struct MatchEntry {
    QString relative; // below match/
    QString package;  // the package folder's name, or empty for a set of its own

    QString url(const QString& matchPrefix) const { return matchPrefix + relative; }
    QString path() const { return QStringLiteral("match/") + relative; }
    QString fileName() const { return relative.sliced(relative.lastIndexOf(u'/') + 1); }
    bool isPackageFile() const { return !package.isEmpty(); }
    // A file whose items belong in a set, not a package's manifest or marker.
    bool isMatchFile() const { return !isPackageFile() || !fileName().startsWith(u'_'); }
};

// The set's notes and what follows from them: its name and, for a file
// without items, its kind. The set of the same file in a picture read with
// the same notes (`earlier`) has the same name, which then is not worked
// out from the file name again: that takes a case mapping and a walk over
// its characters, as long as the rest of a set's making.
void takeNotes(SnippetSet& set, const MatchEntry& entry, const Sidecar& notes, const SnippetSet* earlier = nullptr)
{
    SetInfo info = notes.info(entry.relative);
    SnippetSet::Kind kind = SnippetSet::Kind::abbreviations;
    if (set.snippets.isEmpty()) {
        if (info.holdsRegularExpressions.value_or(false))
            kind = SnippetSet::Kind::regularExpressions;
    } else if (std::all_of(set.snippets.cbegin(), set.snippets.cend(),
                           [](const Snippet& snippet) { return snippet.isRegex(); })) {
        kind = SnippetSet::Kind::regularExpressions;
    }
    set.kind = kind;
    set.name = info.name ? *info.name : earlier ? earlier->name : SnippetSet::displayName(entry.fileName());
    set.info = std::move(info);
}

// The owner's write permission is off.
bool isReadOnly(const FileStatus& status)
{
    return (status.permissions & 0200) == 0;
}

SnippetSet matchFileSet(const MatchEntry& entry, const QString& url, const ParsedMatchFile& parsed, const Sidecar& notes,
                        const SnippetSet* earlier, bool readOnly)
{
    SnippetSet set = SnippetSet::make(entry.relative, {}, SnippetSet::Kind::abbreviations, !entry.fileName().startsWith(u'_'),
                                      {SetFile {entry.path(), url, readOnly}}, parsed.snippets, parsed.problems,
                                      std::nullopt);
    takeNotes(set, entry, notes, earlier);
    set.globalVariables = parsed.globalVariables;
    set.globalVariableList = parsed.globalVariableList;
    set.globalVariablesAreEditable = parsed.globalVariablesAreComplete;
    return set;
}

// The package's manifest, source marker or one of its match files.
void addPackageFile(SnippetSet& package, const MatchEntry& entry, const QString& url, const ParsedMatchFile* parsed,
                    FileSystem& files)
{
    if (parsed) {
        package.files.append(SetFile {entry.path(), url});
        package.snippets += parsed->snippets;
        package.problems += parsed->problems;
        return;
    }
    if (beginsWith(entry.fileName(), u"_manifest.")) {
        const std::optional<PackageInfo::Source> source
            = package.packageInfo ? std::optional(package.packageInfo->source) : std::nullopt;
        package.packageInfo = PackageFiles::packageInfo(url, entry.package, files);
        if (source)
            package.packageInfo->source = *source;
        package.packageVersion = package.packageInfo->version.isEmpty() ? std::nullopt
                                                                        : std::optional(package.packageInfo->version);
    } else if (beginsWith(entry.fileName(), u"_pkgsource.")) {
        const PackageInfo::Source source = PackageFiles::source(url, files);
        if (!package.packageInfo) {
            package.packageInfo = PackageInfo();
            package.packageInfo->name = entry.package;
        }
        package.packageInfo->source = source;
    }
}

} // namespace

ConfigLoader::ConfigLoader(const QString& root, std::shared_ptr<MatchFileCache> cache, std::shared_ptr<FileSystem> files)
    : m_root(QDir::cleanPath(QDir(root).absolutePath()))
    , m_cache(std::move(cache))
    , m_files(std::move(files))
{
}

QString ConfigLoader::matchFolder() const
{
    return m_root + QStringLiteral("/match");
}

QString ConfigLoader::configFolder() const
{
    return m_root + QStringLiteral("/config");
}

ParsedMatchFile ConfigLoader::readMatchFile(const QString& url, const QString& path) const
{
    return readMatchFileAt(url, path).parsed;
}

ConfigLoader::MatchFileRead ConfigLoader::readMatchFileAt(const QString& url, const QString& path) const
{
    const std::expected<QByteArray, MatchFileError> bytes = boundedBytes(*m_files, url);
    if (!bytes)
        return {unreadable(path, bytes.error()), false};
    const QString key = MatchFileCache::key(url, path);
    if (m_cache) {
        if (std::optional<ParsedMatchFile> cached = m_cache->parsed(key, *bytes))
            return {*std::move(cached), true};
    }
    std::expected<ParsedMatchFile, MatchFileError> parsed = std::unexpected(MatchFileError(std::nullopt, notUtf8));
    // The digest the store needs is worked out on an idle thread while this
    // one parses, so that a changed file costs the reload its parse alone;
    // with no thread idle, this one works it out after the parse.
    std::optional<MatchFileCache::Digest> digest;
    ParallelLoop::run(m_cache ? 2 : 1, [&](qsizetype task) {
        if (task == 1) {
            digest = m_cache->digestFor(key, *bytes);
        } else if (const std::optional<QString> text = RegularFile::decodedText(*bytes)) {
            parsed = MatchFileParser::parse(*text, path);
        }
    });
    if (!parsed)
        return {unreadable(path, parsed.error()), true};
    if (digest)
        m_cache->store(*parsed, key, *digest);
    return {*std::move(parsed), true};
}

ConfigFile ConfigLoader::readConfigFile(const QString& url, const QString& path) const
{
    return readConfigFileAt(url, path).file;
}

ConfigLoader::ConfigFileRead ConfigLoader::readConfigFileAt(const QString& url, const QString& path) const
{
    const std::expected<QByteArray, MatchFileError> bytes = boundedBytes(*m_files, url);
    const std::optional<QString> text = bytes ? RegularFile::decodedText(*bytes) : std::nullopt;
    if (text)
        return {ConfigFileParser::parse(*text, path, url), true};
    ConfigFile file(path, url);
    file.problem = SetProblem {SetProblem::Severity::unreadable, path, std::nullopt,
                               bytes ? notUtf8 : bytes.error().message};
    return {file, bytes.has_value()};
}

ConfigSnapshot ConfigLoader::load() const
{
    return read(nullptr, FolderChanges::anything());
}

ConfigSnapshot ConfigLoader::reload(const ConfigSnapshot& previous, const FolderChanges& reported) const
{
    if (!previous.record || previous.root != m_root || reported.coversAnything())
        return load();
    return read(&previous, reported);
}

ConfigSnapshot ConfigLoader::reloadReported(const ConfigSnapshot& previous, const FolderChanges& reported,
                                            SpareSets spare) const
{
    if (!previous.record || previous.root != m_root || reported.coversAnything())
        return reload(previous, reported);
    const ConfigSnapshot::ReadRecord& before = *previous.record;
    std::optional<YamlFileList> match = placedInListing(*m_files, matchFolder(), QStringLiteral("match"), true,
                                                        before.matchListing, reported.below(QStringLiteral("match")));
    std::optional<YamlFileList> config = match ? placedInListing(*m_files, configFolder(), QStringLiteral("config"), false,
                                                                 before.configListing, reported.below(QStringLiteral("config")))
                                               : std::nullopt;
    if (!config)
        return read(&previous, reported, nullptr, std::move(spare));
    const ReportedListings listings {*std::move(match), *std::move(config)};
    return read(&previous, reported, &listings, std::move(spare));
}

FolderChanges ConfigLoader::unreportedChanges(const ConfigSnapshot& picture) const
{
    if (!picture.record || picture.root != m_root)
        return FolderChanges::anything();
    const ConfigSnapshot::ReadRecord& record = *picture.record;
    FolderChanges changes;

    const std::optional<FileStatus> notes = statusOf(*m_files, SidecarStore(m_root, m_files).fileURL());
    const auto notesBefore = record.otherFiles.constFind(notesPath);
    const bool notesWereThere = notesBefore != record.otherFiles.constEnd();
    if (notes.has_value() != notesWereThere || (notes && !isSameRead(*notesBefore, *notes)))
        changes.add(notesPath);

    const auto matchStatus = [&](qsizetype index) {
        const std::optional<FileStatus>& status = record.matchFiles[index];
        return status ? &*status : nullptr;
    };
    addUnreportedChanges(*m_files, matchFolder(), QStringLiteral("match"), true, record.matchListing, matchStatus, changes);
    const auto configStatus = [&](qsizetype index) {
        const auto found = record.otherFiles.constFind(QStringLiteral("config/") + record.configListing.paths[index]);
        return found == record.otherFiles.constEnd() ? nullptr : &*found;
    };
    addUnreportedChanges(*m_files, configFolder(), QStringLiteral("config"), false, record.configListing, configStatus,
                         changes);
    return changes;
}

ConfigSnapshot ConfigLoader::read(const ConfigSnapshot* previous, const FolderChanges& reported,
                                  const ReportedListings* reportedOnly, SpareSets spare) const
{
    const ConfigSnapshot::ReadRecord* before = previous ? &*previous->record : nullptr;
    ConfigSnapshot snapshot;
    snapshot.root = m_root;
    ConfigSnapshot::ReadRecord& record = snapshot.record.emplace();

    // A file is read again when it was reported, or when it is not as the
    // previous picture read it.
    const auto isChanged = [](const QHash<QString, FileStatus>* recorded, const FolderChanges& changes,
                              const QString& path, const std::optional<FileStatus>& status) {
        if (!recorded || !status || changes.covers(path))
            return true;
        const auto found = recorded->constFind(path);
        return found == recorded->constEnd() || !isSameRead(*found, *status);
    };
    const QHash<QString, FileStatus>* otherBefore = before ? &before->otherFiles : nullptr;

    // A file not reported, when only those are looked at, stands as the
    // previous picture read it.
    const auto isTakenAsRead = [&](const QString& path) { return reportedOnly && !reported.covers(path); };

    // The notes are always looked at, even when only reported files are:
    // the watch never reports them, and the model writes them itself.
    const SidecarStore notesStore(m_root, m_files);
    const std::optional<FileStatus> notesStatus = statusOf(*m_files, notesStore.fileURL());
    const bool notesChanged = !(before && !notesStatus && !before->otherFiles.contains(notesPath))
        && isChanged(otherBefore, reported, notesPath, notesStatus);
    snapshot.sidecar = notesChanged ? notesStore.load() : previous->sidecar;
    if (notesStatus)
        record.otherFiles.insert(notesPath, *notesStatus);

    const FolderChanges matchChanges = reported.below(QStringLiteral("match"));
    record.matchListing = reportedOnly ? reportedOnly->match
                                       : listedAgain(*m_files, matchFolder(), QStringLiteral("match"), true,
                                                     before ? &before->matchListing : nullptr, matchChanges);
    const YamlFileList& matchFiles = record.matchListing;
    snapshot.problems += matchFiles.problems;
    // The files of packages lie below "packages/": one run of the list,
    // which is in code-point order ("0" is the code point after "/"), so
    // the other files are not looked at one by one here.
    const QStringList& paths = matchFiles.paths;
    const size_t fileCount = size_t(paths.size());
    const auto placeOf = [&](QStringView path) {
        return size_t(std::lower_bound(paths.begin(), paths.end(), path, inScalarOrder) - paths.begin());
    };
    const size_t packagesFrom = placeOf(u"packages/");
    const size_t packagesTo = placeOf(u"packages0");
    std::vector<MatchEntry> packageRun;
    for (size_t index = packagesFrom; index < packagesTo; ++index) {
        MatchEntry entry {paths[qsizetype(index)], {}};
        const qsizetype end = entry.relative.indexOf(u'/', 9);
        if (end > 0)
            entry.package = entry.relative.sliced(9, end - 9);
        packageRun.push_back(std::move(entry));
    }
    const auto entryAt = [&](size_t index) {
        return index >= packagesFrom && index < packagesTo ? packageRun[index - packagesFrom]
                                                           : MatchEntry {paths[qsizetype(index)], {}};
    };
    const auto isPackageFile = [&](size_t index) {
        return index >= packagesFrom && index < packagesTo && packageRun[index - packagesFrom].isPackageFile();
    };
    const QString matchPrefix = matchFolder() + u'/';

    // How each file stood when the previous picture read it: by place when
    // the same files are listed, as they mostly are, else by path.
    const bool sameFiles = before && before->matchListing.paths == matchFiles.paths;
    QHash<QString, qsizetype> placesBefore;
    if (before && !sameFiles) {
        placesBefore.reserve(before->matchListing.paths.size());
        for (qsizetype index = 0; index < before->matchListing.paths.size(); ++index)
            placesBefore.insert(before->matchListing.paths[index], index);
    }
    const auto statusBefore = [&](size_t index) -> const std::optional<FileStatus>* {
        if (!before)
            return nullptr;
        if (sameFiles)
            return &before->matchFiles[qsizetype(index)];
        const auto found = placesBefore.constFind(paths[qsizetype(index)]);
        return found == placesBefore.constEnd() ? nullptr : &before->matchFiles[*found];
    };

    const auto previousPosition = [&](const QString& id) -> qsizetype {
        if (!before)
            return -1;
        const auto found = before->setPositions.constFind(id);
        return found == before->setPositions.constEnd() ? -1 : *found;
    };
    const auto keyOf = [&](const QString& name) {
        if (before) {
            if (const auto found = before->nameKeys.constFind(name); found != before->nameKeys.constEnd())
                return *found;
        }
        return nameKey(name);
    };

    // The sets built again here then take their places among the kept ones.
    const QList<SnippetSet> noSets;
    KeptSets kept(previous ? previous->sets : noSets, std::move(spare));

    // Files are looked at, read and parsed on several threads; each result
    // has its place, so the snapshot does not depend on which thread was first.
    // Each file's status goes straight to the record, and the per-file reads
    // below stay small: their memory, for a folder of many files, is then
    // taken from what the previous reload gave back.
    // A reload of only the reported files of the same list keeps the
    // others' statuses and sets where they stood, without a look per file.
    const bool keepsUnreportedInPlace = reportedOnly && sameFiles && !notesChanged;
    if (keepsUnreportedInPlace)
        record.matchFiles = before->matchFiles;
    else
        record.matchFiles = FileStatuses(qsizetype(fileCount));
    FileStatuses& statuses = record.matchFiles;
    // The files the watch reported, by their places in the list: a reported
    // file, or each file below a reported folder ("0" is the code point
    // after "/", so those files are one run of the list).
    std::vector<bool> isReported(fileCount, matchChanges.coversAnything());
    for (const QString& path : matchChanges.paths()) {
        const size_t place = placeOf(path);
        if (place < fileCount && paths[qsizetype(place)] == path)
            isReported[place] = true;
        std::fill(isReported.begin() + qsizetype(placeOf(path + u'/')), isReported.begin() + qsizetype(placeOf(path + u'0')),
                  true);
    }
    // The files read whatever their status says, and the runs of the others
    // to look at; only the reported files are looked at when the others are
    // kept in place.
    constexpr qsizetype lookRun = 32;
    std::vector<qsizetype> firstReads;
    std::vector<std::pair<qsizetype, qsizetype>> runs;
    for (qsizetype index = 0; index < qsizetype(fileCount);) {
        if (isReported[size_t(index)]) {
            firstReads.push_back(index++);
            continue;
        }
        if (keepsUnreportedInPlace) {
            ++index;
            continue;
        }
        const qsizetype from = index;
        while (index < qsizetype(fileCount) && index - from < lookRun && !isReported[size_t(index)])
            ++index;
        runs.emplace_back(from, index);
    }
    FileReads reads(fileCount, keepsUnreportedInPlace ? std::optional(firstReads) : std::nullopt);
    if (!reads.isWhole())
        statuses.own(reads.lookedAt());
    const auto readFile = [&](const MatchEntry& entry, FileRead& result) {
        MatchFileRead matchFile = readMatchFileAt(entry.url(matchPrefix), entry.path());
        result.wasRead = matchFile.wasRead;
        return std::move(matchFile.parsed);
    };
    // `found` is the file's status now; none for a file not looked at,
    // which stands as the previous picture read it, if that listed it.
    const auto lookAt = [&](qsizetype index, const FileResult<FileStatus>* found) {
        FileRead& result = reads.changing(size_t(index));
        const std::optional<FileStatus>* known = statusBefore(size_t(index));
        if (found) {
            statuses.set(index, *found ? std::optional(**found) : std::nullopt);
            result.isChanged = !known || !*known || !*found || isReported[size_t(index)] || !isSameRead(**known, **found);
        } else {
            if (known)
                statuses.set(index, *known);
            result.isChanged = !known;
        }
        if (isPackageFile(size_t(index))) {
            const MatchEntry& entry = packageRun[size_t(index) - packagesFrom];
            if (result.isChanged && entry.isMatchFile())
                result.packageFile = std::make_unique<ParsedMatchFile>(readFile(entry, result));
            return;
        }
        result.place = previousPosition(paths[index]);
        if (result.isChanged || result.place < 0) {
            result.isChanged = true;
            const MatchEntry entry = entryAt(size_t(index));
            const SnippetSet* earlier = !notesChanged && result.place >= 0 ? &previous->sets[result.place] : nullptr;
            // Permissions changed since count as a change of the file's
            // status, so the file is read again and its set made anew.
            const std::optional<FileStatus> status
                = found ? (*found ? std::optional(**found) : std::nullopt) : statusOf(*m_files, entry.url(matchPrefix));
            result.set = std::make_unique<SnippetSet>(matchFileSet(entry, entry.url(matchPrefix),
                                                                   readFile(entry, result), snapshot.sidecar, earlier,
                                                                   status && isReadOnly(*status)));
        } else if (notesChanged) {
            result.set = std::make_unique<SnippetSet>(previous->sets[result.place]);
            takeNotes(*result.set, entryAt(size_t(index)), snapshot.sidecar);
        }
        // A set taken over untouched keeps its place in the order unless
        // something else moves, and only then needs its key.
        if (result.set)
            result.nameKey = keyOf(result.set->name);
    };

    // The files read whatever their status says (every file of a first
    // load, the reported ones of a reload) are read at once, each on a
    // thread of its own, as a parse may use the idle threads for its
    // chunks. Beside them a few threads make the list of kept sets, look at
    // the other files, a run at a time whose statuses are read together,
    // and copy the kept sets; once the reads are done, their thread and the
    // idle ones help with what is left.
    const QString folderOfFiles = matchFolder();
    const auto readFirst = [&] {
        ParallelLoop::run(qsizetype(firstReads.size()), [&](qsizetype item) {
            const qsizetype index = firstReads[size_t(item)];
            const FileResult<FileStatus> found = m_files->stat(matchPrefix + paths[index]);
            lookAt(index, &found);
        });
    };
    const auto lookAtRun = [&](qsizetype from, qsizetype to) {
        if (reportedOnly) {
            for (qsizetype index = from; index < to; ++index)
                lookAt(index, nullptr);
            return;
        }
        std::array<FileResult<FileStatus>, lookRun> found;
        m_files->statBelow(folderOfFiles, std::span(paths.constData() + from, size_t(to - from)),
                           std::span(found.data(), size_t(to - from)));
        for (qsizetype index = from; index < to; ++index)
            lookAt(index, &found[size_t(index - from)]);
    };
    const qsizetype makes = kept.runCount() > 0 ? 1 : 0;
    const qsizetype lookWork = makes + qsizetype(runs.size()) + kept.runCount();
    std::atomic<qsizetype> nextLook = 0;
    const auto takeLooks = [&](qsizetype) {
        for (qsizetype item = nextLook++; item < lookWork; item = nextLook++) {
            if (item < makes)
                kept.make();
            else if (item - makes < qsizetype(runs.size()))
                lookAtRun(runs[size_t(item - makes)].first, runs[size_t(item - makes)].second);
            else
                kept.copyRun(item - makes - qsizetype(runs.size()));
        }
    };
    // A thread per hundred files to look at, and at most half the idle ones.
    const qsizetype toLookAt = qsizetype(fileCount - firstReads.size());
    const qsizetype lookers = std::clamp<qsizetype>((toLookAt + 99) / 100, 1, std::max(1, ParallelLoop::idleThreads() / 2));
    const auto lookAtTheOthers = [&] { ParallelLoop::run(std::min(lookers, lookWork), takeLooks); };
    const auto readFirstThenHelp = [&] {
        readFirst();
        if (const qsizetype left = lookWork - nextLook; left > 0)
            ParallelLoop::run(std::min<qsizetype>(left, ParallelLoop::idleThreads() + 1), takeLooks);
    };
    if (firstReads.empty() || lookWork == 0) {
        readFirst();
        lookAtTheOthers();
    } else {
        ParallelLoop::run(2, [&](qsizetype task) { task == 0 ? readFirstThenHelp() : lookAtTheOthers(); });
    }

    // A package is built again when one of its files changed, came or went.
    QHash<QString, std::vector<size_t>> packageFiles;
    QStringList packageOrder;
    for (size_t index = packagesFrom; index < packagesTo; ++index) {
        if (!isPackageFile(index))
            continue;
        const QString id = QStringLiteral("packages/") + packageRun[index - packagesFrom].package;
        auto found = packageFiles.find(id);
        if (found == packageFiles.end()) {
            found = packageFiles.insert(id, {});
            packageOrder.append(id);
        }
        found->push_back(index);
    }
    QSet<QString> rebuiltPackages;
    std::vector<size_t> stillToRead;
    for (const QString& id : std::as_const(packageOrder)) {
        const std::vector<size_t>& files = packageFiles[id];
        const bool changed = !before || previousPosition(id) < 0
            || before->packageEntries.value(id, -1) != qsizetype(files.size())
            || std::any_of(files.begin(), files.end(), [&](size_t index) { return reads[index].isChanged; });
        record.packageEntries.insert(id, qsizetype(files.size()));
        if (!changed)
            continue;
        rebuiltPackages.insert(id);
        for (size_t index : files) {
            if (packageRun[index - packagesFrom].isMatchFile() && !reads[index].packageFile)
                stillToRead.push_back(index);
        }
    }
    if (!stillToRead.empty())
        reads.makeWhole();
    ParallelLoop::run(qsizetype(stillToRead.size()), [&](qsizetype position) {
        const size_t index = stillToRead[size_t(position)];
        const MatchEntry& entry = packageRun[index - packagesFrom];
        FileRead& read = reads.changing(index);
        read.packageFile = std::make_unique<ParsedMatchFile>(readFile(entry, read));
    });

    // The sets in listing order: packages after the match-file sets. While
    // only some files have reads of their own, only those are listed: every
    // other file keeps its set where it stood.
    std::vector<FileRead*> listed;
    const auto listEveryMatchFile = [&] {
        listed.reserve(fileCount);
        for (size_t index = 0; index < fileCount; ++index) {
            if (!isPackageFile(index))
                listed.push_back(&reads.changing(index));
        }
    };
    if (reads.isWhole()) {
        listEveryMatchFile();
    } else {
        for (const qsizetype index : reads.lookedAt()) {
            if (!isPackageFile(size_t(index)))
                listed.push_back(&reads.changing(size_t(index)));
        }
    }
    const size_t packageFileCount = size_t(std::count_if(packageRun.begin(), packageRun.end(), [](const MatchEntry& entry) {
        return entry.isPackageFile();
    }));
    std::vector<FileRead> packages(size_t(packageOrder.size()));
    for (qsizetype index = 0; index < packageOrder.size(); ++index) {
        const QString& id = packageOrder[index];
        FileRead& package = packages[size_t(index)];
        package.place = previousPosition(id);
        if (rebuiltPackages.contains(id)) {
            const QString name = id.sliced(QStringLiteral("packages/").size());
            package.set = std::make_unique<SnippetSet>(
                SnippetSet::make(id, name, SnippetSet::Kind::package, true, {}, {}, {}, std::nullopt));
            for (size_t file : packageFiles[id]) {
                const MatchEntry& entry = packageRun[file - packagesFrom];
                addPackageFile(*package.set, entry, entry.url(matchPrefix), reads[file].packageFile.get(), *m_files);
            }
            package.nameKey = keyOf(package.set->name);
        }
        listed.push_back(&package);
    }

    // A file read again whose read failed keeps no status. When the others
    // were kept in place, only the reported files were read again.
    const auto forgetFailedRead = [&](size_t index) {
        const FileRead& file = reads[index];
        const bool isMatchFile = !isPackageFile(index) || packageRun[index - packagesFrom].isMatchFile();
        if (isMatchFile && file.isChanged && !file.wasRead)
            statuses.set(qsizetype(index), std::nullopt);
    };
    if (keepsUnreportedInPlace) {
        for (const qsizetype index : firstReads)
            forgetFailedRead(size_t(index));
    } else {
        for (size_t index = 0; index < fileCount; ++index)
            forgetFailedRead(index);
    }

    // Without a set that came, went or moved in the order, the order stays
    // and only the sets built or changed here take their places in it.
    const bool ordered = keepsOrder(listed, fileCount - packageFileCount + packages.size(), previous);
    if (!ordered && !reads.isWhole()) {
        // The order is made again from every set: each file takes a read.
        reads.makeWhole();
        listed.clear();
        listEveryMatchFile();
        for (FileRead& package : packages)
            listed.push_back(&package);
    }
    for (size_t index = 0; !ordered && keepsUnreportedInPlace && index < fileCount; ++index) {
        if (reads[index].place == keptInPlace)
            reads.changing(index).place = previousPosition(paths[qsizetype(index)]);
    }
    if (ordered) {
        ConfigSnapshot::ReadRecord::RebuiltSets& rebuilt = record.rebuiltSets.emplace();
        rebuilt.from = previous->sets;
        for (FileRead* read : listed) {
            if (read->set) {
                kept.sets()[read->place] = std::move(*read->set);
                rebuilt.positions.push_back(qint32(read->place));
            }
        }
        std::sort(rebuilt.positions.begin(), rebuilt.positions.end());
        snapshot.sets = std::move(kept.sets());
        record.nameKeys = before->nameKeys;
        record.setPositions = before->setPositions;
    } else {
        QList<SnippetSet> sets;
        sets.reserve(qsizetype(listed.size()));
        std::vector<QByteArray> nameKeys;
        nameKeys.reserve(listed.size());
        for (FileRead* read : listed) {
            sets.append(read->set ? std::move(*read->set) : std::move(kept.sets()[read->place]));
            nameKeys.push_back(read->nameKey.isNull() ? keyOf(sets.last().name) : read->nameKey);
            record.nameKeys.insert(sets.last().name, nameKeys.back());
        }
        snapshot.sets = sortedSets(std::move(sets), nameKeys);
        record.setPositions.reserve(snapshot.sets.size());
        for (qsizetype position = 0; position < snapshot.sets.size(); ++position)
            record.setPositions.insert(snapshot.sets[position].id, position);
    }

    QHash<QString, const ConfigFile*> previousConfigFiles;
    if (previous) {
        for (const ConfigFile& file : previous->configFiles)
            previousConfigFiles.insert(file.path, &file);
    }
    record.configListing = reportedOnly
        ? reportedOnly->config
        : listedAgain(*m_files, configFolder(), QStringLiteral("config"), false,
                      before ? &before->configListing : nullptr, reported.below(QStringLiteral("config")));
    const YamlFileList& configFiles = record.configListing;
    snapshot.problems += configFiles.problems;
    for (const QString& name : configFiles.paths) {
        const QString url = configFolder() + u'/' + name;
        const QString path = QStringLiteral("config/") + name;
        if (const ConfigFile* earlier = previousConfigFiles.value(path); earlier && isTakenAsRead(path)) {
            snapshot.configFiles.append(*earlier);
            if (const auto found = before->otherFiles.constFind(path); found != before->otherFiles.constEnd())
                record.otherFiles.insert(path, *found);
            continue;
        }
        const std::optional<FileStatus> status = statusOf(*m_files, url);
        const ConfigFile* earlier = isChanged(otherBefore, reported, path, status) ? nullptr : previousConfigFiles.value(path);
        bool wasRead = true;
        if (earlier) {
            snapshot.configFiles.append(*earlier);
        } else {
            ConfigFileRead file = readConfigFileAt(url, path);
            snapshot.configFiles.append(std::move(file.file));
            wasRead = file.wasRead;
        }
        if (status && wasRead)
            record.otherFiles.insert(path, *status);
    }

    if (m_cache) {
        if (!previous) {
            m_cache->keepOnlyUsed();
        } else if (!sameFiles) {
            const QSet<QString> now(matchFiles.paths.begin(), matchFiles.paths.end());
            m_cache->forget(goneMatchFiles(before->matchListing.paths, now, matchFolder()));
        }
    }
    return snapshot;
}

bool ConfigLoader::setOrder(const SnippetSet& a, const SnippetSet& b)
{
    if (const std::optional<bool> before = orderBeforeNames(a, b))
        return *before;
    if (const int byName = nameKey(a.name).compare(nameKey(b.name)); byName != 0)
        return byName < 0;
    return UnicodeText::compareCodePoints(a.id, b.id) < 0;
}

QList<SnippetSet> ConfigLoader::sortedSets(QList<SnippetSet> sets, const std::vector<QByteArray>& nameKeys)
{
    // The rule of setOrder, with the collation keys of the names.
    std::vector<qsizetype> order(size_t(sets.size()));
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const SnippetSet& first = sets.at(a);
        const SnippetSet& second = sets.at(b);
        if (const std::optional<bool> before = orderBeforeNames(first, second))
            return *before;
        if (const int byName = nameKeys[size_t(a)].compare(nameKeys[size_t(b)]); byName != 0)
            return byName < 0;
        return UnicodeText::compareCodePoints(first.id, second.id) < 0;
    });
    QList<SnippetSet> sorted;
    sorted.reserve(sets.size());
    for (qsizetype index : order)
        sorted.append(std::move(sets[index]));
    return sorted;
}

} // namespace tavrin
