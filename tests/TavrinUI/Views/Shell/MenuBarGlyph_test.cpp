/*
 * Checks the glyph by its rendered pixels. Points in the glyph's own units are turned into pixels
 * and their alpha compared, which shows where the document, a badge and the gap around it lie. The
 * icon is then tested for its colour at several sizes, and for legibility by laying it on a white
 * and a black panel and counting the pixels that differ clearly from the panel.
 */
#include "TavrinUI/Views/Shell/MenuBarGlyph.h"
#include "tests/support/QtPrinters.h"

#include <QPainter>
#include <QPixmap>
#include <gtest/gtest.h>

using namespace tavrin;

namespace {

constexpr int pixels = 72; // 4 pixels to a unit of the glyph

// The alpha at a point of the glyph's units (origin lower left, y up).
int alphaAt(const QImage& image, double x, double y)
{
    // At 72 pixels and 18 units the scale is 4, so the point (9.0, 3.25) is read at column 36, row
    // 72 - 13 = 59. A y of 0 would give row 72, one past the last, so points must lie above it.
    const double scale = image.width() / MenuBarGlyph::units;
    return image.pixelColor(int(x * scale), int(image.height() - y * scale)).alpha();
}

struct Point {
    const char* what;
    double x, y;
    int alpha;
};

void expectPoints(EngineStatus status, std::initializer_list<Point> points)
{
    const QImage image = MenuBarGlyph::image(status, pixels);
    for (const Point& point : points)
        EXPECT_NEAR(alphaAt(image, point.x, point.y), point.alpha, 2)
            << int(status) << ": " << point.what << " at " << point.x << ", " << point.y;
}

// An outline at 0.45 of full alpha.
constexpr int faded = 115;

TEST(MenuBarGlyph, RunningIsTheDocumentAlone)
{
    expectPoints(EngineStatus::running, {
        {"left edge", 1.75, 9.0, 255},
        {"right edge", 16.25, 12.0, 255},
        {"bottom edge where a badge would go", 9.0, 3.25, 255},
        {"middle line", 8.0, 9.0, 255},
        {"top line's end", 12.1, 11.4, 255},
        {"past the bottom line's end", 11.5, 6.6, 0},
        {"between the lines", 8.0, 7.8, 0},
        {"where a badge would go", 13.6, 4.6, 0},
        {"outside the document", 0.3, 17.7, 0},
    });
}

TEST(MenuBarGlyph, EachBadgeIsADiscWithItsMarkCutOutAndAGapAroundIt)
{
    // The point (9.0, 3.25) is opaque in the running glyph, so an alpha of 0 here shows that the
    // gap is cut out of the document's own edge.
    expectPoints(EngineStatus::paused, {
        {"outline", 16.25, 12.0, 255},
        {"gap cut into the outline", 9.0, 3.25, 0},
        {"left bar", 12.3, 4.6, 0},
        {"right bar", 14.9, 4.6, 0},
        {"disc between the bars", 13.6, 4.6, 255},
        {"disc below the bars", 13.6, 1.3, 255},
    });
    expectPoints(EngineStatus::secureInput, {
        {"outline", 16.25, 12.0, 255},
        {"gap cut into the outline", 9.0, 3.25, 0},
        {"left dot", 11.7, 4.6, 0},
        {"right dot", 15.5, 4.6, 0},
        {"disc between the dots", 13.6, 4.6, 255},
        {"disc above the dots", 13.6, 7.5, 255},
    });
    // Full alpha is 255, and 0.45 of it is 114.75, hence 115; with the tolerance of 2, values from
    // 113 to 117 pass.
    expectPoints(EngineStatus::notRunning, {
        {"faded outline", 16.25, 12.0, faded},
        {"faded middle line", 8.0, 9.0, faded},
        {"gap cut into the outline", 9.0, 3.25, 0},
        {"stem", 13.6, 5.7, 0},
        {"point", 13.6, 2.5, 0},
        {"disc beside the mark, at full alpha", 11.0, 4.6, 255},
        {"disc on the other side", 16.0, 4.6, 255},
    });
}

TEST(MenuBarGlyph, TheTwoWarningsLookAlikeAndSayDifferentThings)
{
    EXPECT_EQ(MenuBarGlyph::image(EngineStatus::notRunning, pixels),
              MenuBarGlyph::image(EngineStatus::notInstalled, pixels));
    // Without this, the comparison above would also pass if all statuses drew the same picture.
    EXPECT_NE(MenuBarGlyph::image(EngineStatus::notRunning, pixels),
              MenuBarGlyph::image(EngineStatus::running, pixels));

    const struct {
        EngineStatus status;
        std::optional<MenuBarGlyph::Badge> badge;
        const char* description;
    } cases[] = {
        {EngineStatus::running, std::nullopt, "Tavrin: Espanso is running"},
        {EngineStatus::paused, MenuBarGlyph::Badge::pause, "Tavrin: expansions paused"},
        {EngineStatus::secureInput, MenuBarGlyph::Badge::secureInput, "Tavrin: Secure Input is on"},
        {EngineStatus::notRunning, MenuBarGlyph::Badge::warning, "Tavrin: Espanso isn't running"},
        {EngineStatus::notInstalled, MenuBarGlyph::Badge::warning, "Tavrin: Espanso wasn't found"},
    };
    for (const auto& [status, badge, description] : cases) {
        EXPECT_EQ(MenuBarGlyph::badge(status), badge) << description;
        EXPECT_EQ(MenuBarGlyph::accessibilityDescription(status), QString::fromUtf8(description));
    }
}

TEST(MenuBarGlyph, TheIconTakesTheColourGivenAtEverySize)
{
    const QIcon icon = MenuBarGlyph::icon(EngineStatus::running, Qt::red);
    for (const int size : {16, 22, 48}) {
        const QImage image = icon.pixmap(size, size).toImage();
        // The column sampled next is worked out from size, so a pixmap of another width would be
        // read in the wrong place.
        ASSERT_EQ(image.width(), size);
        // The left edge lies at 1.75 of 18 units: column 1 at 16 pixels, 2 at 22 and 4 at 48.
        const QColor edge = image.pixelColor(int(1.75 * size / 18), size / 2);
        EXPECT_EQ(edge.alpha(), 255) << size;
        EXPECT_EQ(edge.rgb(), QColor(Qt::red).rgb()) << size;
    }
}

// How many pixels of the icon, laid on a panel of that colour, stand out
// from the panel clearly.
int pixelsStandingOut(const QIcon& icon, int size, const QColor& panel)
{
    QImage shown(size, size, QImage::Format_RGB32);
    shown.fill(panel);
    {
        // The block ends the painter before the image's pixels are read.
        QPainter painter(&shown);
        painter.drawPixmap(0, 0, icon.pixmap(size, size));
    }
    int count = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // On white (255) a pixel counts below a lightness of 155, on black (0) above 100.
            if (std::abs(shown.pixelColor(x, y).lightness() - panel.lightness()) > 100)
                ++count;
        }
    }
    return count;
}

TEST(MenuBarGlyph, TheIconIsLegibleOnALightAndOnADarkPanelInEitherColour)
{
    const QColor dark(30, 30, 30);
    const QColor light(240, 240, 240);
    for (const EngineStatus status : {EngineStatus::running, EngineStatus::paused, EngineStatus::notInstalled}) {
        for (const int size : {16, 22, 32}) {
            // The shape's own pixels, as many as a legible icon shows at least.
            const QImage shape = MenuBarGlyph::image(status, size);
            // Only pixels above half alpha count, so the faded outline of notInstalled, at about
            // 115, stays out.
            int strokes = 0;
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x)
                    strokes += shape.pixelColor(x, y).alpha() > 128;
            }
            // The matching pairs are the hard ones. A glyph of lightness 30 differs from black by
            // 30 and one of 240 from white by 15, both under the 100 needed, so the icon must
            // bring a contrast of its own.
            for (const QColor& glyph : {dark, light}) {
                const QIcon icon = MenuBarGlyph::icon(status, glyph);
                for (const QColor& panel : {QColor(Qt::white), QColor(Qt::black)}) {
                    SCOPED_TRACE(::testing::Message() << int(status) << " at " << size << ": glyph "
                                                      << glyph.lightness() << " on " << panel.lightness());
                    // Multiplying first keeps the integer division useful: 100 strokes ask for 200
                    // / 3 = 66 pixels.
                    EXPECT_GE(pixelsStandingOut(icon, size, panel), strokes * 2 / 3);
                }
            }
        }
    }
}

} // namespace
