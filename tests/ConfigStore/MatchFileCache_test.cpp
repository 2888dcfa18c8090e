#include "ConfigStore/MatchFileCache.h"
#include "ConfigStore/MatchFileParser.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <thread>

using namespace tavrin;

namespace {

ParsedMatchFile parse(const QByteArray& bytes)
{
    return *MatchFileParser::parse(QString::fromUtf8(bytes), "match/base.yml");
}

TEST(MatchFileCache, AHitNeedsEqualBytesAndEveryLookupKeepsItsEntry)
{
    MatchFileCache cache;
    const QString base = MatchFileCache::key("/c/match/base.yml", "match/base.yml");
    const QString work = MatchFileCache::key("/c/match/work.yml", "match/work.yml");
    EXPECT_EQ(base, QString("/c/match/base.yml\nmatch/base.yml"));
    const QByteArray old = "matches:\n  - trigger: a\n    replace: b\n";

    EXPECT_EQ(cache.parsed(base, old), std::nullopt);
    cache.store(parse(old), base, old);
    cache.store(parse("matches: []\n"), work, "matches: []\n");
    cache.keepOnlyUsed();
    EXPECT_EQ(cache.parses(), 2);

    // A later load: base.yml holds other bytes now, work.yml is gone.
    EXPECT_EQ(cache.parsed(base, "matches: []\n"), std::nullopt);
    cache.keepOnlyUsed();
    EXPECT_EQ(cache.count(), 1);

    // The older entry stayed, and hits when the file returns to its bytes.
    EXPECT_EQ(cache.parsed(base, old), parse(old));
    EXPECT_EQ(cache.parses(), 2);

    // That load ends; the next one does not look the file up and drops it.
    cache.keepOnlyUsed();
    cache.keepOnlyUsed();
    EXPECT_EQ(cache.count(), 0);
}

// Bytes of the same size as the stored ones are told apart by their digest,
// which a miss works out and the store that follows uses again: only for
// the bytes it was worked out of.
TEST(MatchFileCache, ADigestOfAMissServesOnlyTheBytesItWasMadeOf)
{
    MatchFileCache cache;
    const QString base = MatchFileCache::key("/c/match/base.yml", "match/base.yml");
    const auto file = [](char trigger) { return QByteArray("matches:\n  - trigger: ") + trigger + "\n    replace: b\n"; };
    cache.store(parse(file('a')), base, file('a'));

    // A miss, then the parse of other bytes of that size is stored.
    const QByteArray missed = file('m');
    const QByteArray stored = file('s');
    EXPECT_EQ(cache.parsed(base, missed), std::nullopt);
    cache.store(parse(stored), base, stored);
    EXPECT_EQ(cache.parsed(base, file('s')), parse(stored));
    EXPECT_EQ(cache.parsed(base, file('m')), std::nullopt);

    // A miss, then the parse of those very bytes: they hit again later,
    // read into memory of their own.
    EXPECT_EQ(cache.parsed(base, missed), std::nullopt);
    cache.store(parse(missed), base, missed);
    EXPECT_EQ(cache.parsed(base, file('m')), parse(missed));
    EXPECT_EQ(cache.parsed(base, file('s')), std::nullopt);
    EXPECT_EQ(cache.parses(), 3);
}

// A load works the digest out beside the parse, before it knows whether
// the parse succeeds, and stores the two together: the entry serves only
// the bytes that digest was worked out of, and a miss's digest only those.
TEST(MatchFileCache, ADigestWorkedOutBeforeTheStoreServesOnlyItsBytes)
{
    MatchFileCache cache;
    const QString base = MatchFileCache::key("/c/match/base.yml", "match/base.yml");
    const auto file = [](char trigger) { return QByteArray("matches:\n  - trigger: ") + trigger + "\n    replace: b\n"; };

    const MatchFileCache::Digest first = cache.digestFor(base, file('a'));
    cache.store(parse(file('a')), base, first);
    EXPECT_EQ(cache.parsed(base, file('a')), parse(file('a')));
    EXPECT_EQ(cache.parsed(base, file('b')), std::nullopt);

    // After that miss of b, the digest for other bytes of the same size is
    // theirs, not b's.
    const QByteArray read = file('c');
    const MatchFileCache::Digest third = cache.digestFor(base, read);
    cache.store(parse(read), base, third);
    EXPECT_EQ(cache.parsed(base, file('c')), parse(read));
    EXPECT_EQ(cache.parsed(base, file('b')), std::nullopt);
    EXPECT_EQ(cache.parsed(base, file('a')), std::nullopt);

    // A digest worked out for bytes whose parse then failed is never stored:
    // the entry before stays, for its own bytes only.
    (void)cache.digestFor(base, "matches: [\n");
    EXPECT_EQ(cache.parsed(base, "matches: [\n"), std::nullopt);
    EXPECT_EQ(cache.parsed(base, file('c')), parse(read));
    EXPECT_EQ(cache.parses(), 2);
}

TEST(MatchFileCache, LoadsOnSeveralThreadsShareOneCache)
{
    MatchFileCache cache;
    const QByteArray bytes = "matches:\n  - trigger: a\n    replace: b\n";
    const ParsedMatchFile parsed = parse(bytes);
    std::vector<std::thread> loads;
    for (int load = 0; load < 4; ++load) {
        loads.emplace_back([&] {
            for (int file = 0; file < 200; ++file) {
                const QString key = MatchFileCache::key(QString("/c/match/%1.yml").arg(file), "match/x.yml");
                if (!cache.parsed(key, bytes))
                    cache.store(parsed, key, bytes);
            }
        });
    }
    for (std::thread& load : loads)
        load.join();
    EXPECT_EQ(cache.count(), 200);
    EXPECT_GE(cache.parses(), 200);
    EXPECT_LE(cache.parses(), 800);
}

} // namespace
