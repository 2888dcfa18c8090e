#pragma once

#include <QtGlobal>

namespace tavrin {

// How big a file may be to be taken as a picture, shared by the picture
// loader and the model's checks of a new picture (which can't link the
// loader's image decoding).
struct PictureLimits {
    static constexpr qint64 maxBytes = 32 * 1'048'576;
    static constexpr double maxPixels = 40'000'000;
};

} // namespace tavrin
