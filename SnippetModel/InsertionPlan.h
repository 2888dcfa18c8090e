#pragma once

#include "SnippetModel/ForceMode.h"
#include "SnippetModel/Snippet.h"

#include <optional>

namespace tavrin {

// How Quick Search puts an item into the frontmost application: Tavrin
// pastes a plain text itself, or pastes the trigger and has Espanso expand
// it, for everything only Espanso can render.
struct InsertionPlan {
    enum class Kind { paste, engine };

    Kind kind = Kind::paste;
    QString text;             // paste: the text pasted
    qsizetype cursorBack = 0; // paste: characters to move left afterwards
    QString trigger;          // engine: the trigger Espanso expands
    // paste: the item's own choice of keys or the clipboard, over the config's.
    std::optional<ForceMode> forceMode;

    static InsertionPlan paste(QString text, qsizetype cursorBack, std::optional<ForceMode> forceMode = std::nullopt);
    static InsertionPlan engine(QString trigger);

    // None for a pattern item and for an item whose first trigger is empty
    // or missing when only Espanso could insert it.
    static std::optional<InsertionPlan> of(const Snippet& snippet);

    bool operator==(const InsertionPlan& other) const;
};

} // namespace tavrin

template<>
struct std::hash<tavrin::InsertionPlan> {
    size_t operator()(const tavrin::InsertionPlan& plan) const;
};
