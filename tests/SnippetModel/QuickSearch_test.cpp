/*
 * Follows quick search from the typed query to the inserted text: which sets are searched, how
 * rows rank, what they show, what a cache may reuse between keystrokes, how an item becomes an
 * insertion plan, and how recent uses are recorded, merged and stored. Small builders make whole
 * libraries in memory, and idsOf() cuts rows down to their ids, so most ranking cases compare
 * order alone. found() repeats a query without an index, with one, and typed out through a cache,
 * and wants the same answer from all. Where a test replaces the sets, it also makes a new index
 * before searching again.
 */
#include "SnippetModel/QuickSearch.h"
#include "SnippetModel/QuickSearchTriggers.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace tavrin;

namespace tavrin {
// GoogleTest finds this by the argument's namespace, so it has to stand in tavrin; in the unnamed
// namespace below it would not be found.
void PrintTo(const Snippet::ID& id, std::ostream* out)
{
    *out << id.file.toStdString() << "#" << id.index;
}
} // namespace tavrin

namespace {

using IDs = QList<Snippet::ID>;

// A fixed moment in a fixed zone keeps previews independent of the clock and the zone of the
// machine that runs the tests.
const ExpansionPreview preview {QDateTime(QDate(2025, 3, 4), QTime(10, 0), QTimeZone::utc()), QTimeZone::utc()};

// A missing label and an empty one are separate inputs here, hence the optional. The id's file is
// "match/" and the set's id, which is the form in which recent uses name a file.
Snippet item(const QString& setID, int index, QStringList triggers, const QString& text = "text",
             std::optional<QString> label = std::nullopt, QStringList searchTerms = {})
{
    Snippet snippet;
    snippet.id = {"match/" + setID, index};
    snippet.triggers = std::move(triggers);
    snippet.expansion = Expansion::of(Expansion::Kind::text, text);
    snippet.label = std::move(label);
    snippet.setSearchTerms(std::move(searchTerms));
    return snippet;
}

// A set made here is on and is searched by abbreviation and by expansion. Tests that need
// something else change the set they get back.
SnippetSet set(const QString& id, const QString& name, QList<Snippet> snippets)
{
    return SnippetSet::make(id, name, SnippetSet::Kind::abbreviations, true, {}, std::move(snippets), {}, std::nullopt);
}

Snippet::ID idOf(const QString& setID, int index)
{
    return {"match/" + setID, index};
}

IDs idsOf(const QList<QuickSearchItem>& rows)
{
    IDs ids;
    for (const QuickSearchItem& row : rows)
        ids.append(row.id);
    return ids;
}

// Every search three ways: with the keys folded for the search, with an
// index kept between keystrokes, and typed a character at a time, each
// keystroke looking among the last one's matches.
IDs found(QuickSearch search, const QString& query)
{
    // Callers leave the index null, so this first search folds the keys itself. Its result is what
    // the other ways are measured against.
    const IDs folded = idsOf(search.items(query));
    // The search was passed by value, so the caller's own stays without an index and can be used
    // again.
    search.index = std::make_shared<QuickSearchIndex>(search.sets);
    EXPECT_EQ(idsOf(search.items(query)), folded) << "with an index: " << query.toStdString();
    // One cache serves all the lengths: for "cafe" it sees c, ca, caf and cafe in turn, as the
    // panel would. An empty query has no lengths to try, so just the two searches above cover it.
    QuickSearchCache kept;
    for (qsizetype length = 1; length <= query.size(); ++length) {
        const QString typed = query.left(length);
        QuickSearch fresh = search;
        // The yardstick for a keystroke shares neither index nor cache with the typed search, so a
        // stale match can't spoil both sides alike.
        fresh.index = std::make_shared<QuickSearchIndex>(search.sets);
        EXPECT_EQ(idsOf(search.items(typed, kept)), idsOf(fresh.items(typed))) << "typed: " << typed.toStdString();
    }
    return folded;
}

// Rank 0 is a trigger equal to the query, rank 1 one that begins with it, rank 2 one that contains
// it, and the rest come last. Within a rank, rows keep the order of the library. Case and accents
// are folded away first, whether an accent is part of its letter or a combining mark.
TEST(QuickSearch, RanksByHowTheTriggersMeetTheWholeQuery)
{
    // Without a trigger, this item can be found through its pattern alone.
    Snippet pattern = item("a.yml", 4, {}, "text");
    pattern.setRegex(QStringLiteral("cafe"));
    const QuickSearch search {
        {
            set("a.yml", "A", {
                item("a.yml", 0, {QStringLiteral(":Caf\u00E9")}),
                item("a.yml", 1, {"xcafe"}, "ends."),
                item("a.yml", 2, {"other"}, "text", QStringLiteral("cafe")),
                item("a.yml", 3, {":cafeteria"}),
                pattern,
                item("a.yml", 5, {"zz"}, "text", std::nullopt, {"cafe"}),
                item("a.yml", 6, {":x", QStringLiteral(":CAFE\u0301")}),
            }),
            set("b.yml", "B", {item("b.yml", 0, {":cafe"}), item("b.yml", 1, {"to do"}), item("b.yml", 2, {"todo"}, "to be done")}),
        },
        {}, preview, 50, nullptr};
    // For ":CAFE" the folded query is ":cafe": items 0 and 6 of the first set and item 0 of the
    // second equal it, and ":cafeteria" merely begins with it. For "do to" both items hold the two
    // words but no trigger holds the whole query, so they share the last rank and stay in library
    // order.
    const QList<std::pair<QString, IDs>> cases {
        // Rank 0 in the last set comes before rank 1 in the first; aliases rank like first triggers.
        {":CAFE", {idOf("a.yml", 0), idOf("a.yml", 6), idOf("b.yml", 0), idOf("a.yml", 3)}},
        {":ca", {idOf("a.yml", 0), idOf("a.yml", 3), idOf("a.yml", 6), idOf("b.yml", 0)}},
        // Containing ranks after beginning; a label, a pattern or a search term never ranks.
        {"cafe", {idOf("a.yml", 0), idOf("a.yml", 1), idOf("a.yml", 3), idOf("a.yml", 6), idOf("b.yml", 0),
                  idOf("a.yml", 2), idOf("a.yml", 4), idOf("a.yml", 5)}},
        {"  cafeteria\t", {idOf("a.yml", 3)}},
        // Terms filter, the whole query ranks.
        {"to do", {idOf("b.yml", 1), idOf("b.yml", 2)}},
        {"do to", {idOf("b.yml", 1), idOf("b.yml", 2)}},
        {"\"to do\"", {idOf("b.yml", 1)}},
        {"..", {}},
        {". x", {idOf("a.yml", 1)}},
        {"", {}},
        {" \t ", {}},
        {"\"\"", {}},
        {"nothing", {}},
    };
    for (const auto& [query, ids] : cases)
        EXPECT_EQ(found(search, query), ids) << query.toStdString();
    // The pattern item is found by its pattern, shows it, and can't be inserted.
    const QList<QuickSearchItem> rows = search.items("cafe");
    // Five rows hold "cafe" in a trigger and the labelled item follows, which puts the pattern
    // item at index 6.
    EXPECT_EQ(rows[6].abbreviation, "cafe");
    EXPECT_FALSE(rows[6].plan);
}

TEST(QuickSearch, SetsDecideWhatIsSearched)
{
    // Both items have the trigger "key", but only the first has the word in its text. If the
    // second turns up for "key", abbreviations were searched after all.
    SnippetSet expansionsOnly = set("exp.yml", "Expansions", {item("exp.yml", 0, {"key"}, "body key", QStringLiteral("Lab"), {"term"}),
                                                            item("exp.yml", 1, {"key"}, "other")});
    expansionsOnly.info.searchAbbreviations = false;
    // The word is in the trigger, text, label and search terms, so a search of any of them would
    // show this set.
    SnippetSet neither = set("none.yml", "Neither", {item("none.yml", 0, {"key"}, "key", QStringLiteral("key"), {"key"})});
    neither.info.searchAbbreviations = false;
    neither.info.searchExpansions = false;
    SnippetSet abbreviationsOnly = set("abbr.yml", "Abbreviations", {item("abbr.yml", 0, {"key"}, "body"),
                                                                    item("abbr.yml", 1, {"k"}, "key", QStringLiteral("Lab"))});
    abbreviationsOnly.info.searchExpansions = false;
    SnippetSet off = set("_off.yml", "Off", {item("_off.yml", 0, {"key"})});
    off.isEnabled = false;
    SnippetSet unreadable = set("bad.yml", "Bad", {item("bad.yml", 0, {"key"})});
    // The set still holds an item, so it is the unreadable problem that keeps it out and not a
    // lack of items.
    unreadable.problems = {SetProblem {SetProblem::Severity::unreadable, "match/bad.yml", std::nullopt, "Bad."}};
    const QuickSearch search {{expansionsOnly, neither, abbreviationsOnly, off, unreadable}, {}, preview, 50, nullptr};

    QStringList searchable;
    for (const SnippetSet& searched : search.searchableSets())
        searchable.append(searched.name);
    EXPECT_EQ(searchable, (QStringList {"Expansions", "Abbreviations"}));
    // For "key" the set listed third comes first, because its trigger equals the query while the
    // other item matches by text. Labels are searched in both kinds of set, as "lab" shows. "body"
    // is also the text of an item in the abbreviations-only set, and must not find it there.
    const QList<std::pair<QString, IDs>> cases {
        // Without abbreviations, the expansion text finds an item and every row ranks last.
        {"key", {idOf("abbr.yml", 0), idOf("exp.yml", 0)}},
        {"lab", {idOf("exp.yml", 0), idOf("abbr.yml", 1)}},
        {"term", {idOf("exp.yml", 0)}},
        {"body", {idOf("exp.yml", 0)}},
    };
    for (const auto& [query, ids] : cases)
        EXPECT_EQ(found(search, query), ids) << query.toStdString();
}

TEST(QuickSearch, RowsCarryWhatThePanelShows)
{
    // The text starts with a blank line and an indent, which the preview leaves out: it shows the
    // first line that has text, with the variable's value in braces.
    Snippet labelled = item("a.yml", 0, {":sig", ":s"}, "\n  Best, {{name}}\nSam", QStringLiteral("Signature"));
    labelled.setVariables({SnippetVariable {"name", "echo", {{"echo", ParamValue::string("Sam")}}, {}}});
    // No trigger gives an empty abbreviation, and an empty label counts as none.
    Snippet unlabelled = item("a.yml", 1, {}, "plain $|$!", QStringLiteral(""));
    const QuickSearch search {{set("a.yml", "Mine", {labelled, unlabelled})}, {}, preview, 50, nullptr};
    EXPECT_EQ(search.items(":sig"), (QList<QuickSearchItem> {
                                        {idOf("a.yml", 0), ":sig", QStringLiteral("Signature"), "Best, {Sam}", "Mine",
                                         InsertionPlan::engine(":sig")},
                                    }));
    // The preview keeps the cursor marker as written, while the plan takes it out and counts the
    // one character after it, "!", as the way back for the cursor.
    EXPECT_EQ(search.items("plain"), (QList<QuickSearchItem> {
                                         {idOf("a.yml", 1), "", std::nullopt, "plain $|$!", "Mine",
                                          InsertionPlan::paste("plain !", 1)},
                                     }));
}

TEST(QuickSearch, LimitKeepsTheBestRows)
{
    QList<Snippet> snippets;
    // Even items begin with "ab" and odd ones contain it after an x, so neighbours in the set fall
    // into different ranks.
    for (int i = 0; i < 6; ++i)
        snippets.append(item("a.yml", i, {i % 2 ? QStringLiteral("xab%1").arg(i) : QStringLiteral("ab%1").arg(i)}));
    // The exact match is placed last, so a search that stopped after its first three matches would
    // miss it.
    snippets.append(item("a.yml", 6, {"ab"}));
    QuickSearch search {{set("a.yml", "A", snippets)}, {}, preview, 3, nullptr};
    EXPECT_EQ(found(search, "ab"), (IDs {idOf("a.yml", 6), idOf("a.yml", 0), idOf("a.yml", 2)}));
    search.limit = 1;
    EXPECT_EQ(found(search, "ab"), (IDs {idOf("a.yml", 6)}));
    // A limit of zero is valid and gives no rows.
    search.limit = 0;
    EXPECT_EQ(found(search, "ab"), IDs());
}

TEST(QuickSearch, AKeystrokeLooksAmongTheLastMatchesOnlyWhereTheyHoldEveryNewMatch)
{
    QuickSearch search {{set("a.yml", "A", {item("a.yml", 0, {":ab"}, "one two"), item("a.yml", 1, {":b"}, "two"),
                                            item("a.yml", 2, {":abc"}, "three")})},
                        {}, preview, 50, nullptr};
    search.index = std::make_shared<QuickSearchIndex>(search.sets);
    QuickSearchCache kept;
    EXPECT_EQ(idsOf(search.items("ab", kept)), (IDs {idOf("a.yml", 0), idOf("a.yml", 2)}));
    // The cache keeps positions in the index, not ids or rows, which is why it means nothing for
    // another index.
    EXPECT_EQ(kept.matches, (std::vector<qsizetype> {0, 2}));
    // Deleting a character widens the query: everything is looked at again.
    EXPECT_EQ(idsOf(search.items("b", kept)), (IDs {idOf("a.yml", 0), idOf("a.yml", 1), idOf("a.yml", 2)}));
    // Whatever matches "b two" also matches "b", so the matches just kept are enough to look
    // among.
    EXPECT_EQ(idsOf(search.items("b two", kept)), (IDs {idOf("a.yml", 0), idOf("a.yml", 1)}));

    // Matches of another index are not looked among: the sets changed.
    search.sets = {set("a.yml", "A", {item("a.yml", 0, {":z"}, "two")})};
    // The new index has an entry 0 as well. The old entry 0 matched "b two" and this one has no b,
    // so reusing the position would give a wrong row.
    search.index = std::make_shared<QuickSearchIndex>(search.sets);
    EXPECT_EQ(idsOf(search.items("b two", kept)), IDs());
    // Dropping a word widens the query. The empty result of the search before must not be taken
    // for all there is.
    EXPECT_EQ(idsOf(search.items("two", kept)), (IDs {idOf("a.yml", 0)}));

    // A search that found its best rows before the end keeps no matches
    // for the next keystroke: one equal to the query (the first rank
    // full), one among others that match only by their texts (the last).
    search.sets = {set("a.yml", "A", {item("a.yml", 0, {"x"}), item("a.yml", 1, {"xy"}), item("a.yml", 2, {"x"})})};
    search.index = std::make_shared<QuickSearchIndex>(search.sets);
    // One row is enough from here on, so a search may stop before it has seen all entries.
    search.limit = 1;
    EXPECT_EQ(idsOf(search.items("x", kept)), (IDs {idOf("a.yml", 0)}));
    EXPECT_FALSE(kept.isComplete);
    // Item 1 also contains x, but it was not needed for the last result. Looking among kept
    // matches here would lose it.
    EXPECT_EQ(idsOf(search.items("xy", kept)), (IDs {idOf("a.yml", 1)}));
    // For "one", two items match by text and the third by its trigger. The trigger fills the
    // single row, so the texts need not all be read.
    search.sets = {set("a.yml", "A", {item("a.yml", 0, {":a"}, "one"), item("a.yml", 1, {":b"}, "one two"),
                                      item("a.yml", 2, {":one"}, "x")})};
    search.index = std::make_shared<QuickSearchIndex>(search.sets);
    EXPECT_EQ(idsOf(search.items("one", kept)), (IDs {idOf("a.yml", 2)})) << "a trigger outranks the texts";
    EXPECT_FALSE(kept.isComplete) << "the second text was not looked at";
    EXPECT_TRUE(kept.matches.empty());
    // "one t" narrows "one", yet the kept list is empty and incomplete. Trusting it would find
    // nothing, although item 1 has the text "one two".
    EXPECT_EQ(idsOf(search.items("one t", kept)), (IDs {idOf("a.yml", 1)}));
}

TEST(QuickSearchTriggers, AHitLiesWithinOneTriggerAndAnEntryTakesItsBestTrigger)
{
    // This set's trigger is exactly "ab", the best possible hit, so it would stand out if sets
    // without abbreviation search were not left out.
    SnippetSet byExpansion = set("b.yml", "B", {item("b.yml", 0, {"ab"})});
    byExpansion.info.searchAbbreviations = false;
    const QuickSearchIndex index({set("a.yml", "A", {item("a.yml", 0, {"xa", "by"}), item("a.yml", 1, {"zab", "ab"}),
                                                     item("a.yml", 2, {"", "abc"})}),
                                  byExpansion});
    const QuickSearchTriggers triggers(index);
    // Turns hits into pairs of entry and rank, which compare and print without further help.
    const auto hits = [&](const QString& query) {
        QList<std::pair<qsizetype, int>> found;
        for (const QuickSearchTriggers::Hit& hit : triggers.hits(query))
            found.append({hit.entry, hit.rank});
        return found;
    };
    // "xa" and "by" side by side hold no "ab"; a set searched by expansion only has no hits.
    EXPECT_EQ(hits("ab"), (QList<std::pair<qsizetype, int>> {{1, 0}, {2, 1}}));
    // Entry 1 has "zab", which contains the query, and "ab", which begins with it; the better
    // rank, 1, counts. Entry 2 gets its rank from "abc", past an empty first trigger.
    EXPECT_EQ(hits("a"), (QList<std::pair<qsizetype, int>> {{0, 2}, {1, 1}, {2, 1}}));
    // "by" ends one entry and "zab" starts the next. Read end to end they would hold "yz", so this
    // checks the seam between entries.
    EXPECT_EQ(hits("yz"), (QList<std::pair<qsizetype, int>> {}));
    // An empty query lies within any text, so it has to be turned away by a rule of its own.
    EXPECT_EQ(hits(""), (QList<std::pair<qsizetype, int>> {}));
}

TEST(InsertionPlan, PastesPlainTextAndHandsTheRestToEspanso)
{
    const auto text = [](const QString& payload, QStringList triggers = {":t"}) {
        return item("a.yml", 0, std::move(triggers), payload);
    };
    // The text doesn't use the variable, but having one is enough to leave the item to Espanso.
    Snippet withVariable = text("no reference");
    withVariable.setVariables({SnippetVariable {"v", "clipboard", {}, {}}});
    Snippet withField = text("plain");
    withField.setFormFields({ParamEntry {"name", ParamValue::map({})}});
    Snippet markdown = text("**plain**");
    markdown.expansion.kind = Expansion::Kind::markdown;
    Snippet form = text("[[name]]");
    form.expansion.kind = Expansion::Kind::form;
    Snippet picture = text("images/a.png");
    picture.expansion.kind = Expansion::Kind::image;
    Snippet missing = text("");
    missing.expansion = Expansion::missing();
    // The item has a trigger and a pattern. The pattern decides, so there is no plan even though
    // ":t" looks usable.
    Snippet pattern = text("plain");
    pattern.setRegex(QStringLiteral(":t(\\d)"));
    Snippet typed = text("by keys $|$!");
    typed.options.forceMode = ForceMode::keys;
    Snippet typedForEspanso = text("{{date}}");
    typedForEspanso.options.forceMode = ForceMode::keys;

    // The number in a paste plan is how far the cursor goes back from the end, in characters as a
    // reader sees them. After the marker in "Dear $|$,\nBest" come a comma, a line break and four
    // letters, so 6. An e with a combining accent counts as one and so does \r\n, which gives 2
    // for four UTF-16 units. An engine plan needs a first trigger that isn't empty; an alias
    // doesn't stand in for it.
    const std::pair<Snippet, std::optional<InsertionPlan>> cases[] = {
        {text("Dear $|$,\nBest"), InsertionPlan::paste("Dear ,\nBest", 6)},
        {text("$|$"), InsertionPlan::paste("", 0)},
        // Only the first marker goes; a second one stays and counts.
        {text("a $|$ b $|$ c"), InsertionPlan::paste("a  b $|$ c", 8)},
        {text(QStringLiteral("$|$e\u0301\r\n")), InsertionPlan::paste(QStringLiteral("e\u0301\r\n"), 2)},
        {text("[[name]] stays"), InsertionPlan::paste("[[name]] stays", 0)},
        {text(""), InsertionPlan::paste("", 0)},
        {text("no trigger needed", {}), InsertionPlan::paste("no trigger needed", 0)},
        {text("{{date}}"), InsertionPlan::engine(":t")},
        {text("Hi {{ form1.name }} $|$"), InsertionPlan::engine(":t")},
        {text("{{date}}", {":first", ":second"}), InsertionPlan::engine(":first")},
        {text("{{date}}", {"", ":second"}), std::nullopt},
        {text("{{date}}", {}), std::nullopt},
        {withVariable, InsertionPlan::engine(":t")},
        {withField, InsertionPlan::engine(":t")},
        {markdown, InsertionPlan::engine(":t")},
        {form, InsertionPlan::engine(":t")},
        {picture, InsertionPlan::engine(":t")},
        {missing, InsertionPlan::engine(":t")},
        {pattern, std::nullopt},
        // The item's own insertion mode goes with the text Tavrin inserts.
        {typed, InsertionPlan::paste("by keys !", 1, ForceMode::keys)},
        {typedForEspanso, InsertionPlan::engine(":t")},
    };
    for (const auto& [snippet, plan] : cases)
        EXPECT_EQ(InsertionPlan::of(snippet), plan) << snippet.expansion.payload.toStdString();
}

// The minute must be from 0 to 59; beyond that QTime is invalid, and so is the moment made from
// it.
QDateTime at(int minute)
{
    return QDateTime(QDate(2025, 3, 4), QTime(10, minute), QTimeZone::utc());
}

TEST(QuickSearch, RecentRowsFollowTheUsesThatStillNameAnItem)
{
    SnippetSet off = set("_off.yml", "Off", {item("_off.yml", 0, {":off"})});
    off.isEnabled = false;
    // Uses are listed newest first, and the rows keep that order. Two of the six lead to a row:
    // ":two" to item 1, and ":one" to item 0 rather than item 2, which has the same trigger.
    const QuickSearch search {
        {set("a.yml", "A", {item("a.yml", 0, {":one", ":uno"}), item("a.yml", 1, {":two"}), item("a.yml", 2, {":one"})}),
         off},
        {
            {"match/a.yml", ":two", at(5)},
            {"match/a.yml", ":uno", at(4)},     // an alias is not the first trigger
            {"match/b.yml", ":one", at(3)},     // moved to another file
            {"match/_off.yml", ":off", at(2)},  // its set is off
            {"match/a.yml", ":gone", at(1)},    // deleted
            {"match/a.yml", ":one", at(0)},     // the first item with that trigger
        },
        preview, 50, nullptr};
    // A lone dot asks for the recent items, and white space around it is ignored.
    for (const QString query : {".", "  .  ", "\t."})
        EXPECT_EQ(idsOf(search.items(query)), (IDs {idOf("a.yml", 1), idOf("a.yml", 0)})) << query.toStdString();
    EXPECT_EQ(search.recentItems()[0].setName, "A");

    QuickSearch limited = search;
    limited.limit = 1;
    EXPECT_EQ(idsOf(limited.recentItems()), (IDs {idOf("a.yml", 1)}));
    // With nothing recorded the dot gives an empty list.
    limited.recents.clear();
    EXPECT_TRUE(limited.items(".").isEmpty());
}

TEST(RecentUse, RecordingMovesARepeatedUseToTheFront)
{
    QList<RecentUse> list;
    // Fifty different triggers fill the list exactly to its limit. New uses go to the front, so
    // ":t49" is first and ":t0" last.
    for (int i = 0; i < 50; ++i)
        list = RecentUse::recording({"match/a.yml", QStringLiteral(":t%1").arg(i), at(i % 60)}, list, 50);
    ASSERT_EQ(list.size(), 50);
    EXPECT_EQ(list.first().trigger, ":t49");
    EXPECT_EQ(list.last().trigger, ":t0");

    // The item is already in the list, so its old entry goes and the size stays 50. The entry at
    // the front carries the new date.
    list = RecentUse::recording({"match/a.yml", ":t10", at(59)}, list, 50);
    EXPECT_EQ(list.size(), 50);
    EXPECT_EQ(list.first(), (RecentUse {"match/a.yml", ":t10", at(59)}));
    EXPECT_EQ(std::count_if(list.begin(), list.end(), [](const RecentUse& use) { return use.trigger == ":t10"; }), 1);

    // A 51st distinct use drops the oldest.
    list = RecentUse::recording({"match/b.yml", ":t0", at(1)}, list, 50);
    // File and trigger together identify a use, so ":t0" in b.yml is new even though a.yml has a
    // ":t0". That older one drops off the end and leaves ":t1" last.
    EXPECT_EQ(list.size(), 50);
    EXPECT_EQ(list.last().trigger, ":t1");
    EXPECT_EQ(list.first().file, "match/b.yml");
    // With a limit of zero not even the use being recorded is kept.
    EXPECT_EQ(RecentUse::recording({"f", "t", at(0)}, {}, 0), QList<RecentUse>());
}

TEST(RecentUse, EngineUsesAreAttributedAndMergedWithTavrinsOwn)
{
    // An item with a pattern and no trigger can be recognised in Espanso's usage, but a recent use
    // has no trigger to name it by.
    Snippet pattern = item("a.yml", 2, {}, "x");
    pattern.setRegex(QStringLiteral(":n\\d"));
    const UsageAttribution attribution({set("a.yml", "A", {item("a.yml", 0, {":one", ":uno"}), item("a.yml", 1, {":two"}), pattern})});
    // ":uno" is an alias, so its use is stored under the item's first trigger, ":one". ":what"
    // belongs to no item and ":n1" to the pattern item, and both are left out.
    const QList<RecentUse> engine = RecentUse::fromUsage(
        {{":uno", at(30)}, {":what", at(29)}, {":n1", at(28)}, {":two", at(10)}}, attribution);
    EXPECT_EQ(engine, (QList<RecentUse> {{"match/a.yml", ":one", at(30)}, {"match/a.yml", ":two", at(10)}}));

    // This list is not in date order, so the result also shows that merging sorts by date. ":two"
    // is in both lists, at minute 20 here and 10 in the other, and the later one stays.
    const QList<RecentUse> own {{"match/a.yml", ":two", at(20)}, {"match/a.yml", ":one", at(30)}, {"match/b.yml", ":b", at(5)}};
    // The newer use of an item stays; on equal dates Tavrin's own comes first.
    EXPECT_EQ(RecentUse::merged(own, engine, 50),
              (QList<RecentUse> {{"match/a.yml", ":one", at(30)}, {"match/a.yml", ":two", at(20)}, {"match/b.yml", ":b", at(5)}}));
    // The limit applies to the merged list, so the oldest of the three items falls away.
    EXPECT_EQ(RecentUse::merged(own, engine, 2),
              (QList<RecentUse> {{"match/a.yml", ":one", at(30)}, {"match/a.yml", ":two", at(20)}}));
    EXPECT_EQ(RecentUse::merged({}, {}, 50), QList<RecentUse>());
}

} // namespace

namespace {

TEST(RecentUse, StoredFormIsCompactJsonByteForByte)
{
    // The second moment is one in the morning in a zone an hour ahead of UTC, which is the very
    // start of the count and is stored as 0. The third lies half a second before it and is stored
    // as -0.5.
    const QList<RecentUse> uses {
        {"match/base.yml", ":hi", QDateTime(QDate(2025, 3, 4), QTime(10, 0, 0, 250), QTimeZone::utc())},
        // Dates count from 2001; the zone a moment is written in makes no difference.
        {"match/work/mail.yml", QStringLiteral("\"q\"/\u00E9\n"), QDateTime(QDate(2001, 1, 1), QTime(1, 0), QTimeZone(3600))},
        {"match/old.yml", "", QDateTime(QDate(2000, 12, 31), QTime(23, 59, 59, 500), QTimeZone::utc())},
    };
    const std::optional<QByteArray> stored = RecentUse::storedForm(uses);
    ASSERT_TRUE(stored);
    // Keys are in alphabetical order, slashes are escaped, é stays as its two UTF-8 bytes, and a
    // whole number of seconds has no decimal point. A change in any of these fails here even if
    // the JSON still means the same.
    EXPECT_EQ(*stored, QByteArray("[{\"date\":762775200.25,\"file\":\"match\\/base.yml\",\"trigger\":\":hi\"},"
                                  "{\"date\":0,\"file\":\"match\\/work\\/mail.yml\",\"trigger\":\"\\\"q\\\"\\/\xC3\xA9\\n\"},"
                                  "{\"date\":-0.5,\"file\":\"match\\/old.yml\",\"trigger\":\"\"}]"));
    // The second use comes back in another zone than it was given. QDateTime compares moments, so
    // the lists are still equal.
    EXPECT_EQ(RecentUse::fromStoredForm(*stored), uses);
    EXPECT_EQ(RecentUse::storedForm({}), QByteArray("[]"));
    // A moment JSON can't hold leaves the stored value as it was.
    EXPECT_FALSE(RecentUse::storedForm({{"match/a.yml", ":a", QDateTime()}}));
}

// nullopt stands for a value that can't be read, which callers can tell apart from "[]", a valid
// list without uses.
TEST(RecentUse, StoredFormIsReadWholeOrNotAtAll)
{
    // Dates are seconds, so 60 is one minute after the start of the count and 1.5e1 is 15 seconds
    // after it. 1e300 is a proper JSON number that no date can hold, and it is refused like a
    // wrong type. The last rows have no list at the top, or text that breaks off or is missing.
    const QList<std::pair<QByteArray, std::optional<QList<RecentUse>>>> cases {
        {"[]", QList<RecentUse>()},
        // Any key order; other keys are ignored; a whole number is a date too.
        {"[{\"trigger\":\":a\",\"extra\":[1],\"date\":60,\"file\":\"match/a.yml\"}]",
         QList<RecentUse> {{"match/a.yml", ":a", QDateTime(QDate(2001, 1, 1), QTime(0, 1), QTimeZone::utc())}}},
        {" [ { \"file\" : \"f\" , \"trigger\" : \"t\" , \"date\" : 1.5e1 } ] ",
         QList<RecentUse> {{"f", "t", QDateTime(QDate(2001, 1, 1), QTime(0, 0, 15), QTimeZone::utc())}}},
        // One bad entry discards the whole list.
        {"[{\"file\":\"f\",\"trigger\":\"t\",\"date\":1},{\"file\":\"f\",\"trigger\":\"t\"}]", std::nullopt},
        {"[{\"file\":\"f\",\"trigger\":\"t\",\"date\":\"1\"}]", std::nullopt},
        {"[{\"file\":1,\"trigger\":\"t\",\"date\":1}]", std::nullopt},
        {"[{\"file\":\"f\",\"trigger\":null,\"date\":1}]", std::nullopt},
        {"[{\"file\":\"f\",\"trigger\":\"t\",\"date\":1e300}]", std::nullopt},
        {"[[\"f\",\"t\",1]]", std::nullopt},
        {"[\"f\"]", std::nullopt},
        {"{\"file\":\"f\",\"trigger\":\"t\",\"date\":1}", std::nullopt},
        {"[{\"file\":\"f\",\"trigger\":\"t\",\"date\":1}", std::nullopt},
        {"", std::nullopt},
        {"null", std::nullopt},
    };
    for (const auto& [json, uses] : cases)
        EXPECT_EQ(RecentUse::fromStoredForm(json), uses) << json.toStdString();
}

} // namespace
