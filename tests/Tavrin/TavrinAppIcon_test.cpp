#include "Tavrin/TavrinApp.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace tavrin;

namespace {

// The icon is an SVG among the resources: it needs the SVG icon engine
// at run time, and draws at every size a desktop asks for.
TEST(TavrinAppIcon, IsDrawnFromTheResourcesAtEverySize)
{
    const QIcon icon = TavrinApp::icon();
    ASSERT_FALSE(icon.isNull());
    for (const int size : {16, 48, 128}) {
        const QImage image = icon.pixmap(size, size).toImage();
        ASSERT_EQ(image.width(), size);
        // The tile is opaque in the middle and clear in the corners.
        EXPECT_EQ(image.pixelColor(size / 2, size / 2).alpha(), 255) << size;
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << size;
    }
}

} // namespace
