#include "tests/ConfigStore/CorpusItemEdits.h"
#include "tests/ConfigStore/EditPrinters.h"

#include <functional>
#include <gtest/gtest.h>

using namespace tavrin;

namespace {

using test::EditSite;
using test::ItemText;

// The old characters a change of a list may rewrite, as offsets into the item's text.
struct Span {
    qsizetype from = 0;
    qsizetype to = 0;
};

// One change of one entry of a list, as the form makes it.
struct ListChange {
    const char* name;
    // The smallest list the change applies to; a list of triggers that
    // ends with one entry is no list any more, so its smallest is larger.
    qsizetype fewestTriggers;
    qsizetype fewestTerms;
    int fewestCases; // the corpus has few long lists
    std::function<void(QStringList&)> apply;
    std::function<Span(const ItemText&, const YamlNode& list)> span;
};

Span entry(const ItemText& item, const YamlNode& list, size_t index)
{
    const YamlNode& node = *list.elements()[index];
    return {item.offset(node.start()), item.offset(node.end())};
}

const QList<ListChange>& changes()
{
    static const QList<ListChange> list {
        {"first_entry_changed", 2, 1, 1000, [](QStringList& entries) { entries.first() += QStringLiteral("_x"); },
         [](const ItemText& item, const YamlNode& list) { return entry(item, list, 0); }},
        {"last_entry_changed", 2, 2, 1000, [](QStringList& entries) { entries.last() += QStringLiteral("_x"); },
         [](const ItemText& item, const YamlNode& list) { return entry(item, list, list.elements().size() - 1); }},
        // In a block list the new entry's line follows the last entry's line.
        {"entry_added", 1, 1, 1000, [](QStringList& entries) { entries.append(QStringLiteral(":corpus_added")); },
         [](const ItemText& item, const YamlNode& list) {
             const qsizetype end = entry(item, list, list.elements().size() - 1).to;
             return Span {end, list.isFlow() ? end : item.lineEnd(end)};
         }},
        {"first_entry_removed", 3, 2, 3, [](QStringList& entries) { entries.removeFirst(); },
         [](const ItemText& item, const YamlNode& list) { return Span {entry(item, list, 0).from, entry(item, list, 1).from}; }},
        // A block list loses the entry's whole line, a flow list the comma before it.
        {"last_entry_removed", 3, 2, 3, [](QStringList& entries) { entries.removeLast(); },
         [](const ItemText& item, const YamlNode& list) {
             const size_t last = list.elements().size() - 1;
             const Span removed = entry(item, list, last);
             return list.isFlow() ? Span {entry(item, list, last - 1).to, removed.to}
                                  : Span {item.lineEnd(entry(item, list, last - 1).to), item.lineEnd(removed.to)};
         }},
    };
    return list;
}

// The list under the key, when every entry is a scalar on a line of its own
// and "triggers" is the item's only trigger key.
const YamlNode* listOf(const ItemText& item, const QString& key)
{
    const YamlNode* list = item.value(key);
    if (!list || !list->isSequence() || list->elements().empty() || (key == u"triggers" && item.value(u"trigger")))
        return nullptr;
    for (const YamlNode* element : list->elements()) {
        if (!element->isScalar() || element->end().line != element->start().line)
            return nullptr;
    }
    return list;
}

class MatchFileEditorListEntriesCorpus : public ::testing::TestWithParam<qsizetype> {};

// Only the entry the change is about is written: the others keep their
// bytes, and the list its style, its indentation and its comments.
TEST_P(MatchFileEditorListEntriesCorpus, AChangedEntryIsTheOnlyOneWritten)
{
    const ListChange& change = changes()[GetParam()];
    test::Violations violations;
    for (const EditSite& site : test::corpusEditSites()) {
        if (!test::isFormEditable(site))
            continue;
        const std::optional<ItemText> old = ItemText::of(site.text, site.parsed, site.index);
        ASSERT_TRUE(old) << site.where.toStdString();
        const MatchDraft before = MatchDraft::from(*site.parsed.snippet(site.index));
        for (const QString& key : {QStringLiteral("triggers"), QStringLiteral("search_terms")}) {
            const YamlNode* list = listOf(*old, key);
            const bool triggers = key == u"triggers";
            if (!list || before.isRegex() != !triggers
                || qsizetype(list->elements().size()) < (triggers ? change.fewestTriggers : change.fewestTerms))
                continue;
            MatchDraft draft = before;
            change.apply(triggers ? draft.triggers : draft.searchTerms);
            const std::expected<MatchFileEditor::EditedFile, EditError> saved = test::save(site, draft);
            ASSERT_TRUE(saved.has_value()) << site.where.toStdString() << ": " << saved.error().message().toStdString();
            const std::optional<ItemText> now = ItemText::of(*saved, site.index);
            ASSERT_TRUE(now) << site.where.toStdString();
            const Span span = change.span(*old, *list);
            const YamlNode* written = now->value(key);
            violations.check(written && written->isSequence() && written->isFlow() == list->isFlow()
                                 && test::onlySpanReplaced(old->text(), now->text(), span.from, span.to)
                                 && test::keepsComments(*old, *now),
                             site.where + QStringLiteral(" (") + key + QStringLiteral("):\n") + old->text()
                                 + QStringLiteral("\n  became\n") + now->text());
        }
    }
    EXPECT_EQ(violations.count(), 0) << violations.report();
    EXPECT_GE(violations.cases(), change.fewestCases);
}

INSTANTIATE_TEST_SUITE_P(EveryChange, MatchFileEditorListEntriesCorpus, ::testing::Range<qsizetype>(0, changes().size()),
                         [](const ::testing::TestParamInfo<qsizetype>& info) { return changes()[info.param].name; });

class MatchFileEditorTriggerLeftCorpus : public ::testing::TestWithParam<qsizetype> {};

// A list of two triggers that loses one becomes a single trigger written
// as the entry that stays was written.
TEST_P(MatchFileEditorTriggerLeftCorpus, KeepsItsBytes)
{
    const qsizetype removed = GetParam();
    test::Violations violations;
    for (const EditSite& site : test::corpusEditSites()) {
        if (!test::isFormEditable(site))
            continue;
        const std::optional<ItemText> old = ItemText::of(site.text, site.parsed, site.index);
        ASSERT_TRUE(old);
        const YamlNode* list = listOf(*old, QStringLiteral("triggers"));
        if (!list || list->elements().size() != 2)
            continue;
        MatchDraft draft = MatchDraft::from(*site.parsed.snippet(site.index));
        draft.triggers.removeAt(removed);
        const std::expected<MatchFileEditor::EditedFile, EditError> saved = test::save(site, draft);
        ASSERT_TRUE(saved.has_value()) << site.where.toStdString() << ": " << saved.error().message().toStdString();
        const std::optional<ItemText> now = ItemText::of(*saved, site.index);
        ASSERT_TRUE(now);
        const YamlNode* trigger = now->value(u"trigger");
        const QString kept = old->source(*list->elements()[1 - removed]);
        violations.check(trigger && now->source(*trigger) == kept && !now->value(u"triggers") && test::keepsComments(*old, *now),
                         site.where + QStringLiteral(": ") + kept + QStringLiteral(" became\n") + now->text());
    }
    EXPECT_EQ(violations.count(), 0) << violations.report();
    EXPECT_GT(violations.cases(), 30);
}

INSTANTIATE_TEST_SUITE_P(EitherTrigger, MatchFileEditorTriggerLeftCorpus, ::testing::Values<qsizetype>(0, 1),
                         [](const ::testing::TestParamInfo<qsizetype>& info) {
                             return info.param == 0 ? "the_second_left" : "the_first_left";
                         });

} // namespace
