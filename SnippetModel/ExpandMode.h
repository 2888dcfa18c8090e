#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <optional>

namespace tavrin {

// When a new item expands: as soon as its trigger is typed, or at a word
// break.
enum class ExpandMode { onMatch, wordBreak };

inline constexpr std::array allExpandModes {ExpandMode::onMatch, ExpandMode::wordBreak};

QString textOf(ExpandMode value);
// Exact and case-sensitive: any other text gives no value.
std::optional<ExpandMode> expandModeFromText(QStringView text);

} // namespace tavrin
