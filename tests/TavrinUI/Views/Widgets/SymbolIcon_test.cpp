/*
 * Renders symbol icons into images and checks that their colour comes from the application palette
 * in force when they are drawn. Each test sets a palette built by paletteWith, draws, boils the
 * picture down to one colour with shownColour and hands that to expectColour. The application
 * palette is shared by the whole process, which is why the fixture puts the first one back. The
 * last test applies the same check to a picture held by a label inside a view, which has to hear
 * of the change first.
 */
#include "TavrinUI/Views/Widgets/SymbolIcon.h"

#include "TavrinUI/Views/Widgets/UnavailableView.h"
#include "tests/support/QtPrinters.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <gtest/gtest.h>

using namespace tavrin;

namespace {

// The colour the visible pixels of an image have, averaged; invalid when
// no pixel shows.
QColor shownColour(const QImage& picture)
{
    // ARGB32 is not premultiplied, so a half-covered edge pixel still reads as the full drawing
    // colour, whatever format the picture came in.
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    double red = 0, green = 0, blue = 0;
    int shown = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Pixels less than half opaque are antialiased edges, whose colour is coarsely
            // rounded, or empty background, which would pull the average towards black.
            if (pixel.alpha() < 128)
                continue;
            red += pixel.red();
            green += pixel.green();
            blue += pixel.blue();
            ++shown;
        }
    }
    // Also keeps the division below from dividing by zero; a null picture has no rows and ends
    // here too.
    if (!shown)
        return {};
    return QColor(int(red / shown), int(green / shown), int(blue / shown));
}

void expectColour(const QColor& shown, const QColor& expected, const char* what)
{
    // The assertion leaves only this helper, so the calling test goes on to its next check.
    ASSERT_TRUE(shown.isValid()) << what << ": nothing drawn";
    // The margin of 8 absorbs rounding: for an expected 235 anything from 227 to 243 passes, while
    // the dim 120 and the dark 20 stay far outside.
    EXPECT_NEAR(shown.red(), expected.red(), 8) << what;
    EXPECT_NEAR(shown.green(), expected.green(), 8) << what;
    EXPECT_NEAR(shown.blue(), expected.blue(), 8) << what;
}

QPalette paletteWith(const QColor& window, const QColor& text, const QColor& disabledText)
{
    QPalette palette = QApplication::palette();
    // Without a group, setColor writes the colour for all groups, so the disabled colour has to be
    // set last or it would be overwritten.
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, disabledText);
    return palette;
}

const QColor lightText(235, 235, 235);
const QColor dimText(120, 120, 120);
const QColor darkText(20, 20, 20);

// Every test leaves the palette as it found it.
struct SymbolIconTest : ::testing::Test {
    const QPalette original = QApplication::palette();
    void TearDown() override { QApplication::setPalette(original); }
};

TEST_F(SymbolIconTest, SymbolsTakeThePalettesTextColourAndFollowItsChanges)
{
    QApplication::setPalette(paletteWith(QColor(30, 30, 30), lightText, dimText));
    const QIcon icon = symbolIcon(QStringLiteral("magnifyingglass"));
    ASSERT_FALSE(icon.isNull());
    expectColour(shownColour(icon.pixmap(24, 24).toImage()), lightText, "on a dark window");
    expectColour(shownColour(icon.pixmap(24, 24, QIcon::Disabled).toImage()), dimText, "disabled");

    // The same icon, drawn again after the palette has changed.
    QApplication::setPalette(paletteWith(Qt::white, darkText, dimText));
    // A pixmap kept from the first palette would still average about 235 here, not 20, and fail.
    expectColour(shownColour(icon.pixmap(24, 24).toImage()), darkText, "on a light window");

    // Drawn by a painter, as the item table's marks are.
    QImage canvas(24, 24, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory; cleared, it leaves only the icon's own pixels to be
    // counted.
    canvas.fill(Qt::transparent);
    {
        // The inner block ends the painter before the canvas is read.
        QPainter painter(&canvas);
        icon.paint(&painter, canvas.rect());
    }
    expectColour(shownColour(canvas), darkText, "painted");
}

TEST_F(SymbolIconTest, EverySymbolTheWindowsNameIsDrawnInLightAndDarkPalettesAndAnUnknownOneIsNull)
{
    // Every symbol a window, a chip, a note or a status line asks for.
    const char* const symbols[] = {
        "shippingbox", "chart.bar", "square.grid.2x2", "square.grid.2x2.fill", "gearshape", "ellipsis.circle",
        "questionmark.circle", "folder.badge.questionmark", "tray", "text.cursor", "magnifyingglass", "doc",
        "sidebar.right", "list.bullet", "list.bullet.rectangle", "photo", "photo.badge.plus",
        "photo.badge.exclamationmark", "chevron.up.chevron.down", "exclamationmark.triangle",
        "exclamationmark.triangle.fill", "exclamationmark.circle", "exclamationmark.circle.fill", "xmark.octagon",
        "xmark.circle", "xmark", "minus.circle", "minus.circle.fill", "checkmark", "checkmark.circle",
        "checkmark.circle.fill", "info.circle", "lock", "curlybraces", "textformat", "ruler",
        "arrow.triangle.2.circlepath", "parentheses", "book", "bubble.left.and.text.bubble.right", "ladybug", "plus",
        "minus", "wifi.slash", "arrow.up.right", "sun.max", "keyboard", "macwindow", "timer", "app.dashed",
        "arrow.clockwise", "arrow.down.circle", "character.cursor.ibeam", "character.textbox", "calendar",
        "doc.on.clipboard", "arrow.turn.down.right", "scroll", "terminal", "dice", "square", "checkmark.square.fill",
        "circle", "largecircle.fill.circle",
    };
    // Both palettes are built before the loop first changes the application's, so they start from
    // the same base.
    const struct {
        const char* name;
        QPalette palette;
    } palettes[] = {
        {"dark", paletteWith(QColor(30, 30, 30), lightText, dimText)},
        {"light", paletteWith(Qt::white, darkText, dimText)},
    };
    for (const auto& [name, palette] : palettes) {
        QApplication::setPalette(palette);
        for (const char* symbol : symbols) {
            SCOPED_TRACE(std::string(name) + " " + symbol);
            // A name without a symbol gives a null icon and an empty picture, which fails as
            // "nothing drawn"; the loop then carries on with the other symbols.
            expectColour(shownColour(symbolIcon(QString::fromUtf8(symbol)).pixmap(20, 20).toImage()),
                         palette.color(QPalette::WindowText), symbol);
        }
    }
    EXPECT_TRUE(symbolIcon(QStringLiteral("no.such.symbol")).isNull());
}

TEST_F(SymbolIconTest, AnEmptyStatesSymbolFollowsAPaletteChange)
{
    UnavailableView view;
    view.setContent({QStringLiteral("No Abbreviation Sets"), QStringLiteral("tray"), QString(), QString(), {}});
    auto symbolColour = [&] {
        // The first label holding a pixmap counts as the symbol, since labels with text have a
        // null one. With none, the invalid colour returned makes expectColour fail.
        for (const QLabel* label : view.findChildren<QLabel*>()) {
            if (!label->pixmap().isNull())
                return shownColour(label->pixmap().toImage());
        }
        return QColor();
    };
    // Widgets learn of a new palette from the event loop.
    QApplication::setPalette(paletteWith(Qt::white, darkText, dimText));
    QApplication::processEvents();
    // The symbol takes the disabled text colour, 120, not the normal 20.
    expectColour(symbolColour(), dimText, "light");
    // The disabled colour moves from 120 to 160, further than the margin of 8, so a symbol left
    // over from the light palette can't pass.
    QApplication::setPalette(paletteWith(QColor(30, 30, 30), lightText, QColor(160, 160, 160)));
    QApplication::processEvents();
    expectColour(symbolColour(), QColor(160, 160, 160), "dark");
}

} // namespace
