#pragma once

#include <QStringView>
#include <optional>

namespace tavrin {

// A whole number written in ASCII digits, nothing around them, within the
// signed 64-bit range; a leading "+" or "-" only when `allowSign` is true.
// Other scripts' digits, spaces, points and exponents give none.
std::optional<qint64> decimalNumber(QStringView text, bool allowSign);

} // namespace tavrin
