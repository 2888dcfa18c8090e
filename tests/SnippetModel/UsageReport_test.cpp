/*
 * Follows usage counts from typed text to the finished report. The helpers build snippet sets,
 * UsageAttribution is made from those sets and finds the item behind a typed text, and UsageReport
 * combines it with a list of texts and counts into merged, sorted rows and totals. Each test
 * builds its own sets and attribution, so a change to one never reaches another. The last test
 * stands apart and checks the periods that limit which uses are counted.
 */
#include "SnippetModel/StatisticsPeriod.h"
#include "SnippetModel/UsageReport.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tavrin;

namespace tavrin {
// Has to be in the namespace of UsageRow for GoogleTest to find it. It leaves out the set name and
// countAs, so two rows that differ only there print alike in a failure.
void PrintTo(const UsageRow& row, std::ostream* out)
{
    *out << row.id().toStdString() << " x" << row.count << " saved " << row.charactersSaved;
}
} // namespace tavrin

namespace {

Snippet item(const QString& file, int index, QStringList triggers, const QString& text, bool propagateCase = false)
{
    Snippet snippet;
    // File and index together identify an item. The tests tell items apart by this pair, so an
    // index must not repeat within one file.
    snippet.id = {file, index};
    snippet.triggers = std::move(triggers);
    snippet.expansion = Expansion::of(Expansion::Kind::text, text);
    snippet.options.propagateCase = propagateCase;
    return snippet;
}

// A pattern item has no triggers and can be found only through its regex. Its expansion "matched"
// has seven characters, a length the expected savings below rely on.
Snippet pattern(const QString& file, int index, const QString& regex)
{
    Snippet snippet = item(file, index, {}, "matched");
    snippet.setRegex(regex);
    return snippet;
}

// Fills in what the cases have in common; a test that needs an affix, a countAs or a problem sets
// it on the returned value.
SnippetSet set(const QString& id, const QString& name, QList<Snippet> snippets, bool isEnabled = true)
{
    return SnippetSet::make(id, name, SnippetSet::Kind::abbreviations, isEnabled, {}, std::move(snippets), {},
                            std::nullopt);
}

// The sets behind most cases: triggers carry their set's prefix and suffix
// as the file writes them.
QList<SnippetSet> loadedSets()
{
    // Stands first in the list and shares ":addr;" with Work, so a lookup that simply took the
    // first set would give the wrong item.
    SnippetSet off = set("_old.yml", "Old", {item("match/_old.yml", 0, {":addr;"}, "old address"),
                                             item("match/_old.yml", 1, {":gone"}, "only here")},
                         false);
    // The closing true turns on propagateCase for the first item only; ":sig;" stays without it,
    // so the two show both outcomes for text typed in another case.
    SnippetSet work = set("work.yml", "Work", {item("match/work.yml", 0, {":addr;", ":home;"}, "1 Main St", true),
                                               item("match/work.yml", 1, {":sig;"}, "Best, Sam")});
    // Setting the affixes does not alter the triggers above, which already contain them.
    work.info.prefix = ":";
    work.info.suffix = ";";
    // Holds "btw" both with and without a leading space, so that an exact match can be told from
    // one found after trimming.
    SnippetSet typos = set("typos.yml", "Typos", {item("match/typos.yml", 0, {"teh"}, "the"),
                                                  item("match/typos.yml", 1, {" btw"}, " by the way"),
                                                  item("match/typos.yml", 2, {"btw"}, "by the way")});
    // Uses of this set count as corrections in the totals instead of expansions.
    typos.info.countAs = CountAs::corrections;
    SnippetSet broken = set("broken.yml", "Broken", {item("match/broken.yml", 0, {":broken"}, "x")});
    // Severity decides here: unreadable takes the whole set out of the lookup, while skipped, as
    // in the next set, leaves its remaining items usable.
    broken.problems = {SetProblem {SetProblem::Severity::unreadable, "match/broken.yml", 3, "Unreadable."}};
    SnippetSet skipped = set("skipped.yml", "Skipped", {item("match/skipped.yml", 1, {":kept"}, "x")});
    skipped.problems = {SetProblem {SetProblem::Severity::skipped, "match/skipped.yml", 2, "Skipped."}};
    // The order matters, since the first pattern that spans the text wins: "a" fits both index 2
    // and index 3 and is expected at 2. The one that does not compile comes first to show that the
    // rest are still tried.
    const SnippetSet patterns = set("regex.yml", "Patterns", {
        pattern("match/regex.yml", 0, "(unclosed"),
        pattern("match/regex.yml", 1, ":num(?P<n>\\d+)"),
        pattern("match/regex.yml", 2, "a|ab"),
        pattern("match/regex.yml", 3, "(a+)+$"),
        pattern("match/regex.yml", 4, "a+!"),
        pattern("match/regex.yml", 5, "x\\d"),
    });
    return {off, work, typos, broken, skipped, patterns};
}

TEST(UsageAttribution, FindsTheItemBehindATypedText)
{
    const UsageAttribution attribution(loadedSets());
    // An item of nullopt means that no target is expected, and the set name is then not looked at.
    // Exact text is tried before trimmed text, so " btw" finds index 1 and not index 2, while "
    // teh" has no exact match and is found as "teh".
    const struct {
        QString typed;
        std::optional<Snippet::ID> item;
        QString setName;
    } cases[] = {
        // The set that is on wins over the one that is off, which still explains what only it has.
        {":addr;", Snippet::ID {"match/work.yml", 0}, "Work"},
        {":home;", Snippet::ID {"match/work.yml", 0}, "Work"},
        {":gone", Snippet::ID {"match/_old.yml", 1}, "Old"},
        // Triggers are looked up as the file writes them, affixes included.
        {"addr", std::nullopt, {}},
        {":addr", std::nullopt, {}},
        // A differently cased text counts only for an item that propagates case.
        {":ADDR;", Snippet::ID {"match/work.yml", 0}, "Work"},
        {":Home;", Snippet::ID {"match/work.yml", 0}, "Work"},
        {":SIG;", std::nullopt, {}},
        {"TEH", std::nullopt, {}},
        {"teh", Snippet::ID {"match/typos.yml", 0}, "Typos"},
        // An unreadable set explains nothing; a skipped element does not make a set unreadable.
        {":broken", std::nullopt, {}},
        {":kept", Snippet::ID {"match/skipped.yml", 1}, "Skipped"},
        // Named groups in Espanso's writing; a pattern that does not compile stops no other.
        {":num42", Snippet::ID {"match/regex.yml", 1}, "Patterns"},
        {":num", std::nullopt, {}},
        {"x:num42", std::nullopt, {}},
        // The first match must span the whole text, even when a later one would.
        {"ab", std::nullopt, {}},
        {"a", Snippet::ID {"match/regex.yml", 2}, "Patterns"},
        {"x1", Snippet::ID {"match/regex.yml", 5}, "Patterns"},
        {"x12", std::nullopt, {}},
        {"", std::nullopt, {}},
        // Espanso may record the separator typed before a word trigger.
        {" teh", Snippet::ID {"match/typos.yml", 0}, "Typos"},
        {"\tteh\n", Snippet::ID {"match/typos.yml", 0}, "Typos"},
        {" :NUM7 ", std::nullopt, {}},
        {" :num7", Snippet::ID {"match/regex.yml", 1}, "Patterns"},
        {" ", std::nullopt, {}},
        // A trigger that begins with a space is still found as written.
        {" btw", Snippet::ID {"match/typos.yml", 1}, "Typos"},
        {"btw", Snippet::ID {"match/typos.yml", 2}, "Typos"},
    };
    for (const auto& [typed, id, setName] : cases) {
        const std::optional<UsageAttribution::Target> target = attribution.target(typed);
        // Stops the test on a mismatch, because the checks below dereference both optionals.
        ASSERT_EQ(target.has_value(), id.has_value()) << typed.toStdString();
        // Both are empty at this point, as expected, so there is nothing more to compare.
        if (!target)
            continue;
        EXPECT_EQ(target->snippet.id, *id) << typed.toStdString();
        EXPECT_EQ(target->setName, setName) << typed.toStdString();
    }
    EXPECT_EQ(attribution.target("teh")->countAs, CountAs::corrections);
    EXPECT_EQ(attribution.target(":sig;")->countAs, CountAs::expansions);
    // Without sets nothing can be found; later tests use this to get rows without an item.
    EXPECT_FALSE(UsageAttribution().target(":addr;"));
}

TEST(UsageAttribution, APatternThatBacktracksWithoutEndGivesUpSoon)
{
    // Index 2 is tried first but matches only the first "a". Index 3 can split the 40 letters in
    // 2^39 ways, and each fails at the "!", so it needs the time limit. Index 4 then spans all 41
    // characters.
    const UsageAttribution attribution(loadedSets());
    // "(a+)+$" would backtrack for hours on this text; it runs out of time
    // and the next pattern still explains the text.
    const QString typed = QString(40, u'a') + u'!';
    const std::optional<UsageAttribution::Target> target = attribution.target(typed);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->snippet.id, (Snippet::ID {"match/regex.yml", 4}));
}

TEST(UsageReport, CountsUsesAndCharactersSavedPerItem)
{
    QList<SnippetSet> sets = loadedSets();
    // "$|$" marks the cursor. In plain text it does not count as a character saved; in the
    // Markdown item below it does, giving 8 - 3 = 5.
    Snippet cursor = item("match/extra.yml", 0, {":hw"}, "Hello$|$ world");
    Snippet markdown = item("match/extra.yml", 1, {":md"}, "**b**$|$");
    markdown.expansion.kind = Expansion::Kind::markdown;
    Snippet picture = item("match/extra.yml", 2, {":pic"}, "images/logo.png");
    // The expansion is a path, not text that would have been typed, so its 15 characters save
    // nothing.
    picture.expansion.kind = Expansion::Kind::image;
    Snippet missing = item("match/extra.yml", 3, {":none"}, "");
    missing.expansion = Expansion::missing();
    // Three clusters replace two, which saves one character a use. Counted in UTF-16 units it
    // would be 6 - 3 = 3.
    Snippet accents = item("match/extra.yml", 4, {QStringLiteral(":e\u0301")}, QStringLiteral("e\u0301e\u0301e\u0301"));
    // The extra set has to be in the list before the attribution is made from it, or these items
    // would end up unattributed.
    sets.append(set("extra.yml", "Extra", {cursor, markdown, picture, missing, accents}));
    const UsageAttribution attribution(sets);

    // The last two counts, zero and negative, must leave no row and must not change the totals.
    const UsageReport report({{":hw", 3}, {":md", 1}, {":pic", 2}, {":none", 1}, {":sig;", 1}, {"teh", 4},
                              {QStringLiteral(":e\u0301"), 2}, {":xyz", 2}, {":zero", 0}, {":minus", -3}},
                             attribution);
    const QList<UsageRow> expected {
        {"teh", Snippet::ID {"match/typos.yml", 0}, "Typos", CountAs::corrections, 4, 0},
        // (11 - 3) characters a use once the cursor marker is gone.
        {":hw", Snippet::ID {"match/extra.yml", 0}, "Extra", CountAs::expansions, 3, 24},
        // Lengths in user-perceived characters: three accented letters for two typed.
        {":pic", Snippet::ID {"match/extra.yml", 2}, "Extra", CountAs::expansions, 2, 0},
        {":xyz", std::nullopt, std::nullopt, std::nullopt, 2, 0},
        {QStringLiteral(":e\u0301"), Snippet::ID {"match/extra.yml", 4}, "Extra", CountAs::expansions, 2, 2},
        // Markdown keeps its marker; a typed text longer than the expansion saves nothing.
        {":md", Snippet::ID {"match/extra.yml", 1}, "Extra", CountAs::expansions, 1, 5},
        {":none", Snippet::ID {"match/extra.yml", 3}, "Extra", CountAs::expansions, 1, 0},
        {":sig;", Snippet::ID {"match/work.yml", 1}, "Work", CountAs::expansions, 1, 4},
    };
    EXPECT_EQ(report.rows, expected);
    // Expansions, corrections and unattributed uses add up to the total: 10 + 4 + 2.
    EXPECT_EQ(report.total, 16);
    EXPECT_EQ(report.expansions, 10);
    EXPECT_EQ(report.corrections, 4);
    EXPECT_EQ(report.unattributed, 2);
    // 24 + 5 + 2 + 4; the other rows save nothing.
    EXPECT_EQ(report.charactersSaved, 35);
    // A row's id joins file, index and trigger; a row without an item has "?" in place of the
    // first two.
    EXPECT_EQ(report.rows[0].id(), "match/typos.yml#0|teh");
    EXPECT_EQ(report.rows[3].id(), "?|:xyz");
}

TEST(UsageReport, MergesEveryWayOfTypingOneItem)
{
    const UsageAttribution attribution(loadedSets());
    // The first row gathers 2 + 5 + 1 uses, each saving 9 - 6 = 3 characters. For the pattern the
    // saving depends on what was typed: ":num1" saves 7 - 5 = 2 once and ":num22" saves 7 - 6 = 1
    // twice, so it has to be worked out before the uses are merged.
    const UsageReport report(
        {{":ADDR;", 2}, {":num1", 1}, {":addr;", 5}, {":home;", 1}, {":num22", 2}, {":q", 1}, {":q", 2}},
        attribution);
    EXPECT_EQ(report.rows, (QList<UsageRow> {
                               {":addr;", Snippet::ID {"match/work.yml", 0}, "Work", CountAs::expansions, 8, 24},
                               // A pattern item's row shows its pattern.
                               {":num(?P<n>\\d+)", Snippet::ID {"match/regex.yml", 1}, "Patterns",
                                CountAs::expansions, 3, 4},
                               {":q", std::nullopt, std::nullopt, std::nullopt, 3, 0},
                           }));
}

TEST(UsageReport, OrdersByCountThenByLowerCasedTrigger)
{
    const UsageReport report({{":b", 5}, {":x", 9}, {":A", 5}, {QStringLiteral(":\u00E9"), 5}, {":Z", 5}},
                             UsageAttribution());
    QStringList order;
    for (const UsageRow& row : report.rows)
        order.append(row.trigger);
    EXPECT_EQ(order, (QStringList {":x", ":A", ":b", ":Z", QStringLiteral(":\u00E9")}));
}

TEST(UsageReport, EmptyReportsTopRowsSharesAndMinutes)
{
    EXPECT_EQ(UsageReport({}, UsageAttribution()), UsageReport::empty());
    // Counts that are not positive leave the same report as no counts at all.
    EXPECT_EQ(UsageReport({{":a", 0}, {":b", -1}}, UsageAttribution()), UsageReport::empty());
    // The total is zero here, so the share must not be worked out by dividing by it.
    EXPECT_EQ(UsageReport::empty().share(UsageRow {":a", {}, {}, {}, 3, 0}), 0.0);

    QList<UsageCount> counts;
    // The counts 1 to 25 are all different, so the order has no ties, and they add up to 325.
    for (int i = 1; i <= 25; ++i)
        counts.append({QStringLiteral(":t%1").arg(i, 2, 10, QLatin1Char('0')), i});
    const UsageReport report(counts, UsageAttribution());
    const UsageReport::Top ten = report.top(10);
    EXPECT_EQ(ten.rows, report.rows.first(10));
    EXPECT_EQ(ten.remainingRows, 15);
    EXPECT_EQ(ten.remainingCount, 120); // 1 + 2 + … + 15
    // Asking for more rows than there are returns them all, with nothing remaining.
    EXPECT_EQ(report.top(30), (UsageReport::Top {report.rows, 0, 0}));
    EXPECT_EQ(report.top(0).remainingCount, report.total);
    EXPECT_DOUBLE_EQ(report.share(report.rows.first()), 25.0 / 325.0);

    UsageReport saved;
    saved.charactersSaved = 400;
    // 400 characters at a speed of 40 take 2 minutes, so each unit of speed stands for five
    // characters a minute.
    EXPECT_DOUBLE_EQ(saved.minutesSaved(40), 2.0);
    // A speed of zero or below gives 0 and not an infinite or negative time.
    EXPECT_EQ(saved.minutesSaved(0), 0.0);
    EXPECT_EQ(saved.minutesSaved(-5), 0.0);
}

TEST(UsageReport, HugeCountsHoldAtTheLargestValue)
{
    // Adding to this value would overflow, which is undefined for signed integers, so each sum has
    // to stop at the limit instead.
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    const UsageAttribution attribution(loadedSets());
    const UsageReport report({{":sig;", largest}, {":sig;", largest}, {"teh", largest}, {":q", largest}}, attribution);
    // Guards the indexing below. All three counts are equal, so the trigger decides the order and
    // ":sig;" lies between ":q" and "teh".
    ASSERT_EQ(report.rows.size(), 3);
    EXPECT_EQ(report.rows[1].trigger, ":sig;");
    EXPECT_EQ(report.rows[1].count, largest);
    // Four characters a use times the largest count overflows too, so the product needs the same
    // limit as the sums.
    EXPECT_EQ(report.rows[1].charactersSaved, largest);
    EXPECT_EQ(report.total, largest);
    EXPECT_EQ(report.expansions, largest);
    EXPECT_EQ(report.corrections, largest);
    EXPECT_EQ(report.unattributed, largest);
    // The two remaining rows are both at the limit, so this sum has to be held there as well.
    EXPECT_EQ(report.top(1).remainingCount, largest);
}

TEST(StatisticsPeriod, TextsLabelsAndStarts)
{
    // One hour ahead of UTC at this time of year, which puts moments near midnight on different
    // dates in the two zones.
    const QTimeZone berlin("Europe/Berlin");
    // 00:30 in Berlin.
    const QDateTime now(QDate(2025, 3, 4), QTime(0, 30), berlin);
    const struct {
        StatisticsPeriod period;
        QString text;
        QString label;
        // Empty for the period that has no beginning.
        std::optional<QDateTime> start;
    } cases[] = {
        {StatisticsPeriod::today, "today", "Today", now.addSecs(-30 * 60)},
        {StatisticsPeriod::week, "week", "7 days", now.addSecs(-604800)},
        {StatisticsPeriod::month, "month", "30 days", now.addSecs(-2592000)},
        {StatisticsPeriod::year, "year", "365 days", now.addSecs(-31536000)},
        {StatisticsPeriod::all, "all", "All time", std::nullopt},
    };
    // Only today starts at a midnight. The others reach back a fixed number of 86400-second days
    // from now, for example 7 * 86400 = 604800.
    for (const auto& [period, text, label, start] : cases) {
        EXPECT_EQ(textOf(period), text);
        EXPECT_EQ(engineArgumentOf(period), text);
        EXPECT_EQ(labelOf(period), label);
        EXPECT_EQ(statisticsPeriodFromText(text), period);
        // In UTC this moment is 23:30 on 3 March, so a start taken from the UTC date would be a
        // day too early. QDateTime compares moments, so the zone of the result does not matter.
        EXPECT_EQ(startDateOf(period, now.toUTC(), berlin), start) << text.toStdString();
    }
    // Reading is case-sensitive: the label "Today" is not accepted in place of the text "today".
    EXPECT_FALSE(statisticsPeriodFromText(u"Today"));
    EXPECT_FALSE(statisticsPeriodFromText(u""));
    // The day starts in the user's zone, not in the zone the moment is written in.
    EXPECT_EQ(startDateOf(StatisticsPeriod::today, QDateTime(QDate(2025, 3, 4), QTime(23, 30), QTimeZone::utc()), berlin),
              QDateTime(QDate(2025, 3, 5), QTime(0, 0), berlin));
}

} // namespace
