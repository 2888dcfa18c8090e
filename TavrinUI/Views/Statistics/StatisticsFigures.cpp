/*
 * Turns usage numbers, the engine version and the default config into the texts and status on
 * show. Nothing is stored: a result follows from the arguments alone.
 */
#include "TavrinUI/Views/Statistics/StatisticsFigures.h"

#include <cmath>

namespace tavrin::StatisticsFigures {

QString timeSavedText(double minutes, const QLocale& locale)
{
    const QString approximately = QStringLiteral("≈ ");
    if (minutes <= 0)
        return approximately + QStringLiteral("0 min");
    // The unit is chosen before rounding: 0.5 gives 30 s, 0.001 rounds to 0 s and is raised to 1
    // s, 89.6 gives 90 min, and 90 gives 1.5 h.
    if (minutes < 1)
        return approximately + QString::number(std::max<long>(std::lround(minutes * 60), 1)) + QStringLiteral(" s");
    if (minutes < 90)
        return approximately + QString::number(std::lround(minutes)) + QStringLiteral(" min");
    return approximately + locale.toString(minutes / 60, 'f', 1) + QStringLiteral(" h");
}

qint64 percent(double share)
{
    return std::llround(share * 100);
}

Status status(const std::optional<EngineVersion>& version, const std::optional<ConfigFile>& defaultConfig)
{
    // Checked before the config, so a known 2.3.0 needs a newer version even where statistics are
    // enabled.
    if (version && *version < EngineVersion {2, 4, 0})
        return Status::needsNewerEspanso;
    if (defaultConfig && defaultConfig->statsEnabled == true)
        return Status::on;
    return Status::off;
}

QString otherTriggers(qsizetype count)
{
    return count == 1 ? QStringLiteral("1 other trigger") : QString::number(count) + QStringLiteral(" other triggers");
}

} // namespace tavrin::StatisticsFigures
