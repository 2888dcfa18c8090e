/*
 * Checks what a snippet set derives from its parts: a readable name from its file name, a readable
 * or unreadable state from its problems, and equality that reaches down to each item's source
 * text. Sets are built with SnippetSet::make and then changed through their public fields, so
 * derived answers must follow the current fields.
 */
#include "SnippetModel/SnippetSet.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace tavrin;

namespace {

TEST(SnippetSet, DisplayNamesFromFileNames)
{
    // One ending of .yml or .yaml goes, in either case, then hyphens and underscores become single
    // blanks, the ends are trimmed and the first letter is raised: "__a--b_.yml" gives "A b". If
    // nothing would be left, as for "_.yml", the whole file name is kept.
    const std::pair<QString, QString> cases[] = {
        {"base.yml", "Base"},
        {"my-work_snippets.YAML", "My work snippets"},
        {"_personal.yml", "Personal"},
        {"__a--b_.yml", "A b"},
        {"notes.txt", "Notes.txt"},
        {"archive.yml.yaml", "Archive.yml"},
        {"_.yml", "_.yml"},
        {"---.yml", "---.yml"},
        {QStringLiteral("\u00e9moji-set.yml"), QStringLiteral("\u00c9moji set")},
        {QStringLiteral("\u00df-list.yml"), QStringLiteral("SS list")},
        {"2024-plans.yml", "2024 plans"},
        {"keep.Dots and Blanks.yml", "Keep.Dots and Blanks"},
    };
    for (const auto& [file, name] : cases)
        EXPECT_EQ(SnippetSet::displayName(file), name) << file.toStdString();
}

TEST(SnippetSet, MadeWithDefaultsForTheRest)
{
    const SnippetSet set = SnippetSet::make("base.yml", "Base", SnippetSet::Kind::abbreviations, true, {}, {}, {},
                                            std::nullopt);
    EXPECT_TRUE(set.info.isDefault());
    EXPECT_TRUE(set.globalVariablesAreEditable);
    EXPECT_FALSE(set.packageInfo.has_value());
    EXPECT_FALSE(set.isPackage());
}

TEST(SnippetSet, UnreadableOnlyWithAnUnreadableProblem)
{
    SnippetSet set = SnippetSet::make("a.yml", "A", SnippetSet::Kind::abbreviations, true, {}, {}, {}, std::nullopt);
    set.problems = {{SetProblem::Severity::skipped, "match/a.yml", 3, "Item 2 under \"matches:\" is not a match and was skipped."}};
    EXPECT_FALSE(set.isUnreadable());
    // One unreadable problem is enough, even beside a milder one. It also has no line number,
    // since the problem concerns the whole file.
    set.problems.append({SetProblem::Severity::unreadable, "match/a.yml", std::nullopt, "This is not a regular file."});
    EXPECT_TRUE(set.isUnreadable());
}

TEST(SnippetSet, SetsDifferingInOneItemSourceAreDifferent)
{
    Snippet item;
    item.id = {"match/a.yml", 0};
    item.source = "- trigger: a\n  replace: b\n";
    SnippetSet a = SnippetSet::make("a.yml", "A", SnippetSet::Kind::abbreviations, true, {}, {item}, {}, std::nullopt);
    SnippetSet b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<SnippetSet>{}(a), std::hash<SnippetSet>{}(b));
    // Only a trailing comment is added to the item's source. Its trigger and other fields stay the
    // same, and the sets must still differ.
    b.snippets[0].source += "  # note\n";
    EXPECT_NE(a, b);
}

} // namespace
