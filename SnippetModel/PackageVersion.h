#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <compare>
#include <functional>
#include <optional>

namespace tavrin {

// A Hub package's version number: whole numbers separated by dots. Missing
// parts count as zero, so 1.0 equals 1.0.0 and 1, and 1.2 is below 1.10.
struct PackageVersion {
    QList<qint64> parts; // at least one, none negative

    // Spaces and tabs around the text are ignored (line breaks are not);
    // every part is a decimal number with an optional sign. An empty part,
    // any other character, an overflow or a negative part gives none.
    static std::optional<PackageVersion> fromText(QStringView text);

    // The parts joined by ".", so the text 01.2 gives 1.2.
    QString description() const;

    friend std::weak_ordering operator<=>(const PackageVersion& a, const PackageVersion& b);
    friend bool operator==(const PackageVersion& a, const PackageVersion& b)
    {
        return std::is_eq(a <=> b);
    }
};

} // namespace tavrin

template<>
struct std::hash<tavrin::PackageVersion> {
    // Trailing zero parts are ignored, so equal versions hash alike.
    size_t operator()(const tavrin::PackageVersion& version) const;
};
