/*
 * Turns parameter values into YAML lines, and keeps a scalar's form only after parsing it back and
 * comparing it with the value it came from. Lists, mappings and scalars go through ParamWriter,
 * whose methods call one another for nested values. A text is tried on one line first, then as a
 * block, and double quoted last. The lines of a keyed value come back with the first one not
 * indented and the later ones fully indented, so that a caller can put spaces or a list dash in
 * front. One value that can't be written fails the whole result.
 */
#include "ConfigStore/YAMLPreview.h"

#include "ConfigStore/DoubleQuotedScalar.h"
#include "ConfigStore/MatchFileParser.h"
#include "ConfigStore/YamlDocument.h"
#include "ConfigStore/YamlLine.h"
#include "ConfigStore/YamlTag.h"
#include "SnippetModel/UnicodeText.h"

#include <QRegularExpression>

namespace tavrin {

namespace {

// Characters libyaml refuses in a file, or reads as a line break or a
// byte-order mark, besides the controls below U+0020.
bool isUnquotableFrom7F(char32_t c)
{
    return (c >= 0x7F && c <= 0x9F) || c == 0xA0 || c == 0x2028 || c == 0x2029 || c == 0xFEFF || c == 0xFFFE
        || c == 0xFFFF;
}

std::optional<YamlDocument> composed(const QString& document)
{
    // Callers only need to know whether the text parses, so the parser's error is dropped.
    std::expected<YamlDocument, YamlError> result = YamlDocument::compose(document);
    if (!result)
        return std::nullopt;
    return std::move(*result);
}

bool isTextEqualTo(const YamlNode* node, const QString& expected)
{
    // The tag counts as much as the characters: an unquoted 42 has the same text as the string
    // "42" but reads as a number, so it does not pass. A missing node fails too.
    return node && node->isScalar() && node->tag() == YamlTag::string && node->text() == expected;
}

// The value of "k" in the document, read as a parameter, is exactly the
// expected one: same case and the same text, character for character.
bool readsBackAs(const QString& document, const ParamValue& expected)
{
    const std::optional<YamlDocument> loaded = composed(document);
    if (!loaded || !loaded->root() || !loaded->root()->isMapping())
        return false;
    const YamlNode* value = loaded->root()->value(u"k");
    if (!value)
        return false;
    const ParamValue read = MatchFileParser::paramValue(*value);
    return read.kind() == expected.kind() && read.text() == expected.text();
}

// A mapping key reads back as exactly this text in a key's place.
bool keyRoundTrips(const QString& form, const QString& key)
{
    // The form gets a dummy value and must come back as the one key of the mapping. This catches a
    // form that the parser splits elsewhere or reads as something other than text.
    const std::optional<YamlDocument> loaded = composed(form + QStringLiteral(": 0\n"));
    if (!loaded || !loaded->root() || !loaded->root()->isMapping() || loaded->root()->pairs().size() != 1)
        return false;
    return isTextEqualTo(loaded->root()->pairs().front().key, key);
}

EditError textError(const QString& key)
{
    return EditError::verificationFailed(QStringLiteral("The text of \"%1\" can't be written as YAML.").arg(key));
}

EditError nameError(const QString& key)
{
    return EditError::verificationFailed(QStringLiteral("The name \"%1\" can't be written as YAML.").arg(key));
}

// The first line of a list entry: `indent` spaces and "- " in place of the
// first `replaced` characters of the line written one level deeper.
void makeListEntry(QStringList& lines, int indent, qsizetype replaced)
{
    // The lines must not be empty. With indent 2 and 4 characters replaced, "    name: x" becomes
    // "  - name: x"; the later lines already stand at column 4, under the key.
    lines.first() = QString(indent, u' ') + QStringLiteral("- ") + lines.first().mid(replaced);
}

// Writes values recursively under one convention for the first line. What lines() returns starts
// at the key without indentation, while listItem() and map() return lines that are all indented.
// Mixing the two up would shift the first line against those below it.
class ParamWriter {
public:
    // `key` is the key as written (plain or quoted); `name` is the key's own
    // text, for messages and for recognising a form's layout.
    static std::expected<QStringList, EditError> lines(const ParamValue& value, const QString& key, const QString& name,
                                                       int indent);
    static std::expected<QStringList, EditError> listItem(const ParamValue& value, int indent, const QString& name);
    static std::expected<QStringList, EditError> map(const QList<ParamEntry>& entries, int indent);

private:
    static std::expected<QStringList, EditError> scalarLine(const ParamValue& value, const QString& key,
                                                            const QString& name, int indent);
};

std::expected<QStringList, EditError> ParamWriter::lines(const ParamValue& value, const QString& key,
                                                         const QString& name, int indent)
{
    switch (value.kind()) {
    case ParamValue::Kind::list: {
        const QList<ParamValue> elements = *value.listValue();
        // An empty list needs its brackets, because a bare "key:" would read back as null; the
        // empty mapping below needs its braces for the same reason.
        if (elements.isEmpty())
            return QStringList {key + QStringLiteral(": []")};
        QStringList result {key + u':'};
        for (const ParamValue& element : elements) {
            // The elements get the list's name, so the texts in a list under "layout" also stay on
            // one line.
            std::expected<QStringList, EditError> entry = listItem(element, indent + 2, name);
            if (!entry)
                return entry;
            result += *entry;
        }
        return result;
    }
    case ParamValue::Kind::map: {
        const QList<ParamEntry> entries = *value.entries();
        if (entries.isEmpty())
            return QStringList {key + QStringLiteral(": {}")};
        // The entries come back fully indented two columns deeper, so the key line can simply be
        // put in front of them.
        std::expected<QStringList, EditError> inner = map(entries, indent + 2);
        if (!inner)
            return inner;
        inner->prepend(key + u':');
        return inner;
    }
    default: return scalarLine(value, key, name, indent);
    }
}

std::expected<QStringList, EditError> ParamWriter::scalarLine(const ParamValue& value, const QString& key,
                                                              const QString& name, int indent)
{
    const QString text = *value.text();
    switch (value.kind()) {
    case ParamValue::Kind::integer:
    case ParamValue::Kind::boolean:
    case ParamValue::Kind::other: {
        // Written unquoted so that it keeps its YAML type, and proved like
        // every other form: an "other" scalar that carried a tag of its own,
        // say, would come back as text and is refused rather than changed.
        const QString form = text.isEmpty() ? QString() : QStringLiteral(" ") + text;
        // An empty text leaves just "k:" to be parsed. The comparison covers the kind as well as
        // the text, so a value that would come back as another kind ends in an error.
        if (!readsBackAs(QStringLiteral("k:") + form, value))
            return std::unexpected(textError(name));
        return QStringList {key + u':' + form};
    }
    default: break;
    }
    // No style is asked for here, so a text is written plain when that reads back and double
    // quoted otherwise. A text with a line break gives none and goes on to the forms below.
    if (const std::optional<QString> one = YAMLPreview::scalar(text, std::nullopt))
        return QStringList {key + QStringLiteral(": ") + *one};
    // A form's layout stays on one line, where its "\n" escapes show the
    // field lines the way the form editor keeps them.
    if (name != u"layout") {
        if (std::optional<QStringList> block = YAMLPreview::blockScalar(text, key, indent))
            return *block;
    }
    // The last resort for texts a block can't hold, such as lines with tabs or trailing spaces.
    // Escapes keep them on one line, and a form that fails to read back is an error.
    const QString quoted = YAMLPreview::doubleQuoted(text);
    if (!YAMLPreview::roundTrips(QStringLiteral("k: ") + quoted, text))
        return std::unexpected(textError(name));
    return QStringList {key + QStringLiteral(": ") + quoted};
}

std::expected<QStringList, EditError> ParamWriter::listItem(const ParamValue& value, int indent, const QString& name)
{
    // Only a list with elements is handled here. An empty one, like an empty mapping, falls
    // through to the scalar case at the end, where lines() writes its brackets.
    const QList<ParamValue> elements = value.listValue().value_or(QList<ParamValue>());
    if (!elements.isEmpty()) {
        QStringList result;
        for (const ParamValue& element : elements) {
            std::expected<QStringList, EditError> entry = listItem(element, indent + 2, name);
            if (!entry)
                return entry;
            result += *entry;
        }
        // The first inner entry moves up onto this entry's line. At indent 2 the list of a and b
        // is first "    - a" and "    - b", then "  - - a" above the unchanged "    - b".
        makeListEntry(result, indent, indent + 2);
        return result;
    }
    const QList<ParamEntry> entries = value.entries().value_or(QList<ParamEntry>());
    if (!entries.isEmpty()) {
        std::expected<QStringList, EditError> result = map(entries, indent + 2);
        if (result)
            makeListEntry(*result, indent, indent + 2);
        return result;
    }
    // The key "k" is only a placeholder, so that lines() can be reused: "k: text" loses its first
    // 3 characters and becomes "- text". A block text works too, as its lines already stand two
    // columns deeper than the dash.
    std::expected<QStringList, EditError> result = lines(value, QStringLiteral("k"), name, indent);
    if (result)
        makeListEntry(*result, indent, 3);
    return result;
}

std::expected<QStringList, EditError> ParamWriter::map(const QList<ParamEntry>& entries, int indent)
{
    QStringList result;
    for (const ParamEntry& entry : entries) {
        // Refused before a form is tried, since a key has to fit on the line it shares with its
        // value.
        if (YAMLPreview::containsLineBreak(entry.key))
            return std::unexpected(nameError(entry.key));
        QString form;
        // The plain form is preferred, and the quoted one is used when the plain one would not
        // read back as the same text. A key that fails both ways stops the whole mapping.
        if (YAMLPreview::canBePlain(entry.key) && keyRoundTrips(entry.key, entry.key))
            form = entry.key;
        else if (const QString quoted = YAMLPreview::doubleQuoted(entry.key); keyRoundTrips(quoted, entry.key))
            form = quoted;
        else
            return std::unexpected(nameError(entry.key));
        // The written form and the key's own text go separately, so that a quoted key is still
        // named correctly in messages and still recognised as "layout".
        std::expected<QStringList, EditError> lines = ParamWriter::lines(entry.value, form, entry.key, indent);
        if (!lines)
            return lines;
        // lines() leaves its first line at column 0; the later ones already have their
        // indentation.
        lines->first().prepend(QString(indent, u' '));
        result += *lines;
    }
    return result;
}

} // namespace

QString YAMLPreview::doubleQuoted(QStringView text)
{
    return doubleQuotedScalar(text, NoBreakSpaceEscape::upperCase);
}

QString YAMLPreview::singleQuoted(QStringView text)
{
    QString body = text.toString();
    // Single quotes know no backslash escapes; a quote inside is written twice, so it's becomes
    // 'it''s'. This has to happen before the outer quotes are added. The result is not checked
    // here.
    body.replace(u'\'', QStringLiteral("''"));
    return u'\'' + body + u'\'';
}

bool YAMLPreview::containsLineBreak(QStringView text)
{
    // Whole code points are checked rather than UTF-16 units, so the halves of a surrogate pair
    // are never judged on their own.
    for (char32_t c : text.toUcs4()) {
        if (UnicodeText::isLineBreak(c))
            return true;
    }
    return false;
}

bool YAMLPreview::canBePlain(QStringView text)
{
    // An empty text would read back as null when plain, and first() and last() below need at least
    // one character.
    if (text.isEmpty() || containsUnquotableCharacters(text))
        return false;
    const QList<uint> codePoints = text.toUcs4();
    const char32_t first = codePoints.first();
    // This is only a first filter and no proof. "a: b" and "true" both pass it and are turned down
    // later, when they don't read back as the same text. A space at the end is ruled out because
    // the parser would drop it.
    return (UnicodeText::isLetter(first) || UnicodeText::isNumber(first)) && !UnicodeText::isWhiteSpace(codePoints.last());
}

bool YAMLPreview::containsUnquotableCharacters(QStringView text)
{
    for (char32_t c : text.toUcs4()) {
        // Tab is the only control below U+0020 let through. A line feed counts as unquotable here,
        // unlike in the check for block texts below.
        if ((c < 0x20 && c != u'\t') || isUnquotableFrom7F(c))
            return true;
    }
    return false;
}

bool YAMLPreview::containsBlockUnsafeCharacters(QStringView text)
{
    for (char32_t c : text.toUcs4()) {
        // The same test with line feeds allowed, since in a block they separate the lines.
        if ((c < 0x20 && c != u'\t' && c != u'\n') || isUnquotableFrom7F(c))
            return true;
    }
    return false;
}

bool YAMLPreview::roundTrips(const QString& document, const QString& expected)
{
    // The document must hold the value under the key "k". A form that breaks the parse, changes
    // the type or changes one character fails.
    const std::optional<YamlDocument> loaded = composed(document);
    return loaded && loaded->root() && loaded->root()->isMapping() && isTextEqualTo(loaded->root()->value(u"k"), expected);
}

bool YAMLPreview::roundTripsInFlowList(const QString& candidate, const QString& expected)
{
    // Inside brackets a comma or a bracket ends a plain scalar, so a form that is fine behind a
    // key can still break here. The extra z shows where the candidate ends: "a, b" makes three
    // elements instead of two and is refused.
    const std::optional<YamlDocument> loaded = composed(QStringLiteral("k: [") + candidate + QStringLiteral(", z]"));
    if (!loaded || !loaded->root() || !loaded->root()->isMapping())
        return false;
    const YamlNode* list = loaded->root()->value(u"k");
    return list && list->isSequence() && list->elements().size() == 2 && isTextEqualTo(list->elements().front(), expected);
}

std::optional<QString> YAMLPreview::scalar(const QString& text, std::optional<ScalarStyle> style)
{
    // One-line forms only; a text with line breaks is left to the caller.
    if (YAMLPreview::containsLineBreak(text))
        return std::nullopt;
    QStringList candidates;
    if (style == ScalarStyle::singleQuoted) {
        // The double-quoted form stands in when the single-quoted one does not read back, so a
        // wish for single quotes is a preference and not a promise.
        candidates << singleQuoted(text) << doubleQuoted(text);
    } else if (style == ScalarStyle::doubleQuoted) {
        candidates << doubleQuoted(text);
    } else {
        if (canBePlain(text))
            candidates << text;
        candidates << doubleQuoted(text);
    }
    // The first form that reads back wins, so the order above is the order of preference. For the
    // text 42 the plain form comes first but reads as a number, and the quoted "42" is returned.
    for (const QString& candidate : candidates) {
        if (roundTrips(QStringLiteral("k: ") + candidate, text))
            return candidate;
    }
    return std::nullopt;
}

std::optional<QStringList> YAMLPreview::blockScalar(const QString& text, const QString& key, int indent,
                                                    const std::optional<BlockLayout>& layout)
{
    if (containsBlockUnsafeCharacters(text) || text.contains(u'\r') || text.contains(u'\t'))
        return std::nullopt;
    // "a\nb\n" splits into a, b and an empty part; the loop drops the empty part and counts one
    // final break. A text that is empty or made only of line breaks leaves no parts and gets no
    // block.
    QStringList parts = text.split(u'\n');
    int trailingBreaks = 0;
    while (!parts.isEmpty() && parts.last().isEmpty()) {
        parts.removeLast();
        ++trailingBreaks;
    }
    // Keeping several final line breaks ("|+") would take in the blank lines after the item.
    if (parts.isEmpty() || trailingBreaks > 1)
        return std::nullopt;
    // Spaces at the end of a line can't be seen in a block, so such a text is left to the quoted
    // form.
    for (const QString& part : parts) {
        if (part.endsWith(u' '))
            return std::nullopt;
    }

    const auto written = [&](int contentIndent, bool folded) -> std::optional<QStringList> {
        // A first line that begins with a space would otherwise set the
        // block's indentation itself.
        QString header = folded ? QStringLiteral(">") : QStringLiteral("|");
        if (parts.first().startsWith(u' '))
            header += QString::number(contentIndent - indent);
        // The minus drops the final line break, which a block otherwise keeps: "a\nb" is written
        // under "|-" and "a\nb\n" under "|".
        if (trailingBreaks == 0)
            header += u'-';

        const QString spaces(contentIndent, u' ');
        QStringList lines {key + QStringLiteral(": ") + header};
        for (const QString& part : parts)
            lines << (part.isEmpty() ? QString() : spaces + part);

        QString document = QStringLiteral("k: ") + header;
        // The check rebuilds the block under a key at column 0, so each line loses the outer
        // indentation and the depth below the key stays the same. Blank lines are empty and stay
        // so.
        for (qsizetype i = 1; i < lines.size(); ++i)
            document += u'\n' + lines[i].mid(indent);
        // A key behind the block proves that the block ends where it should and that its final
        // line break is read correctly with more lines after it.
        document += QStringLiteral("\nz: 1\n");
        if (!roundTrips(document, text))
            return std::nullopt;
        return lines;
    };
    // A folded block joins its lines, so only a text of one line reads the
    // same from one; an indentation indicator is a single digit.
    if (layout && layout->contentIndent > indent && layout->contentIndent - indent <= 9) {
        // If the old layout does not read back with the new text, the default below is tried
        // instead of giving up.
        if (std::optional<QStringList> kept = written(layout->contentIndent, layout->folded && parts.size() == 1))
            return kept;
    }
    return written(indent + 2, false);
}

std::optional<YAMLPreview::BlockLayout> YAMLPreview::blockLayout(const QStringList& oldLines, int indent)
{
    // A block scalar has its header on the key's line and its text below, so a single line can't
    // be one.
    if (oldLines.size() < 2)
        return std::nullopt;
    // The first old line comes without its indentation while the others still have theirs. It is
    // put back so that the parser sees the key at its real column.
    const std::optional<YamlDocument> loaded = composed(QString(indent, u' ') + oldLines.join(u'\n'));
    if (!loaded || !loaded->root() || !loaded->root()->isMapping() || loaded->root()->pairs().size() != 1)
        return std::nullopt;
    const YamlNode& value = *loaded->root()->pairs().front().value;
    if (!value.isScalar() || (value.style() != YamlNode::Style::literal && value.style() != YamlNode::Style::folded))
        return std::nullopt;
    BlockLayout layout {0, value.style() == YamlNode::Style::folded};
    // The header's digit gives the indentation where the text alone would not.
    static const QRegularExpression indicator(QStringLiteral(":[ \\t]+[|>][+-]?([1-9])"));
    if (const QRegularExpressionMatch match = indicator.match(oldLines.first()); match.hasMatch()) {
        // The digit counts from the key's column: "key: |2-" at indent 4 puts the text at column
        // 6, even if its first line begins with further spaces.
        layout.contentIndent = indent + match.captured(1).toInt();
        return layout;
    }
    for (qsizetype i = 1; i < oldLines.size(); ++i) {
        const qsizetype spaces = YamlLine::leadingSpaces(oldLines[i]);
        // Lines with nothing but spaces say nothing about the indentation, so the first line with
        // text sets it. If there is none, no layout is returned.
        if (spaces < oldLines[i].size()) {
            layout.contentIndent = int(spaces);
            return layout;
        }
    }
    return std::nullopt;
}

std::expected<QStringList, EditError> YAMLPreview::paramLines(const ParamValue& value, const QString& key, int indent)
{
    // The key goes out as it stands, without quoting or a check, so it has to be valid as a plain
    // key already. The first line comes back without indentation.
    return ParamWriter::lines(value, key, key, indent);
}

std::expected<QStringList, EditError> YAMLPreview::listItemLines(const ParamValue& value, int indent)
{
    // The name "k" only keeps the item itself from counting as a "layout"; the keys of a mapping
    // inside it pass on their own names.
    return ParamWriter::listItem(value, indent, QStringLiteral("k"));
}

std::expected<QStringList, EditError> YAMLPreview::mapLines(const QList<ParamEntry>& entries, int indent)
{
    // Here the first line is indented like the rest, unlike in paramLines(). No entries give an
    // empty list and not "{}".
    return ParamWriter::map(entries, indent);
}

} // namespace tavrin
