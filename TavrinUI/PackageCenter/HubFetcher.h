#pragma once

#include "TavrinUI/PackageCenter/HubService.h"

#include <QList>
#include <QSslCertificate>
#include <chrono>
#include <memory>

namespace tavrin {

// Downloads one address over https into memory, refusing everything the
// package subsystem must not fetch: addresses outside the allow-list, before
// any traffic; redirects that leave it, checked on every hop; statuses other
// than 200; bodies over the limit, counted as they stream whatever the server
// announced; bodies whose framing is broken or cut short. Speaks HTTP/1.1
// itself, one connection per request, so that the framing is judged here.
// Keeps no cookies and no cache, so each download stands alone. Lives on one
// thread and is used from it.
class HubFetcher {
public:
    struct Settings {
        QSet<QString> allowedHosts = HubService::allowedHosts();
        // None: the system's certificate authorities. Tests trust their own.
        std::optional<QList<QSslCertificate>> trustedCertificates;
        // Without a byte received for this long the download ends.
        std::chrono::milliseconds idleTimeout {60'000};
        // However the bytes trickle in, a download ends after this long.
        std::chrono::milliseconds deadline {120'000};
        int maxRedirects = 10;
        qint64 maxBodySize = 33'554'432;
    };

    explicit HubFetcher(Settings settings);

    QCoro::Task<HubFetchResult> fetch(QUrl address, std::stop_token cancellation = {});

private:
    struct Hop;
    QCoro::Task<Hop> get(const QUrl& address, std::chrono::milliseconds timeLeft, std::stop_token cancellation);

    Settings m_settings;
};

} // namespace tavrin
