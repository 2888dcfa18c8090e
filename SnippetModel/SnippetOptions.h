#pragma once

#include "SnippetModel/ForceMode.h"
#include "SnippetModel/UppercaseStyle.h"

#include <functional>
#include <optional>

namespace tavrin {

// An item's matching and insertion options, one field per key of the item.
struct SnippetOptions {
    bool word = false;          // "word"
    bool leftWord = false;      // "left_word"
    bool rightWord = false;     // "right_word"
    bool propagateCase = false; // "propagate_case"
    std::optional<UppercaseStyle> uppercaseStyle; // "uppercase_style"
    std::optional<ForceMode> forceMode;           // "force_mode"
    bool paragraph = false;     // "paragraph"
    // "force_clipboard": Espanso's older way of asking for the clipboard,
    // which wins over "force_mode".
    bool forceClipboard = false;

    // How Espanso inserts the expansion, both keys read together.
    std::optional<ForceMode> insertMode() const;
    // A new insert mode is written as "force_mode"; the older key gives way.
    void setInsertMode(std::optional<ForceMode> mode);

    bool operator==(const SnippetOptions&) const = default;
};

} // namespace tavrin

template<>
struct std::hash<tavrin::SnippetOptions> {
    size_t operator()(const tavrin::SnippetOptions& options) const;
};
