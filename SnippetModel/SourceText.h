#pragma once

#include "SnippetModel/Utf8Text.h"

namespace tavrin {

// An item's text exactly as written. A loaded folder holds one per item and
// reads it rarely (the YAML tab, a splice, finding an item again after a
// reload).
using SourceText = Utf8Text;

} // namespace tavrin
