#include "tests/ConfigStore/CorpusItemEdits.h"
#include "tests/ConfigStore/EditPrinters.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <tuple>

using namespace tavrin;

namespace {

using test::EditSite;
using test::ItemText;

// A change the user saves and then takes back with a second save.
struct Change {
    const char* name;
    // Changes the draft; false when the change does not apply to the item.
    std::function<bool(MatchDraft&)> apply;
};

template<bool SnippetOptions::*flag>
bool toggled(MatchDraft& draft)
{
    draft.options.*flag = !(draft.options.*flag);
    return true;
}

const QList<Change>& changes()
{
    static const QList<Change> list {
        {"alias", test::addAlias},
        {"variable", test::addVariable},
        {"parameter", test::addParameter},
        {"search_term", [](MatchDraft& d) {
             d.searchTerms.append(QStringLiteral("corpus term"));
             return true;
         }},
        // A label taken away and given again is a key the item did not
        // have, which goes where the key order puts it.
        {"label", [](MatchDraft& d) {
             if (!d.label.isEmpty())
                 return false;
             d.label = QStringLiteral("Corpus: label");
             return true;
         }},
        {"word", toggled<&SnippetOptions::word>},
        {"left_word", toggled<&SnippetOptions::leftWord>},
        {"right_word", toggled<&SnippetOptions::rightWord>},
        {"propagate_case", toggled<&SnippetOptions::propagateCase>},
        {"paragraph", toggled<&SnippetOptions::paragraph>},
    };
    return list;
}

// The keys both lists hold stand in the same order in each.
bool sameOrder(const QStringList& old, const QStringList& changed)
{
    const auto common = [](const QStringList& keys, const QStringList& others) {
        QStringList kept;
        for (const QString& key : keys) {
            if (others.contains(key))
                kept.append(key);
        }
        return kept;
    };
    return common(old, changed) == common(changed, old);
}

// The site's bytes where a list of one trigger is written as the single
// trigger it holds, which keeps its bytes; none for an item with no such list.
std::optional<QByteArray> withSingleTrigger(const EditSite& site, const ItemText& item)
{
    const YamlNode* list = item.value(u"triggers");
    if (!list || !list->isSequence() || list->elements().size() != 1 || item.value(u"trigger"))
        return std::nullopt;
    const YamlNode& entry = *list->elements().front();
    const auto key = std::find_if(item.item().pairs().begin(), item.item().pairs().end(),
                                  [&](const YamlNode::Pair& pair) { return pair.value == list; });
    const qsizetype from = item.offset(key->key->start());
    const qsizetype to = item.offset(list->isFlow() ? list->end() : entry.end());
    const QString single = item.text().left(from) + QStringLiteral("trigger: ") + item.source(entry) + item.text().mid(to);
    TextLines text = site.text;
    text.replaceLines(site.parsed.itemRanges[site.index], single.split(u'\n'));
    return text.data();
}

QStringList keysOf(const ParsedMatchFile& parsed, int index)
{
    QStringList keys;
    for (const KeyLayout& key : parsed.layouts.value(index).keys)
        keys.append(key.name);
    return keys;
}

// Each change over every other site, in two halves that run apart.
constexpr int halves = 2;

class MatchFileEditorUndoneChangeCorpus : public ::testing::TestWithParam<std::tuple<qsizetype, int>> {};

// A change saved and taken back gives the item's bytes back, and neither
// save moves a key the item had.
TEST_P(MatchFileEditorUndoneChangeCorpus, GivesTheItemsBytesBack)
{
    const Change& change = changes()[std::get<0>(GetParam())];
    const int half = std::get<1>(GetParam());
    test::Violations restored;
    test::Violations ordered;
    const QList<EditSite> sites = test::corpusEditSites();
    for (qsizetype i = half; i < sites.size(); i += halves) {
        const EditSite& site = sites[i];
        if (!test::isFormEditable(site))
            continue;
        const MatchDraft before = MatchDraft::from(*site.parsed.snippet(site.index));
        MatchDraft draft = before;
        if (!change.apply(draft) || draft.problem() || draft == before)
            continue;
        const std::expected<MatchFileEditor::EditedFile, EditError> saved = test::save(site, draft);
        if (!saved && test::variablesShareNodes(site))
            continue;
        ASSERT_TRUE(saved.has_value()) << site.where.toStdString() << ": " << saved.error().message().toStdString();
        const std::expected<MatchFileEditor::EditedFile, EditError> undone = test::saveAgain(*saved, site.index, before);
        ASSERT_TRUE(undone.has_value()) << site.where.toStdString() << ": " << undone.error().message().toStdString();

        // A list of one trigger that gained one and lost it again holds a
        // single trigger, which is written under "trigger".
        const std::optional<ItemText> old = ItemText::of(site.text, site.parsed, site.index);
        ASSERT_TRUE(old) << site.where.toStdString();
        const std::optional<QByteArray> single = withSingleTrigger(site, *old);
        const std::optional<QByteArray> ended = test::withFinalBlockEnded(site);
        const QByteArray& back = undone->bytes;
        const auto texts = [&] {
            const std::optional<ItemText> changed = ItemText::of(*saved, site.index);
            const std::optional<ItemText> again = ItemText::of(*undone, site.index);
            return site.where + QStringLiteral(":\n") + old->text() + QStringLiteral("\n  became\n")
                + (changed ? changed->text() : QString()) + QStringLiteral("\n  and then\n") + (again ? again->text() : QString());
        };
        const bool same = back == site.bytes || (single && back == *single) || (ended && back == *ended);
        restored.check(same, same ? QString() : texts());
        const QStringList changedKeys = keysOf(saved->parsed, site.index);
        const QStringList keysBack = keysOf(undone->parsed, site.index);
        ordered.check(sameOrder(old->keys(), changedKeys) && sameOrder(old->keys(), keysBack),
                      site.where + QStringLiteral(": ") + old->keys().join(u' ') + QStringLiteral(" became ")
                          + changedKeys.join(u' ') + QStringLiteral(" and then ") + keysBack.join(u' '));
    }
    EXPECT_EQ(restored.count(), 0) << restored.report();
    EXPECT_EQ(ordered.count(), 0) << ordered.report();
    EXPECT_GT(restored.cases(), 5);
}

INSTANTIATE_TEST_SUITE_P(EveryChange, MatchFileEditorUndoneChangeCorpus,
                         ::testing::Combine(::testing::Range<qsizetype>(0, changes().size()), ::testing::Range(0, halves)),
                         [](const ::testing::TestParamInfo<std::tuple<qsizetype, int>>& info) {
                             return std::string(changes()[std::get<0>(info.param)].name) + "_half"
                                 + std::to_string(std::get<1>(info.param) + 1);
                         });

} // namespace
