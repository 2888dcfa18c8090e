#pragma once

#include "ConfigStore/EditError.h"
#include "ConfigStore/ScalarStyle.h"
#include "SnippetModel/ParamValue.h"
#include "SnippetModel/SnippetVariable.h"

#include <QStringList>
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

    static QString doubleQuoted(QStringView text);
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
    static std::optional<QStringList> blockScalar(const QString& text, const QString& key, int indent);
    // A short list in flow form on the key's line, else one "- " line per entry.
    static std::expected<QStringList, EditError> list(const QStringList& texts, const QString& key, int indent);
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
    // None when the first line is no key line ending in ":" or the first
    // entry is not a list item.
    static std::optional<Entries> splitEntries(const QStringList& oldLines);
    // `indent` spaces, then "-" alone or followed by a space.
    static bool isListItemStart(QStringView line, int indent);
};

} // namespace tavrin
