/*
 * Holds the Hub's catalog, the featured names and the activity, failure and preview entries, and
 * signals a change only when a value really differs. loadCachedCatalog() fills the catalog from
 * disk; refresh() replaces it from the network and writes it back, with the cache file's
 * modification time carrying the catalog's date from one run to the next. fetchVerifiedArchive()
 * leaves this state alone: it downloads an archive with its checksum file and returns the bytes
 * only when their SHA-256 digest agrees.
 */
#include "TavrinUI/PackageCenter/PackageCenter.h"

#include "SnippetModel/FeaturedPackages.h"
#include "SnippetModel/UnicodeText.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QSaveFile>

namespace tavrin {

namespace {

const QString catalogFile = QStringLiteral("package_index.json");
const QString featuredFile = QStringLiteral("featured.json");
// A cache file larger than any download could be is not Tavrin's.
constexpr qint64 largestCacheFile = 33'554'432;
constexpr qint64 dayInMilliseconds = 86'400'000;

std::optional<QByteArray> readCacheFile(const QString& path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // One byte more than the limit is asked for, so a file that is too large shows itself without
    // being read whole: 33,554,432 bytes pass, 33,554,433 don't.
    QByteArray bytes = file.read(largestCacheFile + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > largestCacheFile)
        return std::nullopt;
    return bytes;
}

std::optional<QStringList> featuredNames(const QByteArray& json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isArray())
        return std::nullopt;
    QStringList names;
    for (const QJsonValue value : document.array()) {
        // One entry that isn't a string discards the whole list, so the names held so far stay as
        // they are.
        if (!value.isString())
            return std::nullopt;
        names.append(value.toString());
    }
    return names;
}

QSet<QString> setOf(const QStringList& names)
{
    return QSet<QString>(names.cbegin(), names.cend());
}

// The first word of a checksum file ("ABCD…  name.zip"), lower-cased; empty
// when it holds nothing but white space.
QString expectedDigest(const QByteArray& checksumFile)
{
    const QList<uint> codePoints = QString::fromUtf8(checksumFile).toUcs4();
    QString word;
    for (const uint codePoint : codePoints) {
        // White space before the word is skipped, and the first after it ends the word, so the
        // file name that follows never enters the digest.
        if (UnicodeText::isWhiteSpace(codePoint)) {
            if (!word.isEmpty())
                break;
            continue;
        }
        word.append(QString::fromUcs4(reinterpret_cast<const char32_t*>(&codePoint), 1));
    }
    // toHex() gives lower-case digits, so a checksum written in capitals matches only once
    // lowered.
    return word.toLower();
}

// None for an empty, malformed or relative text. Whether the host may be fetched from is a
// separate question, left to HubService::isAllowed().
std::optional<QUrl> downloadAddress(const QString& text)
{
    const QUrl address(text, QUrl::StrictMode);
    if (text.isEmpty() || !address.isValid() || address.isRelative())
        return std::nullopt;
    return address;
}

} // namespace

PackageCenter::PackageCenter(HubService service, QObject* parent)
    : QObject(parent)
    , m_service(std::move(service))
    , m_featured(setOf(FeaturedPackages::defaultNames()))
{
}

const QUrl& PackageCenter::catalogURL()
{
    static const QUrl address(QStringLiteral("https://github.com/espanso/hub/releases/latest/download/package_index.json"));
    return address;
}

void PackageCenter::setActivity(const QString& name, const std::optional<QString>& text)
{
    // value() gives an empty string for a missing name too, so contains() is needed to tell an
    // entry with empty text from no entry.
    if (text ? m_activity.value(name) == *text && m_activity.contains(name) : !m_activity.contains(name))
        return;
    if (text)
        m_activity.insert(name, *text);
    else
        m_activity.remove(name);
    Q_EMIT activityChanged();
}

void PackageCenter::setFailure(const QString& name, const std::optional<QString>& sentence)
{
    if (sentence ? m_failures.value(name) == *sentence && m_failures.contains(name) : !m_failures.contains(name))
        return;
    if (sentence)
        m_failures.insert(name, *sentence);
    else
        m_failures.remove(name);
    Q_EMIT failuresChanged();
}

void PackageCenter::setPreview(const QString& key, const std::optional<PackagePreview>& preview)
{
    // The iterator tells a missing preview from one equal to a default value, as contains() does
    // for the texts above.
    const auto found = m_previews.constFind(key);
    if (preview ? found != m_previews.cend() && *found == *preview : found == m_previews.cend())
        return;
    if (preview)
        m_previews.insert(key, *preview);
    else
        m_previews.remove(key);
    Q_EMIT previewsChanged();
}

void PackageCenter::loadCachedCatalog()
{
    // A date means that a catalog is already loaded, and an older one from the cache must not
    // replace it.
    if (m_catalogDate)
        return;
    const std::optional<QString> catalogPath = cachePath(catalogFile);
    if (!catalogPath)
        return;
    const std::optional<QByteArray> bytes = readCacheFile(*catalogPath);
    if (!bytes)
        return;
    auto decoded = HubIndex::fromData(*bytes);
    if (!decoded)
        return;
    // The index is set only after it has been decoded; a cache file that can't be read or decoded
    // leaves everything as it was.
    setIndex(std::move(*decoded));
    // writeCache() gave the file this time. If it can't be read the date stays unset, and
    // needsRefresh() asks for a new catalog.
    const QDateTime written = QFileInfo(*catalogPath).lastModified().toUTC();
    if (written.isValid())
        setCatalogDate(written);
    // cachePath() can be dereferenced here because the same cache folder already gave the
    // catalog's path.
    if (const auto featured = readCacheFile(*cachePath(featuredFile))) {
        if (const auto names = featuredNames(*featured); names && !names->isEmpty())
            setFeatured(setOf(*names));
    }
}

bool PackageCenter::needsRefresh() const
{
    if (!m_catalogDate)
        return true;
    // An age of exactly 86,400,000 ms is still fresh, one more is not. A date two hours ahead
    // gives -7,200,000 and also asks for a refresh.
    const qint64 age = m_catalogDate->msecsTo(m_service.now());
    // A catalog dated after now (the clock was set back, or the cache came
    // from another machine) would otherwise never be refreshed.
    return age > dayInMilliseconds || age < 0;
}

QCoro::Task<> PackageCenter::refresh()
{
    // A second call returns at once; it doesn't wait for the refresh that is under way.
    if (m_isRefreshing)
        co_return;
    setIsRefreshing(true);
    // The object may be destroyed while a download is awaited. After each wait self is checked
    // before any member is touched, and the copied service keeps its functions alive meanwhile.
    QPointer<PackageCenter> self(this);
    const HubService service = m_service;

    const HubFetchResult catalog = co_await service.fetch(catalogURL(), {});
    if (!self)
        co_return;
    // The earlier index, its date and the cache file stay in place on failure; only the error is
    // added.
    if (!catalog) {
        setCatalogError(QStringLiteral("The catalog could not be fetched: ") + catalog.error().message);
        setIsRefreshing(false);
        co_return;
    }
    // Decoding comes before the cache is written, so an answer that can't be read never overwrites
    // a good cache file.
    auto decoded = HubIndex::fromData(catalog->bytes);
    if (!decoded) {
        setCatalogError(QStringLiteral("The Hub's catalog has a form this version of Tavrin does not read."));
        setIsRefreshing(false);
        co_return;
    }
    setIndex(std::move(*decoded));
    setCatalogDate(service.now());
    setCatalogError(std::nullopt);
    writeCache(catalog->bytes, cachePath(catalogFile));

    // The featured list only marks packages: without it the refresh still
    // succeeds, silently.
    const HubFetchResult featured = co_await service.fetch(FeaturedPackages::sourceURL(), {});
    if (!self)
        co_return;
    // An empty list is ignored like a failed download, so the earlier names remain.
    if (featured) {
        if (const auto names = FeaturedPackages::names(QString::fromUtf8(featured->bytes)); names && !names->isEmpty()) {
            setFeatured(setOf(*names));
            // The names are stored as a plain JSON array, the form featuredNames() reads back, not
            // as the bytes that were downloaded.
            writeCache(QJsonDocument(QJsonArray::fromStringList(*names)).toJson(QJsonDocument::Compact),
                cachePath(featuredFile));
        }
    }
    setIsRefreshing(false);
}

QCoro::Task<HubFetchResult> PackageCenter::fetchVerifiedArchive(HubPackage package)
{
    const std::optional<QUrl> archiveAddress = downloadAddress(package.archiveURL);
    const std::optional<QUrl> checksumAddress = downloadAddress(package.archiveChecksumURL);
    if (!archiveAddress || !checksumAddress)
        co_return std::unexpected(HubError {QStringLiteral("The catalog gives no download address for this package.")});
    // Both addresses are checked before either download starts.
    if (!HubService::isAllowed(archiveAddress) || !HubService::isAllowed(checksumAddress))
        co_return std::unexpected(
            HubError {QStringLiteral("The catalog points this package at an address Tavrin doesn't fetch from.")});

    // From here on only local values are used, so the rest doesn't depend on this object still
    // existing.
    const HubService service = m_service;
    std::stop_source checksumStop;
    // Both downloads run at once; the archive's is waited for first.
    QCoro::Task<HubFetchResult> archiveDownload = service.fetch(*archiveAddress, {});
    QCoro::Task<HubFetchResult> checksumDownload = service.fetch(*checksumAddress, checksumStop.get_token());
    HubFetchResult archive = co_await std::move(archiveDownload);
    if (!archive) {
        // Without the archive the checksum is of no use, so its download is told to stop. It is
        // still awaited, so that it has ended before this function returns, and its result is
        // dropped.
        checksumStop.request_stop();
        co_await std::move(checksumDownload);
        co_return archive;
    }
    const HubFetchResult checksum = co_await std::move(checksumDownload);
    if (!checksum)
        co_return std::unexpected(checksum.error());
    const QString digest = QString::fromLatin1(QCryptographicHash::hash(archive->bytes, QCryptographicHash::Sha256).toHex());
    // A checksum file of nothing but white space never matches.
    const QString expected = expectedDigest(checksum->bytes);
    // Without the test for an empty word a blank checksum file would get no rule of its own; both
    // cases end with the same sentence.
    if (expected.isEmpty() || expected != digest)
        co_return std::unexpected(HubError {QStringLiteral("The download does not match its checksum.")});
    co_return archive;
}

void PackageCenter::writeCache(const QByteArray& bytes, const std::optional<QString>& path) const
{
    if (!path)
        return;
    // Each step is tried even when the one before failed: a cache that
    // can't be written only leaves the next start without a catalog to show.
    QDir().mkpath(QFileInfo(*path).absolutePath());
    // QSaveFile writes to a temporary file and puts it in place on commit(), so an interrupted
    // write doesn't leave half a catalog behind.
    QSaveFile file(*path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
        file.commit();
    }
    // The date comes from the service's clock, the one needsRefresh() measures against, not from
    // the file system. ExistingOnly keeps this step from creating an empty file when nothing was
    // saved.
    QFile written(*path);
    if (written.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        written.setFileTime(m_service.now(), QFileDevice::FileModificationTime);
}

std::optional<QString> PackageCenter::cachePath(const QString& name) const
{
    if (!m_service.cacheFolder)
        return std::nullopt;
    return QDir(*m_service.cacheFolder).filePath(name);
}

// As in the setters below, the member changes before the signal goes out, so a listener that reads
// it back gets the new value.
void PackageCenter::setIndex(HubIndex index)
{
    if (m_index == index)
        return;
    m_index = std::move(index);
    Q_EMIT indexChanged();
}

void PackageCenter::setFeatured(QSet<QString> featured)
{
    if (m_featured == featured)
        return;
    m_featured = std::move(featured);
    Q_EMIT featuredChanged();
}

// Apart from the index, because a refresh that brings an unchanged catalog sends no indexChanged
// but still moves the date on.
void PackageCenter::setCatalogDate(std::optional<QDateTime> date)
{
    if (m_catalogDate == date)
        return;
    m_catalogDate = std::move(date);
    Q_EMIT catalogDateChanged();
}

void PackageCenter::setIsRefreshing(bool refreshing)
{
    if (m_isRefreshing == refreshing)
        return;
    m_isRefreshing = refreshing;
    Q_EMIT isRefreshingChanged();
}

// None clears the error. refresh() does so only after a catalog has been decoded, so an earlier
// error stays visible while a new attempt runs.
void PackageCenter::setCatalogError(std::optional<QString> error)
{
    if (m_catalogError == error)
        return;
    m_catalogError = std::move(error);
    Q_EMIT catalogErrorChanged();
}

} // namespace tavrin
