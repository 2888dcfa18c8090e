#pragma once

#include "TavrinUI/PackageCenter/HubError.h"

#include <QByteArray>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QCoro/QCoroTask>
#include <expected>
#include <functional>
#include <optional>
#include <stop_token>

namespace tavrin {

// A whole response body. A type of its own, as g++ 12 can't compile a
// coroutine whose result is std::expected over a bare QByteArray.
struct HubDownload {
    QByteArray bytes;

    bool operator==(const HubDownload&) const = default;
};

using HubFetchResult = std::expected<HubDownload, HubError>;

// The package subsystem's only door to the network and to its catalog cache:
// a plain value of three replaceable parts. Every download (the catalog, the
// featured list, package archives and their checksum files) goes through
// `fetch`.
struct HubService {
    // A whole response body, or why there is none. A stop request ends the
    // download with an error.
    using Fetch = std::function<QCoro::Task<HubFetchResult>(QUrl address, std::stop_token cancellation)>;

    Fetch fetch;
    // The folder of package_index.json and featured.json; none: nothing is
    // cached or read from the cache.
    std::optional<QString> cacheFolder;
    std::function<QDateTime()> now;

    // Downloads from GitHub over https only, the cache under the user's cache
    // folder ("Tavrin/hub"), the system clock.
    static HubService makeDefault();

    // The one download every default service shares (see HubFetcher).
    static QCoro::Task<HubFetchResult> defaultFetch(QUrl address, std::stop_token cancellation = {});

    // https only (any letter case), no user name or password, and a host,
    // compared lower-cased, of the allow-list. Port and path don't count.
    static bool isAllowed(const std::optional<QUrl>& address);
    static bool isAllowed(const std::optional<QUrl>& address, const QSet<QString>& hosts);
    // GitHub's main host and its three download hosts, lower-cased.
    static const QSet<QString>& allowedHosts();
};

} // namespace tavrin
