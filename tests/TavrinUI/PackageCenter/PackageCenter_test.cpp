/*
 * Drives PackageCenter through its refresh, its cache on disk and its checked archive downloads.
 * FakeHub supplies a HubService whose fetch looks up canned answers, whose clock is a plain member
 * and whose cache lies in a temporary folder. A test sets the answers, builds a center from
 * hub.service(), waits for a coroutine and then compares the center's state, the cache files and
 * the list of fetched addresses. The last test swaps the canned fetch for a real HubFetcher
 * talking to a local https server.
 */
#include "TavrinUI/PackageCenter/HubFetcher.h"
#include "TavrinUI/PackageCenter/PackageCenter.h"
#include "SnippetModel/FeaturedPackages.h"
#include "tests/TavrinUI/PackageCenter/LocalHttpsServer.h"
#include "tests/support/Gate.h"
#include "tests/support/QtPrinters.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <gtest/gtest.h>

using namespace tavrin;

namespace {

const QByteArray catalog = R"({"last_update": 1700000000, "packages": [
    {"name": "emoji", "author": "a", "description": "d", "title": "Emoji", "version": "0.1.0", "tags": ["fun"],
     "archive_url": "https://github.com/espanso/hub/releases/latest/download/emoji-0.1.0.zip",
     "archive_sha256_url": "https://github.com/espanso/hub/releases/latest/download/emoji-0.1.0-sha256.txt"}]})";
// Source text, not JSON: the refresh has to pick the names out of it, and it caches them as a
// plain JSON array.
const QString featuredSource = QStringLiteral("export const featuredPackages = ['emoji', 'lorem'];\n");
const QString catalogAddress = QStringLiteral("https://github.com/espanso/hub/releases/latest/download/package_index.json");

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // The marker keeps a file that can't be opened apart from an empty one in a failed comparison.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// A Hub made of canned answers, with a clock set by hand and a gate that
// holds every download until it is opened.
struct FakeHub {
    // Keyed by the full address. An address without an entry gets a 404 error, so leaving one out
    // is how a test makes a download fail.
    QMap<QString, HubFetchResult> answers;
    QStringList fetched;
    QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    test::Gate gate;
    bool isGated = false;
    QTemporaryDir cache;

    // The lambdas hold a pointer to this FakeHub, so it must outlive each center built from the
    // service; the tests declare it first. With cached set to false, cacheFolder stays unset.
    HubService service(bool cached = true)
    {
        HubService hub;
        hub.fetch = [this](QUrl address, std::stop_token) -> QCoro::Task<HubFetchResult> {
            // Noted before the gate, so the list also counts downloads that are still held or are
            // going to fail.
            fetched.append(address.toString());
            if (isGated)
                co_await gate.passage;
            co_return answers.value(address.toString(), std::unexpected(HubError {"The server answered with status 404."}));
        };
        // Only the temporary folder exists at this point; "hub" inside it is made by the first
        // refresh that writes there.
        if (cached)
            hub.cacheFolder = cache.filePath("hub");
        hub.now = [this] { return now; };
        return hub;
    }

    QString cacheFile(const QString& name) const { return cache.filePath("hub/" + name); }
};

TEST(PackageCenterTest, ARefreshShowsAndCachesTheCatalogAndTheFeaturedNames)
{
    FakeHub hub;
    hub.answers.insert(catalogAddress, HubDownload {catalog});
    hub.answers.insert(FeaturedPackages::sourceURL().toString(), HubDownload {featuredSource.toUtf8()});
    PackageCenter center(hub.service());
    EXPECT_EQ(center.featured(), QSet<QString>(FeaturedPackages::defaultNames().cbegin(), FeaturedPackages::defaultNames().cend()));
    EXPECT_TRUE(center.needsRefresh());

    QSignalSpy refreshing(&center, &PackageCenter::isRefreshingChanged);
    QCoro::waitFor(center.refresh());
    // One change when the refresh starts and one when it ends.
    EXPECT_EQ(refreshing.count(), 2);
    EXPECT_EQ(center.index().entries.size(), 1);
    EXPECT_EQ(center.catalogDate(), hub.now);
    EXPECT_EQ(center.featured(), (QSet<QString> {"emoji", "lorem"}));
    EXPECT_EQ(center.catalogError(), std::nullopt);
    EXPECT_EQ(readFile(hub.cacheFile("package_index.json")), catalog);
    EXPECT_EQ(readFile(hub.cacheFile("featured.json")), R"(["emoji","lorem"])");
    // The file carries the hub's time, not the moment it was really written. That is the date a
    // later start reads back as the catalog's.
    EXPECT_EQ(QFileInfo(hub.cacheFile("package_index.json")).lastModified().toUTC(), hub.now);

    // A later start shows the cache, dated by it, before any download.
    PackageCenter later(hub.service());
    later.loadCachedCatalog();
    EXPECT_EQ(later.index(), center.index());
    EXPECT_EQ(later.catalogDate(), hub.now);
    EXPECT_EQ(later.featured(), (QSet<QString> {"emoji", "lorem"}));
    // Both downloads belong to the refresh, one for the catalog and one for the featured list;
    // loading the cache adds none.
    EXPECT_EQ(hub.fetched.size(), 2);
}

TEST(PackageCenterTest, AFailedRefreshKeepsWhatIsShownAndSaysWhy)
{
    FakeHub hub;
    hub.answers.insert(catalogAddress, HubDownload {catalog});
    PackageCenter center(hub.service());
    QCoro::waitFor(center.refresh()); // the featured list fails silently
    EXPECT_EQ(center.catalogError(), std::nullopt);
    EXPECT_FALSE(QFile::exists(hub.cacheFile("featured.json")));
    const QDateTime fetched = hub.now;

    // Moves the clock so that a failed refresh that wrongly renewed the date would show up in the
    // comparison below.
    hub.now = hub.now.addSecs(100);
    hub.answers.remove(catalogAddress);
    QCoro::waitFor(center.refresh());
    EXPECT_EQ(center.catalogError(), "The catalog could not be fetched: The server answered with status 404.");
    EXPECT_EQ(center.index().entries.size(), 1);
    EXPECT_EQ(center.catalogDate(), fetched);

    // One answer isn't JSON at all, the other is valid JSON with a number where the list of
    // packages belongs.
    for (const QByteArray& unreadable : {QByteArray("not json"), QByteArray(R"({"packages": 3})")}) {
        // Takes away the file of the good refresh, so finding none afterwards proves that the
        // unreadable answer wasn't cached.
        QFile::remove(hub.cacheFile("package_index.json"));
        hub.answers.insert(catalogAddress, HubDownload {unreadable});
        QCoro::waitFor(center.refresh());
        EXPECT_EQ(center.catalogError(), "The Hub's catalog has a form this version of Tavrin does not read.");
        EXPECT_FALSE(QFile::exists(hub.cacheFile("package_index.json")));
        EXPECT_EQ(center.catalogDate(), fetched);
    }
}

TEST(PackageCenterTest, ASecondRefreshWhileOneRunsReturnsAtOnce)
{
    FakeHub hub;
    hub.answers.insert(catalogAddress, HubDownload {catalog});
    hub.isGated = true;
    PackageCenter center(hub.service());
    // A QCoro task starts running when it is called, so this goes as far as the closed gate and
    // leaves the refresh under way.
    QCoro::Task<> first = center.refresh();
    EXPECT_TRUE(center.isRefreshing());
    // Would never return if the second call fetched something or waited for the first, as the gate
    // is still closed.
    QCoro::waitFor(center.refresh());
    // Just the first refresh's download, held at the gate. Its next one can't start before the
    // gate opens.
    EXPECT_EQ(hub.fetched.size(), 1);
    hub.gate.open();
    QCoro::waitFor(std::move(first));
    EXPECT_FALSE(center.isRefreshing());
    EXPECT_EQ(center.index().entries.size(), 1);
}

TEST(PackageCenterTest, ACatalogIsDueAfterADayOrWhenDatedAhead)
{
    FakeHub hub;
    hub.answers.insert(catalogAddress, HubDownload {catalog});
    PackageCenter center(hub.service());
    QCoro::waitFor(center.refresh());
    const QDateTime fetched = hub.now;
    // Seconds from the catalog's date to the clock. Exactly one day (86,400) is still fresh and
    // one second more is due. A negative value means that the catalog is dated ahead of the clock,
    // and even one second of that makes it due.
    const struct {
        qint64 seconds;
        bool due;
    } cases[] = {{0, false}, {86'400, false}, {86'401, true}, {-86'400, true}, {-1, true}};
    for (const auto& c : cases) {
        hub.now = fetched.addSecs(c.seconds);
        EXPECT_EQ(center.needsRefresh(), c.due) << c.seconds;
    }
}

TEST(PackageCenterTest, AnUnreadableCacheChangesNothing)
{
    FakeHub hub;
    // No refresh has run here, so the cache folder has to be made by hand.
    QDir().mkpath(hub.cache.filePath("hub"));
    QFile file(hub.cacheFile("package_index.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{broken");
    // Flushes the bytes to disk before the center reads them.
    file.close();
    PackageCenter center(hub.service());
    center.loadCachedCatalog();
    EXPECT_EQ(center.index(), HubIndex::empty());
    EXPECT_EQ(center.catalogDate(), std::nullopt);

    // Without a cache folder, loading must leave the center as it was.
    PackageCenter uncached(hub.service(false));
    uncached.loadCachedCatalog();
    EXPECT_EQ(uncached.catalogDate(), std::nullopt);
}

TEST(PackageCenterTest, AnArchiveIsReturnedOnlyWhenItMatchesItsChecksum)
{
    // Only the digest matters in this test; the bytes are never opened as a zip.
    const QByteArray archive = "PK\x03\x04 zip bytes";
    const QString digest = QString::fromLatin1(QCryptographicHash::hash(archive, QCryptographicHash::Sha256).toHex());
    HubPackage package;
    package.name = "emoji";
    package.version = "0.1.0";
    package.archiveURL = "https://github.com/espanso/hub/releases/latest/download/emoji-0.1.0.zip";
    package.archiveChecksumURL = "https://github.com/espanso/hub/releases/latest/download/emoji-0.1.0-sha256.txt";
    const HubError mismatch {"The download does not match its checksum."};
    // The digest may be in upper case, have white space before it and a file name after it. A file
    // with no digest in it fails like a wrong one: nothing to compare with must not count as a
    // match.
    const struct {
        QByteArray checksumFile;
        bool matches;
    } cases[] = {
        {digest.toUpper().toLatin1() + "  emoji-0.1.0.zip\n", true},
        {"\n\t" + digest.toLatin1(), true},
        {"", false},
        {" \n\t ", false},
        {QByteArray(64, '0'), false},
    };
    for (const auto& c : cases) {
        // A new hub and center for each case, so no state carries over.
        FakeHub hub;
        hub.answers.insert(package.archiveURL, HubDownload {archive});
        hub.answers.insert(package.archiveChecksumURL, HubDownload {c.checksumFile});
        PackageCenter center(hub.service());
        const HubFetchResult result = QCoro::waitFor(center.fetchVerifiedArchive(package));
        EXPECT_EQ(result, c.matches ? HubFetchResult(HubDownload {archive}) : std::unexpected(mismatch))
            << c.checksumFile.toStdString();
    }

    FakeHub hub;
    hub.answers.insert(package.archiveChecksumURL, HubDownload {digest.toLatin1()});
    PackageCenter center(hub.service());
    // The archive's own failure is the one reported.
    EXPECT_EQ(QCoro::waitFor(center.fetchVerifiedArchive(package)),
        std::unexpected(HubError {"The server answered with status 404."}));
    // Both addresses were asked, although the archive failed.
    EXPECT_EQ(hub.fetched.size(), 2);

    // Starts the count again, so the last check shows that neither the archive nor its checksum is
    // requested when the archive's address is refused or empty.
    hub.fetched.clear();
    HubPackage plain = package;
    plain.archiveURL = "http://github.com/espanso/hub/releases/latest/download/emoji-0.1.0.zip";
    EXPECT_EQ(QCoro::waitFor(center.fetchVerifiedArchive(plain)),
        std::unexpected(HubError {"The catalog points this package at an address Tavrin doesn't fetch from."}));
    HubPackage nowhere = package;
    nowhere.archiveURL.clear();
    EXPECT_EQ(QCoro::waitFor(center.fetchVerifiedArchive(nowhere)),
        std::unexpected(HubError {"The catalog gives no download address for this package."}));
    EXPECT_TRUE(hub.fetched.isEmpty());
}

TEST(PackageCenterTest, TheRealCatalogServedOverHttpsIsShownAndCachedByteForByte)
{
    test::LocalHttpsServer server;
    const QByteArray corpus = readFile(QStringLiteral(TAVRIN_SOURCE_DIR "/tests/fixtures/corpus/hub/package_index.json"));
    // Cuts off the scheme and host, leaving the path under which the local server is asked.
    server.answer(catalogAddress.mid(QStringLiteral("https://github.com").size()), {200, corpus});
    HubFetcher::Settings settings;
    settings.allowedHosts = {QStringLiteral("localhost")};
    settings.trustedCertificates = QList<QSslCertificate> {test::LocalHttpsServer::certificate()};
    HubFetcher fetcher(settings);

    FakeHub hub;
    // Keeps the fake's clock and cache folder; just the fetch is replaced below.
    HubService service = hub.service();
    // Every address of the Hub is asked of the local server instead.
    service.fetch = [&](QUrl address, std::stop_token cancellation) {
        // Scheme and path stay as they are, so the request still goes through TLS and the
        // fetcher's own checks.
        address.setHost(QStringLiteral("localhost"));
        address.setPort(server.port());
        return fetcher.fetch(address, cancellation);
    };
    PackageCenter center(service);
    QCoro::waitFor(center.refresh());
    // The featured list is asked of the local server too, which has no answer for it; that 404
    // must not appear as a catalog error.
    EXPECT_EQ(center.catalogError(), std::nullopt);
    // The number of packages in the fixture; replacing that file means adjusting it.
    EXPECT_EQ(center.index().entries.size(), 238);
    EXPECT_EQ(readFile(hub.cacheFile("package_index.json")), corpus);
}

} // namespace
