#pragma once

namespace tavrin {

// Why a file can't be shown as a picture. Callers word it.
enum class PictureProblem {
    missing,        // nothing at the path, or a part of it is not a folder
    notRegularFile, // a folder, a device, a pipe
    tooLarge,       // more bytes than the loader takes, by its size or by what could be read
    unreadable,     // any other failure to examine, open or read it
    notPicture,     // nothing decodes it, it has no usable size, or no thumbnail comes of it
    tooManyPixels,  // wider times higher than the loader takes
};

} // namespace tavrin
