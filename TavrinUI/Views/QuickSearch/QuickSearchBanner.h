#pragma once

#include "SnippetModel/EngineStatus.h"

#include <QString>
#include <optional>

namespace tavrin {

// The warning under the Quick Search field: the last failure's sentence,
// else what a stopped or missing Espanso means for inserting; and whether
// it offers to start Espanso.
struct QuickSearchBanner {
    QString text;
    bool offersStart = false;

    // None when there is nothing to warn about.
    static std::optional<QuickSearchBanner> of(const std::optional<QString>& message, EngineStatus status);

    bool operator==(const QuickSearchBanner&) const = default;
};

} // namespace tavrin
