#include "ConfigStore/MatchFileChunks.h"

#include "ConfigStore/MatchFileParser.h"
#include "ConfigStore/MatchFileReading.h"
#include "ConfigStore/ParallelLoop.h"
#include "ConfigStore/YamlDocument.h"
#include "ConfigStore/YamlLine.h"
#include "ConfigStore/YamlTag.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace tavrin {

namespace {

// A chunk shorter than this costs more to hand to a thread than to compose:
// a sleeping thread takes a good part of a millisecond to wake on a busy
// machine, and the caller waits for the chunk it took.
constexpr qsizetype minimumChunkLength = 32 * 1024;

// "matches:" at the line's start with nothing but blanks and a comment after
// it, so that its value begins on a later line.
bool isListKeyLine(QStringView line)
{
    constexpr QStringView key = u"matches:";
    if (!line.startsWith(key))
        return false;
    const QStringView after = line.sliced(key.size());
    return after.isEmpty() || ((after[0] == u' ' || after[0] == u'\t') && YamlLine::isBlankOrComment(after));
}

bool isEntryLine(QStringView line, qsizetype indentation)
{
    return YamlLine::leadingSpaces(line) == indentation && indentation < line.size() && line[indentation] == u'-'
        && (indentation + 1 == line.size() || line[indentation + 1] == u' ' || line[indentation + 1] == u'\t');
}

// A character after which the YAML library begins a line that the lines cut
// at line feeds don't (a carriage return alone, the Unicode line breaks), or
// a byte order mark, which it skips at a line's start: the cut would not see
// the lines the library sees.
bool hasOtherLineBreaks(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'\r' || (c > u'\r' && c < 0x85))
            continue;
        if ((c == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n')) || c == 0x85 || c == 0x2028 || c == 0x2029
            || c == 0xFEFF)
            return true;
    }
    return false;
}

// What a chunk read on its own gives, with what the stitch checks it by.
struct ChunkRead {
    qint64 nodes = 0;
    bool hasAnchors = false;
    int firstDash = 0;
    int lastDash = 0;
    // The comment block above the next chunk's first entry, which only the
    // text of this chunk's last element can cut short.
    std::optional<int> nextCommentStart;
    ParsedMatchFile items;
};

// The chunk's entries, composed as a list of their own with the places and
// depths they have in the whole text, and read. The end of its last item is
// worked out as if the next chunk's first element has its "-" on that
// entry's line, and, for the last chunk, as if the first top-level key after
// the list stands on the line after it; the stitch checks both.
std::optional<ChunkRead> readChunk(const QString& text, const QString& path, const QStringList& lines,
                                   const MatchFileChunks& split, size_t at)
{
    const MatchFileChunks::Chunk& chunk = split.chunks[at];
    const QStringView piece = QStringView(text).sliced(chunk.start, chunk.end - chunk.start);
    if (hasOtherLineBreaks(piece))
        return std::nullopt;
    // The list stands in the top-level mapping.
    const std::expected<YamlDocument, YamlError> document = YamlDocument::compose(piece, {chunk.firstLine, 0, 0, 1});
    if (!document)
        return std::nullopt;
    const YamlNode* list = document->root();
    if (!list || !list->isSequence() || list->isFlow() || list->elements().size() != size_t(chunk.entryCount))
        return std::nullopt;
    const std::vector<MatchFileReading::Element> elements = MatchFileReading::elementsOf(*list);
    const MatchFileReading::Located located = MatchFileReading::locate(elements, split.matchesLine, lines);
    if (!located.complete)
        return std::nullopt;

    ChunkRead read;
    read.nodes = document->nodeCount();
    read.hasAnchors = document->hasAnchors();
    read.firstDash = located.dashes.front();
    read.lastDash = located.dashes.back();
    int lastRawEnd = split.tailLine - 1;
    if (at + 1 < split.chunks.size()) {
        const int nextDash = split.entryLines[size_t(split.chunks[at + 1].firstEntry)];
        read.nextCommentStart = MatchFileReading::commentStart(nextDash, located.textEnds.back(), lines);
        lastRawEnd = read.nextCommentStart.value_or(nextDash) - 1;
    }
    read.items.snippets.reserve(chunk.entryCount);
    read.items.layouts.reserve(chunk.entryCount);
    MatchFileReading::readRun(*document, elements, chunk.firstEntry, located, std::nullopt, lastRawEnd, path, lines, read.items);
    return read;
}

// The text without the list's lines: what the list's entries leave of the
// top-level mapping, with "matches:" holding nothing.
std::expected<YamlDocument, YamlError> composeRest(const QString& text, const MatchFileChunks& split)
{
    const qsizetype listStart = split.chunks.front().start;
    const qsizetype listEnd = split.chunks.back().end;
    const QStringView head = QStringView(text).first(listStart);
    if (listEnd == text.size())
        return YamlDocument::compose(head, {});
    QString rest;
    rest.reserve(listStart + text.size() - listEnd);
    rest.append(head).append(QStringView(text).sliced(listEnd));
    return YamlDocument::compose(rest, {1, split.matchesLine, split.tailLine - split.matchesLine - 1, 0});
}

// The rest's root is the block mapping whose key on the list's line is a
// plain "matches" holding the empty value left where the list was: then the
// rest's text read the same up to the list, and after it goes on as it does
// after the list.
bool holdsTheListsPlace(const YamlNode* root, int matchesLine)
{
    if (!root || !root->isMapping() || root->isFlow())
        return false;
    for (const YamlNode::Pair& pair : root->pairs()) {
        if (pair.key->start() != YamlMark {matchesLine, 1})
            continue;
        const YamlNode& key = *pair.key;
        const YamlNode& value = *pair.value;
        return key.isScalar() && key.style() == YamlNode::Style::plain && key.text() == u"matches" && value.isScalar()
            && value.style() == YamlNode::Style::plain && value.text().isEmpty() && value.anchor().isEmpty()
            && value.tag() == YamlTag::null;
    }
    return false;
}

// Hands each chunk's items on as soon as every chunk before it has handed
// on its own, on whichever thread finishes a chunk, so that the items are
// put together while later chunks are still being read rather than all at
// once at the end.
class ChunksInOrder {
public:
    explicit ChunksInOrder(size_t count) : m_finished(count) {}

    // A thread that finds another handing chunks on leaves its chunk to it:
    // the other looks again once it is done, and never waits.
    template<typename Take>
    void finished(size_t at, Take take)
    {
        m_finished[at].store(true);
        while (!m_taking.test_and_set()) {
            size_t next = m_next;
            for (; next < m_finished.size() && m_finished[next].load(); ++next)
                take(next);
            m_next = next;
            m_taking.clear();
            next = m_next;
            if (next == m_finished.size() || !m_finished[next].load())
                return;
        }
    }

private:
    std::vector<std::atomic<bool>> m_finished;
    std::atomic<size_t> m_next = 0; // the first chunk not handed on
    std::atomic_flag m_taking;
};

// Puts a chunk's items after those of the chunks before it. A chunk that
// failed adds nothing, nor does the one after it, which would need its
// comment block: the whole text is then composed again.
void addItems(const MatchFileChunks& split, std::vector<std::optional<ChunkRead>>& reads, size_t at,
              ParsedMatchFile& result)
{
    if (!reads[at] || (at > 0 && !reads[at - 1]))
        return;
    ParsedMatchFile& items = reads[at]->items;
    result.snippets.append(std::move(items.snippets));
    result.problems.append(std::move(items.problems));
    // The chunks' ranges come in index order, so each chunk's go at the end.
    result.itemRanges.append(std::move(items.itemRanges));
    result.layouts.append(std::move(items.layouts));
    // The comment block above a chunk's first entry is the one the chunk
    // before worked out (none where the chunk found none even uncut).
    const int firstEntry = split.chunks[at].firstEntry;
    for (auto comment = items.leadingComments.begin(); comment != items.leadingComments.end(); ++comment) {
        if (at == 0 || comment.key() != firstEntry)
            result.leadingComments.insert(comment.key(), comment.value());
        else if (const std::optional<int> start = reads[at - 1]->nextCommentStart)
            result.leadingComments.insert(firstEntry, LineRange {*start, reads[at]->firstDash - 1});
    }
    // Freed here, on the thread that read them, rather than by the caller at the end.
    items = ParsedMatchFile();
}

} // namespace

int MatchFileChunks::chunkCount(qsizetype length, int idleThreads)
{
    if (idleThreads <= 0)
        return 1;
    // A few chunks per thread, so that a thread that starts late or meets
    // long entries leaves its share to the others.
    return static_cast<int>(std::clamp<qsizetype>(length / minimumChunkLength, 1, 4 * (qsizetype(idleThreads) + 1)));
}

std::optional<MatchFileChunks> MatchFileChunks::split(const QString& text, const QStringList& lines, int count)
{
    const int lineCount = static_cast<int>(lines.size());
    MatchFileChunks split;
    // Where the line looked at begins in the text, moved on line by line.
    int line = 1;
    qsizetype offset = 0;
    const auto nextLine = [&] {
        const qsizetype end = offset + lines[line - 1].size();
        offset = end == text.size() ? end : end + (text[end] == u'\r' ? 2 : 1);
        ++line;
    };
    while (line <= lineCount && !isListKeyLine(lines[line - 1]))
        nextLine();
    if (line > lineCount)
        return std::nullopt;
    split.matchesLine = line;
    nextLine();
    const qsizetype listStart = offset;

    // The first line of something after the key must be an entry; its
    // indentation is the list's.
    while (line <= lineCount && YamlLine::isBlankOrComment(lines[line - 1]))
        nextLine();
    if (line > lineCount)
        return std::nullopt;
    const qsizetype indentation = YamlLine::leadingSpaces(lines[line - 1]);
    if (!isEntryLine(lines[line - 1], indentation))
        return std::nullopt;
    split.entryIndentation = static_cast<int>(indentation);
    // The list ends at the first line of something indented less than its
    // entries, or as deep without being an entry.
    std::vector<qsizetype> entryStarts;
    split.tailLine = lineCount + 1;
    for (; line <= lineCount; nextLine()) {
        const QString& text = lines[line - 1];
        if (YamlLine::isBlankOrComment(text))
            continue;
        const qsizetype spaces = YamlLine::leadingSpaces(text);
        if (spaces > indentation)
            continue;
        if (spaces == indentation && isEntryLine(text, indentation)) {
            split.entryLines.push_back(line);
            entryStarts.push_back(offset);
            continue;
        }
        split.tailLine = line;
        break;
    }
    const qsizetype listEnd = offset;
    // What follows the list must begin at the line's start with a character
    // that begins a token there, and not a new document or a directive.
    if (split.tailLine <= lineCount) {
        const QString& tail = lines[split.tailLine - 1];
        const char16_t first = tail[0].unicode();
        if (first <= u' ' || first > u'~' || first == u'#' || first == u'%' || tail.startsWith(u"---")
            || tail.startsWith(u"..."))
            return std::nullopt;
    }

    // Chunks of about equal length, each beginning at an entry's line, the
    // first at the line after the key.
    const qsizetype target = std::max<qsizetype>(1, (listEnd - listStart) / std::max(1, count));
    Chunk chunk {split.matchesLine + 1, 0, 0, 0, listStart, 0};
    for (size_t entry = 0; entry < split.entryLines.size(); ++entry) {
        if (entry > 0 && entryStarts[entry] - chunk.start >= target && int(split.chunks.size()) + 1 < count) {
            chunk.lastLine = split.entryLines[entry] - 1;
            chunk.end = entryStarts[entry];
            split.chunks.push_back(chunk);
            chunk = {split.entryLines[entry], 0, int(entry), 0, entryStarts[entry], 0};
        }
        ++chunk.entryCount;
    }
    chunk.lastLine = split.tailLine - 1;
    chunk.end = listEnd;
    split.chunks.push_back(chunk);
    return split;
}

std::optional<ParsedMatchFile> MatchFileChunks::parse(const QString& text, const QString& path, QStringList& lines,
                                                      int count)
{
    std::optional<MatchFileChunks> split;
    std::optional<std::expected<YamlDocument, YamlError>> rest;
    std::vector<std::optional<ChunkRead>> reads;
    std::optional<ChunksInOrder> inOrder;
    ParsedMatchFile result;
    std::atomic<bool> cut = false;
    // The helpers are asked in before the text is cut, so that they wake
    // while it is: the first index cuts it and then composes the rest, and
    // each other index reads its chunk, if the cut gave it one, once the cut
    // is known (which takes less time than a helper takes to wake).
    ParallelLoop::run(qsizetype(count) + 1, [&](qsizetype index) {
        if (index == 0) {
            lines = MatchFileParser::lineViews(text);
            split = MatchFileChunks::split(text, lines, count);
            if (split) {
                reads.resize(split->chunks.size());
                inOrder.emplace(reads.size());
                result.itemCount = static_cast<int>(split->entryLines.size());
                result.snippets.reserve(result.itemCount);
                result.layouts.reserve(result.itemCount);
                result.itemRanges.reserve(result.itemCount);
            }
            cut.store(true, std::memory_order_release);
            if (split)
                rest = composeRest(text, *split);
            return;
        }
        while (!cut.load(std::memory_order_acquire))
            std::this_thread::yield();
        const size_t at = size_t(index) - 1;
        if (at >= reads.size())
            return;
        reads[at] = readChunk(text, path, lines, *split, at);
        inOrder->finished(at, [&](size_t next) { addItems(*split, reads, next, result); });
    });

    if (!split)
        return std::nullopt;
    if (!*rest || !holdsTheListsPlace((*rest)->root(), split->matchesLine))
        return std::nullopt;
    // The list takes the place of the rest's empty value, and each chunk's
    // own list counts once for all.
    qint64 nodes = (*rest)->nodeCount();
    bool chunksHaveAnchors = false;
    for (size_t at = 0; at < reads.size(); ++at) {
        if (!reads[at])
            return std::nullopt;
        nodes += reads[at]->nodes - 1;
        chunksHaveAnchors = chunksHaveAnchors || reads[at]->hasAnchors;
        // Each chunk found its first element's "-" where the one before
        // expected it.
        if (at > 0
            && (reads[at]->firstDash != split->entryLines[size_t(split->chunks[at].firstEntry)]
                || reads[at - 1]->lastDash >= reads[at]->firstDash))
            return std::nullopt;
    }
    // An alias after the list may stand for an anchor in the list, which the
    // rest on its own would not see. The limit is refused by the whole text's
    // own error.
    if (nodes > YamlDocument::maxNodes || (chunksHaveAnchors && (*rest)->hasAliases()))
        return std::nullopt;

    // What the top-level keys hold goes beside the items, in fields of its own.
    QList<int> keyLines;
    MatchFileReading::readTopLevel(*(*rest)->root(), keyLines, result);
    if (MatchFileReading::endLimit(reads.back()->lastDash, keyLines, lines) != split->tailLine - 1)
        return std::nullopt;
    result.itemRanges.squeeze();
    result.layouts.squeeze();
    result.leadingComments.squeeze();
    return result;
}

} // namespace tavrin
