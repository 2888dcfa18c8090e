#pragma once

#include "SnippetModel/HubPackage.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>
#include <expected>
#include <optional>

namespace tavrin {

// The public Espanso Hub's catalog ("package_index.json") as the package
// browser sees it. Pure: fetching and caching the file is the caller's.
struct HubIndex {
    // Why the catalog's bytes were refused; nothing is decoded partly.
    struct DecodingError {
        QString message;
        bool operator==(const DecodingError&) const = default;
    };

    struct TagCount {
        QString tag; // lower-cased
        qsizetype count = 0;
        bool operator==(const TagCount& other) const;
    };

    std::optional<QDateTime> lastUpdate;
    // In the order of the file; a package has one entry per published version.
    QList<HubPackage> entries;

    static std::expected<HubIndex, DecodingError> fromData(const QByteArray& data);
    static const HubIndex& empty();
    // The Hub's web site, without a trailing "/".
    static const QUrl& siteURL();

    // Every entry with exactly that name, newest version first; readable
    // versions before unreadable ones, which are ordered by their text.
    QList<HubPackage> versions(const QString& name) const;
    std::optional<HubPackage> latest(const QString& name) const;
    // The newest entry of every package, where its name first occurs.
    QList<HubPackage> newestEntries() const;
    // Each tag of the newest entries with the number of packages carrying
    // it, most carried first, then by tag.
    QList<TagCount> tagCounts() const;
    // The newest entries that pass the search words, the tag and the
    // featured filter, featured packages first, then by title.
    QList<HubPackage> packages(const QString& matching, const std::optional<QString>& tag, bool featuredOnly,
                               const QSet<QString>& featured) const;

    bool operator==(const HubIndex& other) const;
};

} // namespace tavrin
