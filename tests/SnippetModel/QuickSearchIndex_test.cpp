#include "SnippetModel/QuickSearchIndex.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

using namespace tavrin;

namespace {

Snippet item(const QString& setID, int index, const QString& trigger, const QString& text)
{
    Snippet snippet;
    snippet.id = {"match/" + setID, index};
    snippet.triggers = {trigger};
    snippet.expansion = Expansion::of(Expansion::Kind::text, text);
    return snippet;
}

SnippetSet set(const QString& id, int items, const QString& word = QStringLiteral("Caf\u00E9"))
{
    QList<Snippet> snippets;
    for (int index = 0; index < items; ++index)
        snippets.append(item(id, index, QStringLiteral(":%1%2").arg(id.left(1)).arg(index), word + QString::number(index)));
    return SnippetSet::make(id, id, SnippetSet::Kind::abbreviations, true, {}, snippets, {}, std::nullopt);
}

QList<SnippetSet> library()
{
    return {set("a.yml", 3), set("b.yml", 2), set("c.yml", 4), set("d.yml", 1)};
}

// The entries block of the set with this id, if the index holds one.
const std::vector<QuickSearchIndex::Entry>* entriesOf(const QuickSearchIndex& index, const QString& id)
{
    for (const QuickSearchIndex::SetEntries& entries : index.setEntries()) {
        if (index.sets()[entries.set].id == id)
            return entries.entries.get();
    }
    return nullptr;
}

// Each change gives a list made from the library as a reload, a save or a
// new folder would; the index made from the library's index is the one
// made afresh, and the sets the change left alone keep their entries.
TEST(QuickSearchIndex, AnUpdatedIndexIsTheOneMadeAfreshAndFoldsOnlyWhatChanged)
{
    const std::pair<const char*, std::function<void(QList<SnippetSet>&)>> changes[] = {
        {"nothing", [](QList<SnippetSet>&) {}},
        {"one set read again", [](QList<SnippetSet>& sets) { sets[2] = set("c.yml", 4, "Other"); }},
        {"an item added", [](QList<SnippetSet>& sets) { sets[1] = set("b.yml", 3); }},
        {"a set added in the middle", [](QList<SnippetSet>& sets) { sets.insert(1, set("ab.yml", 2)); }},
        {"a set removed", [](QList<SnippetSet>& sets) { sets.removeAt(0); }},
        {"sets moved", [](QList<SnippetSet>& sets) { sets.swapItemsAt(0, 3); }},
        {"a set turned off", [](QList<SnippetSet>& sets) { sets[1].isEnabled = false; }},
        {"expansions no longer searched", [](QList<SnippetSet>& sets) { sets[3].info.searchExpansions = false; }},
        {"everything", [](QList<SnippetSet>& sets) { sets = {set("x.yml", 2), set("y.yml", 5)}; }},
    };
    const QList<SnippetSet> before = library();
    const QuickSearchIndex indexed(before);
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        QList<SnippetSet> after = before;
        change(after);
        const QuickSearchIndex updated = indexed.updated(after);
        EXPECT_EQ(updated, QuickSearchIndex(after));
        for (const SnippetSet& kept : after) {
            const auto same = std::find_if(before.begin(), before.end(), [&](const SnippetSet& old) { return old.sharesData(kept); });
            if (same != before.end() && QuickSearchIndex::isSearchable(kept)) {
                EXPECT_EQ(entriesOf(updated, kept.id), entriesOf(indexed, kept.id)) << kept.id.toStdString();
            }
        }
    }
}

// Many reloads in a row, each of a few sets, added and removed ones among
// them: the index brought up to date each time is the one made afresh.
TEST(QuickSearchIndex, ManyUpdatesInARowMakeTheIndexMadeAfresh)
{
    std::mt19937 random(61);
    QList<SnippetSet> sets = library();
    QuickSearchIndex index(sets);
    int made = 0;
    for (int round = 0; round < 200; ++round) {
        const int kind = std::uniform_int_distribution<int>(0, 9)(random);
        const qsizetype at = std::uniform_int_distribution<qsizetype>(0, sets.size() - 1)(random);
        if (kind == 0 && sets.size() < 12) {
            sets.insert(at, set(QStringLiteral("n%1.yml").arg(++made), 1 + round % 4));
        } else if (kind == 1 && sets.size() > 2) {
            sets.removeAt(at);
        } else if (kind == 2) {
            sets[at].isEnabled = !sets[at].isEnabled;
        } else {
            sets[at] = set(sets[at].id, 1 + round % 5, QStringLiteral("Word%1").arg(round));
        }
        index = index.updated(sets);
    }
    EXPECT_EQ(index, QuickSearchIndex(sets));
}

} // namespace
