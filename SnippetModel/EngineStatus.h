#pragma once

namespace tavrin {

// The state of the outside Espanso program, as the status watch derives it.
// The words and glyphs of each case belong to the views that show it.
enum class EngineStatus {
    running,      // Espanso runs and expands
    paused,       // it runs, but its expansions are switched off
    secureInput,  // it runs, but another application holds secure input
    notRunning,   // the espanso program was found, but it does not run
    notInstalled, // no espanso program was found
};

} // namespace tavrin
