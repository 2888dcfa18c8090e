#pragma once

#include <QStringView>
#include <array>
#include <optional>

namespace tavrin {

// Reads the text form of an enumeration written to files or JSON: exact and
// case-sensitive, so any other text gives no value. Needs the enumeration's
// own textOf overload.
template<typename Enum, size_t count>
std::optional<Enum> enumFromText(QStringView text, const std::array<Enum, count>& allValues)
{
    for (Enum value : allValues) {
        if (text == textOf(value))
            return value;
    }
    return std::nullopt;
}

} // namespace tavrin
