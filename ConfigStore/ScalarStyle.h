#pragma once

#include <cstdint>

namespace tavrin {

// How an item's value was written, so that a rewritten value keeps it:
// literal ("|") and folded (">") blocks both count as block.
enum class ScalarStyle : std::uint8_t { plain, singleQuoted, doubleQuoted, block };

} // namespace tavrin
