#include "ConfigStore/YAMLPreview.h"

#include "ConfigStore/KeyLineComment.h"
#include "ConfigStore/MatchFileEditor.h"
#include "ConfigStore/YamlLine.h"
#include "SnippetModel/Hashing.h"

#include <QRegularExpression>

namespace tavrin {

namespace {

using Chunk = MatchFileEditor::Chunk;

// The key a line of a block mapping begins with at `column`, when it is
// written plain; none for any other line.
std::optional<QString> keyAt(QStringView line, qsizetype column)
{
    static const QRegularExpression plainKey(QStringLiteral("^([A-Za-z0-9_]+):(?:[ \\t]|$)"));
    const QRegularExpressionMatch match = plainKey.match(line.sliced(std::min(column, line.size())).toString());
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

// The lines of a block mapping whose keys stand at `column` (the first line
// may begin with "- " in front of its key), cut into one chunk per key.
// None when a line of the mapping stands left of the keys, or a key is not
// written plain: such lines are written anew as a whole.
std::optional<QList<Chunk>> chunksAt(const QStringList& lines, int column, bool dashed)
{
    MatchLayout layout {{1, static_cast<int>(lines.size())}, column - 2, {}};
    if (lines.isEmpty()
        || (dashed ? !YAMLPreview::isListItemStart(lines.first(), column - 2) : YamlLine::leadingSpaces(lines.first()) != column))
        return std::nullopt;
    for (int line = 1; line <= lines.size(); ++line) {
        const QString& text = lines[line - 1];
        const qsizetype spaces = YamlLine::leadingSpaces(text);
        if (line > 1) {
            // Blanks, comments, the value's deeper lines and the entries of
            // a list written at its key's column belong to the key above.
            if (YamlLine::isBlankOrComment(text) || spaces > column || (spaces == column && text[spaces] == u'-'))
                continue;
            if (spaces < column)
                return std::nullopt;
        }
        const std::optional<QString> key = keyAt(text, column);
        if (!key)
            return std::nullopt;
        layout.keys.append({*key, line, std::nullopt});
    }
    QList<Chunk> chunks = MatchFileEditor::chunks(lines, layout);
    for (qsizetype i = 0; i < chunks.size(); ++i) {
        for (qsizetype j = 0; j < i; ++j) {
            if (chunks[i].name == chunks[j].name)
                return std::nullopt;
        }
    }
    return chunks;
}

// The quotes of a one-line text value as its key's line shows them.
std::optional<ScalarStyle> quoting(const Chunk& chunk)
{
    if (chunk.core.size() != 1)
        return std::nullopt;
    const QString value = chunk.core.first().section(u':', 1).trimmed();
    if (value.startsWith(u'\''))
        return ScalarStyle::singleQuoted;
    if (value.startsWith(u'"'))
        return ScalarStyle::doubleQuoted;
    return std::nullopt;
}

std::optional<std::expected<QStringList, EditError>> splicedParams(const QStringList& core, const QList<ParamEntry>& old,
                                                                   const QList<ParamEntry>& params, int column);

// The new lines of a value that changed, over the old ones where they can
// be kept: a list keeps the entries that stay, a mapping the entries that
// did not change, a block text its indentation.
std::optional<std::expected<QStringList, EditError>> splicedValue(const Chunk& chunk, const ParamValue& value,
                                                                  const ParamValue& old, int column)
{
    if (value.kind() == ParamValue::Kind::list && old.kind() == ParamValue::Kind::list && !value.listValue()->isEmpty()) {
        if (std::optional<QStringList> lines =
                YAMLPreview::changedList(*value.listValue(), YAMLPreview::ListReading::values, chunk.core, column, old.listValue()))
            return *std::move(lines);
    }
    if (value.kind() == ParamValue::Kind::map && old.kind() == ParamValue::Kind::map && !value.entries()->isEmpty()
        && !old.entries()->isEmpty())
        return splicedParams(chunk.core, *old.entries(), *value.entries(), column);
    if (value.kind() == ParamValue::Kind::string) {
        if (const std::optional<YAMLPreview::BlockLayout> layout = YAMLPreview::blockLayout(chunk.core, column)) {
            if (std::optional<QStringList> block = YAMLPreview::blockScalar(*value.text(), chunk.name, column, layout))
                return *std::move(block);
        }
    }
    return std::nullopt;
}

// The key's chunk with new lines for its value: what did not change in it
// keeps its lines, a text keeps the quotes it had where it can, and the
// comment behind the old value stays.
std::expected<void, EditError> rewrite(Chunk& chunk, const ParamValue& value, const std::optional<ParamValue>& old, int column)
{
    if (old) {
        if (std::optional<std::expected<QStringList, EditError>> spliced = splicedValue(chunk, value, *old, column)) {
            if (!*spliced)
                return std::unexpected(spliced->error());
            chunk.core = KeyLineComment::behind(**spliced, KeyLineComment::of(chunk.core.first()));
            return {};
        }
    }
    std::optional<QString> quoted;
    if (value.kind() == ParamValue::Kind::string) {
        if (const std::optional<ScalarStyle> style = quoting(chunk))
            quoted = YAMLPreview::scalar(*value.text(), style);
    }
    std::expected<QStringList, EditError> lines =
        quoted ? QStringList {chunk.name + QStringLiteral(": ") + *quoted} : YAMLPreview::paramLines(value, chunk.name, column);
    if (!lines)
        return std::unexpected(lines.error());
    chunk.core = KeyLineComment::behind(*lines, KeyLineComment::of(chunk.core.first()));
    return {};
}

qsizetype chunkNamed(const QList<Chunk>& chunks, const QString& key)
{
    for (qsizetype i = 0; i < chunks.size(); ++i) {
        if (chunks[i].name == key)
            return i;
    }
    return -1;
}

// A "params" block (its key line first) with the entries that changed
// written anew and the others kept line for line; none when its entries
// can't be told apart by their lines.
std::optional<std::expected<QStringList, EditError>> splicedParams(const QStringList& core, const QList<ParamEntry>& old,
                                                                   const QList<ParamEntry>& params, int column)
{
    qsizetype first = 1;
    while (first < core.size() && YamlLine::isBlankOrComment(core[first]))
        ++first;
    if (first == core.size() || YamlLine::leadingSpaces(core[first]) <= column)
        return std::nullopt;
    const int entryColumn = static_cast<int>(YamlLine::leadingSpaces(core[first]));
    std::optional<QList<Chunk>> entries = chunksAt(core.mid(first), entryColumn, false);
    if (!entries || entries->size() != old.size())
        return std::nullopt;
    for (qsizetype i = 0; i < old.size(); ++i) {
        if ((*entries)[i].name != old[i].key)
            return std::nullopt;
    }

    QStringList lines = core.mid(0, first);
    for (qsizetype i = old.size() - 1; i >= 0; --i) {
        const std::optional<ParamValue> value = ParamEntry::valueFor(old[i].key, params);
        if (!value && i == 0) {
            // The comments below the first entry are about the next one.
            for (const QString& line : entries->takeFirst().trailing) {
                if (!YamlLine::isBlank(line))
                    lines.append(line);
            }
        } else if (!value) {
            MatchFileEditor::setChunk(old[i].key, std::nullopt, *entries);
        } else if (!(*value == old[i].value)) {
            if (std::expected<void, EditError> done = rewrite((*entries)[i], *value, old[i].value, entryColumn); !done)
                return std::unexpected(done.error());
        }
    }
    for (const ParamEntry& entry : params) {
        if (chunkNamed(*entries, entry.key) >= 0)
            continue;
        std::expected<QStringList, EditError> lines = YAMLPreview::paramLines(entry.value, entry.key, entryColumn);
        if (!lines)
            return std::unexpected(lines.error());
        entries->append({entry.key, *lines, {}});
    }
    // Kept entries stay in their order: a new order is written anew.
    if (entries->size() != params.size())
        return std::nullopt;
    for (qsizetype i = 0; i < params.size(); ++i) {
        if ((*entries)[i].name != params[i].key)
            return std::nullopt;
    }

    const QString indent(entryColumn, u' ');
    for (const Chunk& entry : *entries) {
        lines.append(indent + entry.core.first());
        lines += entry.core.mid(1);
        lines += entry.trailing;
    }
    return lines;
}

// The new value of one of a variable's keys; none when it has no such key.
std::optional<ParamValue> valueOf(const SnippetVariable& variable, const QString& key)
{
    if (key == u"name")
        return ParamValue::string(variable.name);
    if (key == u"type")
        return ParamValue::string(variable.type);
    if (key == u"params")
        return variable.params.isEmpty() ? std::nullopt : std::optional(ParamValue::map(variable.params));
    return ParamEntry::valueFor(key, variable.extras);
}

// The variable's keys that are read from it apart from an empty "params".
QStringList keysOf(const SnippetVariable& variable)
{
    QStringList keys {QStringLiteral("name"), QStringLiteral("type")};
    if (!variable.params.isEmpty())
        keys.append(QStringLiteral("params"));
    for (const ParamEntry& extra : variable.extras)
        keys.append(extra.key);
    return keys;
}

// The changed variable's old lines with only what changed written anew;
// none when its lines can't be cut into its keys.
std::optional<std::expected<QStringList, EditError>> splicedVariable(const SnippetVariable& variable,
                                                                     const SnippetVariable& old, QStringList lines,
                                                                     int indent)
{
    qsizetype blankEnd = lines.size();
    while (blankEnd > 1 && YamlLine::isBlank(lines[blankEnd - 1]))
        --blankEnd;
    const QStringList blankTail = lines.mid(blankEnd);
    lines.resize(blankEnd);
    std::optional<QList<Chunk>> chunks = chunksAt(lines, indent + 2, true);
    if (!chunks)
        return std::nullopt;
    QStringList written;
    for (const Chunk& chunk : *chunks)
        written.append(chunk.name);
    for (const QString& key : keysOf(old)) {
        if (!written.contains(key))
            return std::nullopt;
    }
    for (const QString& key : written) {
        if (!keysOf(old).contains(key) && key != u"params")
            return std::nullopt;
    }

    for (qsizetype i = chunks->size() - 1; i >= 0; --i) {
        const QString key = (*chunks)[i].name;
        const std::optional<ParamValue> value = valueOf(variable, key);
        if (key == u"params" && old.params == variable.params)
            continue;
        if (!value) {
            // The first key carries the entry's "- ".
            if (i == 0)
                return std::nullopt;
            MatchFileEditor::setChunk(key, std::nullopt, *chunks);
            continue;
        }
        const std::optional<ParamValue> oldValue = valueOf(old, key);
        if (oldValue == value)
            continue;
        if (std::expected<void, EditError> done = rewrite((*chunks)[i], *value, oldValue, indent + 2); !done)
            return std::unexpected(done.error());
    }
    for (const QString& key : keysOf(variable)) {
        if (chunkNamed(*chunks, key) >= 0)
            continue;
        std::expected<QStringList, EditError> core = YAMLPreview::paramLines(*valueOf(variable, key), key, indent + 2);
        if (!core)
            return std::unexpected(core.error());
        chunks->append({key, *core, {}});
    }
    return MatchFileEditor::joinChunks(*chunks, indent) + blankTail;
}

} // namespace

std::optional<std::expected<QStringList, EditError>> YAMLPreview::changedMapping(const QList<ParamEntry>& entries,
                                                                                 const QList<ParamEntry>& old,
                                                                                 const QStringList& oldLines, int indent)
{
    return splicedParams(oldLines, old, entries, indent);
}

std::expected<QStringList, EditError> YAMLPreview::changedVariableLines(const SnippetVariable& variable,
                                                                        const SnippetVariable& old,
                                                                        const QStringList& oldLines, int indent)
{
    if (std::optional<std::expected<QStringList, EditError>> spliced = splicedVariable(variable, old, oldLines, indent))
        return *spliced;
    return variableLines(variable, indent);
}

} // namespace tavrin
