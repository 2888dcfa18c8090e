#pragma once

#include "ConfigStore/MatchFileError.h"
#include "ConfigStore/MatchLayout.h"
#include "ConfigStore/ParsedMatchFile.h"
#include "SnippetModel/GlobalVariable.h"
#include "SnippetModel/ParamValue.h"
#include "SnippetModel/Snippet.h"
#include "SnippetModel/SnippetVariable.h"

#include <QStringList>
#include <expected>
#include <optional>

namespace tavrin {

class YamlNode;

// Reads an Espanso match file into its items, recording for each item the
// exact lines it occupies, the comment block above it and the layout of its
// keys, so that an editor can splice one item's lines and leave every other
// byte alone. Pure: no state, any thread.
class MatchFileParser {
public:
    // The decoded text of a match file (one leading U+FEFF already removed)
    // and the file's path relative to the config folder, which every item's
    // id and every problem carries. Fails only when the file can't be read
    // as a match file at all; an element of "matches:" that is not a match
    // becomes a skipped problem and keeps its position.
    static std::expected<ParsedMatchFile, MatchFileError> parse(const QString& text, const QString& path);
    // What parse() gives, always from the whole text composed on this thread,
    // as parse() reads small files and every text it can't read in chunks
    // (see MatchFileChunks). Not counted by parseCount().
    static std::expected<ParsedMatchFile, MatchFileError> parseWhole(const QString& text, const QString& path);
    // What parse() gives for a large file with idle threads: the text read
    // in about `chunks` chunks on the load pool; none where it must be
    // composed whole. Not counted by parseCount().
    static std::optional<ParsedMatchFile> parseInChunks(const QString& text, const QString& path, int chunks);
    // How many texts parse() has been given in this process, so that tests
    // can show how often a road parses.
    static qint64 parseCount();

    // The layout of one item mapping spanning lines first…last, when the
    // item has the plain layout the form editor can rewrite.
    static std::optional<MatchLayout> layout(const YamlNode& item, int first, int last, const QStringList& lines);

    // Line operations. Line numbers are 1-based and within the list.
    // The text cut at each line feed and each carriage return + line feed; a
    // lone carriage return stays in its line; no empty piece after a final break.
    static QStringList splitLines(QStringView text);
    // splitLines without a copy of each line: the lines point into the text,
    // which must outlive them. A parse cuts its text so, as it keeps no line
    // in what it returns (the texts it keeps are copies, such as each item's
    // source).
    static QStringList lineViews(const QString& text);
    static int indentation(int line, const QStringList& lines); // spaces only; a tab ends the count
    static bool isBlank(int line, const QStringList& lines);    // empty, or only spaces and tabs
    static bool isComment(int line, const QStringList& lines);  // "#" after spaces and tabs
    // The first line of the block of comment lines right above line n, each
    // indented at least as deep as line n; none without such a block.
    static std::optional<int> leadingCommentStart(int line, const QStringList& lines);
    // Lines first…last joined with "\n"; empty for a range outside the lines.
    static QString text(int first, int last, const QStringList& lines);
    // The same text read in place: lines that lineViews cut from a text with
    // line feeds alone lie in it one line feed apart, so their text is a
    // slice of it. None when the lines lie elsewhere or the range is outside.
    static std::optional<QStringView> textInPlace(int first, int last, const QStringList& lines);
    // The last line that holds some of a node's own text, which its end mark
    // alone does not tell for a block collection or a block scalar; "#"
    // lines of a block scalar are text. For an alias, a line of the node it
    // stands for.
    static int lastTextLine(const YamlNode& node, const QStringList& lines);

    // The item reader.
    static const QStringList& knownItemKeys();
    // Where the key stands in knownItemKeys(); -1 for another key.
    static qsizetype knownItemKeyIndex(const QString& key);
    // Never fails: what the form can't represent marks the item as needing advanced YAML.
    static Snippet readItem(const YamlNode& item, const QString& path, int index);
    // An entry of "vars" or "global_vars"; none when it is not a variable in the expected shape.
    static std::optional<SnippetVariable> readVariable(const YamlNode& entry);
    // The summary row of a "global_vars" entry; none without a name.
    static std::optional<GlobalVariable> globalVariable(const YamlNode& entry);
    static ParamValue paramValue(const YamlNode& node);
};

} // namespace tavrin
