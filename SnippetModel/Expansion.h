#pragma once

#include "SnippetModel/Utf8Text.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace tavrin {

// What an item expands to: one of the item's keys "replace", "markdown",
// "html", "image_path" or "form", or none of them.
struct Expansion {
    enum class Kind : std::uint8_t { text, markdown, html, image, form, missing };

    Kind kind = Kind::missing;
    // The text of text, markdown, html and form; the picture path of image.
    Utf8Text payload;

    static Expansion of(Kind kind, const QString& payload) { return {kind, Utf8Text(payload)}; }
    static Expansion missing() { return {}; }

    // The payload of whichever case is present; "" for missing.
    QString text() const { return kind == Kind::missing ? QString() : payload.toString(); }

    bool operator==(const Expansion& other) const;
};

} // namespace tavrin

template<>
struct std::hash<tavrin::Expansion> {
    size_t operator()(const tavrin::Expansion& expansion) const;
};
