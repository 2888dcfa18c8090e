/*
 * Reads the marker text of an installed package into its source, which is the hub, a git
 * repository with an address, or unknown, and checks that the address takes part in comparing
 * packages.
 */
#include "SnippetModel/PackageInfo.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace tavrin;
using Source = PackageInfo::Source;

namespace {

TEST(PackageSource, ReadsMarkerTexts)
{
    const std::pair<QString, Source> cases[] = {
        {"# installed by espanso\n\n!hub\n", Source::hub()},
        {"---\nhub\n", Source::hub()}, // as Espanso writes it
        {"---\ngit:\n  repo_url: \"https://g/r\"\n  repo_branch: ~\n  use_native_git: false\n", Source::git("https://g/r")},
        {"---\ngit: {}\n", Source::unknown()},
        {"hub", Source::hub()},
        {"  hub\t\n", Source::hub()},
        {"!git\nrepo_url: 'https://github.com/a/b'\n", Source::git("https://github.com/a/b")},
        {"!git\nrepo_url: \"https://x/y\"  \n", Source::git("https://x/y")},
        {"!git\nrepo_url: 'https://x/y\"\n", Source::git("'https://x/y\"")},
        {"!git", Source::git("")},
        {"!git-something\r\nrepo_url:https://z\r\n", Source::git("https://z")},
        {"hub: yes\n", Source::unknown()},
        {"", Source::unknown()},
        {"# only a comment\n   \n", Source::unknown()},
        {QStringLiteral("\u2028hub\u2029"), Source::hub()},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(Source::fromMarkerText(text), expected) << text.toStdString();
}

TEST(PackageSource, RepositoryAddressCountsForEquality)
{
    PackageInfo a {"p", "P", "", "1.0.0", "", {}, "", Source::git("https://a")};
    PackageInfo b = a;
    EXPECT_EQ(a, b);
    b.source = Source::git("https://b");
    EXPECT_NE(a, b);
    // Unequal values may share a hash in general. These two differ in nothing but the address, so
    // different hashes show that it is hashed too.
    EXPECT_NE(std::hash<PackageInfo>{}(a), std::hash<PackageInfo>{}(b));
}

} // namespace
