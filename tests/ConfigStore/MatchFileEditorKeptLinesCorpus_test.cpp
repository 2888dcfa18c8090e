#include "ConfigStore/MatchFileEditor.h"
#include "ConfigStore/YAMLPreview.h"
#include "ConfigStore/YamlDocument.h"
#include "ConfigStore/YamlLine.h"
#include "tests/ConfigStore/CorpusEditSites.h"
#include "tests/ConfigStore/EditPrinters.h"

#include <QSet>
#include <functional>
#include <optional>
#include <tuple>
#include <gtest/gtest.h>

using namespace tavrin;

namespace {

using test::EditSite;

const QString path = test::corpusEditPath;

// One kind of change a user makes in the form, and the keys whose lines it
// may rewrite.
struct Change {
    const char* name;
    QStringList keys;
    // Changes the draft; false when the change does not apply to the item.
    std::function<bool(MatchDraft&)> apply;
};

const QList<Change>& changes()
{
    static const QList<Change> list {
        {"trigger added", {"trigger", "triggers"}, [](MatchDraft& d) {
             if (d.isRegex())
                 return false;
             d.triggers.append(":kept-lines");
             return true;
         }},
        {"text over two lines", {"replace", "markdown", "html"}, [](MatchDraft& d) {
             if (d.expansion.kind != Expansion::Kind::text && d.expansion.kind != Expansion::Kind::markdown
                 && d.expansion.kind != Expansion::Kind::html)
                 return false;
             d.setExpansionText(d.expansionText() + "\nand a line more");
             return true;
         }},
        {"label changed", {"label"}, [](MatchDraft& d) { d.label = d.label.isEmpty() ? "Kept: lines" : d.label + " again"; return true; }},
        {"word toggled", {"word"}, [](MatchDraft& d) { d.options.word = !d.options.word; return true; }},
        {"variable added", {"vars"}, [](MatchDraft& d) {
             d.variables.append({"kept_lines", "echo", {{"echo", ParamValue::string("it's: new")}}, {}});
             return true;
         }},
        {"parameter changed", {"vars"}, [](MatchDraft& d) {
             if (d.variables.isEmpty())
                 return false;
             QList<ParamEntry>& params = d.variables.first().params;
             if (params.isEmpty())
                 params.append({"kept_lines", ParamValue::integer(3)});
             else
                 params.first().value = ParamValue::string("changed: value");
             return true;
         }},
    };
    return list;
}

// The comment behind a line's value, from its "#": a "#" after a blank
// outside quotes. A quote opens a text only where a value begins.
QString commentOf(const QString& line)
{
    QChar quote;
    bool valueStarts = true;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (!quote.isNull()) {
            if (quote == u'"' && c == u'\\')
                ++i;
            else if (c == quote && !(quote == u'\'' && i + 1 < line.size() && line[i + 1] == u'\''))
                quote = QChar();
            else if (c == quote)
                ++i;
            continue;
        }
        if (c == u'#' && i > 0 && (line[i - 1] == u' ' || line[i - 1] == u'\t'))
            return line.mid(i);
        if ((c == u'\'' || c == u'"') && valueStarts)
            quote = c;
        if (c != u' ' && c != u'\t')
            valueStarts = c == u':' || c == u'[' || c == u'{' || c == u',' || c == u'-';
    }
    return {};
}

// The old lines (1-based, inclusive) that the change may rewrite: those of
// the keys it touches, and for a parameter those of the first variable.
// None when the item has none of the keys: the change may only add lines.
std::optional<LineRange> linesOfKeys(const EditSite& site, const Change& change)
{
    const MatchLayout& layout = site.parsed.layouts[site.index];
    const QList<MatchFileEditor::Chunk> chunks = MatchFileEditor::chunks(site.text.lines, layout);
    std::optional<LineRange> lines;
    for (qsizetype i = 0; i < chunks.size(); ++i) {
        if (!change.keys.contains(chunks[i].name))
            continue;
        const int first = layout.keys[i].line;
        LineRange range {first, first + static_cast<int>(chunks[i].core.size()) - 1};
        if (change.name == QStringLiteral("parameter changed")) {
            if (const std::optional<YAMLPreview::Entries> entries = YAMLPreview::splitEntries(chunks[i].core)) {
                const int start = first + 1 + static_cast<int>(entries->header.size());
                range = {start, start + static_cast<int>(entries->groups.first().size()) - 1};
            }
        }
        lines = lines ? LineRange {std::min(lines->first, range.first), std::max(lines->last, range.last)} : range;
    }
    return lines;
}

// The lines (1-based in the text) that a text of several lines spans, where
// a line beginning with "#" is the text's and no comment.
QSet<int> linesOfTexts(const QString& text)
{
    QSet<int> lines;
    std::expected<YamlDocument, YamlError> document = YamlDocument::compose(text);
    if (!document || !document->root())
        return lines;
    QList<const YamlNode*> open {document->root()};
    while (!open.isEmpty()) {
        const YamlNode* node = open.takeLast();
        if (node->isScalar() && node->end().line > node->start().line) {
            for (int line = node->start().line; line <= node->end().line; ++line)
                lines.insert(line);
        }
        for (const YamlNode* element : node->elements())
            open.append(element);
        for (const YamlNode::Pair& pair : node->pairs())
            open.append(pair.value);
    }
    return lines;
}

// What an item says, apart from where it stands.
MatchDraft draftOf(const Snippet& snippet)
{
    return MatchDraft::from(snippet);
}

// The draft with the change made; none when the change does not apply to
// the item or the form can't change the item.
std::optional<MatchDraft> changed(const Change& change, const Snippet& snippet)
{
    MatchDraft draft = MatchDraft::from(snippet);
    if (snippet.needsAdvancedYAML || !change.apply(draft) || draft.problem())
        return std::nullopt;
    return draft;
}

// Each change's items in this many tests, which run side by side.
constexpr int parts = 2;

class MatchFileEditorKeptLinesCorpus : public ::testing::TestWithParam<std::tuple<qsizetype, test::CorpusPart>> {};

TEST_P(MatchFileEditorKeptLinesCorpus, AChangeRewritesOnlyTheLinesOfItsKeyAndKeepsTheirComments)
{
    const auto& [changeIndex, part] = GetParam();
    const Change& change = changes()[changeIndex];
    int written = 0;
    for (const EditSite& site : test::corpusEditSites(part)) {
        SCOPED_TRACE(site.where.toStdString());
        const std::optional<MatchDraft> changedDraft = changed(change, *site.parsed.snippet(site.index));
        if (!changedDraft)
            continue;
        const MatchDraft& draft = *changedDraft;
        const std::expected<QByteArray, EditError> result =
            MatchFileEditor::replaceItem(site.index, draft, site.bytes, path, &site.parsed);
        if (!result && change.keys.contains("vars") && test::variablesShareNodes(site)) {
            EXPECT_EQ(result.error().message(), "This item uses YAML the form can't change. Use the YAML tab.");
            continue;
        }
        ASSERT_TRUE(result.has_value()) << result.error().message().toStdString();
        ++written;
        const std::expected<TextLines, EditError> text = TextLines::decoding(*result);
        ASSERT_TRUE(text.has_value());
        const TextLines& old = site.text;

        // The lines the change rewrote: those between the longest run of
        // equal lines at the start and the one at the end. A file that
        // ended without a line break may have gained one.
        qsizetype head = 0;
        while (head < old.lines.size() && head < text->lines.size() && old.lines[head] == text->lines[head]
               && (old.endings[head] == text->endings[head] || (head + 1 == old.lines.size() && old.endings[head].isEmpty())))
            ++head;
        qsizetype tail = 0;
        while (tail < old.lines.size() - head && tail < text->lines.size() - head
               && old.lines[old.lines.size() - 1 - tail] == text->lines[text->lines.size() - 1 - tail]
               && (old.endings[old.lines.size() - 1 - tail] == text->endings[text->lines.size() - 1 - tail]
                   || (tail == 0 && old.endings.last().isEmpty())))
            ++tail;
        const LineRange rewrote {static_cast<int>(head) + 1, static_cast<int>(old.lines.size() - tail)};
        const QStringList oldLines = old.lines.mid(head, rewrote.count());
        const QStringList newLines = text->lines.mid(head, text->lines.size() - tail - head);

        const LineRange item = site.parsed.layouts[site.index].range;
        if (const std::optional<LineRange> keys = linesOfKeys(site, change); keys && rewrote.count() > 0) {
            EXPECT_GE(rewrote.first, keys->first) << change.name;
            EXPECT_LE(rewrote.last, keys->last) << change.name;
        } else {
            // Only new lines, inside the item or right after it; a variable
            // added below a block at the file's end may change its header,
            // which is the item's line, never the one after the item.
            EXPECT_LE(rewrote.count(), change.name == QStringLiteral("variable added") ? 1 : 0);
            EXPECT_GE(rewrote.first, item.first);
            EXPECT_LE(rewrote.last, item.last);
        }
        // Comment lines stay, and so does the comment behind a rewritten value.
        const QSet<int> texts = linesOfTexts(old.lines.mid(item.first - 1, item.count()).join(u'\n'));
        qsizetype found = 0;
        for (qsizetype i = 0; i < oldLines.size(); ++i) {
            const QString& line = oldLines[i];
            if (YamlLine::isComment(line) && !texts.contains(rewrote.first + static_cast<int>(i) - item.first + 1)) {
                while (found < newLines.size() && newLines[found] != line)
                    ++found;
                EXPECT_LT(found, newLines.size()) << "lost: " << line.toStdString();
            }
        }
        if (!oldLines.isEmpty() && !newLines.isEmpty()) {
            if (const QString comment = commentOf(oldLines.first()); !comment.isEmpty()) {
                EXPECT_TRUE(newLines.first().endsWith(comment)) << oldLines.first().toStdString() << " became "
                                                                << newLines.first().toStdString();
            }
        }

        // Everything reads back as before, apart from the change.
        const std::expected<ParsedMatchFile, EditError> reread = MatchFileEditor::loadForEdit(*text, path);
        ASSERT_TRUE(reread.has_value());
        ASSERT_EQ(reread->snippets.size(), site.parsed.snippets.size());
        for (qsizetype i = 0; i < reread->snippets.size(); ++i) {
            const Snippet& now = reread->snippets[i];
            const Snippet& before = site.parsed.snippets[i];
            EXPECT_EQ(draftOf(now), now.id.index == site.index ? draft : draftOf(before));
            EXPECT_EQ(now.needsAdvancedYAML, before.needsAdvancedYAML);
        }
        EXPECT_EQ(reread->globalVariableList, site.parsed.globalVariableList);
        EXPECT_EQ(reread->imports, site.parsed.imports);
    }
    EXPECT_GT(written, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryChange, MatchFileEditorKeptLinesCorpus,
                         ::testing::Combine(::testing::Range<qsizetype>(0, changes().size()), test::corpusParts(parts)),
                         [](const ::testing::TestParamInfo<std::tuple<qsizetype, test::CorpusPart>>& info) {
                             const QString change = QString::fromLatin1(changes()[std::get<0>(info.param)].name).replace(u' ', u'_');
                             return change.toStdString() + "_" + std::get<1>(info.param).name();
                         });

} // namespace
