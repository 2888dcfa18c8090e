#include "tests/ConfigStore/CorpusItemEdits.h"
#include "tests/ConfigStore/EditPrinters.h"

#include <gtest/gtest.h>

using namespace tavrin;

namespace {

using test::EditSite;
using test::ItemText;

// One step from a collection into one of its values: a key, or an index.
struct Step {
    QString key;
    qsizetype index = -1;
};

// The steps that lead from a mapping to one of its texts.
using Path = QList<Step>;

QString nameOf(const Path& path)
{
    QStringList steps;
    for (const Step& step : path)
        steps.append(step.index < 0 ? step.key : QString::number(step.index));
    return steps.join(u'.');
}

// The paths to the texts in a value and in the collections in it, in order.
void collectTexts(const ParamValue& value, const Path& above, QList<Path>& paths)
{
    if (value.kind() == ParamValue::Kind::string && !above.isEmpty()) {
        paths.append(above);
    } else if (const std::optional<QList<ParamEntry>> entries = value.entries()) {
        for (const ParamEntry& entry : *entries)
            collectTexts(entry.value, above + Path {{entry.key}}, paths);
    } else if (const std::optional<QList<ParamValue>> elements = value.listValue()) {
        for (qsizetype i = 0; i < elements->size(); ++i)
            collectTexts((*elements)[i], above + Path {{{}, i}}, paths);
    }
}

// The first and the last text of the mapping, which are the first and the
// last of its lines, and the first text of each list in it.
QList<Path> textsToChange(const QList<ParamEntry>& entries)
{
    QList<Path> all;
    collectTexts(ParamValue::map(entries), {}, all);
    QList<Path> paths;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const bool firstOfList = all[i].last().index == 0;
        if (i == 0 || i == all.size() - 1 || firstOfList)
            paths.append(all[i]);
    }
    return paths;
}

// The value with " (edited)" before the final line breaks of the text at the end of the path.
ParamValue edited(const ParamValue& value, const Path& path)
{
    if (path.isEmpty()) {
        QString text = *value.text();
        qsizetype end = text.size();
        while (end > 0 && text[end - 1] == u'\n')
            --end;
        return ParamValue::string(text.insert(end, QStringLiteral(" (edited)")));
    }
    const Step& step = path.first();
    if (step.index >= 0) {
        QList<ParamValue> elements = *value.listValue();
        elements[step.index] = edited(elements[step.index], path.mid(1));
        return ParamValue::list(elements);
    }
    QList<ParamEntry> entries = *value.entries();
    for (ParamEntry& entry : entries) {
        if (entry.key == step.key) {
            entry.value = edited(entry.value, path.mid(1));
            break;
        }
    }
    return ParamValue::map(entries);
}

// The first line and the last text line of the node the path leads to
// below a mapping node: its key's line for a mapping entry.
std::optional<LineRange> linesAt(const ItemText& item, const YamlNode* node, const Path& path)
{
    int first = 0;
    for (const Step& step : path) {
        if (!node)
            return std::nullopt;
        if (step.index >= 0) {
            if (!node->isSequence() || size_t(step.index) >= node->elements().size())
                return std::nullopt;
            node = node->elements()[size_t(step.index)];
            first = node->start().line;
            continue;
        }
        const YamlNode::Pair* found = nullptr;
        for (const YamlNode::Pair& pair : node->pairs()) {
            if (pair.key->isScalar() && pair.key->text() == step.key) {
                found = &pair;
                break;
            }
        }
        if (!found)
            return std::nullopt;
        first = found->key->start().line;
        node = found->value;
    }
    return LineRange {first, item.lastLine(*node)};
}

// Changing one text of a variable or of a form field rewrites that text's
// lines alone: the other parameters keep their lines, their quoting and
// their comments.
TEST(MatchFileEditorParametersCorpus, AChangedParameterIsTheOnlyOneWritten)
{
    test::Violations violations;
    for (const EditSite& edit : test::corpusEditSites()) {
        if (!test::isFormEditable(edit) || test::variablesShareNodes(edit))
            continue;
        const MatchDraft before = MatchDraft::from(*edit.parsed.snippet(edit.index));
        if (before.variables.isEmpty() && before.formFields.isEmpty())
            continue;
        const std::optional<ItemText> old = ItemText::of(edit.text, edit.parsed, edit.index);
        ASSERT_TRUE(old) << edit.where.toStdString();
        for (qsizetype variable = -1; variable < before.variables.size(); ++variable) {
            const YamlNode* vars = old->value(u"vars");
            const YamlNode* mapping = variable < 0 ? old->value(u"form_fields")
                : vars && vars->isSequence() && size_t(variable) < vars->elements().size()
                ? vars->elements()[size_t(variable)]->value(u"params")
                : nullptr;
            const QList<ParamEntry>& entries = variable < 0 ? before.formFields : before.variables[variable].params;
            for (const Path& path : textsToChange(entries)) {
                const std::optional<LineRange> lines = linesAt(*old, mapping, path);
                ASSERT_TRUE(lines) << edit.where.toStdString() << ": " << nameOf(path).toStdString();
                MatchDraft draft = before;
                QList<ParamEntry>& changed = variable < 0 ? draft.formFields : draft.variables[variable].params;
                changed = *edited(ParamValue::map(changed), path).entries();
                const std::expected<MatchFileEditor::EditedFile, EditError> saved = test::save(edit, draft);
                ASSERT_TRUE(saved.has_value()) << edit.where.toStdString() << ": " << saved.error().message().toStdString();
                const std::optional<ItemText> now = ItemText::of(*saved, edit.index);
                ASSERT_TRUE(now);
                const qsizetype from = old->offset({lines->first, 1});
                const qsizetype to = old->lineEnd(old->offset({lines->last, 1}));
                violations.check(test::onlySpanReplaced(old->text(), now->text(), from, to) && test::keepsComments(*old, *now),
                                 edit.where + QStringLiteral(" (") + nameOf(path) + QStringLiteral("):\n") + old->text()
                                     + QStringLiteral("\n  became\n") + now->text());
            }
        }
    }
    EXPECT_EQ(violations.count(), 0) << violations.report();
    EXPECT_GT(violations.cases(), 40);
}

} // namespace
