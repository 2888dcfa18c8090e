#pragma once

#include "ConfigStore/MatchFileChunks.h"
#include "ConfigStore/ParsedMatchFile.h"
#include "ConfigStore/TextLines.h"

#include <QByteArray>
#include <optional>

namespace tavrin::test {

// A file with more items than this has them edited in windows.
inline constexpr int windowedItemCount = 100;

// A file cut at the lines where the entries of its "matches:" list begin,
// which is all a window needs: no parse of the whole file.
struct WindowedFile {
    TextLines text;
    MatchFileChunks entries;

    // None when the list's entries can't be told by their lines alone.
    static std::optional<WindowedFile> cutting(const TextLines& text);
    int entryCount() const { return static_cast<int>(entries.entryLines.size()); }
};

// A run of a large file's entries in a match file of their own, so that an
// edit of one of them costs what a few items cost, not what the whole file
// does: the file's lines up to "matches:" (its top-level keys, global
// variables and anchors before the list), then the run with the entry
// before it and the one after it and every line between them, then the
// lines after the list (top-level keys after it, the file's end as it is).
// An edit in the window that touches a line next to its item touches a line
// of the window.
struct CorpusWindow {
    QByteArray bytes;
    TextLines text;
    ParsedMatchFile parsed;
    int indexShift = 0; // an element's index in the file less its index in the window
    int lineShift = 0;  // a line of the run in the file less its line in the window

    // The window of the run of entries first…last. None when it may be no
    // stand-in for the file: it holds an alias or an anchor (which may tie
    // its items to lines it lacks), doesn't parse, or gives new lines
    // another ending than the file does.
    static std::optional<CorpusWindow> of(const WindowedFile& file, int first, int last);

    // The window reads the run and its neighbours, and what the file declares
    // outside its list, as the file does: the same items at the same places
    // among its lines, with their layouts and their comments above them.
    bool readsAsFile(const ParsedMatchFile& file, int first, int last) const;
};

} // namespace tavrin::test
