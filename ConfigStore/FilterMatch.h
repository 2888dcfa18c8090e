#pragma once

namespace tavrin {

// Whether a config file's filters match an application: maybe when a
// filter can't be judged in advance (a window title, an executable path
// that isn't known, a pattern the engine refuses).
enum class FilterMatch { no, yes, maybe };

} // namespace tavrin
