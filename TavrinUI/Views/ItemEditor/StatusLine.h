#pragma once

#include "TavrinUI/SaveState.h"
#include "TavrinUI/Views/Widgets/Tone.h"

#include <QString>
#include <optional>

namespace tavrin {

// The save status under the editor: a text with its symbol, both in one colour.
struct StatusLine {
    QString text;
    QString symbol;
    Tone tone = Tone::secondary;

    // None while there is nothing to say (idle).
    static std::optional<StatusLine> of(const SaveState& state);

    bool operator==(const StatusLine&) const = default;
};

} // namespace tavrin
