/*
 * Holds the steps that edits of a match file share: parse the bytes, cut an item into one chunk of
 * lines for each key, change chunks, join them into lines again, and check the new parse against
 * the old. Line numbers in a layout count from 1 and belong to the text they were parsed from, so
 * chunks must be cut before a splice moves the item. Nothing is kept between calls; the caller
 * holds the text, the chunks and both parses.
 */
#include "ConfigStore/MatchFileEditor.h"

#include "ConfigStore/MatchFileParser.h"
#include "ConfigStore/YamlLine.h"

namespace tavrin {

namespace {

// A line after a key's value that is not part of it: blank, or a comment no
// deeper than the keys. A deeper comment is taken as part of the value above
// it (a block scalar's line that begins with "#", say).
bool isTrailingLine(QStringView line, int keyColumn)
{
    // With keys at column 4, a comment behind 4 spaces is trailing, while one behind 6 stays with
    // the value.
    return YamlLine::isBlank(line) || (YamlLine::isComment(line) && YamlLine::leadingSpaces(line) <= keyColumn);
}

// An empty line counts too; a tab makes this false.
bool holdsOnlySpaces(QStringView line)
{
    for (QChar c : line) {
        if (c != u' ')
            return false;
    }
    return true;
}

EditError alteredOtherItems()
{
    return EditError::verificationFailed(QStringLiteral("The change would have altered other items. The file was left as it is."));
}

// An item as read, apart from where it stands.
Snippet placeless(Snippet snippet)
{
    // Both change when an item is added or removed above, though this item stays the same, so they
    // are levelled before comparing.
    snippet.id.index = 0;
    snippet.sourceRange.reset();
    return snippet;
}

QList<Snippet> placelessItems(const ParsedMatchFile& file, int skipped)
{
    QList<Snippet> items;
    items.reserve(file.snippets.size());
    for (const Snippet& snippet : file.snippets) {
        if (snippet.id.index != skipped)
            items.append(placeless(snippet));
    }
    return items;
}

// Every item but the edited one has the same source text in both, in order.
bool sameOtherSources(const ParsedMatchFile& old, const ParsedMatchFile& changed, int editedIndex)
{
    const auto other = [&](const Snippet& snippet) { return snippet.id.index != editedIndex; };
    auto a = std::find_if(old.snippets.cbegin(), old.snippets.cend(), other);
    auto b = std::find_if(changed.snippets.cbegin(), changed.snippets.cend(), other);
    while (a != old.snippets.cend() && b != changed.snippets.cend()) {
        if (a->source != b->source)
            return false;
        a = std::find_if(a + 1, old.snippets.cend(), other);
        b = std::find_if(b + 1, changed.snippets.cend(), other);
    }
    // Both walks must end together. With items A, B, C and index 1 edited, A and C are compared,
    // and an item left over on either side makes this false.
    return a == old.snippets.cend() && b == changed.snippets.cend();
}

} // namespace

const QStringList& MatchFileEditor::keyOrder()
{
    return MatchFileParser::knownItemKeys();
}

qsizetype MatchFileEditor::rank(const QString& key)
{
    const qsizetype position = keyOrder().indexOf(key);
    return position < 0 ? keyOrder().size() : position;
}

std::expected<ParsedMatchFile, EditError> MatchFileEditor::loadForEdit(const TextLines& text, const QString& path)
{
    return parseForEdit(text.text(), path);
}

std::expected<ParsedMatchFile, EditError> MatchFileEditor::parseForEdit(const QString& text, const QString& path)
{
    std::expected<ParsedMatchFile, MatchFileError> parsed = MatchFileParser::parse(text, path);
    if (!parsed)
        return std::unexpected(EditError::invalidYAML(parsed.error().line, parsed.error().message));
    return std::move(*parsed);
}

QList<MatchFileEditor::Chunk> MatchFileEditor::chunks(const QStringList& lines, const MatchLayout& layout)
{
    const int keyColumn = layout.indent + 2;
    QList<Chunk> result;
    result.reserve(layout.keys.size());
    for (qsizetype i = 0; i < layout.keys.size(); ++i) {
        const int first = layout.keys[i].line;
        const int spanEnd = i + 1 < layout.keys.size() ? layout.keys[i + 1].line - 1 : layout.range.last;
        int coreEnd = spanEnd;
        while (coreEnd > first && isTrailingLine(lines[coreEnd - 1], keyColumn))
            --coreEnd;
        Chunk chunk {layout.keys[i].name, lines.mid(first - 1, coreEnd - first + 1), lines.mid(coreEnd, spanEnd - coreEnd)};
        // Cuts the indentation together with the dash or the two spaces, so that the chunk can be
        // joined as the first key or a later one.
        chunk.core.first().remove(0, keyColumn);
        result.append(std::move(chunk));
    }
    return result;
}

QStringList MatchFileEditor::joinChunks(const QList<Chunk>& chunks, int indent)
{
    QStringList lines;
    const QString dash = QString(indent, u' ') + QStringLiteral("- ");
    const QString keyIndent(indent + 2, u' ');
    for (qsizetype i = 0; i < chunks.size(); ++i) {
        const Chunk& chunk = chunks[i];
        // The dash goes to whichever chunk is first now, so removing the first key or placing one
        // before it needs no further step.
        lines.append((i == 0 ? dash : keyIndent) + chunk.core.first());
        lines += chunk.core.mid(1);
        lines += chunk.trailing;
    }
    // Removing the last key can leave the blank lines of the key above at the end; they are
    // dropped here.
    while (lines.size() > 1 && holdsOnlySpaces(lines.last()))
        lines.removeLast();
    return lines;
}

void MatchFileEditor::setChunk(const QString& key, const std::optional<QStringList>& lines, QList<Chunk>& chunks)
{
    const auto existing = std::find_if(chunks.begin(), chunks.end(), [&](const Chunk& chunk) { return chunk.name == key; });
    if (existing != chunks.end()) {
        if (lines) {
            // The trailing comments and blank lines stay with the key.
            existing->core = *lines;
            return;
        }
        const qsizetype position = existing - chunks.begin();
        // Comments written under the removed key stay where they were, at
        // the end of the key above; its blank lines go with it.
        if (position > 0) {
            for (const QString& line : existing->trailing) {
                if (!holdsOnlySpaces(line))
                    chunks[position - 1].trailing.append(line);
            }
        }
        chunks.removeAt(position);
        return;
    }
    if (!lines)
        return;
    const qsizetype keyRank = rank(key);
    qsizetype insertAt = 0;
    // The last key of lower rank decides, even when the item's keys are out of order: with ranks
    // 0, 5, 2 and a new rank of 3, the key goes in at position 3, after the 2. With none lower it
    // becomes the first.
    for (qsizetype i = 0; i < chunks.size(); ++i) {
        if (rank(chunks[i].name) < keyRank)
            insertAt = i + 1;
    }
    chunks.insert(insertAt, Chunk {key, *lines, {}});
}

std::optional<ScalarStyle> MatchFileEditor::style(const QString& key, const QList<KeyLayout>& keys)
{
    for (const KeyLayout& layout : keys) {
        if (layout.name == key)
            return layout.style;
    }
    return std::nullopt;
}

// One index is skipped in both parses, so this suits an edit that leaves the other items at their
// indexes; verifyOtherItemsReadBack takes two, for edits that shift them.
std::expected<void, EditError> MatchFileEditor::verifyOthersUnchanged(const ParsedMatchFile& old,
                                                                      const ParsedMatchFile& changed, int editedIndex)
{
    if (!sameOtherSources(old, changed, editedIndex) || old.imports != changed.imports
        || old.globalVariableNames != changed.globalVariableNames) {
        return std::unexpected(alteredOtherItems());
    }
    return {};
}

std::expected<MatchFileEditor::EditableFile, EditError> MatchFileEditor::decodeForEdit(const QByteArray& bytes,
                                                                                     const QString& path)
{
    std::expected<TextLines, EditError> text = TextLines::decoding(bytes);
    if (!text)
        return std::unexpected(text.error());
    std::expected<ParsedMatchFile, EditError> parsed = loadForEdit(*text, path);
    if (!parsed)
        return std::unexpected(parsed.error());
    // The line ranges in the parse refer to these very lines, so the two are handed on together.
    return EditableFile {std::move(*text), std::move(*parsed)};
}

std::expected<void, EditError> MatchFileEditor::verifyOtherItemsReadBack(const ParsedMatchFile& old, int oldSkipped,
                                                                         const ParsedMatchFile& changed, int newSkipped)
{
    if (placelessItems(old, oldSkipped) != placelessItems(changed, newSkipped))
        return std::unexpected(alteredOtherItems());
    return {};
}

} // namespace tavrin
