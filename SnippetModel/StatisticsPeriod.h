#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QTimeZone>
#include <array>
#include <optional>

namespace tavrin {

// The spans of time the Statistics window offers, in its order.
enum class StatisticsPeriod { today, week, month, year, all };

inline constexpr std::array allStatisticsPeriods {StatisticsPeriod::today, StatisticsPeriod::week,
                                                  StatisticsPeriod::month, StatisticsPeriod::year,
                                                  StatisticsPeriod::all};

// "today", "week", "month", "year", "all"; also the word Espanso's
// statistics command takes after "--period".
QString textOf(StatisticsPeriod period);
// Exact and case-sensitive: any other text gives no period.
std::optional<StatisticsPeriod> statisticsPeriodFromText(QStringView text);

// "Today", "7 days", "30 days", "365 days", "All time".
QString labelOf(StatisticsPeriod period);
QString engineArgumentOf(StatisticsPeriod period);

// The first moment the period covers: the start of the current day in the
// user's zone for today, 7, 30 or 365 days of seconds before now for the
// others, none for all time.
std::optional<QDateTime> startDateOf(StatisticsPeriod period, const QDateTime& now, const QTimeZone& timeZone);

} // namespace tavrin
