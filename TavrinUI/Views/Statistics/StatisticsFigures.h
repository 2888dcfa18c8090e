#pragma once

#include "ConfigStore/ConfigFile.h"
#include "SnippetModel/EngineVersion.h"

#include <QLocale>
#include <QString>
#include <optional>

namespace tavrin {

// The words and numbers the Statistics window shows, as pure functions.
namespace StatisticsFigures {

// "≈ 0 min", "≈ 30 s", "≈ 2 min", "≈ 1.5 h": seconds below a minute, minutes
// below ninety, hours with one decimal in the locale's form above.
QString timeSavedText(double minutes, const QLocale& locale = QLocale());
// A fraction as a whole percentage, a half rounded away from zero.
qint64 percent(double share);

enum class Status {
    needsNewerEspanso, // Espanso's known version is below 2.4.0
    on,                // config/default.yml switches statistics on
    off,
};
// A version not read yet counts as new enough.
Status status(const std::optional<EngineVersion>& version, const std::optional<ConfigFile>& defaultConfig);

// "1 other trigger", "3 other triggers".
QString otherTriggers(qsizetype count);

} // namespace StatisticsFigures

} // namespace tavrin
