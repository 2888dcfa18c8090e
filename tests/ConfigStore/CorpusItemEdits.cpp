/*
 * Changes one corpus item at a time and tells what the change did to the text. The add functions
 * alter a draft, save and saveAgain write it over the item through MatchFileEditor::rewriteItem,
 * and ItemText composes the item's lines on their own so that the places of its nodes become
 * offsets. onlySpanReplaced and keepsComments compare the text before and after, and Violations
 * gathers the outcomes into one report.
 */
#include "tests/ConfigStore/CorpusItemEdits.h"

#include "ConfigStore/KeyLineComment.h"
#include "ConfigStore/MatchFileParser.h"
#include "ConfigStore/YamlLine.h"

#include <QMap>
#include <QRegularExpression>

namespace tavrin::test {

namespace {

constexpr qsizetype namedViolations = 5;

// The comments of the lines: whole comment lines, and what a line holds
// behind its value.
QMap<QString, int> commentsOf(const QStringList& lines)
{
    // Keyed by the trimmed text, so a comment counts as the same one at another indentation, and
    // one that stands on two lines counts 2.
    QMap<QString, int> comments;
    for (const QString& line : lines) {
        if (!line.contains(u'#'))
            continue;
        const QString comment = YamlLine::isComment(line) ? line.trimmed() : KeyLineComment::of(line).trimmed();
        if (!comment.isEmpty())
            ++comments[comment];
    }
    return comments;
}

} // namespace

bool addAlias(MatchDraft& draft)
{
    if (draft.isRegex())
        return false;
    draft.triggers.append(QStringLiteral(":corpus_alias"));
    return true;
}

bool addVariable(MatchDraft& draft)
{
    // Written plain, the ": " in this value would be read as a mapping, and in single quotes its
    // apostrophe has to be doubled, so it comes back unchanged only when the writer quotes it
    // properly.
    draft.variables.append({"corpus_added", "echo", {{"echo", ParamValue::string("it's: added")}}, {}});
    return true;
}

bool addParameter(MatchDraft& draft)
{
    if (draft.variables.isEmpty())
        return false;
    draft.variables.last().params.append({"corpus_param", ParamValue::string("added")});
    return true;
}

bool isFormEditable(const EditSite& site)
{
    const Snippet* snippet = site.parsed.snippet(site.index);
    return snippet && !snippet->needsAdvancedYAML && site.parsed.layouts.contains(site.index);
}

std::expected<MatchFileEditor::EditedFile, EditError> save(const EditSite& site, const MatchDraft& draft)
{
    return MatchFileEditor::rewriteItem(site.index, draft, site.bytes, corpusEditPath, &site.parsed);
}

std::expected<MatchFileEditor::EditedFile, EditError> saveAgain(const MatchFileEditor::EditedFile& file, int index,
                                                                const MatchDraft& draft)
{
    return MatchFileEditor::rewriteItem(index, draft, file.bytes, corpusEditPath, &file.parsed);
}

std::optional<ItemText> ItemText::of(const TextLines& text, const ParsedMatchFile& parsed, int index)
{
    const auto range = parsed.itemRanges.constFind(index);
    if (range == parsed.itemRanges.constEnd())
        return std::nullopt;
    ItemText item;
    item.m_lines = text.lines.mid(range->first - 1, range->count());
    item.m_text = item.m_lines.join(u'\n');
    std::expected<YamlDocument, YamlError> document = YamlDocument::compose(item.m_text);
    // The lines must read as a list of exactly one mapping. Lines that don't compose without the
    // rest of their file, or that compose to something else, give none; the accessors rely on
    // this, since they use the mapping without a check.
    if (!document || !document->root() || !document->root()->isSequence() || document->root()->elements().size() != 1
        || !document->root()->elements().front()->isMapping())
        return std::nullopt;
    // m_item points into this document. Sharing the document keeps that pointer valid in copies of
    // the ItemText, which may outlive the one they were made from.
    item.m_document = std::make_shared<YamlDocument>(*std::move(document));
    item.m_item = item.m_document->root()->elements().front();
    qsizetype start = 0;
    for (const QString& line : item.m_lines) {
        item.m_lineStarts.append(start);
        // The 1 is the "\n" that join() puts between lines: lines of 10 and 5 characters start at
        // 0 and 11.
        start += line.size() + 1;
    }
    return item;
}

std::optional<ItemText> ItemText::of(const MatchFileEditor::EditedFile& file, int index)
{
    const std::expected<TextLines, EditError> text = TextLines::decoding(file.bytes);
    if (!text)
        return std::nullopt;
    return of(*text, file.parsed, index);
}

qsizetype ItemText::offset(YamlMark mark) const
{
    // A node can end on the line after the last one, which has no entry in m_lineStarts; that
    // place is the end of the text.
    if (mark.line > m_lineStarts.size())
        return m_text.size();
    qsizetype at = m_lineStarts[mark.line - 1];
    // A mark's column counts whole characters from 1, while QString counts UTF-16 units, so a
    // surrogate pair moves two. On a line that starts at offset 11 with an emoji, column 2 is
    // offset 13 and column 3 is offset 14.
    for (int column = 1; column < mark.column && at < m_text.size(); ++column)
        at += m_text[at].isHighSurrogate() && at + 1 < m_text.size() ? 2 : 1;
    return at;
}

QString ItemText::source(const YamlNode& node) const
{
    const qsizetype from = offset(node.start());
    return m_text.mid(from, offset(node.end()) - from);
}

int ItemText::lastLine(const YamlNode& node) const
{
    return MatchFileParser::lastTextLine(node, m_lines);
}

qsizetype ItemText::lineEnd(qsizetype offset) const
{
    const qsizetype end = m_text.indexOf(u'\n', offset);
    return end < 0 ? m_text.size() : end;
}

QStringList ItemText::keys() const
{
    QStringList keys;
    for (const YamlNode::Pair& pair : m_item->pairs())
        keys.append(pair.key->text());
    return keys;
}

std::optional<QByteArray> withFinalBlockEnded(const EditSite& site)
{
    if (site.text.endings.isEmpty() || !site.text.endings.last().isEmpty() || site.index != site.parsed.itemCount - 1)
        return std::nullopt;
    const std::optional<ItemText> item = ItemText::of(site.text, site.parsed, site.index);
    if (!item)
        return std::nullopt;
    // Follows the last value or element down to the scalar that ends the item. An empty mapping or
    // list on the way means that no block text stands at the end.
    const YamlNode* last = &item->item();
    while (!last->isScalar()) {
        if (last->isMapping() && !last->pairs().empty())
            last = last->pairs().back().value;
        else if (last->isSequence() && !last->elements().empty())
            last = last->elements().back();
        else
            return std::nullopt;
    }
    if (last->style() != YamlNode::Style::literal && last->style() != YamlNode::Style::folded)
        return std::nullopt;
    // Matches a header without "-" or "+", with or without an indentation digit, when only blanks
    // or a comment follow. "|-" and "|+" already say what happens to the final line break and
    // don't match.
    static const QRegularExpression clipped(QStringLiteral("^[|>][1-9]?(?=[ \\t]*(#.*)?$)"));
    const qsizetype start = item->offset(last->start());
    const QRegularExpressionMatch header = clipped.match(item->text().mid(start, item->lineEnd(start) - start));
    if (!header.hasMatch())
        return std::nullopt;
    QString ended = item->text();
    // The lookahead is not part of the match, so the "-" goes before blanks and comment: "|2 #
    // note" becomes "|2- # note". No line break is added, so the item keeps its number of lines
    // and its range still fits.
    ended.insert(start + header.capturedEnd(), u'-');
    TextLines text = site.text;
    text.replaceLines(site.parsed.itemRanges[site.index], ended.split(u'\n'));
    return text.data();
}

bool onlySpanReplaced(const QString& old, const QString& changed, qsizetype from, qsizetype to)
{
    // The length check keeps the start and the end from sharing characters. With old "aba", from 1
    // and to 2, the text "a" starts and ends as required, but is shorter than 1 + 1.
    return changed.size() >= from + (old.size() - to) && changed.startsWith(QStringView(old).left(from))
        && changed.endsWith(QStringView(old).sliced(to));
}

bool keepsComments(const ItemText& old, const ItemText& changed)
{
    const QMap<QString, int> comments = commentsOf(old.lines());
    for (auto comment = comments.cbegin(); comment != comments.cend(); ++comment) {
        // Looks through the whole new item, so a comment may move to another line. Comments that
        // only the new item has are no violation.
        if (changed.text().count(comment.key()) < comment.value())
            return false;
    }
    return true;
}

void Violations::check(bool kept, const QString& where)
{
    ++m_cases;
    if (kept)
        return;
    // Counting goes on after the list of names is full, so the report gives the true total beside
    // the first five.
    ++m_count;
    if (m_first.size() < namedViolations)
        m_first.append(where);
}

std::string Violations::report() const
{
    return QStringLiteral("%1 of %2 cases, such as:\n  %3").arg(m_count).arg(m_cases).arg(m_first.join(QStringLiteral("\n  "))).toStdString();
}

} // namespace tavrin::test
