/*
 * Sets up the default service and decides which addresses may be fetched at all. makeDefault()
 * sends downloads through one HubFetcher shared by the process. isAllowed() is asked by
 * PackageCenter before it starts an archive download, and by HubFetcher for the first address and
 * for each redirect it follows.
 */
#include "TavrinUI/PackageCenter/HubService.h"

#include "TavrinUI/PackageCenter/HubFetcher.h"

#include <QStandardPaths>

namespace tavrin {

HubService HubService::makeDefault()
{
    HubService service;
    service.fetch = [](QUrl address, std::stop_token cancellation) {
        return defaultFetch(std::move(address), std::move(cancellation));
    };
    const QString caches = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    // Without a cache location cacheFolder stays empty, and PackageCenter then neither reads nor
    // writes cache files.
    if (!caches.isEmpty())
        service.cacheFolder = caches + QStringLiteral("/Tavrin/hub");
    service.now = [] { return QDateTime::currentDateTimeUtc(); };
    return service;
}

QCoro::Task<HubFetchResult> HubService::defaultFetch(QUrl address, std::stop_token cancellation)
{
    // Built on first use on the thread that fetches first (the GUI thread),
    // and kept for the life of the process like the shared session it is.
    static HubFetcher* const fetcher = new HubFetcher(HubFetcher::Settings {});
    co_return co_await fetcher->fetch(std::move(address), std::move(cancellation));
}

bool HubService::isAllowed(const std::optional<QUrl>& address)
{
    return isAllowed(address, allowedHosts());
}

bool HubService::isAllowed(const std::optional<QUrl>& address, const QSet<QString>& hosts)
{
    // A missing address is refused like a bad one, so callers can pass on an optional as it is.
    if (!address || !address->isValid())
        return false;
    if (address->scheme().toLower() != QLatin1String("https"))
        return false;
    if (!address->userName().isEmpty() || !address->password().isEmpty())
        return false;
    // The whole host must match an entry; a subdomain of a listed host doesn't count.
    const QString host = address->host().toLower();
    return !host.isEmpty() && hosts.contains(host);
}

const QSet<QString>& HubService::allowedHosts()
{
    static const QSet<QString> hosts {
        QStringLiteral("github.com"),
        QStringLiteral("objects.githubusercontent.com"),
        QStringLiteral("release-assets.githubusercontent.com"),
        QStringLiteral("raw.githubusercontent.com"),
    };
    return hosts;
}

} // namespace tavrin
