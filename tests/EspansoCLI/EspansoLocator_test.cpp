/*
 * Checks how a locator turns an override, a PATH-style string and its fixed places into an ordered
 * list of candidates, and how it then picks one. The predicate is passed in, so the list and
 * selection tests never depend on whether the machine has espanso installed. The last test uses
 * real files in a temporary folder, first on the default predicate alone and then on list and
 * predicate together.
 */
#include "EspansoCLI/EspansoLocator.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using tavrin::EspansoLocator;

namespace {

// Taken from the locator, so cases that expect just the fixed places follow a change to that list;
// the cases that spell out the paths must be edited by hand.
const QStringList fixed = EspansoLocator::fixedLocations();

// Rejecting each path shows that candidates() doesn't filter by the predicate, and lets locate()
// run out of candidates.
bool never(const QString&)
{
    return false;
}

TEST(EspansoLocator, ListsCandidatesInOrderOnceEachAndOnlyAbsolute)
{
    // The first case joins 1 override, 2 search folders and 4 fixed places. Two fixed places were
    // already listed by the search path, so 5 of the 7 remain, each at its earliest position.
    const struct {
        std::optional<QString> override;
        QString searchPath;
        QStringList expected;
    } cases[] = {
        {"/x/espanso", "/usr/bin:/opt/homebrew/bin",
            {"/x/espanso", "/usr/bin/espanso", "/opt/homebrew/bin/espanso", "/usr/local/bin/espanso",
                "/Applications/Espanso.app/Contents/MacOS/espanso"}},
        // Relative folders of PATH are skipped; so are empty ones.
        {std::nullopt, "a::b:", fixed},
        {std::nullopt, ".:bin:/opt/tools", QStringList {"/opt/tools/espanso"} + fixed},
        // A folder ending in "/" gives no doubled "/", and hides the same fixed place.
        {std::nullopt, "/usr/local/bin/",
            {"/usr/local/bin/espanso", "/opt/homebrew/bin/espanso",
                "/Applications/Espanso.app/Contents/MacOS/espanso", "/usr/bin/espanso"}},
        {"espanso", "", fixed},
        {std::nullopt, "", fixed},
    };
    for (const auto& [override, searchPath, expected] : cases) {
        const EspansoLocator locator {override, searchPath, never};
        EXPECT_EQ(locator.candidates(), expected) << searchPath.toStdString();
    }
}

TEST(EspansoLocator, TheLinuxPackagesPlaceIsAFixedLocation)
{
    EXPECT_TRUE(fixed.contains(QStringLiteral("/usr/bin/espanso")));
    EXPECT_EQ(fixed.first(), QStringLiteral("/opt/homebrew/bin/espanso"));
}

TEST(EspansoLocator, LocatesTheFirstCandidateThatPassesAndTestsNoFurther)
{
    QStringList tested;
    const EspansoLocator locator {QStringLiteral("/x/espanso"), QStringLiteral("/a:/b:/c"),
        [&tested](const QString& path) {
            tested.append(path);
            // Both /b and /c would pass, so the result proves the order, and the absence of /c
            // from the recorded paths proves the early stop.
            return path == QStringLiteral("/b/espanso") || path == QStringLiteral("/c/espanso");
        }};
    EXPECT_EQ(locator.locate(), QStringLiteral("/b/espanso"));
    EXPECT_EQ(tested, (QStringList {"/x/espanso", "/a/espanso", "/b/espanso"}));

    EXPECT_EQ((EspansoLocator {QStringLiteral("/x/espanso"), QStringLiteral("/a"), never}).locate(), std::nullopt);
}

TEST(EspansoLocator, TheDefaultTestWantsAnExecutableFile)
{
    QTemporaryDir folder;
    const QString executable = folder.filePath(QStringLiteral("espanso"));
    const QString plain = folder.filePath(QStringLiteral("plain"));
    for (const QString& path : {executable, plain}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Both files are empty and differ just in this owner execute bit, so it alone decides between
    // them.
    QFile::setPermissions(executable, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Folders normally carry execute bits too, meaning they may be entered, so a check of
    // permissions alone would accept this one.
    QDir(folder.path()).mkdir(QStringLiteral("folder"));
    QFile::link(executable, folder.filePath(QStringLiteral("link")));

    EXPECT_TRUE(EspansoLocator::isExecutableFile(executable));
    EXPECT_TRUE(EspansoLocator::isExecutableFile(folder.filePath(QStringLiteral("link"))));
    EXPECT_FALSE(EspansoLocator::isExecutableFile(plain));
    EXPECT_FALSE(EspansoLocator::isExecutableFile(folder.filePath(QStringLiteral("folder"))));
    EXPECT_FALSE(EspansoLocator::isExecutableFile(folder.filePath(QStringLiteral("missing"))));

    // A named executable that can't run is passed over for the next candidate.
    const EspansoLocator locator {plain, folder.path(), EspansoLocator::isExecutableFile};
    EXPECT_EQ(locator.locate(), executable);
}

} // namespace
