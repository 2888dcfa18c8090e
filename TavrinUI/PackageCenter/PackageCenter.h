#pragma once

#include "SnippetModel/HubIndex.h"
#include "TavrinUI/PackageCenter/HubService.h"
#include "TavrinUI/PackageCenter/PackagePreview.h"

#include <QMap>
#include <QObject>

namespace tavrin {

// What the package windows show of the Hub and of package work in progress:
// the catalog, the featured names, when the catalog was fetched, a refresh
// running and its last error, and per package the operation running, its
// last failure and the preview. Lives on the GUI thread; every setter tells
// its observers only when the value changed.
class PackageCenter : public QObject {
    Q_OBJECT

public:
    explicit PackageCenter(HubService service, QObject* parent = nullptr);

    const HubService& service() const { return m_service; }
    const HubIndex& index() const { return m_index; }
    const QSet<QString>& featured() const { return m_featured; }
    const std::optional<QDateTime>& catalogDate() const { return m_catalogDate; }
    bool isRefreshing() const { return m_isRefreshing; }
    const std::optional<QString>& catalogError() const { return m_catalogError; }
    // Keyed by package name.
    const QMap<QString, QString>& activity() const { return m_activity; }
    const QMap<QString, QString>& failures() const { return m_failures; }
    // Keyed by the package version's id, its name, "@" and its version.
    const QMap<QString, PackagePreview>& previews() const { return m_previews; }

    // The text of the operation now running for a package; none when it ends.
    void setActivity(const QString& name, const std::optional<QString>& text);
    void setFailure(const QString& name, const std::optional<QString>& sentence);
    void setPreview(const QString& key, const std::optional<PackagePreview>& preview);

    static const QUrl& catalogURL();

    // Shows the cached catalog when none is shown yet; a cache that can't be
    // read changes nothing.
    void loadCachedCatalog();
    // No catalog shown, or one older than a day (or dated after now, as it is
    // after the clock was set back).
    bool needsRefresh() const;
    // Fetches the catalog and then the featured list, and caches them. Ends
    // at once when a refresh runs already.
    QCoro::Task<> refresh();
    // The package's archive, only when it matches the package's SHA-256 file.
    QCoro::Task<HubFetchResult> fetchVerifiedArchive(HubPackage package);
    // Writes one cache file atomically and dates it with the service's clock;
    // failures are ignored, as is a call without a path.
    void writeCache(const QByteArray& bytes, const std::optional<QString>& path) const;

Q_SIGNALS:
    void indexChanged();
    void featuredChanged();
    void catalogDateChanged();
    void isRefreshingChanged();
    void catalogErrorChanged();
    void activityChanged();
    void failuresChanged();
    void previewsChanged();

private:
    std::optional<QString> cachePath(const QString& name) const;
    void setIndex(HubIndex index);
    void setFeatured(QSet<QString> featured);
    void setCatalogDate(std::optional<QDateTime> date);
    void setIsRefreshing(bool refreshing);
    void setCatalogError(std::optional<QString> error);

    const HubService m_service;
    HubIndex m_index = HubIndex::empty();
    QSet<QString> m_featured;
    std::optional<QDateTime> m_catalogDate;
    bool m_isRefreshing = false;
    std::optional<QString> m_catalogError;
    QMap<QString, QString> m_activity;
    QMap<QString, QString> m_failures;
    QMap<QString, PackagePreview> m_previews;
};

} // namespace tavrin
