/*
 * Writes lists of texts as YAML and changes lists that already stand in a file without respelling
 * the entries that stay the same. Fresh lists go on one line in brackets while they fit, else one
 * entry per line. For a change, the old lines are composed on their own, the old and new values
 * are compared, and the differences become replacements of character ranges in the old text. New
 * spellings are composed again and compared with the wanted value before they are used, and a
 * changed list is checked once more as a whole. A case that can't be handled gives no result or an
 * error instead of a doubtful text.
 */
#include "ConfigStore/YAMLPreview.h"

#include "ConfigStore/MatchFileParser.h"
#include "ConfigStore/YamlDocument.h"
#include "ConfigStore/YamlLine.h"
#include "ConfigStore/YamlReferences.h"
#include "ConfigStore/YamlTag.h"
#include "SnippetModel/UnicodeText.h"

#include <QRegularExpression>
#include <algorithm>

namespace tavrin {

namespace {

using ListReading = YAMLPreview::ListReading;

// The longest flow list, with its indentation, still kept on the key's line.
constexpr qsizetype flowLineLimit = 100;

EditError listItemError(const QString& key)
{
    return EditError::verificationFailed(QStringLiteral("An item of \"%1\" can't be written as YAML.").arg(key));
}

// Literal and folded texts have no style a one-line entry could copy, so they give none;
// isOneLineScalar() relies on that to turn them away.
std::optional<ScalarStyle> styleOf(const YamlNode& node)
{
    switch (node.style()) {
    case YamlNode::Style::plain: return ScalarStyle::plain;
    case YamlNode::Style::singleQuoted: return ScalarStyle::singleQuoted;
    case YamlNode::Style::doubleQuoted: return ScalarStyle::doubleQuoted;
    default: return std::nullopt;
    }
}

// A list's entry reads back as the value: a text as any scalar of that
// text (as an item's triggers are read), a parameter as the same value.
bool readsAs(const YamlNode& node, const ParamValue& value, ListReading reading)
{
    // Only the characters count for texts, so an unquoted 12 in the file matches the text "12".
    if (reading == ListReading::texts)
        return node.isScalar() && value.kind() == ParamValue::Kind::string && node.text() == *value.text();
    return MatchFileParser::paramValue(node) == value;
}

// A new entry must read back as the very value: a text as a string, not
// as a number or a boolean that happens to have its text.
bool readsExactlyAs(const YamlNode& node, const ParamValue& value, ListReading reading)
{
    // An unquoted 12 offered for the text "12" fails here because its tag is not string, and
    // entryForm() goes on to the next candidate.
    if (reading == ListReading::texts && node.tag() != YamlTag::string)
        return false;
    return readsAs(node, value, reading);
}

std::optional<YamlDocument> composed(const QString& text)
{
    // Text that doesn't parse and a document without a root are treated alike, so callers may use
    // root() without a check of their own.
    std::expected<YamlDocument, YamlError> document = YamlDocument::compose(text);
    if (!document || !document->root())
        return std::nullopt;
    return *std::move(document);
}

// The first element of the list a candidate entry stands first in, in
// flow or block form, followed by another entry.
bool entryReadsBack(const QString& candidate, const ParamValue& value, ListReading reading, bool flow)
{
    // The second entry shows that the candidate ends where it should. An unquoted "a, b" in
    // brackets would give a, b and z, three elements instead of two, and be refused.
    const std::optional<YamlDocument> loaded = composed(flow ? QStringLiteral("k: [") + candidate + QStringLiteral(", z]")
                                                             : QStringLiteral("k:\n- ") + candidate + QStringLiteral("\n- z\n"));
    if (!loaded || !loaded->root()->isMapping())
        return false;
    const YamlNode* list = loaded->root()->value(u"k");
    return list && list->isSequence() && list->elements().size() == 2 && readsExactlyAs(*list->elements().front(), value, reading);
}

// The one-line form of a new or changed entry, quoted as `style` where it
// can be; none for a value a list entry can't carry on one line.
std::optional<QString> entryForm(const ParamValue& value, std::optional<ScalarStyle> style, ListReading reading, bool flow)
{
    // Candidates are tried in this order and the first that reads back wins, so the preferred
    // spelling has to come first.
    QStringList candidates;
    switch (value.kind()) {
    case ParamValue::Kind::string: {
        const QString text = *value.text();
        if (!YAMLPreview::containsLineBreak(text)) {
            if (style == ScalarStyle::singleQuoted)
                candidates << YAMLPreview::singleQuoted(text);
            // Unquoted is also the first choice when there is no neighbour's style to copy. Beside
            // a double-quoted entry this is skipped, so that the new one is double-quoted too.
            if (style != ScalarStyle::singleQuoted && style != ScalarStyle::doubleQuoted && YAMLPreview::canBePlain(text))
                candidates << text;
        }
        // The last resort for every string, and the only candidate for a text with a line break,
        // which needs escapes to stay on one line.
        candidates << YAMLPreview::doubleQuoted(text);
        break;
    }
    case ParamValue::Kind::integer:
    case ParamValue::Kind::boolean:
    case ParamValue::Kind::other:
        // These are written by their own text without quotes, since quotes would turn them into
        // strings. With no text there is no candidate, and the result is none.
        if (!value.text()->isEmpty())
            candidates << *value.text();
        break;
    default: break;
    }
    for (const QString& candidate : candidates) {
        if (entryReadsBack(candidate, value, reading, flow))
            return candidate;
    }
    return std::nullopt;
}

// The old lines of a key composed as they stand in the file, with the
// places of their nodes as offsets into their text.
class WrittenValue {
public:
    // `finalBreak`: read as lines that each end in a line break, so that a
    // block ending them keeps its final one; else as lines that end a file.
    static std::optional<WrittenValue> read(const QStringList& oldLines, int indent, bool finalBreak = true)
    {
        WrittenValue written;
        // The first line comes without its indentation while the others keep theirs, so it is put
        // back here to make the columns agree; changedList() strips it again at the end.
        written.m_text = QString(indent, u' ') + oldLines.join(u'\n');
        // The key is composed apart from the rest of its file, where an alias could not find an
        // anchor defined elsewhere.
        if (YamlReferences::holdsAliasOrAnchor(written.m_text))
            return std::nullopt;
        written.m_finalBreak = finalBreak;
        written.m_document = composed(finalBreak ? written.m_text + u'\n' : written.m_text);
        const YamlNode* root = written.m_document ? written.m_document->root() : nullptr;
        // Exactly one key is accepted, so that the lines can't cover a neighbouring key as well.
        if (!root || !root->isMapping() || root->pairs().size() != 1 || !root->pairs().front().key->isScalar())
            return std::nullopt;
        written.m_key = root->pairs().front().key->text();
        written.m_value = root->pairs().front().value;
        written.m_lines = written.m_text.split(u'\n');
        // Each line counts one more than its length for the line break: "k:" starts at 0, and the
        // line after it at 3.
        qsizetype start = 0;
        for (const QString& line : written.m_lines) {
            written.m_lineStarts.append(start);
            start += line.size() + 1;
        }
        return written;
    }

    const QString& text() const { return m_text; }
    bool finalBreak() const { return m_finalBreak; }
    const QString& key() const { return m_key; }
    const YamlNode& value() const { return *m_value; }

    // Turns a 1-based line and column into an index into m_text. A column counts whole characters
    // but a QString counts UTF-16 units, so a surrogate pair moves the index by 2: after one such
    // character at the start of a line, column 2 lies 2 units in.
    qsizetype offset(YamlMark mark) const
    {
        // A node can end on the line after the last one when a final break was added for
        // composing; that mark becomes the end of the text.
        if (mark.line > m_lineStarts.size())
            return m_text.size();
        qsizetype at = m_lineStarts[mark.line - 1];
        for (int column = 1; column < mark.column && at < m_text.size(); ++column)
            at += m_text[at].isHighSurrogate() && at + 1 < m_text.size() && m_text[at + 1].isLowSurrogate() ? 2 : 1;
        return at;
    }
    qsizetype lineStart(int line) const { return m_lineStarts[line - 1]; }
    // The offset of the line break itself, not of the character behind it. As with lineStart(),
    // the line must lie within 1 and lineCount(), which is not checked.
    qsizetype lineEnd(int line) const { return m_lineStarts[line - 1] + m_lines[line - 1].size(); }
    int lineCount() const { return int(m_lines.size()); }
    QString source(const YamlNode& node) const
    {
        const qsizetype from = offset(node.start());
        return m_text.mid(from, offset(node.end()) - from);
    }
    // The last line that holds some of the node's own text.
    int lastLine(const YamlNode& node) const { return MatchFileParser::lastTextLine(node, m_lines); }

    // The value is a list that reads as these values.
    bool readsAs(const QList<ParamValue>& values, ListReading reading) const
    {
        if (!m_value->isSequence() || qsizetype(m_value->elements().size()) != values.size())
            return false;
        for (qsizetype i = 0; i < values.size(); ++i) {
            if (!tavrin::readsAs(*m_value->elements()[size_t(i)], values[i], reading))
                return false;
        }
        return true;
    }

    // A scalar written on one line, in one of the styles a list entry keeps.
    static bool isOneLineScalar(const YamlNode& node)
    {
        // A quoted text that runs over two lines is refused as well, because the callers replace
        // or copy an entry as a piece of a single line.
        return node.isScalar() && node.start().line == node.end().line && styleOf(node).has_value();
    }
    // The spaces, "-" and spaces in front of an entry that begins its line; empty for another.
    QString dashBefore(const YamlNode& entry) const
    {
        static const QRegularExpression dash(QStringLiteral("^ *- +$"));
        // For "  - a" this gives "  - ", which insert() puts in front of new entries to repeat
        // both indentation and spacing. An empty result tells the callers that the entry doesn't
        // stand on a line of its own, as in a flow list behind its key.
        const QString before = m_text.mid(lineStart(entry.start().line), offset(entry.start()) - lineStart(entry.start().line));
        return dash.match(before).hasMatch() ? before : QString();
    }
    // What follows an entry on its line: blanks and a comment, or nothing.
    QString restOfLine(const YamlNode& entry) const
    {
        const qsizetype end = offset(entry.end());
        return m_text.mid(end, lineEnd(entry.end().line) - end);
    }

private:
    QString m_text;
    QStringList m_lines;
    QList<qsizetype> m_lineStarts;
    std::optional<YamlDocument> m_document;
    bool m_finalBreak = true;
    QString m_key;
    // Points into the tree that m_document owns, so it is valid only while that document lives and
    // its nodes stay in place.
    const YamlNode* m_value = nullptr;
};

// One replacement of old characters by new ones.
struct Splice {
    // Offsets into the old text, `to` exclusive; equal offsets insert without replacing anything.
    qsizetype from = 0;
    qsizetype to = 0;
    QString text;
};

// The old lines of a list with the entries the new values change written
// over them, the ones they add put in and the ones they drop taken out.
class ListSplicer {
public:
    ListSplicer(const WrittenValue& old, ListReading reading)
        : m_old(old)
        , m_list(old.value())
        , m_flow(old.value().isFlow())
        , m_reading(reading)
    {
    }

    // Skips the equal entries at both ends, overwrites the middle pair by pair, then inserts or
    // removes the surplus. From a, b, c, d to a, x, d, one entry is equal at each end, b is
    // overwritten by x, and remove(2, 3) takes out c.
    std::optional<QString> splice(const QList<ParamValue>& values)
    {
        QList<ParamValue> oldValues;
        for (const YamlNode* entry : m_list.elements()) {
            // A nested list or mapping has no single text to compare with, so the whole change is
            // given up.
            if (m_reading == ListReading::texts && !entry->isScalar())
                return std::nullopt;
            oldValues.append(m_reading == ListReading::texts ? ParamValue::string(entry->text())
                                                             : MatchFileParser::paramValue(*entry));
        }
        const qsizetype count = oldValues.size();
        qsizetype same = 0;
        while (same < count && same < values.size() && oldValues[same] == values[same])
            ++same;
        // The tail may only use what the head left over, or an entry would count twice. From a, a
        // to a, the head takes one entry, no new value is left for the tail, and one old entry
        // remains to be removed.
        qsizetype sameAtEnd = 0;
        while (sameAtEnd < count - same && sameAtEnd < values.size() - same
               && oldValues[count - 1 - sameAtEnd] == values[values.size() - 1 - sameAtEnd])
            ++sameAtEnd;
        const qsizetype oldMiddle = count - same - sameAtEnd;
        const qsizetype newMiddle = values.size() - same - sameAtEnd;
        const qsizetype changed = std::min(oldMiddle, newMiddle);

        for (qsizetype i = same; i < same + changed; ++i) {
            if (!(oldValues[i] == values[i]) && !change(i, values[i]))
                return std::nullopt;
        }
        // The index is -1 when the new entries go first: from a to z, a, the head is empty, the
        // tail takes a, and insert() gets -1 with z.
        if (newMiddle > oldMiddle && !insert(same + changed - 1, values.mid(same + changed, newMiddle - oldMiddle)))
            return std::nullopt;
        if (oldMiddle > newMiddle && !remove(same + changed, same + oldMiddle))
            return std::nullopt;

        // Applied from the back to the front, so that a replacement doesn't shift the offsets of
        // those still to come.
        std::sort(m_splices.begin(), m_splices.end(), [](const Splice& a, const Splice& b) { return a.from > b.from; });
        QString text = m_old.text();
        for (const Splice& splice : m_splices)
            text.replace(splice.from, splice.to - splice.from, splice.text);
        return text;
    }

private:
    const YamlNode& entry(qsizetype index) const { return *m_list.elements()[size_t(index)]; }
    qsizetype start(qsizetype index) const { return m_old.offset(entry(index).start()); }
    qsizetype end(qsizetype index) const { return m_old.offset(entry(index).end()); }
    bool isAlias(qsizetype index) const { return m_list.isAliasElement(size_t(index)); }

    // What goes between the entries of a flow list: the comma and spaces
    // the list has between its last two, else a comma and a space.
    QString separator() const
    {
        static const QRegularExpression simple(QStringLiteral("^ *, *$"));
        // Two entries are needed to see the spacing. "[a,b]" yields a bare comma, so an added c
        // gives "[a,b,c]"; more than spaces around the comma, such as a comment, leads to the
        // default.
        if (m_list.elements().size() >= 2) {
            const qsizetype count = qsizetype(m_list.elements().size());
            const QString between = m_old.text().mid(end(count - 2), start(count - 1) - end(count - 2));
            if (simple.match(between).hasMatch())
                return between;
        }
        return QStringLiteral(", ");
    }

    // A one-line scalar is replaced from its start to its end, so the dash in front and the
    // comment behind it stay. Block texts take their own way, and an alias or any other entry
    // makes splice() give up.
    bool change(qsizetype index, const ParamValue& value)
    {
        const YamlNode& old = entry(index);
        if (isAlias(index))
            return false;
        if (isBlock(old))
            return changeBlock(index, value);
        if (!WrittenValue::isOneLineScalar(old))
            return false;
        const std::optional<QString> form = entryForm(value, styleOf(old), m_reading, m_flow);
        if (!form)
            return false;
        m_splices.append({start(index), end(index), *form});
        return true;
    }

    static bool isBlock(const YamlNode& node)
    {
        return node.isScalar() && (node.style() == YamlNode::Style::literal || node.style() == YamlNode::Style::folded);
    }

    // A block text of a block list written anew over its header and its
    // lines, with its indentation and the comment behind its header.
    bool changeBlock(qsizetype index, const ParamValue& value)
    {
        const YamlNode& old = entry(index);
        const QString dash = m_old.dashBefore(old);
        // A block text needs a line of its own in a block list, and only a string can be written
        // as one.
        if (m_flow || value.kind() != ParamValue::Kind::string || dash.isEmpty())
            return false;
        static const QRegularExpression header(QStringLiteral("^[|>][1-9+-]*"));
        const int headerLine = old.start().line;
        const QString headerText = m_old.text().mid(start(index), m_old.lineEnd(headerLine) - start(index));
        const QRegularExpressionMatch written = header.match(headerText);
        if (!written.hasMatch())
            return false;
        // For "|- # note" the header is "|-" and the rest " # note", which is carried over to the
        // new header with its space.
        const QString comment = headerText.mid(written.capturedEnd());
        if (!YamlLine::isBlankOrComment(comment))
            return false;
        // Zero stands for an indentation not found yet. The first line with content sets it, so a
        // text four spaces in gives 4; if all lines are blank it stays 0.
        YAMLPreview::BlockLayout layout {0, old.style() == YamlNode::Style::folded};
        const int last = m_old.lastLine(old);
        for (int line = headerLine + 1; line <= last && layout.contentIndent == 0; ++line) {
            const QString text = m_old.text().mid(m_old.lineStart(line), m_old.lineEnd(line) - m_old.lineStart(line));
            if (!YamlLine::isBlank(text))
                layout.contentIndent = int(YamlLine::leadingSpaces(text));
        }
        const int dashColumn = int(YamlLine::leadingSpaces(dash));
        const std::optional<QStringList> lines = YAMLPreview::blockScalar(*value.text(), QStringLiteral("k"), dashColumn, layout);
        if (!lines)
            return false;
        QStringList blockLines = *lines;
        // The block was asked for under the key "k", so its first line begins with "k: ". Those
        // three characters go, since the dash of the entry is still in the old text.
        blockLines.first() = blockLines.first().mid(3) + comment;
        // The replacement stops before the line break of the last text line, so whatever follows
        // the entry keeps its place.
        m_splices.append({start(index), m_old.lineEnd(last), blockLines.join(u'\n')});
        return true;
    }

    // The new entries go after the entry at `after`, or first for -1, each
    // quoted like the entry beside it.
    bool insert(qsizetype after, const QList<ParamValue>& values)
    {
        // New entries at the front have no entry before them, so they take their quoting and dash
        // from the first one. An empty list offers no neighbour to copy and is refused.
        const qsizetype beside = std::max<qsizetype>(after, 0);
        if (m_list.elements().empty() || isAlias(beside))
            return false;
        // A neighbour that is a block text or not a scalar has no style to pass on, and
        // entryForm() then starts with the unquoted form.
        const std::optional<ScalarStyle> style = entry(beside).isScalar() ? styleOf(entry(beside)) : std::nullopt;
        QStringList forms;
        for (const ParamValue& value : values) {
            const std::optional<QString> form = entryForm(value, style, m_reading, m_flow);
            if (!form)
                return false;
            forms.append(*form);
        }
        if (m_flow) {
            const QString separator = this->separator();
            // In front, the separator comes last: "[b]" with a new a becomes "[a, b]". Behind an
            // entry it comes first: "[a]" becomes "[a, b]".
            if (after < 0)
                m_splices.append({start(0), start(0), forms.join(separator) + separator});
            else
                m_splices.append({end(after), end(after), separator + forms.join(separator)});
            return true;
        }
        const QString dash = m_old.dashBefore(entry(beside));
        if (dash.isEmpty())
            return false;
        QString lines;
        // Whole lines, each with its break, go before the line of the first entry, so a comment
        // above that entry stays above the new lines.
        if (after < 0) {
            for (const QString& form : forms)
                lines += dash + form + u'\n';
            const qsizetype at = m_old.lineStart(entry(0).start().line);
            m_splices.append({at, at, lines});
        } else {
            // Here each new line brings the break in front of it, which also works at the end of
            // the text, where none follows. The insertion point lies behind the last line of the
            // entry, and so behind its comment or its block text.
            for (const QString& form : forms)
                lines += u'\n' + dash + form;
            const qsizetype at = m_old.lineEnd(m_old.lastLine(entry(after)));
            m_splices.append({at, at, lines});
        }
        return true;
    }

    // Takes out the entries first…last - 1, which can't be all of them.
    bool remove(qsizetype first, qsizetype last)
    {
        const qsizetype count = qsizetype(m_list.elements().size());
        // Besides leaving no list form to keep, an emptied list would break the steps below, which
        // count on an entry that stays.
        if (last - first >= count)
            return false;
        // Checked for all entries before anything is recorded. In a block list each must stand
        // alone behind its dash, with nothing but a comment after it, because its whole line is
        // deleted.
        for (qsizetype i = first; i < last; ++i) {
            if (isAlias(i) || !WrittenValue::isOneLineScalar(entry(i))
                || (!m_flow && (m_old.dashBefore(entry(i)).isEmpty() || !YamlLine::isBlankOrComment(m_old.restOfLine(entry(i))))))
                return false;
        }
        if (m_flow) {
            // One separator has to go with the entries. In "[a, b, c]", dropping b cuts "b, " up
            // to the start of c, while dropping c cuts ", c" from the end of b. Entries dropped at
            // the end leave at least one before them, so first - 1 is a valid index.
            if (last < count)
                m_splices.append({start(first), start(last), {}});
            else
                m_splices.append({end(first - 1), end(last - 1), {}});
            return true;
        }
        // Whole lines go, each entry's comment with it.
        const int firstLine = entry(first).start().line;
        // Comment lines between the first and the last dropped entry go too, as everything from
        // one line to the other is cut.
        const int lastLine = entry(last - 1).end().line;
        // When the last line goes, no break follows it, so the one before the first dropped line
        // is taken instead. There is one, since the key's line stands above.
        if (lastLine < m_old.lineCount())
            m_splices.append({m_old.lineStart(firstLine), m_old.lineStart(lastLine + 1), {}});
        else
            m_splices.append({m_old.lineStart(firstLine) - 1, m_old.text().size(), {}});
        return true;
    }

    // Held by reference like the list below, so the WrittenValue must outlive the splicer.
    const WrittenValue& m_old;
    const YamlNode& m_list;
    const bool m_flow;
    const ListReading m_reading;
    QList<Splice> m_splices;
};

// The text, composed, holds the key with a list of the same form that
// reads back as the values.
bool listReadsBack(const QString& text, bool finalBreak, const QString& key, bool flow, const QList<ParamValue>& values,
                   ListReading reading)
{
    // The same final break as in the first reading is used, or a block text at the end could gain
    // or lose its last line break.
    const std::optional<YamlDocument> loaded = composed(finalBreak ? text + u'\n' : text);
    if (!loaded || !loaded->root()->isMapping() || loaded->root()->pairs().size() != 1)
        return false;
    const YamlNode::Pair& pair = loaded->root()->pairs().front();
    // Key, form and count are compared too, which catches a replacement that spoiled the structure
    // around the entries.
    if (!pair.key->isScalar() || pair.key->text() != key || !pair.value->isSequence() || pair.value->isFlow() != flow
        || qsizetype(pair.value->elements().size()) != values.size())
        return false;
    for (qsizetype i = 0; i < values.size(); ++i) {
        // The looser comparison is needed here, because an untouched entry may be an unquoted
        // number read as a text; entryForm() has already checked new one-line entries strictly.
        if (!readsAs(*pair.value->elements()[size_t(i)], values[i], reading))
            return false;
    }
    return true;
}

// Prefers the unquoted form and falls back to double quotes; none means that neither reads back as
// the text.
std::optional<QString> plainOrDoubleQuoted(const QString& text)
{
    if (YAMLPreview::canBePlain(text) && YAMLPreview::roundTrips(QStringLiteral("k: ") + text, text))
        return text;
    const QString quoted = YAMLPreview::doubleQuoted(text);
    if (YAMLPreview::roundTrips(QStringLiteral("k: ") + quoted, text))
        return quoted;
    return std::nullopt;
}

std::optional<QString> flowForm(const QString& text)
{
    // A single text with a line break sends the whole list to block form, because list() gives up
    // the flow form at the first entry without one.
    if (YAMLPreview::containsLineBreak(text))
        return std::nullopt;
    if (YAMLPreview::canBePlain(text) && YAMLPreview::roundTripsInFlowList(text, text))
        return text;
    const QString quoted = YAMLPreview::doubleQuoted(text);
    if (YAMLPreview::roundTripsInFlowList(quoted, text))
        return quoted;
    return std::nullopt;
}

} // namespace

std::expected<QStringList, EditError> YAMLPreview::list(const QStringList& texts, const QString& key, int indent)
{
    QStringList flowForms;
    for (const QString& text : texts) {
        const std::optional<QString> form = flowForm(text);
        if (!form)
            break;
        flowForms << *form;
    }
    // The loop stops at the first text without a flow form, so a shorter list of forms means
    // failure. With no texts both sizes are 0 and the line is "key: []".
    if (flowForms.size() == texts.size()) {
        const QString line = key + QStringLiteral(": [") + flowForms.join(QStringLiteral(", ")) + u']';
        // The line doesn't contain its indentation yet, so that is added: at an indent of 2, a
        // line of 98 characters still fits and one of 99 does not.
        if (UnicodeText::graphemeCount(line) + indent <= flowLineLimit)
            return QStringList {line};
    }

    QStringList lines {key + u':'};
    // The entries carry their full indentation but the key line has none, as changedList() also
    // returns them. With an indent of 2, an entry begins with four spaces and a dash.
    const QString entryIndent = QString(indent + 2, u' ') + QStringLiteral("- ");
    for (const QString& text : texts) {
        // A text with a line break goes straight to double quotes, where the break can be written
        // as an escape.
        std::optional<QString> form = containsLineBreak(text) ? std::nullopt : plainOrDoubleQuoted(text);
        if (!form) {
            form = doubleQuoted(text);
            if (!roundTrips(QStringLiteral("k: ") + *form, text))
                return std::unexpected(listItemError(key));
        }
        lines << entryIndent + *form;
    }
    return lines;
}

std::expected<QStringList, EditError> YAMLPreview::list(const QStringList& texts, const QString& key, int indent,
                                                        const WrittenEntry& kept)
{
    // Only the first equal text keeps its old spelling; a duplicate further on is written anew. If
    // the text is gone the index is -1, yet the new entries still follow its style.
    const qsizetype keptAt = texts.indexOf(kept.text);
    const auto forms = [&](bool flow) -> std::optional<QStringList> {
        QStringList forms;
        for (qsizetype i = 0; i < texts.size(); ++i) {
            const ParamValue value = ParamValue::string(texts[i]);
            // Checked for each form apart, since a spelling that works behind a dash, such as an
            // unquoted text with a comma, can fail between brackets.
            if (i == keptAt && entryReadsBack(kept.source, value, ListReading::texts, flow)) {
                forms.append(kept.source);
                continue;
            }
            const std::optional<QString> form = entryForm(value, kept.style, ListReading::texts, flow);
            if (!form)
                return std::nullopt;
            forms.append(*form);
        }
        return forms;
    };
    if (const std::optional<QStringList> flow = forms(true)) {
        const QString line = key + QStringLiteral(": [") + flow->join(QStringLiteral(", ")) + u']';
        if (UnicodeText::graphemeCount(line) + indent <= flowLineLimit)
            return QStringList {line};
    }
    if (const std::optional<QStringList> block = forms(false)) {
        QStringList lines {key + u':'};
        const QString entryIndent = QString(indent + 2, u' ') + QStringLiteral("- ");
        for (const QString& form : *block)
            lines << entryIndent + form;
        return lines;
    }
    // Reached when some text fits neither form in the kept style; the plain version of list() then
    // decides, and may return an error.
    return list(texts, key, indent);
}

std::optional<QList<YAMLPreview::WrittenEntry>> YAMLPreview::writtenEntries(const QStringList& oldLines, int indent)
{
    const std::optional<WrittenValue> old = WrittenValue::read(oldLines, indent);
    if (!old)
        return std::nullopt;
    const YamlNode& value = old->value();
    // A lone scalar counts as a list of one entry, with no comment reported for it.
    if (value.isScalar()) {
        if (!WrittenValue::isOneLineScalar(value))
            return std::nullopt;
        return QList<WrittenEntry> {{value.text(), old->source(value), styleOf(value), {}}};
    }
    if (!value.isSequence())
        return std::nullopt;
    QList<WrittenEntry> entries;
    for (size_t i = 0; i < value.elements().size(); ++i) {
        const YamlNode& entry = *value.elements()[i];
        // One entry that can't be reported as a piece of a single line makes the whole answer
        // none, so a caller never gets a partial list.
        if (value.isAliasElement(i) || !WrittenValue::isOneLineScalar(entry))
            return std::nullopt;
        // In a flow list the rest of the line holds further entries and the bracket, not a comment
        // of this entry. Mere trailing spaces are reported as empty as well.
        const QString rest = value.isFlow() ? QString() : old->restOfLine(entry);
        entries.append({entry.text(), old->source(entry), styleOf(entry), YamlLine::isBlank(rest) ? QString() : rest});
    }
    return entries;
}

std::optional<QStringList> YAMLPreview::changedList(const QList<ParamValue>& values, ListReading reading,
                                                    const QStringList& oldLines, int indent,
                                                    const std::optional<QList<ParamValue>>& old)
{
    std::optional<WrittenValue> written = WrittenValue::read(oldLines, indent);
    // A block text ending the list reads differently at the end of a file: "|" over "a" gives "a"
    // and a line break if one follows, but only "a" if none does. When the first reading doesn't
    // match the known old values, the second one is tried.
    if (old && written && !written->readsAs(*old, reading))
        written = WrittenValue::read(oldLines, indent, false);
    // Known old values must match the lines, or the change would be worked out against something
    // else than what stands there. Empty lists on either side are left to the caller, as there is
    // no entry to copy from or to keep.
    if (!written || !written->value().isSequence() || written->value().elements().empty() || values.isEmpty()
        || (old && !written->readsAs(*old, reading)))
        return std::nullopt;
    const std::optional<QString> text = ListSplicer(*written, reading).splice(values);
    // The indentation must still be in front, because the same number of characters is cut from
    // the first line below.
    if (!text || !text->startsWith(QString(indent, u' '))
        || !listReadsBack(*text, written->finalBreak(), written->key(), written->value().isFlow(), values, reading))
        return std::nullopt;
    QStringList lines = text->split(u'\n');
    lines.first().remove(0, indent);
    return lines;
}

std::optional<QStringList> YAMLPreview::changedList(const QStringList& texts, const QStringList& oldLines, int indent)
{
    QList<ParamValue> values;
    values.reserve(texts.size());
    // As strings, the texts are compared by their characters alone, whatever quoting the old
    // entries have.
    for (const QString& text : texts)
        values.append(ParamValue::string(text));
    return changedList(values, ListReading::texts, oldLines, indent);
}

} // namespace tavrin
