#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <optional>

namespace tavrin {

// How an item treats the letter case of its triggers: typed as written,
// written out in its case forms, or carried into the expansion.
enum class CaseMode { mustMatch, insensitive, affectsExpansion };

inline constexpr std::array allCaseModes {CaseMode::mustMatch, CaseMode::insensitive, CaseMode::affectsExpansion};

QString textOf(CaseMode value);
// Exact and case-sensitive: any other text gives no value.
std::optional<CaseMode> caseModeFromText(QStringView text);

} // namespace tavrin
