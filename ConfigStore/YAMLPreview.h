#pragma once

#include "ConfigStore/EditError.h"
#include "ConfigStore/ScalarStyle.h"
#include "SnippetModel/ParamValue.h"
#include "SnippetModel/SnippetVariable.h"

#include <QStringList>
#include <cstdint>
#include <expected>
#include <optional>

namespace tavrin {

// Writes single values of an item as YAML lines for the match-file editor,
// and a variable as the preview of the variable sheet. There is no general
// emitter: every form written is first read back through the YAML library
// and used only when it gives back exactly the value it is meant to carry.
//
// Lines carry no terminator. The lines written for a key begin with the key
// itself, without indentation (the caller puts the key's own indentation in
// front of it); every further line carries its full indentation. `indent` is
// the number of spaces in front of the key, or of the "-", the lines belong to.
// Pure: no state, any thread.
class YAMLPreview {
public:
    // The lines of an old "vars" or "global_vars" block cut into entries.
    struct Entries {
        QStringList header;       // lines between the key line and the first entry
        QList<QStringList> groups; // one per entry, from its "-" line on
        int indent = 0;           // spaces before each entry's "-"

        bool operator==(const Entries&) const = default;
    };

    // How the entries of a list are read back: as the texts of their
    // scalars (an item's triggers and search terms), or as parameter values.
    enum class ListReading : std::uint8_t { texts, values };

    // One entry of a list as its file writes it.
    struct WrittenEntry {
        QString text;                     // what it reads as
        QString source;                   // its characters in the file, all on one line
        std::optional<ScalarStyle> style; // its quotes
        QString comment;                  // the blanks and the comment behind it on its line, if any

        bool operator==(const WrittenEntry&) const = default;
    };

    // How an old block text was written, for the new text to keep.
    struct BlockLayout {
        int contentIndent = 0; // spaces before its lines
        bool folded = false;   // ">" rather than "|"

        bool operator==(const BlockLayout&) const = default;
    };

    static QString doubleQuoted(QStringView text);
    static QString singleQuoted(QStringView text);
    static bool containsLineBreak(QStringView text);
    // Worth trying as a plain scalar: it begins with a letter or a number,
    // does not end in white space and holds nothing a plain scalar can't carry.
    static bool canBePlain(QStringView text);
    // Holds a character that neither a plain nor a single-quoted scalar can carry.
    static bool containsUnquotableCharacters(QStringView text);
    // Holds a character that a literal block can't carry (tab and line feed are fine).
    static bool containsBlockUnsafeCharacters(QStringView text);

    // The document's "k" reads back as text (not a number, boolean, null or
    // date) equal to `expected`, character for character.
    static bool roundTrips(const QString& document, const QString& expected);
    // The candidate, first in a flow list of two, reads back as `expected`
    // and leaves the second entry alone.
    static bool roundTripsInFlowList(const QString& candidate, const QString& expected);

    // The one-line form of a text, keeping the style it had where it can;
    // none when the text holds a line break or no form reads back.
    static std::optional<QString> scalar(const QString& text, std::optional<ScalarStyle> style);
    // The key with the text as a literal block; none when a block can't
    // carry it. A text that ends in more than one line break gets none: a
    // block that keeps its final breaks ("|+") would take in the blank lines
    // after it, and those after an item are no item's.
    // With a layout, the block keeps its indentation and its ">" where the
    // text lets it (a folded block can carry a text of one line only).
    static std::optional<QStringList> blockScalar(const QString& text, const QString& key, int indent,
                                                  const std::optional<BlockLayout>& layout = std::nullopt);
    // The layout of the block text that is the value of the key of
    // `oldLines` (the key's line without its indentation first); none for
    // any other value.
    static std::optional<BlockLayout> blockLayout(const QStringList& oldLines, int indent);

    // A short list in flow form on the key's line, else one "- " line per entry.
    static std::expected<QStringList, EditError> list(const QStringList& texts, const QString& key, int indent);
    // list() for a list that takes in a value written before: the entry of
    // the kept one's text is written as it was, the others quoted alike.
    static std::expected<QStringList, EditError> list(const QStringList& texts, const QString& key, int indent,
                                                      const WrittenEntry& kept);
    // The entries of the list under the key of `oldLines` (the key's line
    // without its indentation first), or its one-line scalar value as a list
    // of one; none when the value holds anything else (an entry over several
    // lines, a collection, an alias or an anchor).
    static std::optional<QList<WrittenEntry>> writtenEntries(const QStringList& oldLines, int indent);
    // The list under the key of `oldLines` changed into `values`: the
    // entries that stay keep their bytes, and the list its flow or block
    // form, its indentation and its comments; only the changed, added and
    // removed entries are written, a new one quoted like the one before it.
    // None when the old value is no list that can be changed so, or what is
    // written does not read back as `values`. `old`, when given, is what the
    // old lines were read as in their file, where lines that end a file
    // without a final line break read a block at their end without one.
    static std::optional<QStringList> changedList(const QList<ParamValue>& values, ListReading reading,
                                                  const QStringList& oldLines, int indent,
                                                  const std::optional<QList<ParamValue>>& old = std::nullopt);
    static std::optional<QStringList> changedList(const QStringList& texts, const QStringList& oldLines, int indent);
    static std::expected<QStringList, EditError> paramLines(const ParamValue& value, const QString& key, int indent);
    // One list entry beginning with `indent` spaces and "- ".
    static std::expected<QStringList, EditError> listItemLines(const ParamValue& value, int indent);
    // Mapping entries, each key behind `indent` spaces.
    static std::expected<QStringList, EditError> mapLines(const QList<ParamEntry>& entries, int indent);
    // The variable as one list entry beginning with `indent` spaces and "- ".
    static std::expected<QStringList, EditError> variableLines(const SnippetVariable& variable, int indent);
    // The variable's lines at no indentation joined with "\n"; empty when it can't be written.
    static QString render(const SnippetVariable& variable);

    // A whole "vars" or "global_vars" block in which every variable equal to
    // one of the old ones keeps that one's lines byte for byte, and a changed
    // one is written over the lines of the old one of its name (or place).
    // `oldLines` is the old block, its key line first (without indentation).
    // A variable whose old lines hold an alias or an anchor can't be changed
    // or removed here: what it shares with other places would be lost.
    static std::expected<QStringList, EditError> variablesLines(const QList<SnippetVariable>& variables,
                                                                const QString& key,
                                                                const std::optional<QList<SnippetVariable>>& old,
                                                                const QStringList& oldLines, int indent);
    // A variable that changed, written over its old lines (one list entry
    // at `indent`): the keys and parameters that did not change keep their
    // lines, comments and quoting; only the changed, added and removed ones
    // are written. Lines that can't be cut into keys are written anew.
    static std::expected<QStringList, EditError> changedVariableLines(const SnippetVariable& variable,
                                                                      const SnippetVariable& old,
                                                                      const QStringList& oldLines, int indent);
    // A mapping under a key (its key line first, without indentation) with
    // the entries that changed written anew, down to the one parameter that
    // changed, and the others kept line for line; none when its entries
    // can't be told apart by their lines.
    static std::optional<std::expected<QStringList, EditError>> changedMapping(const QList<ParamEntry>& entries,
                                                                               const QList<ParamEntry>& old,
                                                                               const QStringList& oldLines, int indent);
    // None when the first line is no key line ending in ":" or the first
    // entry is not a list item.
    static std::optional<Entries> splitEntries(const QStringList& oldLines);
    // `indent` spaces, then "-" alone or followed by a space.
    static bool isListItemStart(QStringView line, int indent);
};

} // namespace tavrin
