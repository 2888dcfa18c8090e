#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <optional>

namespace tavrin {

// What renaming a set does with the name of its file.
enum class RenameFilePolicy { ask, always, never };

// In the order the Settings window offers them.
inline constexpr std::array allRenameFilePolicies {RenameFilePolicy::ask, RenameFilePolicy::always,
                                                   RenameFilePolicy::never};

// "ask", "always", "never": the stored form.
QString textOf(RenameFilePolicy policy);
// Exact and case-sensitive: any other text gives no policy.
std::optional<RenameFilePolicy> renameFilePolicyFromText(QStringView text);
// "Ask each time", "Always", "Never".
QString titleOf(RenameFilePolicy policy);

} // namespace tavrin
