/*
 * Turns the last failure and the engine's status into at most one banner. A message takes the
 * place of the status text, but the status still decides on the button: a failure while Espanso is
 * stopped shows the failure and offers the start.
 */
#include "TavrinUI/Views/QuickSearch/QuickSearchBanner.h"

namespace tavrin {

std::optional<QuickSearchBanner> QuickSearchBanner::of(const std::optional<QString>& message, EngineStatus status)
{
    if (message)
        return QuickSearchBanner {*message, status == EngineStatus::notRunning};
    switch (status) {
    case EngineStatus::notRunning:
        return QuickSearchBanner {
            QStringLiteral("Espanso isn't running. Plain text can still be inserted; other items need Espanso."), true};
    case EngineStatus::notInstalled:
        return QuickSearchBanner {
            QStringLiteral("Espanso wasn't found. Plain text can still be inserted; other items need Espanso."), false};
    default: return std::nullopt;
    }
}

} // namespace tavrin
