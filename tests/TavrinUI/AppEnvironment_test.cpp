/*
 * Checks how environment variables are turned into the config folder override, the binary override
 * and the fallback folders. A template named by a variable is copied into a fresh folder under the
 * temporary folder, and that copy becomes the override. Every test goes through read(), which
 * hands in the variables and two scratch folders, so nothing depends on the real home folder. What
 * the copying leaves behind is then looked up through copies().
 */
#include "TavrinUI/AppEnvironment.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScratchFolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace tavrin;
using tavrin::test::ScratchFolder;

namespace {

struct AppEnvironmentTest : ::testing::Test {
    ScratchFolder home;
    ScratchFolder temporary;

    AppEnvironment read(const EnvironmentVariables& variables) const
    {
        return AppEnvironment::fromVariables(variables, home.path(), temporary.path());
    }

    // Matches by name prefix alone, so it also counts links and folders that merely start like a
    // copy. QDir::System is needed for links whose target is gone, which Qt leaves out otherwise.
    QStringList copies() const
    {
        return QDir(temporary.path()).entryList({AppEnvironment::templateCopyPrefix + u'*'},
                                                QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    }
};

TEST_F(AppEnvironmentTest, VariablesCountOnlyWhenNotEmptyAndTheTildeIsTheHomeFolder)
{
    // A variable set to an empty string has to give the same result as one that is not set.
    const AppEnvironment none = read({{"TAVRIN_CONFIG_DIR", ""}, {"TAVRIN_ESPANSO_BINARY", ""}});
    EXPECT_EQ(none.configFolderOverride, std::nullopt);
    EXPECT_EQ(none.binaryOverride, std::nullopt);
    EXPECT_EQ(none.templateProblem, std::nullopt);

    const AppEnvironment set = read({{"TAVRIN_CONFIG_DIR", "~/espanso-test"}, {"TAVRIN_ESPANSO_BINARY", "/opt/espanso"}});
    EXPECT_EQ(set.configFolderOverride, home.pathOf("espanso-test"));
    EXPECT_EQ(set.binaryOverride, QStringLiteral("/opt/espanso"));
}

TEST_F(AppEnvironmentTest, FallbackFoldersAreTriedInOrderWithEspansosLinuxFolder)
{
    const QString library = home.pathOf("Library/Application Support/espanso");
    const QString dotConfig = home.pathOf(".config/espanso");
    EXPECT_EQ(read({}).fallbackConfigFolders, (QStringList {library, dotConfig}));
    // The trailing slash of /srv/conf/ must not end up doubled in the result, and the XDG folder
    // goes between the other two.
    EXPECT_EQ(read({{"XDG_CONFIG_HOME", "/srv/conf/"}}).fallbackConfigFolders,
              (QStringList {library, "/srv/conf/espanso", dotConfig}));
    // The same folder as ~/.config, and a relative path, which XDG ignores.
    EXPECT_EQ(read({{"XDG_CONFIG_HOME", home.pathOf(".config")}}).fallbackConfigFolders,
              (QStringList {library, dotConfig}));
    EXPECT_EQ(read({{"XDG_CONFIG_HOME", "conf"}}).fallbackConfigFolders, (QStringList {library, dotConfig}));
}

TEST_F(AppEnvironmentTest, TheConfigFolderOverrideWinsOverTheTemplate)
{
    home.write("template/match/base.yml", "matches: []\n");
    const AppEnvironment environment
        = read({{"TAVRIN_CONFIG_DIR", home.pathOf("live")}, {"TAVRIN_CONFIG_TEMPLATE", home.pathOf("template")}});
    EXPECT_EQ(environment.configFolderOverride, home.pathOf("live"));
    // The template is not copied at all when the other variable wins, rather than copied and then
    // ignored.
    EXPECT_TRUE(copies().isEmpty());
}

TEST_F(AppEnvironmentTest, TheTemplateIsCopiedWholeAndLeftAlone)
{
    home.write("template/match/base.yml", "matches:\n  - trigger: \":a\"\n    replace: b\n");
    home.write("template/config/default.yml", "toggle_key: OFF\n");
    // A folder whose name starts with a dot is hidden, and a plain directory listing in Qt skips
    // it; the copy has to include it.
    home.write("template/.tavrin/metadata.json", "{}\n");
    home.makeLink("template/match/linked.yml", home.pathOf("template/match/base.yml"));
    const AppEnvironment environment = read({{"TAVRIN_CONFIG_TEMPLATE", "~/template"}});

    // Has to stop the test on failure, because first() on an empty list below is undefined.
    ASSERT_EQ(copies().size(), 1);
    const QString copy = temporary.pathOf(copies().first());
    EXPECT_EQ(environment.configFolderOverride, copy);
    EXPECT_EQ(environment.templateProblem, std::nullopt);
    // Gives "missing" for a file that can't be opened, so that a lost file is not mistaken for an
    // empty one.
    auto bytes = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
    };
    EXPECT_EQ(bytes(copy + "/match/base.yml"), home.read("template/match/base.yml"));
    EXPECT_EQ(bytes(copy + "/config/default.yml"), QByteArray("toggle_key: OFF\n"));
    EXPECT_EQ(bytes(copy + "/.tavrin/metadata.json"), QByteArray("{}\n"));
    // A linked file becomes a file of its own, so editing it can't reach the template.
    EXPECT_FALSE(QFileInfo(copy + "/match/linked.yml").isSymLink());
    EXPECT_EQ(bytes(copy + "/match/linked.yml"), home.read("template/match/base.yml"));
}

TEST_F(AppEnvironmentTest, AFailedCopyIsReportedAndTheOverrideStillNamesTheNewFolder)
{
    const AppEnvironment missing = read({{"TAVRIN_CONFIG_TEMPLATE", home.pathOf("nowhere")}});
    // The problem and the override are set together: a caller sees the new folder's path even when
    // nothing could be copied into it. The assertion also guards the dereference in the next line.
    ASSERT_TRUE(missing.configFolderOverride.has_value());
    EXPECT_TRUE(missing.configFolderOverride->startsWith(temporary.pathOf("tavrin-config-")));
    EXPECT_EQ(missing.templateProblem,
              QStringLiteral("The config template %1 does not exist.").arg(home.pathOf("nowhere")));

    home.write("plain-file", "x");
    EXPECT_EQ(read({{"TAVRIN_CONFIG_TEMPLATE", home.pathOf("plain-file")}}).templateProblem,
              QStringLiteral("The config template %1 is not a folder.").arg(home.pathOf("plain-file")));
}

TEST_F(AppEnvironmentTest, AFileThatCantBeCopiedIsNamedInTheProblem)
{
    // Mode 0000 takes away the read permission, so the folder can be listed but this file can't be
    // opened.
    home.write("locked/match/base.yml", "matches: []\n", 0000);
    const AppEnvironment unreadable = read({{"TAVRIN_CONFIG_TEMPLATE", home.pathOf("locked")}});
    // Root can open a file whatever its mode, in which case the copy succeeds and there is no
    // problem to check. Opening the file here tells the two situations apart.
    if (QFile(home.pathOf("locked/match/base.yml")).open(QIODevice::ReadOnly))
        GTEST_SKIP() << "running with the rights to read any file";
    ASSERT_TRUE(unreadable.templateProblem.has_value());
    EXPECT_TRUE(unreadable.templateProblem->startsWith(
        QStringLiteral("The config template could not be copied: %1: ").arg(home.pathOf("locked/match/base.yml"))))
        << unreadable.templateProblem->toStdString();
}

TEST_F(AppEnvironmentTest, CopiesOfEarlierStartsAreRemovedButNothingElse)
{
    home.write("template/match/base.yml", "matches: []\n");
    home.write("keep/file.yml", "precious\n");
    // A name counts as an earlier copy when a UUID follows the prefix. The notes folder has the
    // prefix without a UUID, and the link has both but is not a folder of its own.
    const QString earlier = "tavrin-config-2f1c37a8-8c1d-4ad7-9a8c-0f4be2f0a6c1";
    temporary.write(earlier + "/match/base.yml", "old\n");
    temporary.write("tavrin-config-notes/file", "not a copy\n");
    temporary.makeLink("tavrin-config-7d3f2f08-30a2-4c9e-b3a4-6f0c9a3c5e11", home.pathOf("keep"));

    // The result is not needed; the call is made for its side effects, the removal of old copies
    // and the making of a new one.
    read({{"TAVRIN_CONFIG_TEMPLATE", home.pathOf("template")}});
    EXPECT_FALSE(temporary.exists(earlier));
    EXPECT_TRUE(temporary.exists("tavrin-config-notes/file"));
    EXPECT_TRUE(temporary.isLink("tavrin-config-7d3f2f08-30a2-4c9e-b3a4-6f0c9a3c5e11"));
    // Had the link been followed during the removal, this file in the folder it points to would be
    // gone.
    EXPECT_EQ(home.read("keep/file.yml"), QByteArray("precious\n"));
    EXPECT_EQ(copies().size(), 3); // the new copy, the notes folder and the link
}

} // namespace
