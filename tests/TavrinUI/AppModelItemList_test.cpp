/*
 * Checks the rows AppModel lists for a selected set or a search, along with their order, the
 * subtitle above them and the selection that follows from them. Sorting and the making of a single
 * row are tested directly through sortRows and SnippetRow::make; the other cases feed sets, notes,
 * duplicates, a draft or a query to a model and then ask for rows(). Those rows may come from a
 * cache or be partly kept from an earlier list, so several cases compare a long-used model with a
 * freshly made one. Others move the fake clock between calls, because a preview holding the time
 * shows when its row was built.
 */
#include "tests/TavrinUI/ModelTesting.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tavrin;
using test::item;
using test::set;

namespace {

// Keeps the order of the rows, so one comparison checks both which rows are there and how they are
// sorted. Rows with equal abbreviations look the same here; idsOf tells them apart.
QStringList abbreviationsOf(const QList<SnippetRow>& rows)
{
    QStringList abbreviations;
    for (const SnippetRow& row : rows)
        abbreviations.append(row.abbreviation);
    return abbreviations;
}

// Writes each id as file#index, for example match/base.yml#5, so that ties between equal
// abbreviations can be checked.
QStringList idsOf(const QList<SnippetRow>& rows)
{
    QStringList ids;
    for (const SnippetRow& row : rows)
        ids.append(row.id.file + u'#' + QString::number(row.id.index));
    return ids;
}

// In the hand-made lists below, index is also the row's starting position, so the ids expected
// after a sort show where each row came from.
SnippetRow row(const QString& abbreviation, int index, const QString& setName = QStringLiteral("Base"))
{
    SnippetRow row;
    row.id = {QStringLiteral("match/base.yml"), index};
    row.abbreviation = abbreviation;
    row.setName = setName;
    return row;
}

// An item whose preview shows the clock's time, so a test can tell a row
// list built now from one kept in the cache.
Snippet clockItem(const QString& file, int index, const QString& trigger)
{
    Snippet snippet = item(file, index, {trigger}, QStringLiteral("{{time}}"));
    // The format goes down to seconds, so moving the clock by five seconds is enough to change the
    // preview.
    snippet.setVariables({SnippetVariable::withStringParams("time", "date", {{"format", "%H:%M:%S"}})});
    return snippet;
}

struct ItemListTest : ::testing::Test {
    // Must stay above model: members are initialised in order of declaration and makeModel is
    // called on parts. Destruction runs the other way, so the model goes before the parts it was
    // made from.
    test::ModelParts parts;
    std::unique_ptr<AppModel> model = parts.makeModel();

    // The time the clock shows now, as the preview of a clock item renders it.
    QString clockText() const { return QStringLiteral("{Date: %1}").arg(parts.clock->now().toString("HH:mm:ss")); }
};

TEST(SortRows, NumbersByValueCaseAndWidthIgnoredTiesInFileOrder)
{
    // Rows 1, 2 and 3 differ in case or in full-width characters alone and must count as equal.
    // Row 0 holds the number 10, which a plain character comparison would put before 2.
    QList<SnippetRow> rows {row("item10", 0), row("Item2", 1), row("item2", 2), row(QStringLiteral("ｉｔｅｍ２"), 3),
                            row("ITEM1", 4), row("beta", 5)};
    sortRows(rows, {{RowSortKey::Column::abbreviation, Qt::AscendingOrder}}, "en_US");
    // beta (5) comes before the items, then 1 (row 4), the three forms of 2 in file order (rows 1,
    // 2, 3), and 10 (row 0) last.
    EXPECT_EQ(idsOf(rows), (QStringList {"match/base.yml#5", "match/base.yml#4", "match/base.yml#1",
                                         "match/base.yml#2", "match/base.yml#3", "match/base.yml#0"}));

    // Descending turns round the unequal values only: alike ones keep their order.
    sortRows(rows, {{RowSortKey::Column::abbreviation, Qt::DescendingOrder}}, "en_US");
    // The input is the list just sorted, with the ties standing as 1, 2, 3. Simply reversing it
    // would give 3, 2, 1 in the middle.
    EXPECT_EQ(idsOf(rows), (QStringList {"match/base.yml#0", "match/base.yml#1", "match/base.yml#2",
                                         "match/base.yml#3", "match/base.yml#4", "match/base.yml#5"}));
}

TEST(SortRows, LaterKeysDecideBetweenRowsTheFirstFindsAlike)
{
    // The set name splits these into Base (c, A) and Work (b, a). The second key then sorts each
    // group downwards, where c comes before A whatever the case.
    QList<SnippetRow> rows {row("b", 0, "Work"), row("a", 1, "Work"), row("c", 2, "Base"), row("A", 3, "Base")};
    sortRows(rows, {{RowSortKey::Column::setName, Qt::AscendingOrder}, {RowSortKey::Column::abbreviation, Qt::DescendingOrder}},
             "en_US");
    EXPECT_EQ(abbreviationsOf(rows), (QStringList {"c", "A", "b", "a"}));
    // The C locale sorts by the root rules, not capitals first.
    QList<SnippetRow> posix {row("b", 0), row("B", 1), row("a", 2)};
    // Comparing character codes would give B, a, b. Here b and B are equal and keep their order in
    // the list, so b stays ahead of B.
    sortRows(posix, {{RowSortKey::Column::abbreviation, Qt::AscendingOrder}}, "C");
    EXPECT_EQ(abbreviationsOf(posix), (QStringList {"a", "b", "B"}));
}

TEST_F(ItemListTest, NothingSelectedListsNothing)
{
    // Handing sets to the model does not select one, so the list stays empty although an item
    // exists. The subtitle then counts items rather than abbreviations.
    model->setSets({set("base.yml", {item("match/base.yml", 0, {":a"})})});
    EXPECT_TRUE(model->rows().isEmpty());
    EXPECT_EQ(model->listSubtitle(), QStringLiteral("0 items"));
}

TEST_F(ItemListTest, TheSelectedSetsItemsSortedByAbbreviation)
{
    // Item2 and item2 tie, so the file order decides between them: index 1 before index 3. The
    // unused index 2 shows that an index is not a position in the list of items.
    model->setSets({set("base.yml", {item("match/base.yml", 0, {"item10"}), item("match/base.yml", 1, {"Item2"}),
                                     item("match/base.yml", 3, {"item2"}, "second")}),
                    set("one.yml", {item("match/one.yml", 0, {":x"})})});
    model->setSelectedSetID(QStringLiteral("base.yml"));
    const QList<SnippetRow> rows = model->rows();
    EXPECT_EQ(abbreviationsOf(rows), (QStringList {"Item2", "item2", "item10"}));
    EXPECT_EQ(rows[1].expansion, QStringLiteral("second"));
    EXPECT_EQ(rows[1].setName, QStringLiteral("Base"));
    EXPECT_EQ(model->listSubtitle(), QStringLiteral("3 abbreviations"));
    EXPECT_EQ(model->sortColumnTitle(), QStringLiteral("Abbreviation"));

    model->setSelectedSetID(QStringLiteral("one.yml"));
    // One item takes the singular form, and the count covers the newly selected set alone.
    EXPECT_EQ(model->listSubtitle(), QStringLiteral("1 abbreviation"));

    model->setSortOrder({{RowSortKey::Column::expansion, Qt::AscendingOrder}});
    EXPECT_EQ(model->sortColumnTitle(), QStringLiteral("Expansion"));
    // Sorting by set name, or by nothing at all as below, leaves the title at Abbreviation. Of the
    // orders tried here, expansion alone changes it.
    model->setSortOrder({{RowSortKey::Column::setName, Qt::AscendingOrder}});
    EXPECT_EQ(model->sortColumnTitle(), QStringLiteral("Abbreviation"));
    model->setSortOrder({});
    EXPECT_EQ(model->sortColumnTitle(), QStringLiteral("Abbreviation"));
}

TEST_F(ItemListTest, ASearchListsEverySetsMatchesWithTheirSetsNames)
{
    // A switched-off set and a package are searched like an ordinary enabled set, so both must
    // show up in the results.
    SnippetSet off = set("_old.yml", {item("match/_old.yml", 0, {":sig"}, "old signature")});
    off.isEnabled = false;
    SnippetSet package = SnippetSet::make("packages/greek", "greek", SnippetSet::Kind::package, true,
                                          {{"match/packages/greek/package.yml", "/c/match/packages/greek/package.yml"}},
                                          {item("match/packages/greek/package.yml", 0, {":sigma"}, "σ")}, {},
                                          std::nullopt);
    model->setSets({set("base.yml", {item("match/base.yml", 0, {":sig"}, "Best regards"), item("match/base.yml", 1, {":x"})}),
                    off, package});
    model->setSelectedSetID(QStringLiteral("base.yml"));
    // The spaces around the query and its capitals must not matter: it finds :sig twice and :sigma
    // once, but not :x.
    model->setSearchText(QStringLiteral("  SIG "));

    EXPECT_TRUE(model->isSearching());
    const QList<SnippetRow> rows = model->rows();
    // The two :sig rows tie and follow the order in which the sets were given, base before _old.
    // Sorting them by file name would turn them round, as an underscore comes before a small b.
    EXPECT_EQ(idsOf(rows), (QStringList {"match/base.yml#0", "match/_old.yml#0", "match/packages/greek/package.yml#0"}));
    EXPECT_EQ(rows[1].setName, QStringLiteral("Old"));
    EXPECT_EQ(rows[2].setName, QStringLiteral("greek"));
    EXPECT_EQ(model->listSubtitle(), QStringLiteral("3 matches"));

    // The selected set plays no part in a search.
    model->setSelectedSetID(QStringLiteral("_old.yml"));
    // Compares whole rows, not just ids, so a changed set name or expansion would show as well.
    EXPECT_EQ(model->rows(), rows);
}

// A keystroke picks its rows from the ones the search made first, among the
// last keystroke's matches when it narrows them: typing on, deleting and
// sorting while searching list what a search in a fresh model lists.
TEST_F(ItemListTest, TypingDeletingAndSortingASearchListWhatAFreshSearchLists)
{
    // The trigger of this item lacks "ab", while its expansion and label contain it. It checks
    // that narrowing a search looks at more than triggers.
    Snippet labelled = item("match/base.yml", 2, {":b"}, "ab two");
    labelled.label = QStringLiteral("Cab");
    // The texts overlap on purpose. For example, "abc" is the trigger of one item and the
    // expansion of another, and "one" stands in the expansions of items from both sets.
    const QList<SnippetSet> sets {
        set("base.yml", {item("match/base.yml", 0, {":ab"}, "zeta one"), item("match/base.yml", 1, {":abc"}, "alpha"),
                         labelled, item("match/base.yml", 3, {":x"}, "abc")}),
        set("work.yml", {item("match/work.yml", 0, {":abd"}, "beta one"), item("match/work.yml", 1, {":c"}, "one")})};
    model->setSets(sets);
    // Gives the expected ids from a model that has seen no earlier keystroke and so has nothing to
    // narrow or reuse. It copies the sort order of the long-used model, so that order has to be
    // set before the call.
    const auto freshRows = [&](const QString& query) {
        test::ModelParts freshParts;
        const std::unique_ptr<AppModel> fresh = freshParts.makeModel();
        fresh->setSets(sets);
        fresh->setSortOrder(model->sortOrder());
        fresh->setSearchText(query);
        return idsOf(fresh->rows());
    };
    // The steps run in turn on one model, so their order is part of the test. Going from "abc"
    // back to "ab" must bring back rows that the longer query had dropped, and the second "ab one"
    // changes the sort order while the text stays the same.
    const QList<std::pair<QString, QList<RowSortKey>>> steps {
        {"a", {}},
        {"ab", {}},
        {"abc", {}},
        {"ab", {}},
        {"ab o", {}},
        {"ab on", {{RowSortKey::Column::expansion, Qt::DescendingOrder}}},
        {"ab one", {{RowSortKey::Column::expansion, Qt::DescendingOrder}}},
        {"ab one", {{RowSortKey::Column::abbreviation, Qt::AscendingOrder}}},
        {"b", {{RowSortKey::Column::description, Qt::AscendingOrder}}},
        {"\"b t\"", {{RowSortKey::Column::description, Qt::AscendingOrder}}},
    };
    for (const auto& [query, order] : steps) {
        // The order changes while the previous query is still in place, so a sort during a search
        // is covered too.
        model->setSortOrder(order);
        model->setSearchText(query);
        EXPECT_EQ(idsOf(model->rows()), freshRows(query)) << query.toStdString();
    }
}

TEST_F(ItemListTest, TheCacheKeepsFourListsAndDropsTheLeastRecentlyUsed)
{
    QList<SnippetSet> sets;
    // Five sets, one more than the cache holds, each with one item whose trigger contains the
    // set's file name. The search further down relies on that trigger.
    for (const QString& name : QStringList {"a.yml", "b.yml", "c.yml", "d.yml", "e.yml"})
        sets.append(set(name, {clockItem("match/" + name, 0, ":" + name)}));
    model->setSets(sets);
    // Asks for the list the way the window would, by selecting the set first. The expansion
    // returned tells when that list was built: the old time means it was kept.
    auto expansionIn = [&](const QString& id) {
        model->setSelectedSetID(id);
        return model->rows().first().expansion;
    };

    const QString built = clockText();
    // Fills the cache with four lists while the clock stands still, so they share the same time.
    for (const QString& id : QStringList {"a.yml", "b.yml", "c.yml", "d.yml"})
        EXPECT_EQ(expansionIn(id), built);
    parts.clock->advance(std::chrono::seconds(5));
    EXPECT_EQ(expansionIn("a.yml"), built); // kept, and now the most recently used
    EXPECT_EQ(expansionIn("e.yml"), clockText()); // a fifth list drops b, the least recently used
    // If lists were dropped in the order they were built, a would have gone when e came in, and
    // would now show the later time.
    EXPECT_EQ(expansionIn("a.yml"), built);
    EXPECT_EQ(expansionIn("b.yml"), clockText());

    // Searches that fold to the same terms share one entry.
    parts.clock->advance(std::chrono::seconds(5));
    model->setSearchText(QStringLiteral("a.YML"));
    const QString searched = model->rows().first().expansion;
    // Without this step a list built again would show the same time as a kept one, and the
    // comparison below would prove nothing.
    parts.clock->advance(std::chrono::seconds(5));
    model->setSearchText(QStringLiteral(" a.yml  "));
    EXPECT_EQ(model->rows().first().expansion, searched);
}

TEST_F(ItemListTest, NewSetsNotesOrDuplicatesAreListedAtOnce)
{
    // Two words in three case forms each. Without a note about case they are listed as six
    // separate triggers.
    model->setSets({set("base.yml", {item("match/base.yml", 0, {"hi", "Hi", "HI", "hey", "Hey", "HEY"})})});
    model->setSelectedSetID(QStringLiteral("base.yml"));
    EXPECT_EQ(model->rows().first().abbreviationWithAliases, QStringLiteral("hi, Hi, HI, hey, Hey, HEY"));

    // A note that the item ignores case shows each trigger once.
    Sidecar notes;
    // The note names one trigger and the set, yet it applies to the whole item: the forms of hey
    // collapse along with those of hi. The sets are not handed over again, so the note by itself
    // must make the kept list out of date.
    notes.setCaseInsensitive(true, "hi", "base.yml");
    model->setSidecar(notes);
    EXPECT_EQ(model->rows().first().abbreviationWithAliases, QStringLiteral("hi, hey"));

    // This index is built from sets other than the model's own, where hi occurs once. The mark
    // therefore has to come from the index that was handed over.
    model->setDuplicates(DuplicateIndex({set("base.yml", {item("match/base.yml", 0, {"hi"}), item("match/base.yml", 1, {"hi"})})}));
    EXPECT_EQ(model->rows().first().glyphs, QList<OptionGlyph> {OptionGlyph::duplicateTrigger});

    model->setSets({set("base.yml", {item("match/base.yml", 0, {":changed"})})});
    EXPECT_EQ(abbreviationsOf(model->rows()), QStringList {":changed"});
}

// The rows of a set read again are made only for its items that changed,
// the others kept from the list before: whatever changed, in turn, the list
// is the one a model that never listed the set before makes.
TEST_F(ItemListTest, ASetReadAgainListsWhatAFreshListWould)
{
    const QString file = QStringLiteral("match/base.yml");
    // A mix of items for the changes below: one with case forms, plain ones, one whose preview
    // depends on the clock, and one whose trigger later turns up in another set.
    QList<Snippet> items {item(file, 0, {":b", ":B"}), item(file, 1, {":a"}, "first"), item(file, 2, {":c"}, "second"),
                          clockItem(file, 3, ":t"), item(file, 4, {":shared"})};
    SnippetSet base = set("base.yml", items);
    SnippetSet other = set("other.yml", {item("match/other.yml", 0, {":o"})});
    Sidecar notes;
    QList<RowSortKey> order {RowSortKey {}};
    // Hands the current state of the local variables to the long-lived model and to a new one,
    // then compares whole rows. Both models come from the same parts and so read the same clock;
    // with separate clocks the previews could differ for no good reason.
    const auto expectAFreshList = [&] {
        model->setSets({base, other});
        model->setSidecar(notes);
        model->setSortOrder(order);
        model->setSelectedSetID(QStringLiteral("base.yml"));
        const std::unique_ptr<AppModel> fresh = parts.makeModel();
        fresh->setSets({base, other});
        fresh->setSidecar(notes);
        fresh->setSortOrder(order);
        fresh->setSelectedSetID(QStringLiteral("base.yml"));
        EXPECT_EQ(model->rows(), fresh->rows());
    };
    // The changes add up, since each works on what the earlier ones left behind. The last one, for
    // instance, removes the item with index 5 that an earlier step appended, so moving the steps
    // about changes what they test.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"the first list", [] {}},
        {"an expansion", [&] { base.snippets[2].expansion = Expansion::of(Expansion::Kind::text, "changed"); }},
        {"an item moved down its file", [&] { base.snippets[1].sourceRange = LineRange {40, 41}; }},
        {"an item added", [&] { base.snippets.append(item(file, 5, {":d"})); }},
        {"a trigger now also in another set", [&] { other.snippets.append(item("match/other.yml", 1, {":shared"})); }},
        {"a case note", [&] { notes.setCaseInsensitive(true, ":b", "base.yml"); }},
        {"the set renamed", [&] { base.name = QStringLiteral("Renamed"); }},
        {"another sort order", [&] { order = {RowSortKey {RowSortKey::Column::expansion, Qt::DescendingOrder}}; }},
        {"the clock moved on with an item changed", [&] {
             // The clock item itself is untouched in this step, but the fresh model previews it
             // five seconds later. Keeping its old row because the item is the same would fail the
             // comparison.
             parts.clock->advance(std::chrono::seconds(5));
             base.snippets[0].label = QStringLiteral("Label");
         }},
        {"an item removed", [&] { base.snippets.removeLast(); }},
    };
    for (const auto& [what, change] : changes) {
        // Names the step in a failure message, because the expectation sits in a lambda shared by
        // the whole loop.
        SCOPED_TRACE(what);
        change();
        expectAFreshList();
    }
}

TEST_F(ItemListTest, CaseFormsWithTheSetsAffixesShowEachTriggerOnceWithTheAffixes)
{
    SnippetSet affixed = set("base.yml", {item("match/base.yml", 0, {":hi;", ":Hi;", ":HI;", ":yo;", ":Yo;", ":YO;"})});
    // The affixes belong to the set, while the stored triggers already include them: ":hi;" is the
    // prefix, "hi" and the suffix.
    affixed.info.prefix = ":";
    affixed.info.suffix = ";";
    model->setSets({affixed});
    Sidecar notes;
    // The note names the trigger without its affixes. It has to be matched against the bare "hi"
    // inside ":hi;", or the six forms would be listed one by one.
    notes.setCaseInsensitive(true, "hi", "base.yml");
    model->setSidecar(notes);
    model->setSelectedSetID(QStringLiteral("base.yml"));
    EXPECT_EQ(model->rows().first().abbreviationWithAliases, QStringLiteral(":hi;, :yo;"));
}

TEST_F(ItemListTest, SubtitleNamesASingleDuplicateAndCountsSeveral)
{
    // This set repeats :a within itself and shares :b with the other two, which gives both kinds
    // of duplicate.
    const SnippetSet base = set("base.yml", {item("match/base.yml", 0, {":a"}), item("match/base.yml", 1, {":a"}),
                                             item("match/base.yml", 2, {":b"})});
    const SnippetSet work = set("work.yml", {item("match/work.yml", 0, {":b"})});
    const SnippetSet home = set("home.yml", {item("match/home.yml", 0, {":b"})});
    // The set is selected before the model has it. The id must be kept until the sets arrive, as
    // the subtitles below depend on it.
    model->setSelectedSetID(QStringLiteral("base.yml"));

    model->setSets({set("base.yml", {item("match/base.yml", 0, {":a"}), item("match/base.yml", 1, {":a"})})});
    // The index is built again after each change of sets, so that it describes the sets the model
    // now holds.
    model->setDuplicates(DuplicateIndex(model->sets()));
    EXPECT_EQ(model->listSubtitle(), QStringLiteral("2 abbreviations · 1 duplicate trigger: :a is used more than once"));

    model->setSets({set("base.yml", {item("match/base.yml", 2, {":b"})}), work, home});
    model->setDuplicates(DuplicateIndex(model->sets()));
    // The other sets are named in alphabetical order, Home before Work, although they were handed
    // over the other way round.
    EXPECT_EQ(model->listSubtitle(), QStringLiteral("1 abbreviation · 1 duplicate trigger: :b is also in Home, Work"));

    model->setSets({base, work});
    model->setDuplicates(DuplicateIndex(model->sets()));
    // Counts triggers, not items: three rows of this set are involved, but the duplicated triggers
    // are just :a and :b.
    EXPECT_EQ(model->listSubtitle(), QStringLiteral("3 abbreviations · 2 duplicate triggers"));
    model->setSearchText(QStringLiteral(":a"));
    // During a search the subtitle gives the number of matches and leaves out the duplicates,
    // though both matches share :a.
    EXPECT_EQ(model->listSubtitle(), QStringLiteral("2 matches"));
}

TEST_F(ItemListTest, TheUnsavedNewItemComesLastInItsSetsList)
{
    model->setSets({set("base.yml", {item("match/base.yml", 0, {":b"}), item("match/base.yml", 1, {":a"})}),
                    set("work.yml", {item("match/work.yml", 0, {":w"})})});
    model->setSelectedSetID(QStringLiteral("base.yml"));
    MatchDraft draft;
    draft.triggers = {":0", ":zero"};
    draft.expansion = Expansion::of(Expansion::Kind::text, QStringLiteral("new"));
    model->setDraft(draft);
    model->setTriggerForm(TriggerForm {":0", {":zero"}, false, true});
    // Index -1 stands for no place in the file. The id marks the draft as the new item of
    // match/base.yml, so its row belongs to that file's set.
    model->setEditingID(Snippet::ID {"match/base.yml", -1});

    model->setSortOrder({{RowSortKey::Column::abbreviation, Qt::DescendingOrder}});
    QList<SnippetRow> rows = model->rows();
    EXPECT_EQ(abbreviationsOf(rows), (QStringList {":b", ":a", ":0"}));
    EXPECT_EQ(rows.last().id, (Snippet::ID {"match/base.yml", -1}));
    EXPECT_EQ(rows.last().abbreviationWithAliases, QStringLiteral(":0, :zero"));
    // The unsaved row is counted too: two items from the file and the draft.
    EXPECT_EQ(model->listSubtitle(), QStringLiteral("3 abbreviations"));

    // The row follows the draft, never the cache.
    draft.triggers = {":1"};
    // The trigger form still says :0, so the new abbreviation can come from nowhere but the draft.
    model->setDraft(draft);
    EXPECT_EQ(model->rows().last().abbreviation, QStringLiteral(":1"));

    model->setSearchText(QStringLiteral(":"));
    // The draft's :1 contains a colon as well, yet a search leaves the unsaved item out.
    EXPECT_EQ(abbreviationsOf(model->rows()), (QStringList {":w", ":b", ":a"}));
    // The search has to end first; otherwise the list would still cover both sets and the
    // selection would not matter.
    model->setSearchText({});
    model->setSelectedSetID(QStringLiteral("work.yml"));
    EXPECT_EQ(abbreviationsOf(model->rows()), QStringList {":w"});
}

TEST_F(ItemListTest, SelectingAnotherSetSelectsItsFirstRowUnlessSearching)
{
    model->setSets({set("base.yml", {item("match/base.yml", 0, {":b"}), item("match/base.yml", 1, {":a"})}),
                    set("work.yml", {item("match/work.yml", 0, {":w"})}), set("empty.yml", {})});
    model->setSelectedSetID(QStringLiteral("base.yml"));
    // First means first as sorted, not as stored: :a has index 1 in the file but heads the list.
    EXPECT_EQ(model->selectedSnippetID(), (Snippet::ID {"match/base.yml", 1}));

    model->setSelectedSnippetID(Snippet::ID {"match/base.yml", 0});
    // Selecting the set that is already selected must not throw away the user's choice of item.
    model->setSelectedSetID(QStringLiteral("base.yml"));
    EXPECT_EQ(model->selectedSnippetID(), (Snippet::ID {"match/base.yml", 0}));

    model->setSelectedSetID(QStringLiteral("empty.yml"));
    // A set without items clears the selection, so no item of the previous set stays selected.
    EXPECT_EQ(model->selectedSnippetID(), std::nullopt);

    model->setSearchText(QStringLiteral(":w"));
    model->setSelectedSnippetID(Snippet::ID {"match/work.yml", 0});
    // While searching, the selected item may belong to a set other than the selected one, so
    // changing the set leaves it alone.
    model->setSelectedSetID(QStringLiteral("base.yml"));
    EXPECT_EQ(model->selectedSnippetID(), (Snippet::ID {"match/work.yml", 0}));
}

TEST_F(ItemListTest, SetInfoIsOfferedForTheUsersOwnSetsOnly)
{
    model->setSets({set("base.yml", {}),
                    SnippetSet::make("packages/greek", "greek", SnippetSet::Kind::package, true, {}, {}, {}, std::nullopt)});
    // With no set selected there is nothing to describe, and for a package the info is refused
    // even though it is selected.
    EXPECT_FALSE(model->canShowSetInfo());
    model->setSelectedSetID(QStringLiteral("packages/greek"));
    EXPECT_FALSE(model->canShowSetInfo());
    model->setSelectedSetID(QStringLiteral("base.yml"));
    EXPECT_TRUE(model->canShowSetInfo());
}

TEST(SnippetRow, MarksComeInDisplayOrderAndAliasesAsGiven)
{
    // A fixed time and zone keep the previews independent of the machine running the test.
    const ExpansionPreview preview {QDateTime(QDate(2026, 1, 15), QTime(9, 30), QTimeZone::utc()), QTimeZone::utc()};
    Snippet snippet = item("match/base.yml", 0, {"a", "b", "c"});
    snippet.expansion = Expansion::of(Expansion::Kind::markdown, QStringLiteral("**x**"));
    snippet.setVariables({SnippetVariable::withStringParams("f", "form", {{"layout", "[[x]]"}})});
    snippet.options.propagateCase = true;
    snippet.options.word = true;
    snippet.label = QStringLiteral("Label");
    const SnippetRow row = SnippetRow::make(snippet, "Base", true, preview);
    // The form variable, the options and the duplicate flag passed to make each add a mark. The
    // marks come in a fixed order, with the duplicate mark last.
    EXPECT_EQ(row.glyphs, (QList<OptionGlyph> {OptionGlyph::markdown, OptionGlyph::form, OptionGlyph::caseAffectsExpansion,
                                               OptionGlyph::wordBreak, OptionGlyph::duplicateTrigger}));
    EXPECT_EQ(row.description, QStringLiteral("Label"));
    EXPECT_EQ(row.abbreviationWithAliases, QStringLiteral("a, b, c"));
    // A list passed in replaces the aliases, while the first trigger stays in front. An empty list
    // means there are no aliases to show, which differs from passing no list, where the item's own
    // triggers are used.
    EXPECT_EQ(SnippetRow::make(snippet, "Base", false, preview, QStringList {"x", "y"}).abbreviationWithAliases,
              QStringLiteral("a, x, y"));
    EXPECT_EQ(SnippetRow::make(snippet, "Base", false, preview, QStringList {}).abbreviationWithAliases, std::nullopt);

    Snippet pattern = item("match/base.yml", 1, {});
    pattern.setRegex(QStringLiteral("(?P<n>\\d+)km"));
    // One shell variable gives two marks, since its output is dynamic and it runs a script.
    pattern.setVariables({SnippetVariable::withStringParams("out", "shell", {{"cmd", "date"}})});
    const SnippetRow patternRow = SnippetRow::make(pattern, "Base", false, preview);
    // An item without triggers shows its pattern as the abbreviation, unchanged.
    EXPECT_EQ(patternRow.abbreviation, QStringLiteral("(?P<n>\\d+)km"));
    EXPECT_EQ(patternRow.abbreviationWithAliases, std::nullopt);
    EXPECT_EQ(patternRow.glyphs, (QList<OptionGlyph> {OptionGlyph::regex, OptionGlyph::dynamicContent, OptionGlyph::script}));
    EXPECT_EQ(helpOf(OptionGlyph::duplicateTrigger), QStringLiteral("Espanso will ask which one to use."));
}

} // namespace
