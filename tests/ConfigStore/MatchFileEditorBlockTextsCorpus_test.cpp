/*
 * Puts every block scalar the form can edit through one small edit and checks that the rewritten
 * block keeps its indentation. For each editable corpus item, blockTexts pairs the item's YAML
 * nodes with the draft's values and packs each match with functions that edit the text, read it
 * from a draft and find it in the saved item. The test applies one such edit to a fresh draft,
 * saves it, and compares the indentation of the old and new nodes.
 */
#include "ConfigStore/YamlLine.h"
#include "tests/ConfigStore/CorpusItemEdits.h"
#include "tests/ConfigStore/EditPrinters.h"

#include <functional>
#include <gtest/gtest.h>

using namespace tavrin;

namespace {

using test::EditSite;
using test::ItemText;

bool isBlock(const YamlNode& node)
{
    return node.isScalar() && (node.style() == YamlNode::Style::literal || node.style() == YamlNode::Style::folded);
}

// The spaces before a block's lines: the fewest of its lines that hold text.
std::optional<qsizetype> contentIndent(const ItemText& item, const YamlNode& block)
{
    // Stays empty when the block holds no text, so two blocks without text compare as equal.
    std::optional<qsizetype> indent;
    for (int line = block.start().line + 1; line <= item.lastLine(block); ++line) {
        const QString& text = item.lines()[line - 1];
        // A blank line may hold fewer spaces than the content and would pull the minimum down.
        // Lines indented by 6 and 4 give 4.
        if (!YamlLine::isBlank(text))
            indent = std::min(indent.value_or(text.size()), YamlLine::leadingSpaces(text));
    }
    return indent;
}

// " (edited)" before the final line breaks.
QString edited(QString text)
{
    // "a\nb\n" becomes "a\nb (edited)\n", so the number of final line breaks doesn't change. For a
    // text of nothing but breaks, end reaches 0 and the words go in front.
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == u'\n')
        --end;
    return text.insert(end, QStringLiteral(" (edited)"));
}

// A literal block can carry the text: no line of it ends in a blank, it
// holds no tab or carriage return, and it ends in one line break at most.
bool fitsABlock(const QString& text)
{
    if (text.contains(u'\t') || text.contains(u'\r') || text.endsWith(QStringLiteral("\n\n")))
        return false;
    for (const QString& line : text.split(u'\n')) {
        if (line.endsWith(u' '))
            return false;
    }
    return true;
}

// A block text of an item, and the change that edits it.
struct BlockText {
    QString name;
    // Points into the ItemText the list was built from, which must outlive it.
    const YamlNode* old = nullptr;
    std::function<void(MatchDraft&)> edit;
    std::function<QString(const MatchDraft&)> text;
    // Looks the text up by key and index, because the saved item has nodes of its own.
    std::function<const YamlNode*(const ItemText&)> now;
};

QList<BlockText> blockTexts(const ItemText& item, const MatchDraft& draft)
{
    QList<BlockText> texts;
    const QString key = MatchFileEditor::expansionKey(draft.expansion);
    if (const YamlNode* expansion = item.value(key); expansion && isBlock(*expansion)) {
        texts.append({key, expansion, [](MatchDraft& d) { d.setExpansionText(edited(d.expansionText())); },
                      [](const MatchDraft& d) { return d.expansionText(); },
                      [key](const ItemText& now) { return now.value(key); }});
    }
    const YamlNode* vars = item.value(u"vars");
    // Variable i of the draft is matched with element i of the sequence, so the loop stops at the
    // end of the shorter one.
    for (qsizetype i = 0; i < draft.variables.size() && vars && vars->isSequence() && size_t(i) < vars->elements().size(); ++i) {
        const YamlNode* params = vars->elements()[size_t(i)]->value(u"params");
        for (const ParamEntry& param : draft.variables[i].params) {
            const YamlNode* value = params ? params->value(param.key) : nullptr;
            // Only strings pass, as the functions below dereference text() without a check.
            if (!value || !isBlock(*value) || param.value.kind() != ParamValue::Kind::string)
                continue;
            const QString name = param.key;
            texts.append({draft.variables[i].name + u'.' + name, value,
                          [i, name](MatchDraft& d) {
                              QList<ParamEntry>& params = d.variables[i].params;
                              ParamEntry::set(ParamValue::string(edited(*ParamEntry::valueFor(name, params)->text())), name, params);
                          },
                          [i, name](const MatchDraft& d) { return *ParamEntry::valueFor(name, d.variables[i].params)->text(); },
                          [i, name](const ItemText& now) -> const YamlNode* {
                              const YamlNode* vars = now.value(u"vars");
                              const YamlNode* params = vars->elements()[size_t(i)]->value(u"params");
                              return params ? params->value(name) : nullptr;
                          }});
        }
    }
    return texts;
}

// An edited block text keeps the indentation of its lines.
TEST(MatchFileEditorBlockTextsCorpus, AnEditedBlockKeepsItsIndentation)
{
    test::Violations violations;
    for (const EditSite& site : test::corpusEditSites()) {
        if (!test::isFormEditable(site) || test::variablesShareNodes(site))
            continue;
        const std::optional<ItemText> old = ItemText::of(site.text, site.parsed, site.index);
        ASSERT_TRUE(old);
        const MatchDraft before = MatchDraft::from(*site.parsed.snippet(site.index));
        for (const BlockText& text : blockTexts(*old, before)) {
            // Starting from the unedited draft each time keeps one edit from leaking into the next
            // case.
            MatchDraft draft = before;
            text.edit(draft);
            // The edited text is what gets written, so that is the one tested, not the original.
            if (!fitsABlock(text.text(draft)))
                continue;
            const std::expected<MatchFileEditor::EditedFile, EditError> saved = test::save(site, draft);
            ASSERT_TRUE(saved.has_value()) << site.where.toStdString() << ": " << saved.error().message().toStdString();
            const std::optional<ItemText> now = ItemText::of(*saved, site.index);
            ASSERT_TRUE(now);
            const YamlNode* block = text.now(*now);
            violations.check(block && isBlock(*block) && contentIndent(*now, *block) == contentIndent(*old, *text.old),
                             site.where + QStringLiteral(" (") + text.name + QStringLiteral("):\n") + old->text()
                                 + QStringLiteral("\n  became\n") + now->text());
        }
    }
    EXPECT_EQ(violations.count(), 0) << violations.report();
    // Without a floor the test would also pass if the filters above skipped everything.
    EXPECT_GT(violations.cases(), 30);
}

} // namespace
