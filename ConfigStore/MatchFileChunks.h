#pragma once

#include "ConfigStore/ParsedMatchFile.h"

#include <QStringList>
#include <optional>
#include <vector>

namespace tavrin {

// A large match file read in chunks on the load pool's threads. The entries
// of its top-level "matches:" list are cut into runs at lines where an entry
// begins; each run is composed and read on its own, and the rest of the text
// (the lines above the list and those after it) is composed once without the
// list. Where the text has a plain shape this gives exactly what composing
// the whole text gives: a block construct inside an entry ends at the next
// line indented no deeper than the entry's "-", so only a construct that
// spans lines whatever their indentation (a quoted scalar or a bracketed
// collection running over lines) can cross a cut, and then the run it begins
// in fails on its own. Every failure, and everything the cut can't be sure
// of, gives none: the caller then composes the whole text, and every error
// keeps its message and its line.
class MatchFileChunks {
public:
    // Below this length (two chunks of the least length) the threads cost
    // more than they save.
    static constexpr qsizetype minimumLength = 64 * 1024;
    // How many chunks a text of this length is cut into with this many of
    // the pool's threads idle; 1 for no cut.
    static int chunkCount(qsizetype length, int idleThreads);

    // Lines count from 1, as in a YamlMark.
    struct Chunk {
        int firstLine = 0;
        int lastLine = 0;
        int firstEntry = 0; // the list index of its first entry
        int entryCount = 0;
        qsizetype start = 0; // offsets of its text: from its first line's start to past its last line's break
        qsizetype end = 0;
    };
    int matchesLine = 0; // "matches:" alone on its line, at the line's start
    int entryIndentation = 0;
    // The first line after the list, past the text's last line when nothing follows it.
    int tailLine = 0;
    std::vector<int> entryLines;
    std::vector<Chunk> chunks;

    // The text's list cut into about `count` chunks of similar length; none
    // when the text is not of the shape the cut is sure of. `lines` are the
    // text's lines as MatchFileParser::splitLines cuts them.
    static std::optional<MatchFileChunks> split(const QString& text, const QStringList& lines, int count);

    // The text parsed in about `count` chunks, equal to what
    // MatchFileParser::parseWhole gives; none where the text must be
    // composed whole. Its first step, done while the pool's threads wake,
    // cuts the text into `lines` as MatchFileParser::lineViews does; the
    // caller composes the whole text with them where this gives none.
    static std::optional<ParsedMatchFile> parse(const QString& text, const QString& path, QStringList& lines, int count);
};

} // namespace tavrin
