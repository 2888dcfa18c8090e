#pragma once

namespace tavrin {

// The tabs of the Packages window.
enum class PackagesTab { installed, hub };

} // namespace tavrin
