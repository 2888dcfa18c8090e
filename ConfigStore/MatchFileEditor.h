#pragma once

#include "ConfigStore/EditError.h"
#include "ConfigStore/KeyLayout.h"
#include "ConfigStore/MatchLayout.h"
#include "ConfigStore/ParsedMatchFile.h"
#include "ConfigStore/ScalarStyle.h"
#include "ConfigStore/TextLines.h"
#include "SnippetModel/MatchDraft.h"

#include <QByteArray>
#include <QStringList>
#include <expected>
#include <optional>

namespace tavrin {

// Changes one match file the way a careful person would in a text editor:
// only the lines of the item (or the key) being changed are rewritten, every
// other byte is carried over, and the result is parsed again and compared
// with the file as it was before it is handed back. Every operation takes the
// file's bytes and its path relative to the config folder (the path only
// names the items' ids), never touches a file, and returns either the
// complete new bytes or the sentence that says why nothing changed.
// Pure: no state, any thread.
class MatchFileEditor {
public:
    // The lines of one key of one item.
    struct Chunk {
        QString name;        // the key, such as "trigger" or "replace"
        // The key's line and every line of its value; never empty. The first
        // line lacks the item's indentation and the "- " or two spaces before
        // the key; the others are whole lines.
        QStringList core;
        // The blank lines and comment lines no deeper than the keys that
        // follow the value, up to the next key or the item's last line.
        QStringList trailing;

        bool operator==(const Chunk&) const = default;
    };

    // One boolean option of an item, as it was and as it is to be.
    struct FlagChange {
        QString key; // "word", "left_word", "right_word", "propagate_case" or "paragraph"
        bool before = false;
        bool after = false;

        bool operator==(const FlagChange&) const = default;
    };

    // The edit protocol shared by every operation.

    // Where a key an item does not have yet goes among the keys it has; a
    // key not in the list ranks after all of them.
    static const QStringList& keyOrder();
    static qsizetype rank(const QString& key);
    // Parses the lines as they stand; a file that does not parse is refused
    // with the parser's line and message.
    static std::expected<ParsedMatchFile, EditError> loadForEdit(const TextLines& text, const QString& path);
    static QList<Chunk> chunks(const QStringList& lines, const MatchLayout& layout);
    // The item's lines again: unchanged chunks give the item's lines exactly.
    static QStringList joinChunks(const QList<Chunk>& chunks, int indent);
    // Replaces the core of the key's chunk, removes the chunk (no lines) or
    // places a new one by the key order.
    static void setChunk(const QString& key, const std::optional<QStringList>& lines, QList<Chunk>& chunks);
    // How the key's value is written; none without the key or for a collection.
    static std::optional<ScalarStyle> style(const QString& key, const QList<KeyLayout>& keys);
    // Every item but the edited one has the same source text, and the imports
    // and global variable names are the same. `editedIndex` may be an index
    // the old parse does not have (a new item).
    static std::expected<void, EditError> verifyOthersUnchanged(const ParsedMatchFile& old, const ParsedMatchFile& changed,
                                                                int editedIndex);

    // Rewriting an item from an edited draft.

    // The file with the item at `index` rewritten key by key from the draft:
    // unchanged keys keep their lines, a changed text keeps its quoting where
    // it can, comments stay between the keys. An unchanged draft gives back
    // the bytes as they are.
    static std::expected<QByteArray, EditError> replaceItem(int index, const MatchDraft& draft, const QByteArray& bytes,
                                                            const QString& path);
    // All the lines of a new item, the first beginning with `indent` spaces and "- ".
    static std::expected<QStringList, EditError> itemLines(const MatchDraft& draft, int indent);
    // The item's "trigger" or "triggers" key rewritten in place; `column` is
    // the item's key column, `style` the style a single trigger keeps.
    static std::expected<void, EditError> setTriggers(const QStringList& triggers, QList<Chunk>& chunks, int column,
                                                      std::optional<ScalarStyle> style);
    // The core lines of a text under a key at the key column: one line in the
    // kept style where it reads back, else a literal block, else double quotes.
    static std::expected<QStringList, EditError> textValue(const QString& key, const QString& text,
                                                           std::optional<ScalarStyle> style, int column);
    static QString expansionKey(const Expansion& expansion);
    static bool sameExpansionKey(const Expansion& a, const Expansion& b);
    static QList<FlagChange> flagChanges(const SnippetOptions& before, const SnippetOptions& after);
};

} // namespace tavrin
