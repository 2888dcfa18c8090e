/*
 * Checks how a package catalog is decoded from JSON, put in version order, counted by tag and
 * filtered into the list a browser shows. Some tests load a fixture catalog of 238 entries, and
 * others fill HubIndex::entries by hand so that a single rule stands out. Queries on the index
 * work from those entries, mostly by way of the newest one of each package. HubSearch, which can
 * reuse an earlier result, is compared with a new instance given the same query.
 */
#include "SnippetModel/FeaturedPackages.h"
#include "SnippetModel/HubIndex.h"
#include "SnippetModel/HubSearch.h"
#include "tests/support/Fixtures.h"
#include "tests/support/QtPrinters.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace tavrin;

namespace tavrin {

// GoogleTest finds this overload through the namespace of its argument, so it must stand in tavrin
// and not in the unnamed namespace below. A failed comparison then shows a count as "emoji:2".
void PrintTo(const HubIndex::TagCount& count, std::ostream* out)
{
    *out << count.tag.toStdString() << ':' << count.count;
}

} // namespace tavrin

namespace {

// ASSERT macros cannot be used in a function that returns a value, so a decoding error is recorded
// with ADD_FAILURE and an empty index returned. The caller runs on and must check the size before
// it reaches into the entries.
HubIndex corpusIndex()
{
    const auto index = HubIndex::fromData(test::fixtureBytes("corpus/hub/package_index.json"));
    if (!index) {
        ADD_FAILURE() << index.error().message.toStdString();
        return {};
    }
    return *index;
}

// Handles errors like corpusIndex(), but adds the JSON to the message because one test may call it
// many times.
HubIndex decoded(const QByteArray& json)
{
    const auto index = HubIndex::fromData(json);
    if (!index) {
        ADD_FAILURE() << index.error().message.toStdString() << " for " << json.toStdString();
        return {};
    }
    return *index;
}

// Sets just the fields that ordering and filtering need. The others keep their defaults, which
// lets the decoding test compare the result with an entry whose optional fields were unusable.
HubPackage package(const QString& name, const QString& version, const QString& title = {}, const QStringList& tags = {})
{
    HubPackage entry;
    entry.name = name;
    entry.version = version;
    entry.title = title;
    entry.tags = tags;
    return entry;
}

QStringList versionsOf(const QList<HubPackage>& entries)
{
    QStringList texts;
    for (const HubPackage& entry : entries)
        texts.append(entry.version);
    return texts;
}

QStringList idsOf(const QList<HubPackage>& entries)
{
    QStringList ids;
    for (const HubPackage& entry : entries)
        ids.append(entry.id());
    return ids;
}

QStringList namesOf(const QList<HubPackage>& entries)
{
    QStringList names;
    for (const HubPackage& entry : entries)
        names.append(entry.name);
    return names;
}

TEST(HubIndex, DecodesTheHubsCatalog)
{
    const HubIndex index = corpusIndex();
    // ASSERT stops the test here, because front() below is not valid on the empty index left by a
    // failed load.
    ASSERT_EQ(index.entries.size(), 238);
    EXPECT_EQ(index.lastUpdate, QDateTime::fromSecsSinceEpoch(1785351698, Qt::UTC));

    const HubPackage& first = index.entries.front();
    EXPECT_EQ(first.id(), "accented-words@1.0.0");
    EXPECT_EQ(first.author, "Joshua Hall");
    EXPECT_EQ(first.displayTitle(), "Accented Words");
    EXPECT_EQ(first.tags, (QStringList {"english", "languages", "accents"}));
    EXPECT_EQ(first.archiveURL, "https://github.com/espanso/hub/releases/latest/download/accented-words-1.0.0.zip");
    EXPECT_EQ(first.archiveChecksumURL,
              "https://github.com/espanso/hub/releases/latest/download/accented-words-1.0.0-sha256.txt");

    // Written out and read back, every entry is the same.
    QJsonArray written;
    for (const HubPackage& entry : index.entries)
        written.append(entry.json());
    // Only "packages" is written, so the comparison covers the entries and leaves the update time
    // out.
    const QByteArray rewritten = QJsonDocument(QJsonObject {{"packages", written}}).toJson();
    EXPECT_EQ(decoded(rewritten).entries, index.entries);
}

TEST(HubIndex, ComparesTheCatalogsVersions)
{
    const HubIndex index = corpusIndex();
    EXPECT_EQ(versionsOf(index.versions("html-utils-package")), (QStringList {"2.0.1", "0.1.1", "0.1.0"}));
    EXPECT_EQ(index.latest("typofixer-en")->version, "1.0.8");
    EXPECT_EQ(index.latest("emoji-picker")->version, "1.17.0");
    EXPECT_EQ(index.latest("Emoji-Picker"), std::nullopt); // names compare exactly
    EXPECT_EQ(index.versions("no-such-package"), QList<HubPackage>());

    const QList<HubPackage> newest = index.newestEntries();
    // The 238 entries belong to 193 packages, each listed once. The catalog's first entry is
    // accented-words 1.0.0, but 1.1.0 stands for that package here.
    EXPECT_EQ(newest.size(), 193);
    EXPECT_EQ(idsOf(newest.mid(0, 3)),
              (QStringList {"accented-words@1.1.0", "actually-all-emojis-spaces@1.3.0", "actually-all-emojis@1.3.0"}));
}

TEST(HubIndex, CountsTheCatalogsTags)
{
    const QList<HubIndex::TagCount> counts = corpusIndex().tagCounts();
    ASSERT_GE(counts.size(), 4);
    EXPECT_EQ(counts.mid(0, 4), (QList<HubIndex::TagCount> {{"languages", 30}, {"symbols", 29}, {"utility", 26}, {"english", 18}}));
    // Counts must fall from one neighbour to the next, and equal counts must rise by tag. The
    // strict comparison also rules out the same tag twice in a row with one count.
    for (qsizetype i = 1; i < counts.size(); ++i) {
        EXPECT_TRUE(counts[i - 1].count > counts[i].count
                    || (counts[i - 1].count == counts[i].count && counts[i - 1].tag < counts[i].tag))
            << counts[i].tag.toStdString();
    }
}

TEST(HubIndex, ListsFeaturedPackagesFirst)
{
    const HubIndex index = corpusIndex();
    const QSet<QString> featured(FeaturedPackages::defaultNames().begin(), FeaturedPackages::defaultNames().end());

    const QList<HubPackage> all = index.packages("", std::nullopt, false, featured);
    // With no search, tag or featured filter the list has one row per package, the same 193 as
    // newestEntries().
    EXPECT_EQ(all.size(), 193);
    // The nine featured packages lead, by title; then the rest.
    EXPECT_EQ(namesOf(all.mid(0, 9)), (QStringList {"all-emojis", "espanso-dice", "greek-letters-improved",
                                                    "html-utils-package", "lorem", "math-symbols", "medical-docs",
                                                    "shruggie", "spanish-accent"}));
    // The tenth row is the first that is not featured, which marks the end of the leading block.
    EXPECT_FALSE(featured.contains(all[9].name));
    EXPECT_EQ(idsOf(index.packages("", std::nullopt, true, featured)).size(), 9);
    // Asking for featured packages with an empty set gives an empty list, not the full one.
    EXPECT_EQ(index.packages("", std::nullopt, true, {}), QList<HubPackage>());

    // The search text is split at any white space, line breaks included, and matched without
    // regard to case.
    const QList<HubPackage> html = index.packages("  HTML\n utils ", std::nullopt, false, featured);
    EXPECT_EQ(idsOf(html), QStringList {"html-utils-package@2.0.1"});
}

TEST(HubIndex, DecodingRefusesTheWholeCatalogOrDefaultsAField)
{
    // Refused whole.
    const char* refused[] = {
        "not json",
        "[]",
        R"({"last_update": "yesterday", "packages": []})",
        R"({"last_update": 1})",
        R"({"packages": null})",
        R"({"packages": {}})",
        R"({"packages": [{"name": "a", "version": "1.0.0"}, {"name": "b"}]})",
        R"({"packages": [{"name": 5, "version": "1.0.0"}]})",
        R"({"packages": ["a"]})",
    };
    // One bad entry, such as "b" without a version, discards the good "a" beside it. A missing or
    // null "packages" is an error as well, whereas the empty array below is a valid, empty
    // catalog.
    for (const char* json : refused) {
        const auto index = HubIndex::fromData(json);
        ASSERT_FALSE(index.has_value()) << json;
        EXPECT_FALSE(index.error().message.isEmpty());
    }

    EXPECT_EQ(decoded(R"({"packages": []})"), HubIndex::empty());
    EXPECT_EQ(decoded(R"({"last_update": null, "packages": []})").lastUpdate, std::nullopt);
    // The time is in seconds and may carry a fraction, so 1.5 is 1500 milliseconds. A number too
    // large for a date, like 1e300, leaves the time unset but keeps the catalog, unlike the string
    // "yesterday".
    EXPECT_EQ(decoded(R"({"last_update": 1.5, "packages": []})").lastUpdate, QDateTime::fromMSecsSinceEpoch(1500, Qt::UTC));
    EXPECT_EQ(decoded(R"({"last_update": 1e300, "packages": []})").lastUpdate, std::nullopt);

    // Only name and version are required. An author that is a number, tags that are a string and a
    // null title fall back to their defaults, and unknown keys are ignored. A single element that
    // is no string drops the whole tag list, so ["x", 3] does not leave "x".
    const HubIndex lenient = decoded(R"({"packages": [
        {"name": "a", "version": "1", "author": 7, "tags": "emoji", "title": null, "extra": true},
        {"name": "b", "version": "2", "tags": ["x", 3], "description": "d", "archive_url": "u", "archive_sha256_url": "s"}]})");
    ASSERT_EQ(lenient.entries.size(), 2);
    EXPECT_EQ(lenient.entries[0], package("a", "1"));
    HubPackage b = package("b", "2");
    b.description = "d";
    b.archiveURL = "u";
    b.archiveChecksumURL = "s";
    EXPECT_EQ(lenient.entries[1], b);
}

TEST(HubIndex, OrdersVersionsNewestFirst)
{
    // Parts compare as numbers, which puts 1.10.0 above 1.2.0. Versions that are not numeric come
    // after those that are, in descending order of their text. A missing last part counts as zero,
    // so 1.0 equals 1.0.0.
    const std::pair<QStringList, QStringList> cases[] = {
        {{"1.2.0", "1.10.0", "0.9", "beta"}, {"1.10.0", "1.2.0", "0.9", "beta"}},
        {{"alpha", "beta"}, {"beta", "alpha"}},
        {{"beta", "1.0", "alpha", "2.0"}, {"2.0", "1.0", "beta", "alpha"}},
        // Equal versions keep their catalog order; none is dropped.
        {{"1.0", "0.5", "1.0.0"}, {"1.0", "1.0.0", "0.5"}},
        {{"1.0.0", "1.0"}, {"1.0.0", "1.0"}},
        {{"3", "3"}, {"3", "3"}},
    };
    for (const auto& [catalog, newestFirst] : cases) {
        HubIndex index;
        for (const QString& version : catalog)
            index.entries.append(package("p", version, version)); // the title tells equal versions apart
        // Version 9 is higher than the numbers used for "p", so it would lead the list if
        // versions() ignored the name. It is appended last because newestEntries() is expected to
        // begin with "p".
        index.entries.append(package("other", "9"));
        QStringList titles;
        for (const HubPackage& entry : index.versions("p"))
            titles.append(entry.title);
        EXPECT_EQ(titles, newestFirst) << catalog.join(' ').toStdString();
        EXPECT_EQ(index.latest("p")->title, newestFirst.front());
        EXPECT_EQ(index.newestEntries().front().title, newestFirst.front());
    }
}

TEST(HubIndex, CountsTagsOfNewestEntriesOncePerPackage)
{
    HubIndex index;
    // Only the newest entry of a package counts: "stale" is gone and "old" adds to "fun" through
    // 2.0. Tags are lowered in case first, so "Emoji" and "emoji" of package "a" count once, and
    // the empty tag is dropped. That gives emoji 2 from "a" and "b", and fun 2 from "a" and "old",
    // with the tie settled by tag.
    index.entries = {
        package("old", "1.0", "", {"stale"}),
        package("a", "1.0", "", {"Emoji", "emoji", "", "Fun"}),
        package("old", "2.0", "", {"fun"}),
        package("b", "1.0", "", {"zz", "emoji"}),
    };
    EXPECT_EQ(index.tagCounts(), (QList<HubIndex::TagCount> {{"emoji", 2}, {"fun", 2}, {"zz", 1}}));
}

TEST(HubIndex, FiltersAndOrdersTheBrowserList)
{
    HubIndex index;
    // "mango" has no title and is sorted by its name instead. Titles are ordered without regard to
    // case, since otherwise "Emoji Heart" would come before "apple".
    index.entries = {
        package("zebra", "1.0", "zebra", {"Animals"}),
        package("apple", "1.0", "Apple", {"fruit"}),
        package("hearts", "1.0", "Hearts", {"emoji"}),
        package("mango", "1.0", "", {"fruit"}),
        package("emoji-heart", "1.0", "Emoji Heart", {"symbols"}),
        package("apple2", "1.0", "apple", {}),
    };
    // Entry 2 is "hearts". Its tag holds "emoji" and only this description holds "mood", so the
    // three-word search below succeeds only if each word may match in a different field.
    index.entries[2].description = "A heart for every mood";
    const auto names = [&](const QString& search, std::optional<QString> tag, bool featuredOnly,
                           const QSet<QString>& featured) {
        return namesOf(index.packages(search, tag, featuredOnly, featured));
    };

    EXPECT_EQ(names("", std::nullopt, false, {}), (QStringList {"apple", "apple2", "emoji-heart", "hearts", "mango", "zebra"}));
    EXPECT_EQ(names(" \t\n ", std::nullopt, false, {}).size(), 6);
    EXPECT_EQ(names("", std::nullopt, false, {"zebra"}).front(), "zebra");
    // A featured name that is not in the catalog is ignored, and the rest are still ordered by
    // title.
    EXPECT_EQ(names("", std::nullopt, true, {"zebra", "mango", "unknown"}), (QStringList {"mango", "zebra"}));
    EXPECT_EQ(names("", std::nullopt, true, {}), QStringList());
    EXPECT_EQ(names("EMOJI heart", std::nullopt, false, {}), (QStringList {"emoji-heart", "hearts"}));
    EXPECT_EQ(names("emoji heart mood", std::nullopt, false, {}), QStringList {"hearts"});
    EXPECT_EQ(names("", "animals", false, {}), QStringList {"zebra"});
    // The package's own tag "Animals" is lowered before comparing but the given one is not, so
    // callers must pass the lower-case form that tagCounts() returns.
    EXPECT_EQ(names("", "Animals", false, {}), QStringList()); // the tag is used as given
    EXPECT_EQ(names("", "fruit", true, {"mango"}), QStringList {"mango"});
}

// Typed a character at a time, each search looking among the last one's
// list where it fits, the browser's list is the one a fresh search gives.
TEST(HubSearch, TypingLooksAmongTheLastListAndListsWhatAFreshSearchLists)
{
    HubIndex index;
    index.entries = {
        package("zebra", "1.0", "zebra", {"animals"}),  package("apple", "1.0", "Apple", {"fruit"}),
        package("hearts", "1.0", "Hearts", {"emoji"}), package("mango", "1.0", "", {"fruit"}),
        package("emoji-heart", "1.0", "Emoji Heart", {"symbols"}), package("apple2", "1.0", "apple pie", {"fruit"}),
    };
    index.entries[2].description = "A heart for every mood";
    const HubSearch catalog(index);
    // Carries the matches of one call into the next, so it has to outlive the loop body; it starts
    // empty because the first search has no predecessor.
    std::optional<HubSearch::Matches> kept;
    const struct {
        const char* typed;
        std::optional<QString> tag;
        bool featuredOnly;
        QSet<QString> featured;
    } steps[] = {
        {"a", std::nullopt, false, {}},          {"ap", std::nullopt, false, {}},
        {"app", std::nullopt, false, {"apple2"}}, {"app", std::nullopt, true, {"apple2"}},
        {"apple", "fruit", false, {}},            {"apple p", "fruit", false, {}},
        {"apple", "fruit", false, {}},            {"e", std::nullopt, false, {}},
        {"e h", std::nullopt, false, {}},         {"e he", std::nullopt, false, {"hearts"}},
    };
    // The steps must run in this order, as they mix longer text with changed tags and featured
    // sets and with text that gets shorter or starts anew. When "e" follows "apple", reusing the
    // kept list would lose "hearts", so a full search is needed there.
    for (const auto& step : steps) {
        EXPECT_EQ(namesOf(catalog.packages(step.typed, step.tag, step.featuredOnly, step.featured, kept)),
                  namesOf(HubSearch(index).packages(step.typed, step.tag, step.featuredOnly, step.featured)))
            << step.typed;
    }
}

TEST(HubPackage, PageAddressEncodesTheName)
{
    EXPECT_EQ(HubIndex::siteURL().toString(), "https://hub.espanso.org");
    EXPECT_EQ(package("lorem", "1").pageURL(), QUrl("https://hub.espanso.org/lorem"));
    // The name has to stay a single path segment. Left as they are, "/" would split it, "?" would
    // begin a query and "#" a fragment; "é" becomes its two UTF-8 bytes, %C3%A9. FullyEncoded
    // matters because toString() by default gives a more readable form with some of the encoding
    // undone.
    EXPECT_EQ(HubPackage::pageURL(QStringLiteral("a b/c?d#\u00e9"))->toString(QUrl::FullyEncoded),
              "https://hub.espanso.org/a%20b/c%3Fd%23%C3%A9");
}

} // namespace
