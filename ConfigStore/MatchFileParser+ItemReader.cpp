/*
 * Turns one composed YAML item into a Snippet, and the entries of variable lists into
 * SnippetVariable or GlobalVariable values. readItem walks the item's pairs once in written order,
 * gathers triggers, variables, form fields and unknown keys in locals, and hands them to the
 * snippet after the loop. Nested values go through ParamValueReader, which readVariable and
 * paramValue use to build ParamValue trees. Unknown keys, and variables or form fields of an
 * unexpected shape, set needsAdvancedYAML instead of failing the item.
 */
#include "ConfigStore/MatchFileParser.h"

#include "ConfigStore/YamlNode.h"
#include "ConfigStore/YamlTag.h"

#include <QHash>
#include <algorithm>

namespace tavrin {

// Keys are compared with Latin-1 literals, whose length is known where they
// are written: an item's every key meets most of them.
using namespace Qt::StringLiterals;

namespace {

// A scalar that reads as a string: quoted, a block, or plain text that
// YAML does not take for a number, a boolean or null.
bool isString(const YamlNode& node)
{
    return node.isScalar() && (node.style() != YamlNode::Style::plain || node.tag() == YamlTag::string);
}

// Takes a null pointer, so a lookup by key can be passed straight in: a missing key and a value
// that is not a string both give none.
std::optional<QString> stringOf(const YamlNode* node)
{
    return node && isString(*node) ? std::optional(node->text()) : std::nullopt;
}

// Elements that are collections are dropped; the scalars keep their order, numbers and booleans as
// their text.
QStringList scalarTexts(const YamlNode& sequence)
{
    QStringList texts;
    for (const YamlNode* element : sequence.elements()) {
        if (element->isScalar())
            texts.append(element->text());
    }
    return texts;
}

// A value that boolValue reads as no boolean counts as false, so such an option is off.
bool isTrue(const YamlNode& node)
{
    return node.boolValue() == std::optional(true);
}

// An optional sign and decimal digits, without the leading zeros that make
// YAML 1.1 read the number as octal, so that writing the number back gives
// the same text.
bool isPlainDecimal(const QString& text)
{
    // The sign is not counted as a digit: "0" has one digit and passes, "-07" has two with a zero
    // in front and does not, and a lone sign has none.
    const qsizetype digitsStart = text.startsWith(u'+') || text.startsWith(u'-') ? 1 : 0;
    const qsizetype count = text.size() - digitsStart;
    if (count == 0 || (count > 1 && text[digitsStart] == u'0'))
        return false;
    for (qsizetype i = digitsStart; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return false;
    }
    return true;
}

ParamValue scalarParamValue(const YamlNode& scalar)
{
    const QString& text = scalar.text();
    // Quotes decide before the tag does: a quoted 5 becomes a string, a bare 5 goes on to the
    // integer branch.
    if (scalar.style() != YamlNode::Style::plain || scalar.tag() == YamlTag::string)
        return ParamValue::string(text);
    if (scalar.tag() == YamlTag::integer && isPlainDecimal(text)) {
        bool fits = false;
        const qint64 number = text.toLongLong(&fits);
        // toLongLong gives 0 on overflow, so without the flag a number beyond 64 bits would be
        // stored as 0; it keeps its written text instead.
        return fits ? ParamValue::integer(number) : ParamValue::other(text);
    }
    // A boolean spelled any other way, such as "True", falls through and keeps its spelling.
    if (scalar.tag() == YamlTag::boolean && (text == "true"_L1 || text == "false"_L1))
        return ParamValue::boolean(text == "true"_L1);
    return ParamValue::other(text);
}

// A collection reached through several aliases is converted once and its
// value shared, so an alias-heavy file gives values no bigger than the file.
// Only an anchored node can be reached more than once.
class ParamValueReader {
public:
    ParamValue read(const YamlNode& node)
    {
        if (node.isScalar())
            return scalarParamValue(node);
        const bool shared = !node.anchor().isEmpty();
        // For a node without an anchor the end iterator stands for "not found", which spares the
        // hash lookup.
        if (const auto known = shared ? m_done.constFind(&node) : m_done.constEnd(); known != m_done.constEnd())
            return *known;
        ParamValue value;
        if (node.isSequence()) {
            QList<ParamValue> elements;
            elements.reserve(static_cast<qsizetype>(node.elements().size()));
            for (const YamlNode* element : node.elements())
                elements.append(read(*element));
            value = ParamValue::list(std::move(elements));
        } else {
            QList<ParamEntry> entries;
            entries.reserve(static_cast<qsizetype>(node.pairs().size()));
            // A key that is itself a collection becomes an empty key, and its value is still read,
            // so the map keeps as many entries as the node has pairs.
            for (const YamlNode::Pair& pair : node.pairs())
                entries.append({pair.key->isScalar() ? pair.key->text() : QString(), read(*pair.value)});
            value = ParamValue::map(std::move(entries));
        }
        // The node's address is the key, so a reader may be used only while the nodes it has seen
        // are alive.
        if (shared)
            m_done.insert(&node, value);
        return value;
    }

private:
    QHash<const YamlNode*, ParamValue> m_done;
};

// Form fields are named by their keys: a key such as 5 names no field the
// form could show, so the item is left to the YAML tab.
bool namesAreStrings(const YamlNode& mapping)
{
    return std::all_of(mapping.pairs().begin(), mapping.pairs().end(),
                       [](const YamlNode::Pair& pair) { return isString(*pair.key); });
}

// readItem calls this for five keys only, so the fallback to text there means "replace".
Expansion::Kind expansionKind(const QString& key)
{
    if (key == "markdown"_L1)
        return Expansion::Kind::markdown;
    if (key == "html"_L1)
        return Expansion::Kind::html;
    if (key == "image_path"_L1)
        return Expansion::Kind::image;
    if (key == "form"_L1)
        return Expansion::Kind::form;
    return Expansion::Kind::text;
}

} // namespace

// Built on the first call and kept until the process ends, so the addresses of its texts stay
// valid for knownItemKeyIndex. A key added here also needs a branch in readItem, which would
// otherwise report it as unknown.
const QStringList& MatchFileParser::knownItemKeys()
{
    // In the order the editor writes keys an item does not have yet.
    static const QStringList keys {
        QStringLiteral("trigger"),   QStringLiteral("triggers"),     QStringLiteral("regex"),
        QStringLiteral("replace"),   QStringLiteral("markdown"),     QStringLiteral("html"),
        QStringLiteral("image_path"), QStringLiteral("form"),        QStringLiteral("form_fields"),
        QStringLiteral("label"),     QStringLiteral("search_terms"), QStringLiteral("word"),
        QStringLiteral("left_word"), QStringLiteral("right_word"),   QStringLiteral("propagate_case"),
        QStringLiteral("uppercase_style"), QStringLiteral("force_clipboard"), QStringLiteral("force_mode"),
        QStringLiteral("paragraph"), QStringLiteral("vars"),
    };
    return keys;
}

// The composer gives a known key the very copy this list holds, which is
// told by where its characters are, without comparing them.
qsizetype MatchFileParser::knownItemKeyIndex(const QString& key)
{
    const QStringList& known = knownItemKeys();
    for (qsizetype at = 0; at < known.size(); ++at) {
        // The size is compared as well, because a shorter string can begin at the same address.
        if (known[at].constData() == key.constData() && known[at].size() == key.size())
            return at;
    }
    // A key with characters of its own is found by content; this also gives the -1 for a key
    // outside the list.
    return known.indexOf(key);
}

// The item must be a mapping, which readElement checks first. The index is the element's position
// under "matches:" with skipped elements counted, so the id agrees with the keys of itemRanges and
// layouts.
Snippet MatchFileParser::readItem(const YamlNode& item, const QString& path, int index)
{
    Snippet snippet;
    snippet.id = {path, index};
    std::optional<QString> singleTrigger;
    QStringList listedTriggers;
    std::optional<QString> regex;
    QStringList searchTerms;
    QList<SnippetVariable> variables;
    QList<ParamEntry> formFields;
    QStringList unknownKeys;
    for (const YamlNode::Pair& pair : item.pairs()) {
        // Passed over without a mark here: layout() refuses an item with such a key, and
        // readElement then sets needsAdvancedYAML.
        if (!pair.key->isScalar())
            continue;
        const QString& key = pair.key->text();
        const YamlNode& value = *pair.value;
        // Each known key has its branch; what none of them takes is unknown.
        if (key == "trigger"_L1) {
            singleTrigger = value.scalarText();
        } else if (key == "triggers"_L1) {
            if (value.isSequence())
                listedTriggers += scalarTexts(value);
        } else if (key == "regex"_L1) {
            regex = value.scalarText();
        } else if (key == "replace"_L1 || key == "markdown"_L1 || key == "html"_L1 || key == "image_path"_L1 || key == "form"_L1) {
            // When an item has several of these keys, the one written last decides both kind and
            // text. A value without scalar text gives an empty expansion of that kind.
            snippet.expansion = Expansion::of(expansionKind(key), value.scalarText().value_or(QString()));
        } else if (key == "label"_L1) {
            snippet.label = value.scalarText();
        } else if (key == "search_terms"_L1) {
            searchTerms = value.isSequence() ? scalarTexts(value) : QStringList();
        } else if (key == "word"_L1) {
            snippet.options.word = isTrue(value);
        } else if (key == "left_word"_L1) {
            snippet.options.leftWord = isTrue(value);
        } else if (key == "right_word"_L1) {
            snippet.options.rightWord = isTrue(value);
        } else if (key == "propagate_case"_L1) {
            snippet.options.propagateCase = isTrue(value);
        } else if (key == "paragraph"_L1) {
            snippet.options.paragraph = isTrue(value);
        } else if (key == "uppercase_style"_L1) {
            snippet.options.uppercaseStyle = value.isScalar() ? uppercaseStyleFromText(value.text()) : std::nullopt;
        } else if (key == "force_clipboard"_L1) {
            snippet.options.forceClipboard = isTrue(value);
        } else if (key == "force_mode"_L1) {
            snippet.options.forceMode = value.isScalar() ? forceModeFromText(value.text()) : std::nullopt;
        } else if (key == "vars"_L1) {
            if (!value.isSequence()) {
                snippet.needsAdvancedYAML = true;
                continue;
            }
            // One unreadable entry does not stop the rest: the readable variables are kept, and
            // the flag tells that the list is not the whole of what was written.
            for (const YamlNode* element : value.elements()) {
                if (std::optional<SnippetVariable> variable = readVariable(*element))
                    variables.append(*variable);
                else
                    snippet.needsAdvancedYAML = true;
            }
        } else if (key == "form_fields"_L1) {
            // Only a mapping is turned into a value with entries, so the dereference depends on
            // this check.
            if (value.isMapping())
                formFields = *paramValue(value).entries();
            // The fields read above are kept even when a key such as 5 sets the flag.
            if (!value.isMapping() || !namesAreStrings(value))
                snippet.needsAdvancedYAML = true;
        } else {
            unknownKeys.append(key);
        }
    }
    // "trigger" comes first whichever of the two keys is written first.
    snippet.triggers.reserve((singleTrigger ? 1 : 0) + listedTriggers.size());
    if (singleTrigger)
        snippet.triggers.append(*singleTrigger);
    // With trigger ":a" and triggers [":b", ":c"] the list becomes :a, :b, :c. A text given under
    // both keys stays in twice.
    snippet.triggers += listedTriggers;
    if (!unknownKeys.isEmpty())
        snippet.needsAdvancedYAML = true;
    // The locals are moved from here on, so the test of unknownKeys has to stand above.
    snippet.setRegex(std::move(regex));
    snippet.setSearchTerms(std::move(searchTerms));
    snippet.setVariables(std::move(variables));
    snippet.setFormFields(std::move(formFields));
    snippet.setUnknownKeys(std::move(unknownKeys));
    return snippet;
}

// All or nothing: a missing name or type, either of them not a string, a key that is a collection
// or unusable params refuses the whole entry. readItem then flags the item, and
// readGlobalVariables finds its list incomplete.
std::optional<SnippetVariable> MatchFileParser::readVariable(const YamlNode& entry)
{
    const std::optional<QString> name = stringOf(entry.value(u"name"));
    const std::optional<QString> type = stringOf(entry.value(u"type"));
    if (!entry.isMapping() || !name || !type)
        return std::nullopt;
    SnippetVariable variable {*name, *type, {}, {}};
    // One reader serves all values of the entry, so an anchored collection used in both params and
    // another key is converted once.
    ParamValueReader reader;
    for (const YamlNode::Pair& pair : entry.pairs()) {
        if (!pair.key->isScalar())
            return std::nullopt;
        const QString& key = pair.key->text();
        if (key == "name"_L1 || key == "type"_L1)
            continue;
        if (key == "params"_L1) {
            const YamlNode& params = *pair.value;
            // An empty scalar or "~" means no parameters and leaves params empty. Any other
            // scalar, and a sequence, refuses the entry.
            if (params.isMapping())
                variable.params = *reader.read(params).entries();
            else if (!params.isScalar() || !(params.text().isEmpty() || params.text() == "~"_L1))
                return std::nullopt;
            continue;
        }
        // Keys other than name, type and params keep their written order here.
        variable.extras.append({key, reader.read(*pair.value)});
    }
    return variable;
}

// Looser than readVariable: a string name is enough, and a missing type becomes an empty text, so
// an entry that readVariable refuses can still have a row.
std::optional<GlobalVariable> MatchFileParser::globalVariable(const YamlNode& entry)
{
    const std::optional<QString> name = stringOf(entry.value(u"name"));
    if (!entry.isMapping() || !name)
        return std::nullopt;
    GlobalVariable row {*name, stringOf(entry.value(u"type")).value_or(QString()), {}};
    const YamlNode* params = entry.value(u"params");
    if (!params || !params->isMapping())
        return row;
    // The order of this list decides, not the order in the file: params with cmd written above
    // format still show format.
    for (QStringView preferred : {u"echo", u"format", u"cmd", u"trigger", u"args"}) {
        if (const std::optional<QString> text = stringOf(params->value(preferred))) {
            row.value = *text;
            return row;
        }
    }
    // Otherwise the first string value in written order is shown; a number such as 5 is passed
    // over, and with no string at all the value stays empty.
    for (const YamlNode::Pair& pair : params->pairs()) {
        if (isString(*pair.value)) {
            row.value = pair.value->text();
            return row;
        }
    }
    return row;
}

// The reader lasts for one call, so anchored collections are shared within the returned value but
// not between calls.
ParamValue MatchFileParser::paramValue(const YamlNode& node)
{
    return ParamValueReader().read(node);
}

} // namespace tavrin
