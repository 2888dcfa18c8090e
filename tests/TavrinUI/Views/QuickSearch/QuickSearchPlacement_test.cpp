/*
 * Checks the pure decisions behind the quick search panel through static functions: where it opens
 * and how tall its list grows, which banner it shows, and what a key press means. Most tests walk
 * a table whose rows pair inputs with the expected answer, so a new rule is usually a new row. The
 * loops use EXPECT, so a failing row doesn't hide the ones after it, and many checks print the
 * row's input to tell which one failed.
 */
#include "TavrinUI/Views/QuickSearch/QuickSearchBanner.h"
#include "TavrinUI/Views/QuickSearch/QuickSearchKeys.h"
#include "TavrinUI/Views/QuickSearch/QuickSearchPlacement.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace tavrin;

namespace {

TEST(QuickSearchPlacement, ThePanelOpensOnTheScreenThatHoldsThePointer)
{
    // A laptop with a second screen to its right, and one above both.
    const QList<QRect> screens {{0, 0, 1280, 800}, {1280, 0, 1920, 1080}, {0, -1080, 1920, 1080}};
    const struct {
        QPoint pointer;
        // An index into screens, used only when the pointer lies on none of them. Without one, or
        // with one out of range such as 7 for three screens, the first screen is taken.
        std::optional<qsizetype> primary;
        std::optional<qsizetype> screen;
    } cases[] = {
        {{100, 100}, 1, 0},
        {{1500, 900}, 0, 1},
        {{1280, 0}, 0, 1},      // the second screen's first pixel is its own
        {{500, -5}, 0, 2},
        {{5000, 5000}, 1, 1},   // on no screen: the primary
        {{5000, 5000}, std::nullopt, 0},
        {{5000, 5000}, 7, 0},   // a primary the list doesn't hold
    };
    for (const auto& c : cases)
        EXPECT_EQ(QuickSearchPlacement::screenFor(screens, c.pointer, c.primary), c.screen)
            << c.pointer.x() << "," << c.pointer.y();
    // With no screens there is no index to give, even though a primary of 0 is passed.
    EXPECT_EQ(QuickSearchPlacement::screenFor({}, {0, 0}, 0), std::nullopt);
}

TEST(QuickSearchPlacement, TheCardHangsTwelvePixelsBelowTheTopOfTheFreeAreaCentredAcrossIt)
{
    // A second screen with a 30 px panel at its top.
    const QRect available(1280, 30, 1920, 1050);
    // The size includes the margin of 40 on both sides, so the visible card is 646 - 80 = 566
    // wide. The frame starts 40 above the card's own top: 30 + 12 - 40 = 2.
    const QRect shadowed = QuickSearchPlacement::panelFrame(available, {646, 500}, 40);
    EXPECT_EQ(shadowed, QRect(1280 + (1920 - 646) / 2, 30 + 12 - 40, 646, 500));
    EXPECT_EQ(shadowed.left() + 40 + 566 / 2, 1280 + 1920 / 2); // the card is centred

    // With a margin of 0 frame and card are the same: (1920 - 566) / 2 = 677 from the left edge,
    // and 30 + 12 = 42 from the top.
    const QRect flat = QuickSearchPlacement::panelFrame(available, {566, 420}, 0);
    EXPECT_EQ(flat, QRect(1280 + 677, 42, 566, 420));
}

TEST(QuickSearchPlacement, TheListShowsSixAndAHalfRowsAtMost)
{
    // Each row adds 49 to a fixed 12, so three rows give 3 * 49 + 12 = 159. Seven would need 355
    // but stop at 6.5 * 49 + 12 = 330.5, and the half row hints that the list scrolls on.
    const struct {
        qsizetype results;
        qreal height;
    } cases[] = {{1, 61}, {3, 159}, {6, 306}, {7, 330.5}, {50, 330.5}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(QuickSearchPlacement::listHeight(c.results), c.height) << c.results;
}

TEST(QuickSearchBanner, SaysWhatStandsInTheWayAndOffersToStartAStoppedEspanso)
{
    const QString stopped =
        QStringLiteral("Espanso isn't running. Plain text can still be inserted; other items need Espanso.");
    const QString missing =
        QStringLiteral("Espanso wasn't found. Plain text can still be inserted; other items need Espanso.");
    const QString failure = QStringLiteral("This item needs Espanso, which isn't running.");
    // A message of its own takes the place of the status text and shows even while the engine
    // runs. The offer to start depends on the status alone: only notRunning makes it.
    const struct {
        std::optional<QString> message;
        EngineStatus status;
        std::optional<QuickSearchBanner> banner;
    } cases[] = {
        {std::nullopt, EngineStatus::notRunning, QuickSearchBanner {stopped, true}},
        {std::nullopt, EngineStatus::notInstalled, QuickSearchBanner {missing, false}},
        {std::nullopt, EngineStatus::running, std::nullopt},
        {std::nullopt, EngineStatus::paused, std::nullopt},
        {std::nullopt, EngineStatus::secureInput, std::nullopt},
        {failure, EngineStatus::notRunning, QuickSearchBanner {failure, true}},
        {failure, EngineStatus::notInstalled, QuickSearchBanner {failure, false}},
        {failure, EngineStatus::running, QuickSearchBanner {failure, false}},
    };
    for (const auto& c : cases) {
        const std::optional<QuickSearchBanner> banner = QuickSearchBanner::of(c.message, c.status);
        EXPECT_EQ(banner.has_value(), c.banner.has_value()) << int(c.status);
        // Both sides must hold a value before they are read; a mismatch has already been reported
        // by the check above.
        if (banner && c.banner) {
            EXPECT_EQ(banner->text, c.banner->text);
            EXPECT_EQ(banner->offersStart, c.banner->offersStart) << banner->text.toStdString();
        }
    }
}

TEST(QuickSearchKeys, CtrlReturnOpensTheItemWhateverTheKeypadSaysAndNoOtherModifierIsTaken)
{
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    // The keypad flag is dropped before the modifiers are compared, and what is left must be
    // exactly Ctrl. That is why Ctrl+Keypad opens the item while Ctrl+Shift+Keypad doesn't.
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool opens;
    } cases[] = {
        {Qt::Key_Return, ctrl, true},
        {Qt::Key_Enter, ctrl | Qt::KeypadModifier, true},
        {Qt::Key_Enter, ctrl, true},
        {Qt::Key_Return, Qt::NoModifier, false},
        {Qt::Key_Return, ctrl | Qt::ShiftModifier, false},
        {Qt::Key_Return, ctrl | Qt::AltModifier, false},
        {Qt::Key_Return, ctrl | Qt::MetaModifier, false},
        {Qt::Key_Enter, ctrl | Qt::ShiftModifier | Qt::KeypadModifier, false},
        {Qt::Key_O, ctrl, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QuickSearchKeys::opensInEditor(c.key, c.modifiers), c.opens) << c.key << " " << c.modifiers.toInt();
}

TEST(QuickSearchKeys, TheFieldTakesTheArrowsReturnAndEscapeWithoutModifiers)
{
    using Command = QuickSearchKeys::FieldCommand;
    // Here too the keypad flag doesn't count, but any real modifier turns the key into none, so
    // the field leaves it alone.
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        Command command;
    } cases[] = {
        {Qt::Key_Up, Qt::NoModifier, Command::moveUp},
        {Qt::Key_Down, Qt::KeypadModifier, Command::moveDown}, // the keypad's arrow
        {Qt::Key_Return, Qt::NoModifier, Command::insert},
        {Qt::Key_Enter, Qt::KeypadModifier, Command::insert},
        {Qt::Key_Escape, Qt::NoModifier, Command::close},
        {Qt::Key_Return, Qt::ControlModifier, Command::none}, // the window's
        {Qt::Key_Return, Qt::ShiftModifier, Command::none},
        {Qt::Key_Up, Qt::ShiftModifier, Command::none}, // selects text in the field
        {Qt::Key_A, Qt::NoModifier, Command::none},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QuickSearchKeys::fieldCommand(c.key, c.modifiers), c.command) << c.key << " " << c.modifiers.toInt();
}

} // namespace
