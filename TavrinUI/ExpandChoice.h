#pragma once

namespace tavrin {

// The editor's choice of when an item expands; each choice sets all three
// of the item's word options ("word", "left_word", "right_word").
enum class ExpandChoice {
    wordBreak, // word
    onMatch,   // none of them
    wordStart, // left_word
    wordEnd,   // right_word
};

} // namespace tavrin
