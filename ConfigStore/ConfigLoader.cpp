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
#include <algorithm>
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

bool beginsWith(const QString& fileName, QStringView prefix)
{
    return UnicodeText::lowercased(fileName).startsWith(prefix);
}

// One listed file of match/: a set of its own, or a file of a package.
struct MatchEntry {
    QString url;
    QString path;     // "match/" + the relative path
    QString relative; // below match/
    QString fileName;
    QString package;  // the package folder's name, or empty for a set of its own

    bool isPackageFile() const { return !package.isEmpty(); }
    // A file whose items belong in a set, not a package's manifest or marker.
    bool isMatchFile() const { return !isPackageFile() || !fileName.startsWith(u'_'); }
};

SnippetSet matchFileSet(const MatchEntry& entry, const ParsedMatchFile& parsed, const Sidecar& notes)
{
    const SetInfo info = notes.info(entry.relative);
    SnippetSet::Kind kind = SnippetSet::Kind::abbreviations;
    if (parsed.snippets.isEmpty()) {
        if (info.holdsRegularExpressions.value_or(false))
            kind = SnippetSet::Kind::regularExpressions;
    } else if (std::all_of(parsed.snippets.begin(), parsed.snippets.end(),
                           [](const Snippet& snippet) { return snippet.isRegex(); })) {
        kind = SnippetSet::Kind::regularExpressions;
    }
    const QString name = info.name ? *info.name : SnippetSet::displayName(entry.fileName);
    SnippetSet set = SnippetSet::make(entry.relative, name, kind, !entry.fileName.startsWith(u'_'),
                                      {SetFile {entry.path, entry.url}}, parsed.snippets, parsed.problems, std::nullopt);
    set.info = info;
    set.globalVariables = parsed.globalVariables;
    set.globalVariableList = parsed.globalVariableList;
    set.globalVariablesAreEditable = parsed.globalVariablesAreComplete;
    return set;
}

// The package's manifest, source marker or one of its match files.
void addPackageFile(SnippetSet& package, const MatchEntry& entry, const ParsedMatchFile* parsed, FileSystem& files)
{
    if (parsed) {
        package.files.append(SetFile {entry.path, entry.url});
        package.snippets += parsed->snippets;
        package.problems += parsed->problems;
        return;
    }
    if (beginsWith(entry.fileName, u"_manifest.")) {
        const std::optional<PackageInfo::Source> source
            = package.packageInfo ? std::optional(package.packageInfo->source) : std::nullopt;
        package.packageInfo = PackageFiles::packageInfo(entry.url, entry.package, files);
        if (source)
            package.packageInfo->source = *source;
        package.packageVersion = package.packageInfo->version.isEmpty() ? std::nullopt
                                                                        : std::optional(package.packageInfo->version);
    } else if (beginsWith(entry.fileName, u"_pkgsource.")) {
        const PackageInfo::Source source = PackageFiles::source(entry.url, files);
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
    const std::expected<QByteArray, MatchFileError> bytes = boundedBytes(*m_files, url);
    if (!bytes)
        return unreadable(path, bytes.error());
    const QString key = MatchFileCache::key(url, path);
    if (m_cache) {
        if (std::optional<ParsedMatchFile> cached = m_cache->parsed(key, *bytes))
            return *std::move(cached);
    }
    const std::optional<QString> text = RegularFile::decodedText(*bytes);
    if (!text)
        return unreadable(path, MatchFileError(std::nullopt, notUtf8));
    std::expected<ParsedMatchFile, MatchFileError> parsed = MatchFileParser::parse(*text, path);
    if (!parsed)
        return unreadable(path, parsed.error());
    if (m_cache)
        m_cache->store(*parsed, key, *bytes);
    return *std::move(parsed);
}

ConfigFile ConfigLoader::readConfigFile(const QString& url, const QString& path) const
{
    const std::expected<QByteArray, MatchFileError> bytes = boundedBytes(*m_files, url);
    const std::optional<QString> text = bytes ? RegularFile::decodedText(*bytes) : std::nullopt;
    if (text)
        return ConfigFileParser::parse(*text, path, url);
    ConfigFile file(path, url);
    file.problem = SetProblem {SetProblem::Severity::unreadable, path, std::nullopt,
                               bytes ? notUtf8 : bytes.error().message};
    return file;
}

ConfigSnapshot ConfigLoader::load() const
{
    ConfigSnapshot snapshot;
    snapshot.root = m_root;
    snapshot.sidecar = SidecarStore(m_root, m_files).load();

    const YamlFileList matchFiles = YamlFileList::of(*m_files, matchFolder(), QStringLiteral("match"), true);
    snapshot.problems += matchFiles.problems;
    std::vector<MatchEntry> entries;
    entries.reserve(size_t(matchFiles.paths.size()));
    for (const QString& relative : matchFiles.paths) {
        const QStringList components = relative.split(u'/');
        MatchEntry entry {matchFolder() + u'/' + relative, QStringLiteral("match/") + relative, relative,
                          components.last(), {}};
        if (components.size() >= 3 && components.first() == u"packages")
            entry.package = components[1];
        entries.push_back(std::move(entry));
    }

    // Files are read and parsed on several threads; each result has its
    // place, so the snapshot does not depend on which thread was first.
    struct Read {
        std::optional<ParsedMatchFile> packageFile;
        std::optional<SnippetSet> set;
        std::optional<QByteArray> nameKey;
    };
    std::vector<Read> read(entries.size());
    ParallelLoop::run(qsizetype(entries.size()), [&](qsizetype index) {
        const MatchEntry& entry = entries[size_t(index)];
        if (!entry.isMatchFile())
            return;
        ParsedMatchFile parsed = readMatchFile(entry.url, entry.path);
        Read& result = read[size_t(index)];
        if (entry.isPackageFile()) {
            result.packageFile = std::move(parsed);
        } else {
            result.set = matchFileSet(entry, parsed, snapshot.sidecar);
            result.nameKey = nameKey(result.set->name);
        }
    });

    QList<SnippetSet> sets;
    sets.reserve(qsizetype(entries.size()));
    std::vector<QByteArray> nameKeys;
    nameKeys.reserve(entries.size());
    QList<SnippetSet> packages;
    QHash<QString, qsizetype> packageIndex;
    for (size_t index = 0; index < entries.size(); ++index) {
        const MatchEntry& entry = entries[index];
        if (!entry.isPackageFile()) {
            sets.append(*std::move(read[index].set));
            nameKeys.push_back(*std::move(read[index].nameKey));
            continue;
        }
        const QString id = QStringLiteral("packages/") + entry.package;
        auto found = packageIndex.constFind(id);
        if (found == packageIndex.constEnd()) {
            found = packageIndex.insert(id, packages.size());
            packages.append(SnippetSet::make(id, entry.package, SnippetSet::Kind::package, true, {}, {}, {}, std::nullopt));
        }
        addPackageFile(packages[*found], entry, read[index].packageFile ? &*read[index].packageFile : nullptr, *m_files);
    }
    for (const SnippetSet& package : std::as_const(packages))
        nameKeys.push_back(nameKey(package.name));
    sets += packages;
    snapshot.sets = sortedSets(std::move(sets), nameKeys);

    const YamlFileList configFiles = YamlFileList::of(*m_files, configFolder(), QStringLiteral("config"), false);
    snapshot.problems += configFiles.problems;
    for (const QString& name : configFiles.paths)
        snapshot.configFiles.append(readConfigFile(configFolder() + u'/' + name, QStringLiteral("config/") + name));

    if (m_cache)
        m_cache->keepOnlyUsed();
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
