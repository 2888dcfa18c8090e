/*
 * Checks both directions of a timestamp's text form: text() writes a moment as UTC in the form
 * 2024-05-01 09:30:00, and moment() reads that form back or returns nothing. Both tests walk a
 * table of cases and print the text of a failing one, and the second ends by sending what it read
 * back through text().
 */
#include "SnippetModel/UsageTimestamp.h"
#include "tests/support/QtPrinters.h"

#include <QTimeZone>
#include <gtest/gtest.h>

using namespace tavrin;

namespace {

QDateTime utc(int year, int month, int day, int hour, int minute, int second)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
}

TEST(UsageTimestamp, WritesUtcToTheWholeSecond)
{
    // Fractions are cut, not rounded: 09:30:00.999 stays at second 00. New York is five hours
    // behind UTC in January, hence 05:00.
    const std::pair<QDateTime, QString> cases[] = {
        {utc(2024, 5, 1, 9, 30, 0), "2024-05-01 09:30:00"},
        {QDateTime(QDate(2024, 5, 1), QTime(9, 30, 0, 999), Qt::UTC), "2024-05-01 09:30:00"},
        // Offsets and time zones are converted, across the date line too.
        {QDateTime(QDate(2024, 5, 1), QTime(1, 0, 0), QTimeZone(7200)), "2024-04-30 23:00:00"},
        {QDateTime(QDate(2024, 1, 1), QTime(0, 0, 0), QTimeZone("America/New_York")), "2024-01-01 05:00:00"},
        {utc(999, 1, 2, 3, 4, 5), "0999-01-02 03:04:05"},
        {QDateTime(), ""},
    };
    for (const auto& [moment, text] : cases)
        EXPECT_EQ(UsageTimestamp::text(moment), text) << text.toStdString();
}

TEST(UsageTimestamp, ReadsOnlyTheExactFormAsUtc)
{
    const std::pair<QString, std::optional<QDateTime>> cases[] = {
        {"2024-05-01 09:30:00", utc(2024, 5, 1, 9, 30, 0)},
        {"2024-02-29 23:59:59", utc(2024, 2, 29, 23, 59, 59)},
        {"2023-02-29 00:00:00", std::nullopt}, // no such day
        {"2024-05-01 24:00:00", std::nullopt},
        {"2024-13-01 00:00:00", std::nullopt},
        {"2024-5-01 09:30:00", std::nullopt},
        {"2024-05-01T09:30:00", std::nullopt},
        {"2024-05-01 09:30:00.5", std::nullopt}, // the caller cuts to 19 characters
        {"2024-05-01 09:30", std::nullopt},
        {QStringLiteral("2024-05-01 09:30:0\u0664"), std::nullopt}, // an Arabic-Indic digit
        {"", std::nullopt},
    };
    for (const auto& [text, moment] : cases)
        EXPECT_EQ(UsageTimestamp::moment(text), moment) << text.toStdString();

    // QDateTime's == compares instants and ignores the time spec, so the table can't tell UTC from
    // an equal local time; the spec is checked here.
    const QDateTime read = *UsageTimestamp::moment(u"2024-05-01 09:30:00");
    EXPECT_EQ(read.timeSpec(), Qt::UTC);
    EXPECT_EQ(UsageTimestamp::text(read), "2024-05-01 09:30:00");
}

} // namespace
