#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace tavrin {

// Espanso's folders as "espanso path" reports them.
struct EnginePaths {
    QString config;
    std::optional<QString> packages;
    std::optional<QString> runtime; // holds espanso.log

    // Reads lines of "Label: value" in any order; labels in any letter case,
    // values as they stand. None without a non-empty "config" line.
    static std::optional<EnginePaths> fromText(const QString& text);

    bool operator==(const EnginePaths& other) const;
};

} // namespace tavrin

template<>
struct std::hash<tavrin::EnginePaths> {
    size_t operator()(const tavrin::EnginePaths& paths) const;
};
