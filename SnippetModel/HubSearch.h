#pragma once

#include "SnippetModel/HubIndex.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>
#include <vector>

namespace tavrin {

// The Hub catalog prepared for searching as the user types: what
// HubIndex::packages and HubIndex::tagCounts work out on every call (the
// newest entry of each package, its lower-cased text, its tags, its place
// in the order of titles) worked out once per catalog.
// Gives the same answers as the catalog's own queries.
class HubSearch {
public:
    explicit HubSearch(const HubIndex& index);

    // The entries a search listed, in its order, kept by the one searching
    // as the user types: a search with the same tag, switch and featured
    // packages whose words narrow these need only look among them.
    struct Matches {
        QStringList words;
        std::optional<QString> tag;
        bool featuredOnly = false;
        QSet<QString> featured;
        std::vector<qsizetype> entries;
    };

    const QList<HubIndex::TagCount>& tagCounts() const { return m_tagCounts; }
    QList<HubPackage> packages(const QString& matching, const std::optional<QString>& tag, bool featuredOnly,
                               const QSet<QString>& featured) const;
    // The same, looking among `earlier` where they fit; `earlier`, which must
    // come from this catalog, becomes this search's.
    QList<HubPackage> packages(const QString& matching, const std::optional<QString>& tag, bool featuredOnly,
                               const QSet<QString>& featured, std::optional<Matches>& earlier) const;

private:
    struct Entry {
        HubPackage package;
        QString canonicalName;
        QString text;          // title, name, description, author and tags, lower-cased
        QStringList tags;      // lower-cased
        // The place in the order of display titles, in the user's language,
        // then of names.
        qsizetype titleRank = 0;
    };

    QList<Entry> m_entries;
    QHash<QString, qsizetype> m_entryOfName; // by canonical name
    QList<HubIndex::TagCount> m_tagCounts;
};

} // namespace tavrin
