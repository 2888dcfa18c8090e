#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <optional>

namespace tavrin {

// How Espanso uppercases an expansion when the trigger was typed in capitals
// (the item's "uppercase_style").
enum class UppercaseStyle : std::uint8_t { uppercase, capitalize, capitalizeWords };

inline constexpr std::array allUppercaseStyles {
    UppercaseStyle::uppercase, UppercaseStyle::capitalize, UppercaseStyle::capitalizeWords};

QString textOf(UppercaseStyle style);
// Exact and case-sensitive: any other text gives no value.
std::optional<UppercaseStyle> uppercaseStyleFromText(QStringView text);

} // namespace tavrin
