#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <optional>

namespace tavrin {

// What a set's replacements count as in the usage report.
enum class CountAs { expansions, corrections };

inline constexpr std::array allCountAsCases {CountAs::expansions, CountAs::corrections};

QString textOf(CountAs value);
// Exact and case-sensitive: any other text gives no value.
std::optional<CountAs> countAsFromText(QStringView text);

} // namespace tavrin
