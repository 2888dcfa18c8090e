#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace tavrin {

// The packages the Hub's front end shows as featured.
class FeaturedPackages {
public:
    // Used until a live list has been read.
    static const QStringList& defaultNames();
    // The Hub front end's source file that lists them.
    static const QUrl& sourceURL();

    // Reads "featuredPackages = [ 'name', "name", … ]" out of that file: the
    // names in order, or none for any departure from that shape, never a
    // partial list.
    static std::optional<QStringList> names(const QString& source);
};

} // namespace tavrin
