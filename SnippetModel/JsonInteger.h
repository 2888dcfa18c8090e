#pragma once

#include <QJsonValue>
#include <cmath>
#include <limits>
#include <optional>

namespace tavrin {

// A JSON number counts as an integer only when it has no fraction and fits.
inline std::optional<int> jsonInteger(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (!std::isfinite(number) || std::trunc(number) != number
        || number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(number);
}

} // namespace tavrin
