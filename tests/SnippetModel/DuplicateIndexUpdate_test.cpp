#include "SnippetModel/DuplicateIndex.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

using namespace tavrin;

namespace {

SnippetSet set(const QString& id, const QString& name, const QList<QStringList>& itemTriggers, bool isEnabled = true)
{
    QList<Snippet> snippets;
    for (qsizetype i = 0; i < itemTriggers.size(); ++i) {
        Snippet snippet;
        snippet.id = {"match/" + id, int(i)};
        snippet.triggers = itemTriggers[i];
        snippet.expansion = Expansion::of(Expansion::Kind::text, "x");
        snippets.append(snippet);
    }
    return SnippetSet::make(id, name, SnippetSet::Kind::abbreviations, isEnabled, {}, snippets, {}, std::nullopt);
}

// The index brought up to date after a change of some sets is the index
// built afresh from the changed sets, whatever the change.
TEST(DuplicateIndexUpdate, AnUpdatedIndexIsTheIndexBuiltAfresh)
{
    const QList<SnippetSet> sets {
        set("a.yml", "A", {{"hi", "zz"}, {"solo"}}),
        set("b.yml", "B", {{"hi"}, {"bee"}}),
        set("c.yml", "C", {{"zz"}, {"cee"}}),
        set("off.yml", "Off", {{"hi"}}, false),
    };
    const QString decomposed = QString::fromUtf8("cafe\xCC\x81");
    const QString composed = QString::fromUtf8("caf\xC3\xA9");
    struct Case {
        const char* name;
        std::function<void(QList<SnippetSet>&)> change;
    };
    const Case cases[] = {
        {"nothing", [](QList<SnippetSet>&) {}},
        {"a trigger shared anew", [](auto& s) { s[2] = set("c.yml", "C", {{"zz"}, {"bee"}}); }},
        {"a shared trigger given up", [](auto& s) { s[1] = set("b.yml", "B", {{"ho"}, {"bee"}}); }},
        {"the last other use gone", [](auto& s) { s[2] = set("c.yml", "C", {{"cee"}}); }},
        {"a set renamed", [](auto& s) { s[1] = set("b.yml", "Bravo", {{"hi"}, {"bee"}}); }},
        {"a set turned on", [](auto& s) { s[3] = set("off.yml", "Off", {{"hi"}}); }},
        {"a set turned off", [](auto& s) { s[0] = set("a.yml", "A", {{"hi", "zz"}, {"solo"}}, false); }},
        {"items moved within their set", [](auto& s) { s[0] = set("a.yml", "A", {{"solo"}, {"zz", "hi"}}); }},
        {"two sets at once", [](auto& s) {
             s[0] = set("a.yml", "A", {{"cee"}});
             s[2] = set("c.yml", "C", {{"hi"}, {"cee"}});
         }},
        {"the first use now written otherwise", [&](auto& s) {
             s[0] = set("a.yml", "A", {{decomposed}});
             s[1] = set("b.yml", "B", {{composed}});
         }},
        {"a shared trigger used once more", [](auto& s) { s[2] = set("c.yml", "C", {{"zz"}, {"hi"}}); }},
        {"a trigger twice within a set", [](auto& s) { s[2] = set("c.yml", "C", {{"zz"}, {"zz"}, {"cee"}}); }},
        {"an item writing a trigger twice", [](auto& s) { s[1] = set("b.yml", "B", {{"hi", "hi"}, {"bee"}}); }},
        {"a set added", [](auto& s) { s.append(set("d.yml", "D", {{"bee"}})); }},
        {"sets in another order", [](auto& s) { s.swapItemsAt(0, 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DuplicateIndex index(sets);
        QList<SnippetSet> changed = sets;
        c.change(changed);
        index.update(changed);
        EXPECT_EQ(index, DuplicateIndex(changed));
        // And back again.
        index.update(sets);
        EXPECT_EQ(index, DuplicateIndex(sets));
    }

    // One index kept through every change in turn, each on top of the last.
    DuplicateIndex index(sets);
    QList<SnippetSet> current = sets;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change(current);
        index.update(current);
        EXPECT_EQ(index, DuplicateIndex(current));
    }

    // Told which sets the change may touch, the index looks at those alone
    // and still answers as if built afresh; a change from another list than
    // the one indexed is no guide, and every set is looked at.
    const auto changeFrom = [](const QList<SnippetSet>& before, const QList<SnippetSet>& after) {
        DuplicateIndex::ListChange change {before, {}};
        for (qsizetype position = 0; position < std::min(before.size(), after.size()); ++position) {
            if (!(before[position] == after[position]))
                change.positions.push_back(qint32(position));
        }
        return change;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DuplicateIndex told(sets);
        QList<SnippetSet> changed = sets;
        c.change(changed);
        told.update(changed, changeFrom(sets, changed));
        EXPECT_EQ(told, DuplicateIndex(changed));
        told.update(sets, changeFrom(changed, sets));
        EXPECT_EQ(told, DuplicateIndex(sets));

        DuplicateIndex misled(sets);
        const QList<SnippetSet> copy(sets.cbegin(), sets.cend());
        misled.update(changed, DuplicateIndex::ListChange {copy, {}});
        EXPECT_EQ(misled, DuplicateIndex(changed));
    }
}

// A seeded series of changes, each on top of the last, of a library whose
// sets share many triggers: items rewritten, added and dropped, triggers
// written in another normal form, regex items, sets renamed and switched.
// After every step the index brought up to date, told the change or not,
// is the index built afresh.
TEST(DuplicateIndexUpdate, AnyChangeInTurnGivesTheIndexBuiltAfresh)
{
    std::mt19937 random(27);
    const auto below = [&](int bound) { return std::uniform_int_distribution(0, bound - 1)(random); };
    const QStringList words {"hi", "yo", "zz", "cafe", QString::fromUtf8("caf\xC3\xA9"), QString::fromUtf8("cafe\xCC\x81"),
                             "bee", "cee", "dee", "eee"};
    const auto someItems = [&] {
        QList<QStringList> items;
        for (int item = below(6); item > 0; --item) {
            QStringList triggers;
            for (int trigger = below(3) + 1; trigger > 0; --trigger)
                triggers.append(below(4) == 0 ? QStringLiteral("own%1").arg(below(1000)) : words[below(int(words.size()))]);
            items.append(triggers);
        }
        return items;
    };
    const auto someSet = [&](int position) {
        const QString id = QStringLiteral("s%1.yml").arg(position);
        SnippetSet made = set(id, QStringLiteral("Set %1").arg(below(3)), someItems(), below(5) != 0);
        for (Snippet& snippet : made.snippets) {
            if (below(8) == 0)
                snippet.setRegex(QStringLiteral("re\\d"));
        }
        return made;
    };
    QList<SnippetSet> current;
    for (int position = 0; position < 8; ++position)
        current.append(someSet(position));
    DuplicateIndex updated(current);
    DuplicateIndex told(current);
    for (int step = 0; step < 300; ++step) {
        SCOPED_TRACE(step);
        QList<SnippetSet> next = current;
        DuplicateIndex::ListChange change {current, {}};
        for (int changes = below(3) + 1; changes > 0; --changes) {
            const int position = below(int(next.size()));
            next[position] = someSet(position);
            change.positions.push_back(qint32(position));
        }
        std::sort(change.positions.begin(), change.positions.end());
        change.positions.erase(std::unique(change.positions.begin(), change.positions.end()), change.positions.end());
        updated.update(next);
        told.update(next, change);
        current = next;
        const DuplicateIndex afresh(current);
        ASSERT_EQ(updated, afresh);
        ASSERT_EQ(told, afresh);
        for (const SnippetSet& set : current)
            ASSERT_EQ(updated.conflicts(set), afresh.conflicts(set)) << set.id.toStdString();
        // Each set's mark, told by its place without a look at its items.
        for (qsizetype position = 0; position < current.size(); ++position) {
            ASSERT_EQ(updated.hasConflicts(position), afresh.hasConflicts(current[position])) << position;
            ASSERT_EQ(told.hasConflicts(position), afresh.hasConflicts(current[position])) << position;
        }
    }
}

// The uses of a trigger are those of every item of a set that is on that
// writes it in any normal form, regular expressions aside.
TEST(DuplicateIndexUpdate, TheUsesOfATriggerAreFoundByItsCanonicalForm)
{
    SnippetSet patterns = set("p.yml", "P", {{"hi"}});
    patterns.snippets[0].setRegex(QStringLiteral("hi"));
    const QList<SnippetSet> sets {
        set("a.yml", "A", {{"hi", "zz"}, {QString::fromUtf8("caf\xC3\xA9")}}),
        set("off.yml", "Off", {{"hi"}}, false),
        patterns,
        set("b.yml", "B", {{"bee"}, {"hi"}, {QString::fromUtf8("cafe\xCC\x81")}}),
    };
    const DuplicateIndex index(sets);
    using Places = std::vector<TriggerPlaces::Place>;
    const auto usesOf = [&](const QString& trigger) {
        const std::span<const TriggerPlaces::Place> uses = index.uses(trigger);
        return Places(uses.begin(), uses.end());
    };
    EXPECT_EQ(usesOf("hi"), (Places {{0, 0}, {3, 1}}));
    EXPECT_EQ(usesOf(QString::fromUtf8("cafe\xCC\x81")), (Places {{0, 1}, {3, 2}}));
    EXPECT_EQ(usesOf("none"), Places {});
    EXPECT_EQ(index.sets().constData(), sets.constData());
}

} // namespace
