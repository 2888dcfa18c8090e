#include "SnippetModel/TriggerPlaces.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

using namespace tavrin;

namespace {

using Place = TriggerPlaces::Place;
using Hash = TriggerPlaces::Hash;
using Contents = std::map<QString, std::vector<Place>>;

Contents contentsOf(const TriggerPlaces& table)
{
    Contents contents;
    table.forEach([&](QStringView key, std::span<const Place> places) {
        EXPECT_FALSE(contents.contains(key.toString())) << key.toString().toStdString() << " is visited twice";
        contents[key.toString()].assign(places.begin(), places.end());
    });
    return contents;
}

std::vector<Place> placesOf(const TriggerPlaces& table, const QString& key)
{
    const std::span<const Place> places = table.places(key, table.hashOf(key));
    return {places.begin(), places.end()};
}

// Hashes that crowd keys together: few homes, so probe chains run long and
// wrap around the table's end; one hash for every key; and equal full hashes
// for different texts, told apart only by the keys.
Hash fewHomes(QStringView key)
{
    return Hash(key.size() % 3) * 5 + 11;
}

Hash oneHash(QStringView)
{
    return 7;
}

Hash pairedHashes(QStringView key)
{
    return TriggerPlaces::standardHash(key.left(key.size() - 1));
}

// A new string each time: a key is found by its text, not by the very
// string added. Some keys are longer than a slot holds.
QString keyText(int key)
{
    return key % 4 == 0 ? QStringLiteral("a trigger too long for a slot %1").arg(key) : QStringLiteral("key%1").arg(key);
}

// A seeded series of adds and removals, checked against a plain map after
// every step: what a removal reports and the size; every key's places in
// order and absent keys without any, every few steps; a visit of every key
// once at the end. The series
// grows the table several times, then erases most keys again.
TEST(TriggerPlaces, KeepsWhatAPlainMapKeepsThroughAnySeriesOfChanges)
{
    const struct {
        const char* name;
        TriggerPlaces::HashFunction hash;
    } hashes[] = {
        {"standard", &TriggerPlaces::standardHash},
        {"few homes", &fewHomes},
        {"one hash", &oneHash},
        {"paired hashes", &pairedHashes},
    };
    for (const auto& [name, hash] : hashes) {
        SCOPED_TRACE(name);
        TriggerPlaces table(hash);
        Contents expected;
        std::mt19937 random(27);
        // Crowded keys cost a walk along their chain: fewer of them.
        const int keyCount = hash == &oneHash || hash == &fewHomes ? 60 : 400;
        const auto someKey = [&] { return keyText(std::uniform_int_distribution(0, keyCount - 1)(random)); };
        const auto someSet = [&] { return std::uniform_int_distribution(0, 7)(random); };
        for (int step = 0; step < 6000; ++step) {
            // Mostly adds at first, mostly removals at the end.
            const bool adds = std::uniform_int_distribution(0, 5999)(random) >= step;
            if (adds) {
                const QString key = someKey();
                const Place place {someSet(), std::uniform_int_distribution(0, 20)(random)};
                std::vector<Place>& places = expected[key];
                if (std::find(places.begin(), places.end(), place) != places.end())
                    continue;
                places.insert(std::lower_bound(places.begin(), places.end(), place), place);
                ASSERT_EQ(table.add(key, table.hashOf(key), place), qsizetype(places.size()));
            } else {
                const Hash removed = table.hashOf(someKey());
                const qint32 set = someSet();
                Contents told;
                table.removeSet(removed, set, [&](QStringView key, std::span<const Place> places) {
                    told[key.toString()].assign(places.begin(), places.end());
                });
                Contents expectedTold;
                for (auto entry = expected.begin(); entry != expected.end();) {
                    auto& [key, places] = *entry;
                    const auto inSet = [&](const Place& place) { return place.set == set; };
                    if (table.hashOf(key) == removed && std::any_of(places.begin(), places.end(), inSet)) {
                        expectedTold[key] = places;
                        std::erase_if(places, inSet);
                    }
                    entry = places.empty() ? expected.erase(entry) : std::next(entry);
                }
                ASSERT_EQ(told, expectedTold);
            }
            ASSERT_EQ(table.size(), qsizetype(expected.size()));
            if (step % 20 != 0)
                continue;
            for (int key = 0; key < keyCount; ++key) {
                const QString text = keyText(key);
                const auto found = expected.find(text);
                ASSERT_EQ(placesOf(table, text), found == expected.end() ? std::vector<Place>() : found->second) << text.toStdString();
            }
        }
        ASSERT_EQ(contentsOf(table), expected);
    }
}

TEST(TriggerPlaces, CopiesAreIndependent)
{
    TriggerPlaces table;
    for (int key = 0; key < 100; ++key) {
        const QString text = keyText(key);
        for (int set = 0; set < key % 4 + 1; ++set)
            table.add(text, table.hashOf(text), {set, key});
    }
    const TriggerPlaces copy = table;
    const Contents before = contentsOf(table);
    for (int key = 0; key < 100; ++key) {
        const QString text = keyText(key);
        table.add(text, table.hashOf(text), {9, 0});
        table.removeSet(table.hashOf(text), 0, [](QStringView, std::span<const Place>) {});
    }
    EXPECT_EQ(contentsOf(copy), before);
    EXPECT_NE(contentsOf(table), before);

    TriggerPlaces moved = std::move(table);
    TriggerPlaces assigned;
    assigned = copy;
    EXPECT_EQ(contentsOf(assigned), before);
    EXPECT_EQ(moved.size(), 100);
}

TEST(TriggerPlaces, ReservedRoomKeepsEveryKey)
{
    TriggerPlaces table(&fewHomes);
    const QString kept = QStringLiteral("kept");
    table.add(kept, table.hashOf(kept), {0, 0});
    table.reserve(1000);
    table.reserve(10);
    EXPECT_EQ(placesOf(table, kept), std::vector<Place>({{0, 0}}));
    EXPECT_TRUE(placesOf(table, QStringLiteral("absent")).empty());
    EXPECT_TRUE(placesOf(TriggerPlaces(), kept).empty());
}

} // namespace
