#pragma once

#include "ConfigStore/EditError.h"
#include "ConfigStore/KeyLayout.h"
#include "ConfigStore/MatchLayout.h"
#include "ConfigStore/ParsedMatchFile.h"
#include "ConfigStore/ScalarStyle.h"
#include "ConfigStore/TextLines.h"
#include "ConfigStore/YAMLPreview.h"
#include "SnippetModel/MatchDraft.h"

#include <QByteArray>
#include <QMap>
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

    // A file's bytes decoded and parsed for an edit.
    struct EditableFile {
        TextLines text;
        ParsedMatchFile parsed;
    };

    // The bytes of an edited file and their parse, the one the edit made to
    // verify them, which reads them as a load would.
    struct EditedFile {
        QByteArray bytes;
        ParsedMatchFile parsed;
    };

    // The bytes of a file that gained an item, and the new item's index.
    struct NewItem {
        QByteArray bytes;
        int index = 0;

        bool operator==(const NewItem&) const = default;
    };

    // A new item's file with the parse the edit made to verify its bytes.
    struct ParsedNewItem {
        NewItem item;
        ParsedMatchFile parsed;
    };

    // The edit protocol shared by every operation.

    // Where a key an item does not have yet goes among the keys it has; a
    // key not in the list ranks after all of them.
    static const QStringList& keyOrder();
    static qsizetype rank(const QString& key);
    // Parses the lines as they stand; a file that does not parse is refused
    // with the parser's line and message.
    static std::expected<ParsedMatchFile, EditError> loadForEdit(const TextLines& text, const QString& path);
    // Parses a decoded text as loadForEdit parses the text of its lines.
    static std::expected<ParsedMatchFile, EditError> parseForEdit(const QString& text, const QString& path);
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
    // Decodes the bytes and parses them with loadForEdit.
    static std::expected<EditableFile, EditError> decodeForEdit(const QByteArray& bytes, const QString& path);
    // Every item but the one at `oldSkipped` in the old parse and the one at
    // `newSkipped` in the new (-1: none) reads back as it was, in order: the
    // same text and the same meaning, which an anchor redefined elsewhere or
    // a lost final line break can change while the text stays. Positions
    // may differ (an item added or removed before them).
    static std::expected<void, EditError> verifyOtherItemsReadBack(const ParsedMatchFile& old, int oldSkipped,
                                                                   const ParsedMatchFile& changed, int newSkipped);

    // Rewriting an item from an edited draft.

    // The file with the item at `index` rewritten key by key from the draft:
    // unchanged keys keep their lines, a changed text keeps its quoting where
    // it can, comments stay between the keys. An unchanged draft gives back
    // the bytes as they are. `parsed`, when given, is the bytes' parse
    // (a cached one), which spares parsing them again.
    static std::expected<QByteArray, EditError> replaceItem(int index, const MatchDraft& draft, const QByteArray& bytes,
                                                            const QString& path, const ParsedMatchFile* parsed = nullptr);
    // replaceItem with the new bytes' parse, so that the caller need not
    // parse them again. An unchanged draft gives the bytes and their parse
    // as they were.
    static std::expected<EditedFile, EditError> rewriteItem(int index, const MatchDraft& draft, const QByteArray& bytes,
                                                            const QString& path, const ParsedMatchFile* parsed = nullptr);
    // All the lines of a new item, the first beginning with `indent` spaces and "- ".
    static std::expected<QStringList, EditError> itemLines(const MatchDraft& draft, int indent);
    // The item's "trigger" or "triggers" key rewritten in place; `column` is
    // the item's key column, `style` the style a single trigger keeps.
    static std::expected<void, EditError> setTriggers(const QStringList& triggers, QList<Chunk>& chunks, int column,
                                                      std::optional<ScalarStyle> style);
    // The core lines of a text under a key at the key column: one line in the
    // kept style where it reads back, else a literal block, else double quotes.
    // A text that was a block (`block` is how it was written) stays one, with
    // its indentation, where a block can carry the new text.
    static std::expected<QStringList, EditError> textValue(const QString& key, const QString& text,
                                                           std::optional<ScalarStyle> style, int column,
                                                           const std::optional<YAMLPreview::BlockLayout>& block = std::nullopt);
    static QString expansionKey(const Expansion& expansion);
    static bool sameExpansionKey(const Expansion& a, const Expansion& b);
    static QList<FlagChange> flagChanges(const SnippetOptions& before, const SnippetOptions& after);

    // Other item operations.

    // A match file without items: "matches: []" and a line feed.
    static const QString& emptyFileText();

    // The file with the draft written as a new item at the end of the list.
    static std::expected<NewItem, EditError> addItem(const MatchDraft& draft, const QByteArray& bytes, const QString& path);
    // addItem with the new bytes' parse, so that the caller need not parse
    // them again. `parsed`, when given, is the old bytes' parse (a cached
    // one), which spares parsing them again.
    static std::expected<ParsedNewItem, EditError> appendItem(const MatchDraft& draft, const QByteArray& bytes,
                                                              const QString& path, const ParsedMatchFile* parsed = nullptr);
    // The target file with the source's item, and the comments above it,
    // copied to the end of its list. The source is never changed: a move is
    // this copy followed by removeItem on the source.
    static std::expected<NewItem, EditError> copyItem(int index, const QByteArray& sourceBytes, const QString& sourcePath,
                                                      const QByteArray& targetBytes, const QString& targetPath);
    // The file with a copy of the item's lines right below it, at index + 1.
    static std::expected<NewItem, EditError> duplicateItem(int index, const QByteArray& bytes, const QString& path);
    // The file without the item and the comments above it.
    static std::expected<QByteArray, EditError> removeItem(int index, const QByteArray& bytes, const QString& path);
    // Each item named by an index gets that complete list of triggers; all
    // change in one result, or none does.
    static std::expected<QByteArray, EditError> renameTriggers(const QMap<int, QStringList>& triggers, const QByteArray& bytes,
                                                               const QString& path);
    // The file's "global_vars" replaced by the complete new list; unchanged
    // variables keep their lines.
    static std::expected<QByteArray, EditError> setGlobalVariables(const QList<SnippetVariable>& variables,
                                                                   const QByteArray& bytes, const QString& path);
    // The item's lines replaced by YAML the user typed, as typed.
    static std::expected<QByteArray, EditError> replaceItemLines(int index, const QString& yaml, const QByteArray& bytes,
                                                                 const QString& path);
    // Whether a whole file's text, typed by the user, can be read.
    static std::expected<void, EditError> validateFile(const QString& text, const QString& path);
    // The bytes of a new match file holding the drafts as its items.
    static std::expected<QByteArray, EditError> writeItems(const QList<MatchDraft>& drafts, const QString& path);

    // Whether the file puts blank lines between its items: the last
    // element's block (its comments, else its lines) follows a blank line.
    static bool lastItemFollowsBlankLine(const ParsedMatchFile& file, const TextLines& text);
    // The indentation of an item appended to the list: the last element's,
    // or 2 for an empty list; none when the last element's lines are unknown.
    static std::optional<int> appendedItemIndent(const ParsedMatchFile& file, const TextLines& text);
    // Inserts the lines of a new element after the list's last element, or
    // makes the list they begin; false when the list is written in a way
    // that can't be extended by lines. `terminate` gives the last new line
    // a line break even where it ends a file that had none at its end.
    static bool appendToList(QStringList lines, const ParsedMatchFile& file, TextLines& text, bool terminate);
};

} // namespace tavrin
