#include "Platform/FileError.h"

#include <cstring>

namespace tavrin {

QString FileError::description() const
{
    char buffer[256];
    // The GNU strerror_r returns the text, which may or may not be the buffer.
    return QString::fromLocal8Bit(strerror_r(number, buffer, sizeof buffer));
}

} // namespace tavrin
