/*
 * Checks the statistics figures as plain functions, then the window as a view of the model. The
 * window tests set config files, engine version, engine status and usage reports on the model, and
 * read the table, cards, status line and buttons back without reopening the window. Reports are
 * set after open(), because showing the window makes the model read the figures anew, which would
 * replace them. A test closes and shows the window again to prove that.
 */
#include "TavrinUI/Views/Statistics/StatCard.h"
#include "TavrinUI/Views/Statistics/StatisticsFigures.h"
#include "TavrinUI/Views/Statistics/StatisticsStatusLine.h"
#include "TavrinUI/Views/Statistics/StatisticsTable.h"
#include "TavrinUI/Views/Statistics/StatisticsTableModel.h"
#include "TavrinUI/Views/Statistics/StatisticsWindow.h"
#include "tests/TavrinUI/Views/ViewTesting.h"
#include "tests/support/QtPrinters.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace tavrin;

namespace {

// The switch has three states: on, off and not set, the last of which counts as off.
ConfigFile defaultConfig(std::optional<bool> statsEnabled)
{
    ConfigFile file(QStringLiteral("config/default.yml"), QStringLiteral("/c/config/default.yml"));
    file.statsEnabled = statsEnabled;
    return file;
}

// reportOf(11) gives :t00 to :t10, each counted once, a total of 11. The two digits keep the order
// of the names equal to that of the numbers up to 100 rows. The empty attribution leaves the
// triggers without a set.
UsageReport reportOf(int rows, qint64 countOfEach = 1)
{
    QList<UsageCount> counts;
    for (int i = 0; i < rows; ++i)
        counts.append({QStringLiteral(":t%1").arg(i, 2, 10, QLatin1Char('0')), countOfEach});
    return UsageReport(counts, UsageAttribution());
}

TEST(StatisticsFiguresTest, TimeSavedIsWordedForItsSize)
{
    // A fixed locale keeps the decimal point of 1.5 h independent of the machine's settings.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // At 40 wpm, 200 characters make a minute, so 100 save 30 s and 300 save 1.5 min, shown as 2.
    // The unit is chosen before rounding: 199 are 59.7 s and read 60 s, 17,900 are 89.5 min and
    // read 90 min. One character is 0.3 s, yet shows as 1 s and not as 0.
    const struct {
        qint64 charactersSaved;
        QString text;
    } cases[] = {{0, "≈ 0 min"}, {1, "≈ 1 s"}, {100, "≈ 30 s"}, {199, "≈ 60 s"}, {200, "≈ 1 min"}, {300, "≈ 2 min"},
        {17'900, "≈ 90 min"}, {18'000, "≈ 1.5 h"}};
    for (const auto& c : cases) {
        UsageReport report;
        report.charactersSaved = c.charactersSaved;
        EXPECT_EQ(StatisticsFigures::timeSavedText(report.minutesSaved(40), english), c.text) << c.charactersSaved;
    }
    // 12.5 goes up to 13, 33.3 down to 33.
    EXPECT_EQ(StatisticsFigures::percent(1.0 / 8), 13);
    EXPECT_EQ(StatisticsFigures::percent(1.0 / 3), 33);
}

TEST(StatisticsFiguresTest, TheStatusFollowsTheVersionAndTheSwitch)
{
    using Status = StatisticsFigures::Status;
    // The version is judged before the switch: an engine too old is reported even with statistics
    // turned on.
    EXPECT_EQ(StatisticsFigures::status(EngineVersion {2, 3, 5}, defaultConfig(true)), Status::needsNewerEspanso);
    EXPECT_EQ(StatisticsFigures::status(EngineVersion {2, 4, 0}, defaultConfig(true)), Status::on);
    // An unknown version is taken as new enough, so the switch alone decides from here on.
    EXPECT_EQ(StatisticsFigures::status(std::nullopt, defaultConfig(true)), Status::on);
    EXPECT_EQ(StatisticsFigures::status(std::nullopt, defaultConfig(false)), Status::off);
    EXPECT_EQ(StatisticsFigures::status(std::nullopt, defaultConfig(std::nullopt)), Status::off);
    EXPECT_EQ(StatisticsFigures::status(std::nullopt, std::nullopt), Status::off);
}

struct StatisticsWindowTest : test::ViewTest {
    std::unique_ptr<StatisticsWindow> window;

    void open()
    {
        window = std::make_unique<StatisticsWindow>(*model);
        window->resize(1100, 740);
        window->show();
        test::settle();
    }
};

TEST_F(StatisticsWindowTest, TheTableListsTenRowsAndOffersTheRest)
{
    load({test::set("base.yml", {test::item("match/base.yml", 0, {":a"})})});
    model->setConfigFiles({defaultConfig(true)});
    open();
    // Eleven is the smallest report that leaves something over, and it also tests the singular in
    // the button's text.
    model->setUsageReport(reportOf(11));
    StatisticsTable& table = *window->table();
    EXPECT_EQ(table.model()->rowCount(), 10);
    // isVisibleTo asks whether the button would show along with the window, so the answer doesn't
    // depend on the window being on screen.
    ASSERT_TRUE(table.otherTriggersButton()->isVisibleTo(window.get()));
    EXPECT_EQ(table.otherTriggersButton()->text(), "1 other trigger");
    EXPECT_FALSE(table.showFewerButton()->isVisibleTo(window.get()));

    table.otherTriggersButton()->click();
    EXPECT_TRUE(window->showsAll());
    EXPECT_EQ(table.model()->rowCount(), 11);
    EXPECT_FALSE(table.otherTriggersButton()->isVisibleTo(window.get()));
    ASSERT_TRUE(table.showFewerButton()->isVisibleTo(window.get()));
    table.showFewerButton()->click();
    EXPECT_EQ(table.model()->rowCount(), 10);

    // With exactly ten rows there is nothing to unfold or fold, so both buttons are hidden.
    model->setUsageReport(reportOf(10));
    EXPECT_FALSE(table.otherTriggersButton()->isVisibleTo(window.get()));
    EXPECT_FALSE(table.showFewerButton()->isVisibleTo(window.get()));

    // A new period shows ten rows again.
    table.otherTriggersButton()->click();
    // QAbstractButton::click acts on a hidden button too, so the click above is not stopped by the
    // report having only ten rows.
    window->periodButton(StatisticsPeriod::week)->click();
    EXPECT_EQ(model->statisticsPeriod(), StatisticsPeriod::week);
    EXPECT_FALSE(window->showsAll());
}

TEST_F(StatisticsWindowTest, RowsShowTheirSetShareAndLeadToTheirItem)
{
    const Snippet a = test::item("match/base.yml", 0, {":a"});
    load({test::set("base.yml", {a, test::item("match/base.yml", 1, {":b"})})});
    model->setConfigFiles({defaultConfig(true)});
    open();
    // The counts are given lowest first and the rows come out highest first. The attribution is
    // made from the model's sets, so :a belongs to Base, while :zz, which no set holds, still gets
    // its row.
    model->setUsageReport(UsageReport({{":a", 1}, {":zz", 7}}, UsageAttribution(model->sets())));
    const StatisticsTableModel& rows = *window->table()->model();
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.index(0, StatisticsTableModel::trigger).data().toString(), ":zz");
    EXPECT_EQ(rows.index(0, StatisticsTableModel::set).data().toString(), "Not in any set");
    EXPECT_EQ(rows.index(0, StatisticsTableModel::countedAs).data().toString(), "—");
    // 1 of 1 + 7 expansions is 12.5 percent, rounded up.
    EXPECT_EQ(rows.index(1, StatisticsTableModel::share).data().toString(), "13%");
    EXPECT_EQ(rows.index(1, StatisticsTableModel::set).data().toString(), "Base");
    EXPECT_EQ(rows.index(1, StatisticsTableModel::trigger).data(Qt::AccessibleTextRole).toString(),
        ":a, Base, 1 times, 13 percent");
    EXPECT_TRUE(rows.index(0, StatisticsTableModel::trigger).data(Qt::ToolTipRole).toString().startsWith("Typed text"));

    QTableView& view = *window->table()->view();
    // Emitting the signal stands in for a double click or Enter; which of them activates a row
    // differs between platforms.
    Q_EMIT view.activated(rows.index(0, 0)); // no item: nothing happens
    EXPECT_EQ(model->selectedSnippetID(), std::nullopt);
    Q_EMIT view.activated(rows.index(1, 0));
    EXPECT_EQ(model->selectedSnippetID(), a.id);
}

TEST_F(StatisticsWindowTest, CardsStatusAndEmptyText)
{
    load({});
    model->setConfigFiles({defaultConfig(std::nullopt)});
    model->setEngineVersion(EngineVersion {2, 3, 5});
    open();
    EXPECT_EQ(window->statusLine()->text()->text(), "Statistics need Espanso 2.4.0 or later.");
    EXPECT_FALSE(window->cards().first()->isVisibleTo(window.get())); // off and nothing counted

    model->setEngineVersion(EngineVersion {2, 4, 0});
    EXPECT_EQ(window->statusLine()->text()->text(), "Statistics are off.");
    EXPECT_TRUE(window->statusLine()->turnOnButton()->isVisibleTo(window.get()));
    model->setUsageReport(reportOf(2, 3));
    // Statistics are still off, but 2 triggers counted 3 times each are enough to bring the cards
    // up.
    ASSERT_TRUE(window->cards().first()->isVisibleTo(window.get()));
    EXPECT_EQ(window->cards()[3]->note(), "Estimate at 40 wpm, set in Settings");

    model->setConfigFiles({defaultConfig(true)});
    EXPECT_EQ(window->statusLine()->text()->text(), "Statistics are on");
    // With statistics on, an empty report is explained by a text about the period and not about
    // the switch.
    model->setUsageReport(UsageReport::empty());
    EXPECT_EQ(window->table()->emptyText()->text(), "Nothing was expanded in this period.");
}

TEST_F(StatisticsWindowTest, PruneAsksWithTheDaysAndNeedsEspanso)
{
    load({});
    // The version stays unset, which counts as new enough, so the status and the days alone decide
    // about the button.
    model->setEngineStatus(EngineStatus::running);
    open();
    EXPECT_EQ(window->daysField()->text(), "30");
    // Zero days is refused at the button, before a question could come up.
    window->daysField()->setText("0");
    EXPECT_FALSE(window->pruneButton()->isEnabled());
    window->daysField()->setText("365");
    ASSERT_TRUE(window->pruneButton()->isEnabled());
    // The click returns while the question is still open, so the box must not run an event loop of
    // its own; with exec() the test would hang here.
    window->pruneButton()->click();
    ASSERT_NE(window->confirmation(), nullptr);
    EXPECT_EQ(window->confirmation()->text(), "Delete counts older than 365 days?");
    EXPECT_EQ(window->confirmation()->informativeText(),
        "Espanso deletes the records of expansions made more than 365 days ago. This can’t be undone.");
    // A refused question must start no work.
    window->confirmation()->reject();
    EXPECT_FALSE(window->isWorking());

    // The window is still open: both buttons follow the status as it changes.
    model->setEngineStatus(EngineStatus::notInstalled);
    EXPECT_FALSE(window->pruneButton()->isEnabled());
    EXPECT_FALSE(window->clearButton()->isEnabled());
}

TEST_F(StatisticsWindowTest, WhileStatisticsNeedANewerEspansoNothingCanBeClearedOrPruned)
{
    load({});
    model->setEngineStatus(EngineStatus::running);
    // The engine runs, so only its version can disable the buttons here.
    model->setEngineVersion(EngineVersion {2, 3, 5});
    open();
    EXPECT_EQ(window->statusLine()->text()->text(), "Statistics need Espanso 2.4.0 or later.");
    EXPECT_FALSE(window->pruneButton()->isEnabled());
    EXPECT_FALSE(window->clearButton()->isEnabled());
    // Disabled, the red button greys as the others do.
    const QPalette& clear = window->clearButton()->palette();
    // A colour set for all of a palette's groups would cover Disabled as well, and the button
    // would look usable when it isn't.
    EXPECT_NE(clear.color(QPalette::Disabled, QPalette::ButtonText), clear.color(QPalette::Active, QPalette::ButtonText));

    model->setEngineVersion(EngineVersion {2, 4, 0});
    EXPECT_TRUE(window->pruneButton()->isEnabled());
    EXPECT_TRUE(window->clearButton()->isEnabled());
}

TEST_F(StatisticsWindowTest, AReopenedWindowReadsTheFiguresAgainAndStartsAfresh)
{
    load({});
    model->setConfigFiles({defaultConfig(true)});
    open();
    // The report, the unfolded table and the typed days are the three things that must not survive
    // the reopening.
    model->setUsageReport(reportOf(11));
    window->table()->otherTriggersButton()->click();
    window->daysField()->setText("365");
    ASSERT_TRUE(window->showsAll());

    window->close();
    // What the figures were when the window closed is stale by the time it opens again.
    model->setUsageReport(reportOf(11));
    window->show();
    // The 11 was put in by hand and a real read counts nothing here, so a total of 0 proves that a
    // read took place. It comes after show has returned, hence the wait.
    EXPECT_TRUE(test::waitUntil([&] { return model->usageReport().total == 0; }));
    EXPECT_FALSE(window->showsAll());
    EXPECT_EQ(window->daysField()->text(), "30");
    // The number used for pruning must go back together with the field's text.
    EXPECT_EQ(window->pruneDays(), 30);
}

TEST_F(StatisticsWindowTest, TheSourceTextSaysWhereTheFiguresCameFrom)
{
    load({});
    open();
    EXPECT_EQ(window->sourceText()->text(), "Read from stats.db in the config folder, read-only");
    model->setStatisticsSource(StatisticsSource::command);
    EXPECT_EQ(window->sourceText()->text(), "From espanso stats");
}

TEST_F(StatisticsWindowTest, WithNoOtherWindowOnScreenTheAlertIsShownHereOnce)
{
    load({});
    open();
    model->setAlertMessage(QStringLiteral("Espanso: Error: database is locked"));
    // The window takes the message out of the model as it shows it, so it can't be shown a second
    // time while the box is still up.
    EXPECT_EQ(model->alertMessage(), std::nullopt);
    QMessageBox* alert = nullptr;
    // The box is looked up among the application's top-level widgets; the visibility check passes
    // over boxes already closed.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            alert = box;
    }
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), "Espanso: Error: database is locked");
    // Closes the box, so that it isn't found by a later test.
    alert->accept();
}

} // namespace
