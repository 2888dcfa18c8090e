/*
 * Tests the tray menu at two levels. CompanionMenu::rows() turns the model's state into a plain
 * list of rows, which the first fixture compares as short strings without building a menu. The
 * second fixture builds the tray label on the same parts, opens its real QMenu and triggers its
 * actions, down to the commands the fake runner receives. The rows are made anew at each opening,
 * so a test that changes the state must open the menu again before it looks. The icon and its
 * tooltip follow the model without that.
 */
#include "TavrinUI/Views/Shell/CompanionLabel.h"
#include "TavrinUI/Views/Shell/CompanionMenu.h"
#include "TavrinUI/Views/Shell/MenuBarGlyph.h"
#include "tests/TavrinUI/Views/Shell/CompanionTesting.h"
#include "tests/support/QtPrinters.h"

#include <QGuiApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTest>
#include <gtest/gtest.h>

using namespace tavrin;
using Row = CompanionMenu::Row;

namespace {

// A row in a few words: "-" for a separator, the text for the status line,
// "(i) " and the text for an information line, the text of a command with
// " (off)" when it is disabled.
QString summary(const Row& row)
{
    // There is no default case, so a compiler can warn when a new kind is left out; the return
    // below the switch covers a value outside the enumeration.
    switch (row.kind) {
    case Row::Kind::separator: return QStringLiteral("-");
    case Row::Kind::status: return row.text;
    case Row::Kind::information: return QStringLiteral("(i) ") + row.text;
    case Row::Kind::command: return row.text + (row.isEnabled ? QString() : QStringLiteral(" (off)"));
    }
    return {};
}

QStringList summaries(const QList<Row>& rows)
{
    QStringList lines;
    for (const Row& row : rows)
        lines.append(summary(row));
    return lines;
}

struct CompanionMenuTest : ::testing::Test, test::CompanionParts {
    // Sets three things the model holds separately, so a test can combine them freely, such as
    // secure input while paused.
    void setState(EngineStatus status, bool running, bool paused) const
    {
        model().setEngineStatus(status);
        model().isEngineRunning = running;
        model().isPaused = paused;
    }
    // The nullopt means that no Quick Search shortcut is passed in.
    QStringList rows() const { return summaries(CompanionMenu::rows(model(), std::nullopt)); }

    // One set with one file is enough to enable the two commands that create items.
    static QList<SnippetSet> oneSet()
    {
        return {SnippetSet::make("base.yml", "Base", SnippetSet::Kind::abbreviations, true,
                                 {{"match/base.yml", "/c/match/base.yml"}}, {}, {}, std::nullopt)};
    }
};

TEST_F(CompanionMenuTest, RowsFollowTheEngineState)
{
    // The model has no sets in this test, so both commands for new items stay off throughout.
    const QStringList middle {"-", "Quick Search…", "New Item from Clipboard… (off)", "New Item from Selection… (off)", "-"};
    const QStringList end {"-", "Open Main Window"};
    const QStringList last {"Settings…", "-", "Quit Tavrin"};
    // Builds the full list from the parts that vary: the lines at the top and the texts of the
    // pause and restart commands. The rest must be the same in every state tested with it.
    const auto menu = [&](QStringList top, const char* pause, const char* restart) {
        return top + middle + QStringList {QString::fromUtf8(pause)} + end + QStringList {QString::fromUtf8(restart)} + last;
    };

    model().setEngineVersion(EngineVersion {2, 2, 1});
    // The version is already known here, yet the title for a missing Espanso goes without it.
    setState(EngineStatus::notInstalled, false, false);
    EXPECT_EQ(rows(), menu({"Espanso wasn't found"}, "Pause Expansions (off)", "Restart Espanso (off)"));

    // From here on Restart is enabled, even while Espanso isn't running. Pausing needs more: it
    // stays off until the engine runs.
    giveClient();
    setState(EngineStatus::notRunning, false, false);
    EXPECT_EQ(rows(), menu({"Espanso isn't running — 2.2.1", "Start Espanso"}, "Pause Expansions (off)",
                           "Restart Espanso"));

    setState(EngineStatus::running, true, false);
    EXPECT_EQ(rows(), menu({"Espanso is running — 2.2.1"}, "Pause Expansions", "Restart Espanso"));

    // The command changes its name with the pause instead of a second one appearing beside it.
    setState(EngineStatus::paused, true, true);
    EXPECT_EQ(rows(), menu({"Expansions paused — 2.2.1"}, "Resume Expansions", "Restart Espanso"));

    // Secure input outranks the pause in the status, not in the menu.
    setState(EngineStatus::secureInput, true, true);
    model().setSecureInputHolder(QStringLiteral("Terminal"));
    EXPECT_EQ(rows(), menu({"Secure Input is on, probably in Terminal — 2.2.1"}, "Resume Expansions",
                           "Restart Espanso"));

    // Without a version the title stands alone.
    model().setEngineVersion(std::nullopt);
    setState(EngineStatus::running, true, false);
    EXPECT_EQ(rows().first(), QStringLiteral("Espanso is running"));
}

TEST_F(CompanionMenuTest, TheLastFailureStandsUnderTheStatusUntilACommandSucceeds)
{
    giveClient();
    setState(EngineStatus::notRunning, false, false);
    model().setEngineMessage(QStringLiteral("Espanso didn't answer in time."));
    // Four rows are compared so that the separator shows the message to be the last line of the
    // top part.
    EXPECT_EQ(rows().mid(0, 4), (QStringList {"Espanso isn't running", "Start Espanso",
                                    "(i) Espanso didn't answer in time.", "-"}));

    // This reply lets startEngine() find Espanso running. The success removes the message, and the
    // Start row goes because the state has changed.
    parts.runner->setReply({"status"}, CommandResult {});
    test::await(model().startEngine());
    EXPECT_EQ(rows().mid(0, 2), (QStringList {"Espanso is running", "-"}));
}

TEST_F(CompanionMenuTest, NewItemsNeedASetToGoTo)
{
    model().setSets(oneSet());
    // Whole texts are compared, so a row that still ended in (off) would not be found.
    const QStringList shown = rows();
    EXPECT_TRUE(shown.contains("New Item from Clipboard…"));
    EXPECT_TRUE(shown.contains("New Item from Selection…"));
}

TEST_F(CompanionMenuTest, KeyEquivalentsMirrorTheQuickSearchShortcutWhereTheyCan)
{
    using K = QKeyCombination;
    // Letters and digits keep their modifiers, but the keypad flag is dropped: Ctrl with 7 on the
    // keypad is shown as plain Ctrl+7. F5, Space, an arrow and the comma give no shortcut, and
    // neither does having none.
    const struct {
        std::optional<K> global;
        std::optional<K> shown;
    } cases[] = {
        {K(Qt::MetaModifier | Qt::ControlModifier, Qt::Key_S), K(Qt::MetaModifier | Qt::ControlModifier, Qt::Key_S)},
        {K(Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier, Qt::Key_5),
            K(Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier, Qt::Key_5)},
        {K(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_7), K(Qt::ControlModifier, Qt::Key_7)},
        {K(Qt::MetaModifier, Qt::Key_F5), std::nullopt},
        {K(Qt::MetaModifier, Qt::Key_Space), std::nullopt},
        {K(Qt::MetaModifier, Qt::Key_Left), std::nullopt},
        {K(Qt::MetaModifier, Qt::Key_Comma), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& [global, shown] : cases)
        EXPECT_EQ(CompanionMenu::keyboardShortcut(global), shown)
            << (global ? global->toCombined() : 0);

    const QList<Row> rows = CompanionMenu::rows(model(), K(Qt::MetaModifier | Qt::ControlModifier, Qt::Key_S));
    // Gives the shortcut of the row with exactly this text.
    const auto shortcutOf = [&](const QString& text) {
        for (const Row& row : rows) {
            if (row.text == text)
                return row.shortcut;
        }
        return std::optional<K>();
    };
    EXPECT_EQ(shortcutOf("Quick Search…"), K(Qt::MetaModifier | Qt::ControlModifier, Qt::Key_S));
    // Ctrl+, and Ctrl+Q do nothing from the tray: the menu shows neither.
    EXPECT_EQ(shortcutOf("Settings…"), std::nullopt);
    EXPECT_EQ(shortcutOf("Quit Tavrin"), std::nullopt);
    EXPECT_EQ(shortcutOf("Restart Espanso"), std::nullopt);
}

TEST_F(CompanionMenuTest, TheStatusDotIsGreenOrangeOrRed)
{
    const struct {
        EngineStatus status;
        QColor colour;
    } cases[] = {
        {EngineStatus::running, QColor(0x34, 0xc7, 0x59)},
        {EngineStatus::paused, QColor(0xff, 0x95, 0x00)},
        {EngineStatus::secureInput, QColor(0xff, 0x95, 0x00)},
        {EngineStatus::notRunning, QColor(0xff, 0x3b, 0x30)},
        {EngineStatus::notInstalled, QColor(0xff, 0x3b, 0x30)},
    };
    for (const auto& [status, colour] : cases) {
        const QImage dot = CompanionMenu::statusDot(status).pixmap(10, 10).toImage();
        // The pixels read below mean centre and edge only in an image of exactly 10 by 10, so
        // another size must stop the test.
        ASSERT_EQ(dot.size(), QSize(10, 10));
        EXPECT_EQ(dot.pixelColor(5, 5), colour) << int(status);
        // Shown on the disabled status line, it keeps its colour.
        EXPECT_EQ(CompanionMenu::statusDot(status).pixmap(QSize(10, 10), QIcon::Disabled).toImage().pixelColor(5, 5),
                  colour);
        EXPECT_EQ(dot.pixelColor(0, 0).alpha(), 0); // an 8-point circle in a square of 10
        // A circle of 8 centred in 10 leaves a margin of 1, so the left edge is clear at mid
        // height as well as in the corner.
        EXPECT_EQ(dot.pixelColor(0, 5).alpha(), 0);
    }
}

// The menu of the tray icon, as it opens.
struct TrayMenuTest : CompanionMenuTest {
    QStringList opened;
    int settingsOpened = 0;
    // Built last, after the base class has made the companion and after the two members its
    // callbacks write to. It is also destroyed first, so the callbacks don't outlive what they
    // use.
    std::unique_ptr<CompanionLabel> label = std::make_unique<CompanionLabel>(
        *companion, [this](const QString& window) { opened.append(window); }, [this] { ++settingsOpened; });

    // Sends the signal by hand that Qt sends before a menu appears. That refills the rows without
    // putting a popup on the screen, which would take the input.
    QMenu& openMenu() const
    {
        Q_EMIT label->menu().aboutToShow();
        return label->menu();
    }
    // Looks for the exact text, so asking for Resume Expansions also checks that the pause command
    // has changed its name. A text that isn't there fails the test and gives nullptr.
    QAction* action(const QString& text) const
    {
        for (QAction* action : label->menu().actions()) {
            if (action->text() == text)
                return action;
        }
        ADD_FAILURE() << text.toStdString() << " is not in the menu";
        return nullptr;
    }
};

TEST_F(TrayMenuTest, OpensWithTheRowsOfTheMomentAndTheirShortcuts)
{
    // Started before the menu is opened, because the Quick Search shortcut checked below is shown
    // only when the desktop has granted it.
    companion->start();
    giveClient();
    setState(EngineStatus::running, true, false);
    QStringList texts;
    for (const QAction* item : openMenu().actions())
        texts.append(item->isSeparator() ? QStringLiteral("-") : item->text() + (item->isEnabled() ? "" : " (off)"));
    // The status line is a disabled action in the real menu, hence its (off), which summary()
    // leaves out. It has no version because none was set.
    EXPECT_EQ(texts, (QStringList {"Espanso is running (off)", "-", "Quick Search…", "New Item from Clipboard… (off)",
                         "New Item from Selection… (off)", "-", "Pause Expansions", "-", "Open Main Window",
                         "Restart Espanso", "Settings…", "-", "Quit Tavrin"}));
    // The status line carries the coloured dot as its icon.
    EXPECT_FALSE(openMenu().actions().first()->icon().isNull());
    EXPECT_EQ(action("Quick Search…")->shortcut(), QKeySequence(Qt::MetaModifier | Qt::ControlModifier | Qt::Key_S));
    EXPECT_TRUE(action("Settings…")->shortcut().isEmpty());
    EXPECT_TRUE(action("Quit Tavrin")->shortcut().isEmpty());

    // Opened again after a change, it shows the change.
    setState(EngineStatus::paused, true, true);
    openMenu();
    EXPECT_NE(action("Resume Expansions"), nullptr);
}

TEST_F(TrayMenuTest, AQuickSearchShortcutTheDesktopRefusedIsNotShown)
{
    // The refusal must be in place before start(), which asks for the default shortcut.
    grabber->refuse(Companion::quickSearchDefault, GlobalShortcutError::Kind::taken);
    companion->start();
    openMenu();
    EXPECT_TRUE(action("Quick Search…")->shortcut().isEmpty());

    // Held once another is chosen.
    const QKeyCombination chosen(Qt::ControlModifier | Qt::AltModifier, Qt::Key_K);
    // Only the default was refused, so this combination is granted, and the next opening shows it.
    ASSERT_TRUE(shortcuts->setShortcut(Companion::quickSearchShortcut, chosen));
    openMenu();
    EXPECT_EQ(action("Quick Search…")->shortcut(), QKeySequence(chosen));
}

TEST_F(TrayMenuTest, ItsCommandsReachTheModelAndTheWindows)
{
    giveClient();
    setState(EngineStatus::running, true, false);
    openMenu();
    action("Pause Expansions")->trigger();
    // The command finishes after trigger() has returned. qWaitFor() keeps the event loop running
    // meanwhile, for at most two seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return model().engineStatus() == EngineStatus::paused; }, 2000));
    EXPECT_EQ(parts.runner->calls().first().arguments, (QStringList {"cmd", "disable"}));

    openMenu();
    action("Resume Expansions")->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return model().engineStatus() == EngineStatus::running; }, 2000));

    openMenu();
    action("Restart Espanso")->trigger();
    // Pause and resume have made four calls between them, at indexes 0 to 3. Restart therefore
    // stands at index 4, and a sixth call shows that the work following it has begun too.
    EXPECT_TRUE(QTest::qWaitFor([&] { return parts.runner->calls().size() == 6; }, 2000));
    EXPECT_EQ(parts.runner->calls()[4].arguments, QStringList {"restart"});

    // Opening a window hands the model the menu's opener first.
    model().openWindow = nullptr;
    openMenu();
    action("Open Main Window")->trigger();
    EXPECT_EQ(opened, QStringList {"main"});
    // The opener was cleared above, so finding one here means that the command put it back.
    EXPECT_TRUE(bool(model().openWindow));

    openMenu();
    // Settings has a callback of its own and doesn't go through the opener that recorded main.
    action("Settings…")->trigger();
    EXPECT_EQ(settingsOpened, 1);
}

TEST_F(TrayMenuTest, TheIconShowsTheStatusAsItChanges)
{
    EXPECT_TRUE(bool(model().openWindow)); // installed when the icon appears
    // No menu is opened in this test, so the label has to react to the model's change itself.
    model().setEngineStatus(EngineStatus::paused);
    EXPECT_EQ(label->trayIcon().toolTip(), QStringLiteral("Tavrin: expansions paused"));
    const QImage icon = label->trayIcon().icon().pixmap(64, 64).toImage();
    // The expected glyph is drawn in the text colour of the current palette, so the comparison
    // holds under a light or a dark theme.
    const QImage glyph =
        MenuBarGlyph::icon(EngineStatus::paused, QGuiApplication::palette().color(QPalette::WindowText))
            .pixmap(64, 64)
            .toImage();
    // Compared first, so that a wrong size is reported as such and not as a difference between
    // images.
    ASSERT_EQ(icon.size(), glyph.size());
    EXPECT_EQ(icon, glyph);
    model().setEngineStatus(EngineStatus::notInstalled);
    EXPECT_EQ(label->trayIcon().toolTip(), QStringLiteral("Tavrin: Espanso wasn't found"));
}

} // namespace
