/*
 * Tests the statistics tab against a configuration file and an engine version. The switch writes
 * its setting to the file and reset takes it out again, while the version in the model decides
 * whether the card can be used.
 */
#include "TavrinUI/Views/Settings/SettingsRow.h"
#include "TavrinUI/Views/Settings/StatisticsSettings.h"
#include "TavrinUI/Views/Widgets/SettingsCard.h"
#include "tests/TavrinUI/DefaultConfigTest.h"
#include "tests/support/QtPrinters.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace tavrin;

namespace {

using StatisticsSettingsTest = test::DefaultConfigTest;

TEST_F(StatisticsSettingsTest, TheSwitchWritesStatsEnabledAndResetRemovesIt)
{
    model->setEngineVersion(EngineVersion {2, 4, 0});
    StatisticsSettings tab(*model);
    EXPECT_TRUE(tab.card()->isEnabled());
    EXPECT_FALSE(tab.toggle()->isChecked());
    // The tab isn't shown in this test, so isVisible() would be false either way; isVisibleTo()
    // asks whether the button would appear with it.
    EXPECT_FALSE(tab.resetButton()->isVisibleTo(&tab));
    EXPECT_TRUE(tab.row()->note()->text().startsWith("Espanso records the text you typed"));

    tab.toggle()->click();
    EXPECT_EQ(added(), "\nstats:\n  enabled: true");
    EXPECT_TRUE(tab.toggle()->isChecked());
    EXPECT_TRUE(tab.resetButton()->isVisibleTo(&tab));

    tab.resetButton()->click();
    // The whole text must match, so the blank line and the stats key have to go along with the
    // value.
    EXPECT_EQ(file(), original);
    EXPECT_FALSE(tab.resetButton()->isVisibleTo(&tab));

    QStringList opened;
    // Set after the tab was built, so the button has to look the opener up when clicked.
    model->openWindow = [&](const QString& window) { opened.append(window); };
    tab.openButton()->click();
    EXPECT_EQ(opened, QStringList {"statistics"});
}

TEST_F(StatisticsSettingsTest, AnOlderEspansoDisablesTheCard)
{
    model->setEngineVersion(EngineVersion {2, 3, 9});
    StatisticsSettings tab(*model);
    EXPECT_EQ(tab.row()->note()->text(), "Needs Espanso 2.4.0 or later.");
    EXPECT_FALSE(tab.card()->isEnabled());
    // A child of a disabled widget is disabled too, so this button must lie outside the card.
    EXPECT_TRUE(tab.openButton()->isEnabled());
    // The limit itself is enough, and the tab follows the change without being rebuilt.
    model->setEngineVersion(EngineVersion {2, 4, 0});
    EXPECT_TRUE(tab.card()->isEnabled());
}

} // namespace
