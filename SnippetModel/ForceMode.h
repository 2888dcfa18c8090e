#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <optional>

namespace tavrin {

// How Espanso inserts an expansion (the item's "force_mode").
enum class ForceMode : std::uint8_t { keys, clipboard };

inline constexpr std::array allForceModes {ForceMode::keys, ForceMode::clipboard};

QString textOf(ForceMode mode);
// Exact and case-sensitive: any other text gives no value.
std::optional<ForceMode> forceModeFromText(QStringView text);

} // namespace tavrin
