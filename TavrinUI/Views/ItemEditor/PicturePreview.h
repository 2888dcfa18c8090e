#pragma once

#include "TavrinUI/Pictures/PictureProblem.h"

#include <QImage>

namespace tavrin {

// What the picture section's thumbnail shows.
struct PicturePreview {
    enum class State { loaded, failed, none, loading };

    State state = State::none;
    QImage image;                                // loaded
    PictureProblem problem = PictureProblem::missing; // failed
};

} // namespace tavrin
