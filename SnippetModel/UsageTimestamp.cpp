/*
 * Writes a moment as fixed-width UTC text and reads that text back. Reading checks the length and
 * separators, then the digits, then whether the date and time exist, and gives up at the first
 * failure.
 */
#include "SnippetModel/UsageTimestamp.h"

#include <QDate>
#include <QTime>

namespace tavrin {

namespace {

constexpr qsizetype timestampLength = 19;

// The digits of text[start, start + count), or none when one is not an
// ASCII digit.
std::optional<int> digitsAt(QStringView text, qsizetype start, qsizetype count)
{
    // The caller must keep the range inside the text. "07" gives 0, then 0 * 10 + 7 = 7.
    int value = 0;
    for (qsizetype i = start; i < start + count; ++i) {
        const char16_t unit = text[i].unicode();
        if (unit < u'0' || unit > u'9')
            return std::nullopt;
        value = value * 10 + (unit - u'0');
    }
    return value;
}

} // namespace

QString UsageTimestamp::text(const QDateTime& moment)
{
    if (!moment.isValid())
        return {};
    // Converted before the fields are taken: 14:30 at UTC+2 is written as 12:30.
    const QDateTime utc = moment.toUTC();
    const QDate date = utc.date();
    const QTime time = utc.time();
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", date.year(), date.month(), date.day(),
                             time.hour(), time.minute(), time.second());
}

std::optional<QDateTime> UsageTimestamp::moment(QStringView text)
{
    // The length test comes first because the indexing after it relies on it.
    if (text.size() != timestampLength || text[4] != u'-' || text[7] != u'-' || text[10] != u' '
        || text[13] != u':' || text[16] != u':')
        return std::nullopt;
    const auto year = digitsAt(text, 0, 4);
    const auto month = digitsAt(text, 5, 2);
    const auto day = digitsAt(text, 8, 2);
    const auto hour = digitsAt(text, 11, 2);
    const auto minute = digitsAt(text, 14, 2);
    const auto second = digitsAt(text, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second)
        return std::nullopt;
    const QDate date(*year, *month, *day);
    const QTime time(*hour, *minute, *second);
    // Digits alone can still name no real moment, such as 2023-02-29 or 24:00:00.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::UTC);
}

} // namespace tavrin
