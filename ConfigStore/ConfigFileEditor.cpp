/*
 * Edits one key by swapping whole lines of text and then checking the result through a second
 * parse. apply, set, setList and setStatsEnabled differ in the lines they build and the read-back
 * test they pass; the changes they make go through edit, which does the replacement. Before that,
 * keyedText decodes the bytes, finds the root mapping and gives each key its range of lines,
 * counted from 1 with both ends included. A failure at any step comes back as an EditError in
 * place of the bytes.
 */
#include "ConfigStore/ConfigFileEditor.h"

#include "ConfigStore/ConcatenatePairwise.h"
#include "ConfigStore/ConfigFileParser.h"
#include "ConfigStore/DoubleQuotedScalar.h"
#include "ConfigStore/MatchFileError.h"
#include "ConfigStore/MatchFileParser.h"
#include "ConfigStore/YamlLine.h"
#include "ConfigStore/YamlTag.h"
#include "SnippetModel/UnicodeText.h"

#include <QHash>
#include <QStringDecoder>
#include <algorithm>

namespace tavrin {

namespace {

const QString notSettings = QStringLiteral("The file doesn't hold settings as \"key: value\" lines.");
const QString writtenByHand = QStringLiteral("The file is written in a way the app can't change safely. Edit it by hand.");
const QString alteredOtherSettings
    = QStringLiteral("The change would have altered other settings. The file was left as it is.");
// The key's own value reads back as something else than was meant.
const QString notWrittenSafely = QStringLiteral("The change could not be written safely. The file was left as it is.");
const QString statsWrittenByHand
    = QStringLiteral("The stats setting is written in a way the app can't change safely. Edit the file by hand.");
const QString stats = QStringLiteral("stats");

// A document end marker ("..."), which ends the value above it and so is
// never part of a key's lines.
bool isDocumentEnd(QStringView line)
{
    // Text such as "...more" is no marker: after the three dots only the end of the line, a blank
    // or "#" counts.
    return line.startsWith(u"...") && (line.size() == 3 || line[3] == u' ' || line[3] == u'\t' || line[3] == u'#');
}

const TopLevelKey* find(const QList<TopLevelKey>& keys, const QString& name)
{
    // The pointer goes into the given list, so it holds only while that list lives and stays
    // unchanged.
    const auto found = std::find_if(keys.begin(), keys.end(), [&](const TopLevelKey& key) { return key.name == name; });
    return found == keys.end() ? nullptr : &*found;
}

const YamlNode* valueOf(const YamlNode* mapping, const QString& key)
{
    return mapping ? mapping->value(key) : nullptr;
}

QHash<QString, const YamlNode*> valuesExcept(const YamlNode* mapping, const QString& key)
{
    // The values point into the document that owns the mapping, which has to outlive this hash.
    QHash<QString, const YamlNode*> values;
    if (!mapping)
        return values;
    for (const YamlNode::Pair& pair : mapping->pairs()) {
        if (pair.key->text() != key)
            values.insert(pair.key->text(), pair.value);
    }
    return values;
}

bool sameValues(const QHash<QString, const YamlNode*>& before, const QHash<QString, const YamlNode*>& after)
{
    // With equal sizes, finding each key of before in after is enough to rule out an added one.
    // Node values are compared, not lines, and the order of the keys plays no part.
    if (before.size() != after.size())
        return false;
    for (auto entry = before.begin(); entry != before.end(); ++entry) {
        const YamlNode* other = after.value(entry.key());
        if (!other || !(*other == *entry.value()))
            return false;
    }
    return true;
}

// The line before which a new key goes so that it stands above the comment
// block introducing the key `before`, but below a comment block that opens
// the file.
int insertionLine(int before, const TextLines& text)
{
    // Line numbers count from 1, so lines[line - 2] is the line above. With "a: 1", "# about b"
    // and "b: 2", before is 3: the comment moves line to 2, "a: 1" stops the loop, and the new key
    // goes in at 2.
    int line = before;
    while (line >= 2) {
        QStringView above = text.lines[line - 2];
        while (above.startsWith(u' '))
            above = above.sliced(1);
        if (above.isEmpty())
            break;
        if (!above.startsWith(u'#'))
            break;
        // The comments reach the top of the file and so introduce the file as a whole; the new key
        // goes below them, right above the key at before.
        if (line - 1 == 1)
            return before;
        --line;
    }
    return line;
}

// Letters, numbers (by their Unicode properties), "_" and "+": a choice
// such as CMD+SHIFT+V or LEFT_CTRL stays bare. Judged by whole characters,
// so a letter followed by a combining accent is still a letter.
bool isBareWord(QStringView text)
{
    const QStringList characters = UnicodeText::graphemes(text);
    // An empty text isn't bare, since nothing after the colon would read as null. A space or a
    // hyphen, as in "a b" or "page-up", also fails the test and leads to quotes.
    return !characters.isEmpty() && std::all_of(characters.begin(), characters.end(), [](const QString& character) {
        const char32_t first = character.toUcs4().first();
        return UnicodeText::isLetter(first) || UnicodeText::isNumber(first) || character == u"_" || character == u"+";
    });
}

// What the value written by `set` reads back as: bools and integers by
// their type too; a word only by its text, because YAML reads some bare
// words (OFF, yes) as booleans while Espanso takes them as the words they are.
bool readsBackAs(const YamlNode* node, const ConfigValue& value)
{
    if (!node || !node->isScalar())
        return false;
    switch (value.kind()) {
    case ConfigValue::Kind::boolean:
        return node->tag() == YamlTag::boolean && node->text() == ConfigFileEditor::render(value);
    case ConfigValue::Kind::integer:
        return node->tag() == YamlTag::integer && node->text() == ConfigFileEditor::render(value);
    case ConfigValue::Kind::string: return node->tag() == YamlTag::string && node->text() == *value.text();
    case ConfigValue::Kind::word: return node->text() == *value.text();
    }
    return false;
}

bool readsBackAs(const YamlNode* node, const QStringList& items)
{
    if (!node || !node->isSequence() || node->elements().size() != static_cast<size_t>(items.size()))
        return false;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const YamlNode* element = node->elements()[static_cast<size_t>(i)];
        // The string tag matters for items such as "true" or "5", which would change type if they
        // lost their quotes.
        if (!element->isScalar() || element->tag() != YamlTag::string || element->text() != items[i])
            return false;
    }
    return true;
}

const YamlNode* enabledEntry(const YamlNode& stats)
{
    for (const YamlNode::Pair& pair : stats.pairs()) {
        if (pair.key->isScalar() && pair.key->text() == u"enabled")
            return pair.value;
    }
    return nullptr;
}

bool statsReadBackAs(const YamlNode* node, std::optional<bool> enabled)
{
    // A bare "stats:" reads as null, not as a mapping, and fails this test, so setStatsEnabled
    // removes the key itself once no entry is left.
    if (!enabled)
        return !node || (node->isMapping() && !enabledEntry(*node));
    if (!node || !node->isMapping())
        return false;
    const YamlNode* entry = enabledEntry(*node);
    return entry && ConfigFileParser::boolean(*entry) == enabled;
}

} // namespace

std::expected<ConfigFileEditor::Root, EditError> ConfigFileEditor::rootMapping(const TextLines& text)
{
    std::expected<YamlDocument, YamlError> document
        = YamlDocument::compose(concatenatePairwise(text.lines, text.endings).join(QString()));
    if (!document) {
        const MatchFileError error(document.error());
        return std::unexpected(EditError::invalidYAML(error.line, error.message));
    }
    const YamlNode* root = document->root();
    // A root of "~" or "null" is a file the parser reports as holding no
    // settings; a key appended below it would not parse.
    if (!root || (root->isScalar() && root->text().isEmpty()))
        return Root {std::move(*document), nullptr};
    if (!root->isMapping())
        return std::unexpected(EditError::notEditable(notSettings));
    // The mapping points into the document moved in beside it, so a move has to leave the nodes at
    // their addresses.
    return Root {std::move(*document), root};
}

std::expected<QList<TopLevelKey>, EditError> ConfigFileEditor::topLevelKeys(const YamlNode* mapping, const TextLines& text)
{
    QList<TopLevelKey> keys;
    if (!mapping)
        return keys;
    for (const YamlNode::Pair& pair : mapping->pairs()) {
        const YamlMark mark = pair.key->start();
        // Line ranges work only for block mappings at the left edge. In {a: 1} the key stands at
        // column 2, so a file written that way is refused.
        if (!pair.key->isScalar() || mark.column != 1 || mark.line > text.lines.size())
            return std::unexpected(EditError::notEditable(writtenByHand));
        const QString& line = text.lines[mark.line - 1];
        // A tag or an anchor in front of the key, as in "&x a: 1", makes the line begin with
        // something else and is refused.
        if (!line.startsWith(pair.key->text()) && !line.startsWith(u'"') && !line.startsWith(u'\''))
            return std::unexpected(EditError::notEditable(writtenByHand));
        keys.append({pair.key->text(), mark.line, mark.line});
    }
    std::sort(keys.begin(), keys.end(), [](const TopLevelKey& a, const TopLevelKey& b) { return a.first < b.first; });

    for (qsizetype i = 0; i < keys.size(); ++i) {
        TopLevelKey& key = keys[i];
        // The key first claims everything up to the next key, or to the end of the text for the
        // last one; the loop below gives back what follows the value.
        int last = i + 1 < keys.size() ? keys[i + 1].first - 1 : static_cast<int>(text.lines.size());
        // Lines of the value's own text stay with the key even when they
        // look like comments or blanks (a block scalar's "#" lines).
        const YamlNode* value = mapping->value(key.name);
        // std::clamp needs its upper bound to be no lower than its lower one, hence the inner max.
        const int textEnd = value ? std::clamp(MatchFileParser::lastTextLine(*value, text.lines), key.first, std::max(key.first, last))
                                  : key.first;
        // In "a: 1", "# about b", "b: 2" the range of a starts as 1 to 2 and shrinks to 1, so the
        // comment stays when a is replaced or removed.
        while (last > key.first && last > textEnd
               && (YamlLine::isBlankOrComment(text.lines[last - 1]) || isDocumentEnd(text.lines[last - 1])))
            --last;
        key.last = std::max(last, key.first);
    }
    return keys;
}

std::expected<QByteArray, EditError> ConfigFileEditor::edit(const QString& key, const std::optional<QStringList>& lines,
                                                            const QByteArray& bytes, const std::optional<QString>& beforeKey,
                                                            const ReadBack& readsBack)
{
    std::expected<KeyedText, EditError> parsed = keyedText(bytes);
    if (!parsed)
        return std::unexpected(parsed.error());
    const QList<TopLevelKey>& keys = parsed->keys;

    // The line numbers in keys fit the text only until the first replacement, so no branch makes
    // more than one.
    TextLines edited = parsed->text;
    if (const TopLevelKey* existing = find(keys, key)) {
        edited.replaceLines({existing->first, existing->last}, lines.value_or(QStringList()));
    } else if (!lines) {
        return bytes;
    } else if (const TopLevelKey* before = beforeKey ? find(keys, *beforeKey) : nullptr) {
        const int line = insertionLine(before->first, edited);
        // A range that ends one line before it starts covers no line, so this inserts. The empty
        // text adds a blank line between the new key and what follows.
        edited.replaceLines({line, line - 1}, *lines + QStringList {QString()});
    } else {
        // Also reached when beforeKey is given but the file lacks that key.
        const int end = static_cast<int>(edited.lines.size());
        edited.replaceLines({end + 1, end}, *lines);
    }

    std::expected<Root, EditError> reread = rootMapping(edited);
    if (!reread)
        return std::unexpected(reread.error());
    // The edited key is left out on both sides, as it is meant to change; new lines that swallow
    // or split a neighbouring key show up here.
    if (!sameValues(valuesExcept(parsed->root.mapping, key), valuesExcept(reread->mapping, key)))
        return std::unexpected(EditError::verificationFailed(alteredOtherSettings));
    // An empty function skips this test. apply passes one, so there the caller answers for the
    // key's own value.
    if (readsBack && !readsBack(valueOf(reread->mapping, key)))
        return std::unexpected(EditError::verificationFailed(notWrittenSafely));
    return edited.data();
}

std::expected<QByteArray, EditError> ConfigFileEditor::apply(const QString& key, const std::optional<QStringList>& lines,
                                                             const QByteArray& bytes, const std::optional<QString>& beforeKey)
{
    return edit(key, lines, bytes, beforeKey, {});
}

std::expected<QByteArray, EditError> ConfigFileEditor::set(const QString& key, const std::optional<ConfigValue>& value,
                                                           const QByteArray& bytes)
{
    if (!value)
        return edit(key, std::nullopt, bytes, std::nullopt, [](const YamlNode* node) { return !node; });
    return edit(key, QStringList {key + QStringLiteral(": ") + render(*value)}, bytes, std::nullopt,
                [&](const YamlNode* node) { return readsBackAs(node, *value); });
}

std::expected<QByteArray, EditError> ConfigFileEditor::setList(const QString& key, const std::optional<QStringList>& items,
                                                               const QByteArray& bytes)
{
    if (!items)
        return edit(key, std::nullopt, bytes, std::nullopt, [](const YamlNode* node) { return !node; });
    QStringList lines;
    // The key with nothing after it would read as null and fail readsBackAs, so an empty list
    // needs the explicit [].
    if (items->isEmpty()) {
        lines << key + QStringLiteral(": []");
    } else {
        lines << key + QLatin1Char(':');
        for (const QString& item : *items)
            lines << QStringLiteral("  - ") + doubleQuoted(item);
    }
    return edit(key, lines, bytes, std::nullopt, [&](const YamlNode* node) { return readsBackAs(node, *items); });
}

std::expected<QByteArray, EditError> ConfigFileEditor::setStatsEnabled(std::optional<bool> enabled, const QByteArray& bytes)
{
    std::expected<std::optional<QStringList>, EditError> current = lines(stats, bytes);
    if (!current)
        return std::unexpected(current.error());
    // Without a value this says false, but no path below writes it then.
    const QString setting = QStringLiteral("enabled: ") + (enabled.value_or(false) ? QLatin1String("true") : QLatin1String("false"));
    const ReadBack readsBack = [&](const YamlNode* node) { return statsReadBackAs(node, enabled); };
    const QStringList block {stats + QLatin1Char(':'), QStringLiteral("  ") + setting};

    if (!*current) {
        if (!enabled)
            return bytes;
        return edit(stats, block, bytes, std::nullopt, readsBack);
    }

    QStringList keyLines = **current;
    const QStringView first = QStringView(keyLines.first()).sliced(YamlLine::leadingBlanks(keyLines.first()));
    QStringView afterColon = first.startsWith(u"stats:") ? first.sliced(6) : QStringView();
    while (afterColon.startsWith(u' '))
        afterColon = afterColon.sliced(1);
    // The entries stand on lines of their own when nothing or only a comment follows the colon:
    // "stats: # usage" counts, "stats: {enabled: true}" doesn't.
    const bool blockForm = first.startsWith(u"stats:") && (afterColon.isEmpty() || afterColon.startsWith(u'#'));

    if (blockForm) {
        QStringList body = keyLines.mid(1);
        const auto settingLine = std::find_if(body.begin(), body.end(), [](const QString& line) {
            return QStringView(line).sliced(YamlLine::leadingBlanks(line)).startsWith(u"enabled:");
        });
        if (settingLine != body.end()) {
            // Only the indentation is kept from the old line, so the entry stays level with its
            // siblings.
            if (enabled)
                *settingLine = settingLine->left(YamlLine::leadingBlanks(*settingLine)) + setting;
            else
                body.erase(settingLine);
        } else if (enabled) {
            // Entries of one mapping have to share an indentation, so the first real entry sets
            // it: four spaces there put four before the new line. Without entries two spaces
            // serve.
            const auto entry = std::find_if(body.begin(), body.end(), [](const QString& line) { return !YamlLine::isBlankOrComment(line); });
            const QString indent = entry == body.end() ? QStringLiteral("  ") : entry->left(YamlLine::leadingBlanks(*entry));
            body.prepend(indent + setting);
        } else {
            return bytes;
        }
        // True for an empty body too. Comments left under stats go with the key, as it would read
        // as null without entries.
        const bool onlyComments = std::all_of(body.begin(), body.end(), [](const QString& line) { return YamlLine::isBlankOrComment(line); });
        if (!enabled && onlyComments)
            return edit(stats, std::nullopt, bytes, std::nullopt, readsBack);
        return edit(stats, QStringList {keyLines.first()} + body, bytes, std::nullopt, readsBack);
    }

    // Another form ("stats: {enabled: true}", a scalar, a quoted key) is
    // rewritten only when it holds nothing but the setting.
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // Only statsEnabled is read from the result, so the path and URL stay empty.
    const ConfigFile file = ConfigFileParser::parse(text, QString(), QString());
    std::expected<YamlDocument, YamlError> document = YamlDocument::compose(text);
    const YamlNode* value = document && document->root() ? document->root()->value(stats) : nullptr;
    // "stats: {enabled: true}" has one pair that parses as the setting and may be rewritten; a
    // second pair beside it would be lost, so two pairs are refused.
    const bool rewritable = value && value->isMapping()
        && (value->pairs().empty() || (value->pairs().size() == 1 && file.statsEnabled.has_value()));
    if (!rewritable)
        return std::unexpected(EditError::notEditable(statsWrittenByHand));
    return edit(stats, enabled ? std::optional(block) : std::nullopt, bytes, std::nullopt, readsBack);
}

std::expected<ConfigFileEditor::KeyedText, EditError> ConfigFileEditor::keyedText(const QByteArray& bytes)
{
    std::expected<TextLines, EditError> text = TextLines::decoding(bytes);
    if (!text)
        return std::unexpected(text.error());
    std::expected<Root, EditError> root = rootMapping(*text);
    if (!root)
        return std::unexpected(root.error());
    std::expected<QList<TopLevelKey>, EditError> keys = topLevelKeys(root->mapping, *text);
    if (!keys)
        return std::unexpected(keys.error());
    return KeyedText {*std::move(text), *std::move(root), *std::move(keys)};
}

std::expected<std::optional<QStringList>, EditError> ConfigFileEditor::lines(const QString& key, const QByteArray& bytes)
{
    std::expected<KeyedText, EditError> parsed = keyedText(bytes);
    if (!parsed)
        return std::unexpected(parsed.error());
    const TopLevelKey* found = find(parsed->keys, key);
    // An absent key is a success without lines, which setStatsEnabled tells apart from a file that
    // can't be parsed.
    if (!found)
        return std::optional<QStringList>();
    return std::optional(parsed->text.lines.mid(found->first - 1, found->last - found->first + 1));
}

QString ConfigFileEditor::render(const ConfigValue& value)
{
    // Each dereference relies on the kind matching the value that is held.
    switch (value.kind()) {
    case ConfigValue::Kind::boolean: return *value.boolValue() ? QStringLiteral("true") : QStringLiteral("false");
    case ConfigValue::Kind::integer: return QString::number(*value.intValue());
    case ConfigValue::Kind::string: return doubleQuoted(*value.text());
    case ConfigValue::Kind::word: return isBareWord(*value.text()) ? *value.text() : doubleQuoted(*value.text());
    }
    return {};
}

QString ConfigFileEditor::doubleQuoted(QStringView text)
{
    return doubleQuotedScalar(text, NoBreakSpaceEscape::lowerCase);
}

} // namespace tavrin
