/*
 * Gives each period its word, its label and its starting moment, with the word from textOf also
 * serving as the argument for Espanso's command, so that changing it changes that call.
 */
#include "SnippetModel/StatisticsPeriod.h"

#include "SnippetModel/EnumText.h"

namespace tavrin {

QString textOf(StatisticsPeriod period)
{
    switch (period) {
    case StatisticsPeriod::today: return QStringLiteral("today");
    case StatisticsPeriod::week: return QStringLiteral("week");
    case StatisticsPeriod::month: return QStringLiteral("month");
    case StatisticsPeriod::year: return QStringLiteral("year");
    case StatisticsPeriod::all: return QStringLiteral("all");
    }
    // Reached only by a value without a case above, which gives a null string.
    return {};
}

std::optional<StatisticsPeriod> statisticsPeriodFromText(QStringView text)
{
    return enumFromText(text, allStatisticsPeriods);
}

QString labelOf(StatisticsPeriod period)
{
    switch (period) {
    case StatisticsPeriod::today: return QStringLiteral("Today");
    case StatisticsPeriod::week: return QStringLiteral("7 days");
    case StatisticsPeriod::month: return QStringLiteral("30 days");
    case StatisticsPeriod::year: return QStringLiteral("365 days");
    case StatisticsPeriod::all: return QStringLiteral("All time");
    }
    return {};
}

QString engineArgumentOf(StatisticsPeriod period)
{
    return textOf(period);
}

std::optional<QDateTime> startDateOf(StatisticsPeriod period, const QDateTime& now, const QTimeZone& timeZone)
{
    constexpr qint64 day = 86400;
    switch (period) {
    // At 23:30 UTC a zone two hours ahead already reads 01:30 of the next day, so the period
    // starts at that day's midnight, 22:00 UTC.
    case StatisticsPeriod::today:
        // A day whose midnight a clock change skips starts at its first moment.
        return now.toTimeZone(timeZone).date().startOfDay(timeZone);
    // These are elapsed seconds, 7 * 86400 = 604800 for a week, so the local hour may shift across
    // a clock change.
    case StatisticsPeriod::week: return now.addSecs(-7 * day);
    case StatisticsPeriod::month: return now.addSecs(-30 * day);
    case StatisticsPeriod::year: return now.addSecs(-365 * day);
    case StatisticsPeriod::all: return std::nullopt;
    }
    return std::nullopt;
}

} // namespace tavrin
