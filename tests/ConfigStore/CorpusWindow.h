#pragma once

#include "ConfigStore/ParsedMatchFile.h"
#include "ConfigStore/TextLines.h"
#include "tests/ConfigStore/CorpusEditFile.h"

#include <QByteArray>
#include <optional>

namespace tavrin::test {

// A file with more items than this has them edited in windows.
inline constexpr int windowedItemCount = 100;

// A run of a large file's items in a match file of their own, so that an
// edit of one of them costs what a few items cost, not what the whole file
// does: the file's lines up to "matches:" (its top-level keys, global
// variables and anchors before the list), then the run with the element
// before it and the one after it and every line between them, then the
// lines after the list's last element (top-level keys after the list, the
// file's end as it is). An edit in the window that touches a line next to
// its item touches a line of the window.
struct CorpusWindow {
    QByteArray bytes;
    TextLines text;
    ParsedMatchFile parsed;
    int indexShift = 0; // an element's index in the file less its index in the window
    int lineShift = 0;  // a line of the run in the file less its line in the window
};

// The window of the run of elements first…last. None when the window may be
// no stand-in for the file: an element of the run or next to it whose lines
// are unknown (a flow list, a skipped element), a window that holds an alias
// or an anchor (which may tie its items to lines it lacks), that reads
// anything of the run or of its neighbours otherwise than the file does, or
// that gives new lines another ending. Such a run is edited in the whole file.
std::optional<CorpusWindow> corpusWindow(const CorpusFile& file, int first, int last);

} // namespace tavrin::test
