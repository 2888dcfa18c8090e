#include "tests/TavrinUI/ModelTesting.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace tavrin;
using test::await;

namespace {

const QByteArray ownFile = "# config/tavrin.yml, written by Tavrin\nfilter_class: \"^tavrin$\"\n";

struct OwnAppConfigTest : ::testing::Test {
    test::FolderModelParts parts;
    std::unique_ptr<AppModel> model = parts.makeModel();

    // The folder as a reload reads it, which makes no file of Tavrin's own.
    void read()
    {
        model->setConfigFolder(parts.folder);
        model->reload();
    }
};

TEST_F(OwnAppConfigTest, AFileThatOnlyMayMatchTavrinIsNotItsOwn)
{
    parts.write("config/tavrin.yml", "filter_class: tavrin\nfilter_title: Tavrin\n");
    await(model->load());
    EXPECT_EQ(parts.read("config/tavrin-2.yml"),
              "# config/tavrin-2.yml, written by Tavrin\nfilter_class: \"^tavrin$\"\nenable: false\n");
    ASSERT_TRUE(model->ownAppConfig());
    EXPECT_EQ(model->ownAppConfig()->path, QStringLiteral("config/tavrin-2.yml"));
    EXPECT_FALSE(model->expandsInOwnWindows());

    // Removed in the Apps window, it comes back, off, with the next load.
    ASSERT_TRUE(model->deleteAppConfig("config/tavrin-2.yml"));
    EXPECT_TRUE(model->expandsInOwnWindows());
    await(model->load());
    EXPECT_TRUE(parts.exists("config/tavrin-2.yml"));
    EXPECT_EQ(parts.scratch.entries("cf/config"), (QStringList {"tavrin-2.yml", "tavrin.yml"}));
}

// At first start the file Tavrin writes comes in through a second read of
// the folder on the thread pool: the GUI thread reads no folder itself, and
// the load ends with the file in the picture.
TEST_F(OwnAppConfigTest, TheFileMadeAtFirstStartIsReadInTheBackground)
{
    await(model->load());
    EXPECT_EQ(parts.files->backgroundReads(), 2);
    ASSERT_TRUE(model->ownAppConfig());
    EXPECT_EQ(model->ownAppConfig()->path, QStringLiteral("config/tavrin.yml"));

    // With the file in place a load reads once.
    await(model->load());
    EXPECT_EQ(parts.files->backgroundReads(), 3);
}

TEST_F(OwnAppConfigTest, TheSwitchFollowsTheOwnFileThenTheDefaultFile)
{
    parts.write("config/default.yml", "enable: false\n");
    read();
    EXPECT_TRUE(model->canSetExpandsInOwnWindows());
    EXPECT_FALSE(model->expandsInOwnWindows());

    // Without a file of its own, on is what the default file says: nothing
    // to write, and the switch stays off.
    EXPECT_TRUE(model->setExpandsInOwnWindows(true));
    EXPECT_FALSE(parts.exists("config/tavrin.yml"));
    EXPECT_FALSE(model->expandsInOwnWindows());

    EXPECT_TRUE(model->setExpandsInOwnWindows(false));
    EXPECT_EQ(parts.read("config/tavrin.yml"), ownFile + "enable: false\n");
    EXPECT_EQ(model->ownAppConfig()->path, QStringLiteral("config/tavrin.yml"));

    // On keeps the file and takes its enable line out.
    EXPECT_TRUE(model->setExpandsInOwnWindows(true));
    EXPECT_EQ(parts.read("config/tavrin.yml"), ownFile);
    EXPECT_FALSE(model->expandsInOwnWindows());

    parts.write("config/default.yml", "show_icon: true\n");
    model->reload();
    EXPECT_TRUE(model->expandsInOwnWindows());
    EXPECT_TRUE(model->setExpandsInOwnWindows(false));
    EXPECT_EQ(parts.read("config/tavrin.yml"), ownFile + "enable: false\n");
    EXPECT_FALSE(model->expandsInOwnWindows());
    EXPECT_EQ(model->alertMessage(), std::nullopt);
}

TEST_F(OwnAppConfigTest, WithoutItsClassOrAFolderTavrinCantSwitchItsOwnWindows)
{
    EXPECT_FALSE(model->canSetExpandsInOwnWindows());
    EXPECT_TRUE(model->expandsInOwnWindows());

    AppModel::Services services = parts.services();
    services.ownBundleID.reset();
    AppModel nameless({}, services);
    nameless.setConfigFolder(parts.folder);
    nameless.reload();
    EXPECT_FALSE(nameless.canSetExpandsInOwnWindows());
    EXPECT_FALSE(nameless.setExpandsInOwnWindows(false));
    EXPECT_EQ(nameless.ownAppConfig(), std::nullopt);
    await(nameless.load());
    EXPECT_TRUE(parts.scratch.entries("cf/config").isEmpty());
}

} // namespace
