#pragma once

#include "TavrinUI/ScriptLanguage.h"

#include <QString>

namespace tavrin {

// The script file a "script" variable runs: its language and its path
// relative to the config folder, always "scripts/" and one file name.
struct ScriptReference {
    ScriptLanguage language;
    QString path;

    bool operator==(const ScriptReference&) const = default;
};

} // namespace tavrin
