/*
 * Checks which triggers an index built from a list of sets reports as shared, and with which other
 * sets. The helpers build small sets whose items are known by file and position, and the tests
 * then ask the index by item or by whole set. A conflict needs a trigger used by two items, in one
 * set or in several; it names the other sets, so within a single set its list of names is empty.
 * Some tests also look straight into the map behind the answers.
 */
#include "SnippetModel/DuplicateIndex.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace tavrin;

namespace tavrin {
// GoogleTest finds this by the namespace of its argument, so it has to stand in tavrin and not in
// the unnamed namespace below.
void PrintTo(const DuplicateIndex::Conflict& conflict, std::ostream* out)
{
    *out << conflict.trigger.toStdString() << " with ";
    ::PrintTo(conflict.otherSetNames, out);
}
} // namespace tavrin

namespace {

using Conflicts = QList<DuplicateIndex::Conflict>;

Snippet item(const QString& file, int index, QStringList triggers)
{
    Snippet snippet;
    snippet.id = {file, index};
    snippet.triggers = std::move(triggers);
    snippet.expansion = Expansion::of(Expansion::Kind::text, "x");
    return snippet;
}

// A set whose items each take the given triggers, in order.
SnippetSet set(const QString& id, const QString& name, const QList<QStringList>& itemTriggers, bool isEnabled = true,
               SnippetSet::Kind kind = SnippetSet::Kind::abbreviations)
{
    QList<Snippet> snippets;
    // An item's place in the list becomes its index, which idOf relies on.
    for (qsizetype i = 0; i < itemTriggers.size(); ++i)
        snippets.append(item("match/" + id, static_cast<int>(i), itemTriggers[i]));
    return SnippetSet::make(id, name, kind, isEnabled, {}, snippets, {}, std::nullopt);
}

// The prefix must match the one in set(). With another, lookups would find nothing and the checks
// that expect no conflicts would pass for the wrong reason.
Snippet::ID idOf(const QString& setID, int index)
{
    return {"match/" + setID, index};
}

TEST(DuplicateIndex, NamesTheOtherSetsOfEachSharedTrigger)
{
    // The sets are listed out of name order, so that sorted names in the answers cannot come from
    // the order of input.
    const DuplicateIndex index({
        set("work.yml", "Work", {{"hi", "zz"}, {"hi"}, {"solo"}}),
        set("b.yml", "B", {{"hi", "aa"}}),
        set("c.yml", "C", {{"hi"}}),
        set("a.yml", "A", {{"hi", "zz"}, {"aa"}}),
        set("d.yml", "D", {{"hi"}}),
    });
    // For instance, "aa" is in the first item of B and the second of A, so each names the other.
    // An unknown item gives an empty answer.
    const struct {
        Snippet::ID id;
        Conflicts conflicts;
    } cases[] = {
        // Two items of Work: the other sets once each, in ascending order; conflicts ordered by trigger.
        {idOf("work.yml", 0), {{"hi", {"A", "B", "C", "D"}}, {"zz", {"A"}}}},
        {idOf("work.yml", 1), {{"hi", {"A", "B", "C", "D"}}}},
        {idOf("work.yml", 2), {}},
        {idOf("b.yml", 0), {{"aa", {"A"}}, {"hi", {"A", "C", "D", "Work"}}}},
        {idOf("d.yml", 0), {{"hi", {"A", "B", "C", "Work"}}}},
        {idOf("a.yml", 0), {{"hi", {"B", "C", "D", "Work"}}, {"zz", {"Work"}}}},
        {idOf("a.yml", 1), {{"aa", {"B"}}}},
        {idOf("nowhere.yml", 0), {}},
    };
    for (const auto& [id, conflicts] : cases)
        EXPECT_EQ(index.conflicts(id), conflicts) << id.file.toStdString() << "#" << id.index;
    // Two items of Work, two of A and one each of B, C and D make 7; the item with "solo" has no
    // entry.
    EXPECT_EQ(index.conflictsBySnippet.size(), 7u) << "only items with a conflict are keys";
}

TEST(DuplicateIndex, SharingWithinOneSetGivesNoOtherNames)
{
    // The third item writes "x" twice, but its conflict comes from the first item, which uses "x"
    // as well.
    const SnippetSet work = set("work.yml", "Work", {{"hi", "x"}, {"hi"}, {"x", "x"}});
    const DuplicateIndex index({work});
    EXPECT_EQ(index.conflicts(idOf("work.yml", 0)), (Conflicts {{"hi", {}}, {"x", {}}}));
    EXPECT_EQ(index.conflicts(idOf("work.yml", 1)), (Conflicts {{"hi", {}}}));
    EXPECT_EQ(index.conflicts(idOf("work.yml", 2)), (Conflicts {{"x", {}}}));
    // The set's view lists each trigger once, in the order its items first use it.
    EXPECT_EQ(index.conflicts(work), (Conflicts {{"hi", {}}, {"x", {}}}));
    // True although no other set is named, so an empty list of names does not mean that there is
    // no conflict.
    EXPECT_TRUE(index.hasConflicts(work));
}

TEST(DuplicateIndex, WhatTakesPartAndWhatCountsAsTheSameTrigger)
{
    SnippetSet patterns = set("regex.yml", "Patterns", {{"hi"}});
    // The pattern would match "hi", yet Patterns is not named among the conflicts of "hi" below:
    // patterns are not tried against triggers.
    patterns.snippets[0].setRegex(QStringLiteral("h."));
    // Two items share "hi", which would be a conflict within the set if it were on.
    const SnippetSet off = set("_off.yml", "Off", {{"hi"}, {"hi"}}, false);
    const SnippetSet package = set("packages/emoji", "Emoji", {{":smile"}}, true, SnippetSet::Kind::package);
    const SnippetSet mine = set("mine.yml", "Mine", {{"hi"}, {"Hi"}, {":smile"}, {QStringLiteral("caf\u00E9"), " hi", ""}});
    const SnippetSet other = set("other.yml", "Other", {{"hi", "hi"}, {QStringLiteral("cafe\u0301"), ""}});
    const DuplicateIndex index({patterns, off, package, mine, other});

    // A regular-expression item and a set that is off neither get nor cause conflicts; packages do.
    EXPECT_TRUE(index.conflicts(patterns.snippets[0].id).isEmpty());
    EXPECT_FALSE(index.hasConflicts(patterns));
    EXPECT_FALSE(index.hasConflicts(off));
    EXPECT_TRUE(index.conflicts(off).isEmpty());
    EXPECT_EQ(index.conflicts(package), (Conflicts {{":smile", {"Mine"}}}));
    // Exact texts: case and spaces matter, canonically equivalent texts are one; "" is a trigger too.
    EXPECT_EQ(index.conflicts(idOf("mine.yml", 0)), (Conflicts {{"hi", {"Other"}}}));
    EXPECT_TRUE(index.conflicts(idOf("mine.yml", 1)).isEmpty());
    // The two sets write the accented word differently, one with a single character and one with a
    // combining accent. " hi" has no partner and is left out, and the empty trigger sorts first.
    EXPECT_EQ(index.conflicts(idOf("mine.yml", 3)), (Conflicts {{"", {"Other"}}, {QStringLiteral("caf\u00E9"), {"Other"}}}));
    // A trigger listed twice in one item counts once.
    EXPECT_EQ(index.conflicts(idOf("other.yml", 0)), (Conflicts {{"hi", {"Mine"}}}));

    // One item repeating its own trigger is a single use, so not even an empty entry is kept for
    // it.
    const DuplicateIndex twice({set("a.yml", "A", {{"hi", "hi"}})});
    EXPECT_TRUE(twice.conflictsBySnippet.empty());
}

TEST(DuplicateIndex, SetsWithTheSameNameAreNamedOnce)
{
    const DuplicateIndex index({
        set("emoji-a.yml", "Emoji", {{":ok"}}),
        set("emoji-b.yml", "Emoji", {{":ok"}}),
        set("third.yml", "Third", {{":ok"}}),
    });
    EXPECT_EQ(index.conflicts(idOf("third.yml", 0)), (Conflicts {{":ok", {"Emoji"}}}));
    // Each Emoji set still names the other: a set is left out of its own answer by what it is, not
    // by its name.
    EXPECT_EQ(index.conflicts(idOf("emoji-a.yml", 0)), (Conflicts {{":ok", {"Emoji", "Third"}}}));
    EXPECT_EQ(index.conflicts(idOf("emoji-b.yml", 0)), (Conflicts {{":ok", {"Emoji", "Third"}}}));
}

TEST(DuplicateIndex, AnIndexOfNoSetsKnowsNoConflicts)
{
    // The two items would conflict if the set were indexed, so the empty answers come from the
    // index and not from the set passed in.
    const SnippetSet work = set("work.yml", "Work", {{"hi"}, {"hi"}});
    for (const DuplicateIndex& index : {DuplicateIndex(), DuplicateIndex(QList<SnippetSet>())}) {
        EXPECT_TRUE(index.conflicts(idOf("work.yml", 0)).isEmpty());
        EXPECT_FALSE(index.hasConflicts(work));
        EXPECT_TRUE(index.conflicts(work).isEmpty());
    }
}

} // namespace
