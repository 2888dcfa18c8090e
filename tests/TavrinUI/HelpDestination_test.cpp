/*
 * Checks how help destinations are read from raw values, turned into URLs from a pair of project
 * addresses, and narrowed to those that have a URL. The shared `addresses` pair has both a website
 * and a repository, so each destination resolves with it; the last test also uses incomplete and
 * malformed pairs.
 */
#include "TavrinUI/HelpDestination.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace tavrin;

namespace {

const ProjectAddresses addresses {"https://tavrin.example/", "https://github.com/someone/tavrin"};

TEST(HelpDestination, IsMadeOnlyFromItsExactRawValue)
{
    // Going through allCases() means a destination added there is covered without touching this
    // test.
    for (const HelpDestination& destination : HelpDestination::allCases())
        EXPECT_EQ(HelpDestination::fromRawValue(destination.rawValue()), destination);
    // Each of these has to give nullopt and not fall back to some destination.
    for (const char* other : {"helpcenter", "BugReport", "support", ""})
        EXPECT_EQ(HelpDestination::fromRawValue(other), std::nullopt) << other;
}

TEST(HelpDestination, OpensTheHelpCentreAndTheRepositoryFormsWithTheirTemplates)
{
    using Kind = HelpDestination::Kind;
    EXPECT_EQ(HelpDestination {Kind::helpCenter}.url(addresses), QUrl("https://tavrin.example/help/"));
    EXPECT_EQ(HelpDestination {Kind::supportRequest}.url(addresses),
              QUrl("https://github.com/someone/tavrin/issues/new?template=general-support-request.md"));
    EXPECT_EQ(HelpDestination {Kind::bugReport}.url(addresses),
              QUrl("https://github.com/someone/tavrin/issues/new?template=bug_report.md"));
    // A site given without its final slash leads to the same page.
    EXPECT_EQ(HelpDestination {Kind::helpCenter}.url({"https://tavrin.example", {}}),
              QUrl("https://tavrin.example/help/"));
    EXPECT_EQ(HelpDestination {Kind::bugReport}.menuTitle(), QStringLiteral("Report a Bug\u2026"));
}

TEST(HelpDestination, OnlyDestinationsWithAnAddressAreOffered)
{
    using Kind = HelpDestination::Kind;
    struct Case {
        ProjectAddresses addresses;
        QList<HelpDestination> available;
        bool isOnGitHub;
    };
    // The website and the repository count separately: a website alone offers only the help
    // centre, a repository alone only the two forms. Text that is no absolute address offers
    // nothing. A repository on another host still offers its forms, with isOnGitHub() false. The
    // lists are compared by position, so their order matters too.
    const Case cases[] = {
        {{}, {}, false},
        {{"not an address", "/relative/path"}, {}, false},
        {{"https://tavrin.example", {}}, {{Kind::helpCenter}}, false},
        {{{}, "https://codeberg.org/someone/tavrin"}, {{Kind::supportRequest}, {Kind::bugReport}}, false},
        {addresses, HelpDestination::allCases(), true},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(HelpDestination::available(test.addresses), test.available) << test.addresses.website.toStdString();
        EXPECT_EQ(test.addresses.isOnGitHub(), test.isOnGitHub) << test.addresses.repository.toStdString();
    }
    // The build's own addresses are the project's; none is guessed.
    for (const HelpDestination& destination : HelpDestination::available(ProjectAddresses::built()))
        EXPECT_TRUE(destination.url(ProjectAddresses::built()).has_value());
}

} // namespace
