/*
 * Decodes the catalog's JSON into a HubIndex and answers queries about it. fromData checks the
 * document from the outside in and gives up at the first error, so a caller gets a whole index or
 * a message. The queries all build on newestFirst, which ranks the versions of one package:
 * newestEntries applies it per name, and tagCounts counts over that result. Names are matched in
 * canonical form throughout, and nothing is cached between calls.
 */
#include "SnippetModel/HubIndex.h"

#include "SnippetModel/Hashing.h"
#include "SnippetModel/HubSearch.h"
#include "SnippetModel/PackageVersion.h"
#include "SnippetModel/UnicodeText.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

#include <algorithm>
#include <cmath>

namespace tavrin {

namespace {

// Names, version texts and tags are ordered by code point once normalised.
int compareTexts(const QString& a, const QString& b)
{
    return UnicodeText::compareCodePoints(UnicodeText::canonical(a), UnicodeText::canonical(b));
}

// A missing key, a null and a value of another type all read as "", so an optional field can't
// make the catalog fail.
QString optionalText(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : QString();
}

// All or nothing: ["a", 1, "b"] gives no tags at all, not the two readable ones.
QStringList optionalTexts(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (!value.isArray())
        return {};
    QStringList texts;
    for (const QJsonValue element : value.toArray()) {
        if (!element.isString())
            return {};
        texts.append(element.toString());
    }
    return texts;
}

// Only the name and the version are required. The position counts from 0, the messages from 1, so
// position 0 is reported as entry 1.
std::expected<HubPackage, HubIndex::DecodingError> decodePackage(const QJsonValue& value, qsizetype position)
{
    const QString number = QString::number(position + 1);
    if (!value.isObject())
        return std::unexpected(HubIndex::DecodingError {
            QStringLiteral("Entry %1 of the catalog's packages is not an object.").arg(number)});
    const QJsonObject object = value.toObject();
    const QJsonValue name = object.value(QStringLiteral("name"));
    if (!name.isString())
        return std::unexpected(HubIndex::DecodingError {
            QStringLiteral("Entry %1 of the catalog's packages has no name.").arg(number)});
    const QJsonValue version = object.value(QStringLiteral("version"));
    if (!version.isString())
        return std::unexpected(HubIndex::DecodingError {
            QStringLiteral("Entry %1 of the catalog's packages has no version.").arg(number)});
    // The values are matched to HubPackage's members by position, so this order has to follow the
    // struct's declaration.
    return HubPackage {
        name.toString(),
        optionalText(object, QStringLiteral("author")),
        optionalText(object, QStringLiteral("description")),
        optionalText(object, QStringLiteral("title")),
        version.toString(),
        optionalTexts(object, QStringLiteral("tags")),
        optionalText(object, QStringLiteral("archive_url")),
        optionalText(object, QStringLiteral("archive_sha256_url")),
    };
}

// Seconds since 1970 as a moment; a number too large for a moment in
// milliseconds gives none rather than an undefined conversion.
std::optional<QDateTime> momentOf(double seconds)
{
    const double milliseconds = std::round(seconds * 1000.0);
    // The bound lies just under the largest qint64, about 9.22e18, so the cast below is always
    // defined. Seconds of 1e300 fail it, and a product that overflowed to infinity fails the
    // finite check.
    if (!std::isfinite(milliseconds) || std::fabs(milliseconds) >= 9.2e18)
        return std::nullopt;
    const QDateTime moment = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(milliseconds), Qt::UTC);
    if (!moment.isValid())
        return std::nullopt;
    return moment;
}

// True when a belongs before b among the versions of one package.
bool isNewer(const std::pair<HubPackage, std::optional<PackageVersion>>& a,
             const std::pair<HubPackage, std::optional<PackageVersion>>& b)
{
    // Two readable versions compare as versions. Equal ones give false both ways, as the sort
    // requires.
    if (a.second && b.second)
        return *a.second > *b.second;
    // Exactly one of the two is readable here, and that one goes first.
    if (a.second.has_value() != b.second.has_value())
        return a.second.has_value();
    // Descending as well: of two unreadable versions "beta" comes before "alpha".
    return compareTexts(a.first.version, b.first.version) > 0;
}

// Each version text is parsed once up front instead of in every comparison.
QList<HubPackage> newestFirst(const QList<HubPackage>& entries)
{
    QList<std::pair<HubPackage, std::optional<PackageVersion>>> versioned;
    versioned.reserve(entries.size());
    for (const HubPackage& entry : entries)
        versioned.append({entry, PackageVersion::fromText(entry.version)});
    // Stable, so entries with equal versions keep the order of the file and the first listed
    // counts as the newest.
    std::stable_sort(versioned.begin(), versioned.end(), isNewer);
    QList<HubPackage> sorted;
    sorted.reserve(versioned.size());
    for (auto& [entry, version] : versioned)
        sorted.append(std::move(entry));
    return sorted;
}

} // namespace

bool HubIndex::TagCount::operator==(const TagCount& other) const
{
    return equalTexts(tag, other.tag) && count == other.count;
}

// Each error return drops the index built so far, so no partly filled one gets out.
std::expected<HubIndex, HubIndex::DecodingError> HubIndex::fromData(const QByteArray& data)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return std::unexpected(DecodingError {QStringLiteral("The catalog is not valid JSON: %1 at byte %2.")
                                                  .arg(parseError.errorString())
                                                  .arg(parseError.offset)});
    if (!document.isObject())
        return std::unexpected(DecodingError {QStringLiteral("The catalog is not a JSON object.")});
    const QJsonObject top = document.object();

    HubIndex index;
    const QJsonValue lastUpdate = top.value(QStringLiteral("last_update"));
    // A number out of range only leaves the moment unset, and a missing or null one is accepted;
    // any other type refuses the whole catalog.
    if (lastUpdate.isDouble())
        index.lastUpdate = momentOf(lastUpdate.toDouble());
    else if (!lastUpdate.isUndefined() && !lastUpdate.isNull())
        return std::unexpected(DecodingError {QStringLiteral("The catalog's \"last_update\" is not a number.")});

    const QJsonValue packages = top.value(QStringLiteral("packages"));
    // A missing key is caught here too, as it reads as undefined. An empty array is valid and
    // gives an index without entries.
    if (!packages.isArray())
        return std::unexpected(DecodingError {QStringLiteral("The catalog has no list of packages.")});
    const QJsonArray list = packages.toArray();
    index.entries.reserve(list.size());
    for (qsizetype i = 0; i < list.size(); ++i) {
        auto package = decodePackage(list.at(i), i);
        if (!package)
            return std::unexpected(package.error());
        index.entries.append(*std::move(package));
    }
    return index;
}

// Built on first use and kept until the program ends, so callers may hold on to the reference.
const HubIndex& HubIndex::empty()
{
    static const HubIndex index;
    return index;
}

const QUrl& HubIndex::siteURL()
{
    static const QUrl url(QStringLiteral("https://hub.espanso.org"));
    return url;
}

QList<HubPackage> HubIndex::versions(const QString& name) const
{
    QList<HubPackage> named;
    for (const HubPackage& entry : entries) {
        // Canonical equivalence makes a name written with a composed accent match the same name
        // written with a combining one.
        if (equalTexts(entry.name, name))
            named.append(entry);
    }
    return newestFirst(named);
}

std::optional<HubPackage> HubIndex::latest(const QString& name) const
{
    const QList<HubPackage> named = versions(name);
    if (named.isEmpty())
        return std::nullopt;
    return named.front();
}

QList<HubPackage> HubIndex::newestEntries() const
{
    // The groups stand in the order in which names first occur, which a hash alone would not keep;
    // the hash only maps a name to its group's position. Positions stay valid while the list
    // grows, where pointers might not.
    QList<QList<HubPackage>> groups;
    QHash<QString, qsizetype> groupOfName;
    for (const HubPackage& entry : entries) {
        const QString key = UnicodeText::canonical(entry.name);
        const auto found = groupOfName.constFind(key);
        if (found == groupOfName.cend()) {
            groupOfName.insert(key, groups.size());
            groups.append({entry});
        } else {
            groups[*found].append(entry);
        }
    }
    QList<HubPackage> newest;
    newest.reserve(groups.size());
    // A group is created with its first entry, so front() always has something to return.
    for (const QList<HubPackage>& group : groups)
        newest.append(newestFirst(group).front());
    return newest;
}

QList<HubIndex::TagCount> HubIndex::tagCounts() const
{
    QList<TagCount> counts;
    QHash<QString, qsizetype> countOfTag;
    // Going over the newest entries counts packages, not versions: a package published three times
    // adds one to each of its current tags.
    for (const HubPackage& entry : newestEntries()) {
        QSet<QString> tagsOfEntry;
        for (const QString& tag : entry.tags) {
            // "Git" and "git" share one key, and the set makes an entry carrying both count once.
            // Empty tags are left out.
            const QString key = UnicodeText::canonical(UnicodeText::lowercased(tag));
            if (key.isEmpty() || tagsOfEntry.contains(key))
                continue;
            tagsOfEntry.insert(key);
            const auto found = countOfTag.constFind(key);
            if (found == countOfTag.cend()) {
                countOfTag.insert(key, counts.size());
                counts.append({key, 1});
            } else {
                ++counts[*found].count;
            }
        }
    }
    // No two counts share a tag, so the comparison never ends in a tie and the sort need not be
    // stable.
    std::sort(counts.begin(), counts.end(), [](const TagCount& a, const TagCount& b) {
        if (a.count != b.count)
            return a.count > b.count;
        return compareTexts(a.tag, b.tag) < 0;
    });
    return counts;
}

// Prepares the whole catalog for a single query; repeated searches are cheaper on one HubSearch
// kept by the caller. Its constructor calls tagCounts and newestEntries but not this method, so
// the two don't recurse.
QList<HubPackage> HubIndex::packages(const QString& matching, const std::optional<QString>& tag, bool featuredOnly,
                                     const QSet<QString>& featured) const
{
    return HubSearch(*this).packages(matching, tag, featuredOnly, featured);
}

// The order of the entries counts: the same packages listed differently make an unequal index.
bool HubIndex::operator==(const HubIndex& other) const
{
    return lastUpdate == other.lastUpdate && entries == other.entries;
}

} // namespace tavrin
