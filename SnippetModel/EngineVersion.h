#pragma once

#include <QString>
#include <compare>
#include <functional>
#include <optional>

namespace tavrin {

// Espanso's version as three whole numbers, ordered major, minor, patch.
struct EngineVersion {
    qint64 major = 0;
    qint64 minor = 0;
    qint64 patch = 0;

    // The first "N.N.N" anywhere in the text (typically the whole output of
    // "espanso --version"); none when there is none or its numbers don't fit.
    static std::optional<EngineVersion> fromText(const QString& text);

    QString description() const;
    bool isMajorVersion2() const { return major == 2; }
    bool isAtLeast230() const { return *this >= EngineVersion {2, 3, 0}; }
    bool isAtLeast240() const { return *this >= EngineVersion {2, 4, 0}; }

    auto operator<=>(const EngineVersion&) const = default;
};

} // namespace tavrin

template<>
struct std::hash<tavrin::EngineVersion> {
    size_t operator()(const tavrin::EngineVersion& version) const;
};
