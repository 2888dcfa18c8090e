/*
 * Reads an optional sign, then folds the digits from the left into a value that stays at or below
 * zero, and turns it positive at the end unless a minus was read.
 */
#include "SnippetModel/DecimalNumber.h"

#include <limits>

namespace tavrin {

std::optional<qint64> decimalNumber(QStringView text, bool allowSign)
{
    qsizetype index = 0;
    bool negative = false;
    if (allowSign && !text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        index = 1;
    }
    // Empty text, or a sign alone.
    if (index == text.size())
        return std::nullopt;
    // Accumulated as a negative number, whose range reaches one further.
    qint64 value = 0;
    for (; index < text.size(); ++index) {
        const char16_t unit = text[index].unicode();
        if (unit < u'0' || unit > u'9')
            return std::nullopt;
        if (__builtin_mul_overflow(value, qint64 {10}, &value)
            || __builtin_sub_overflow(value, qint64 {unit - u'0'}, &value))
            return std::nullopt;
    }
    if (negative)
        return value;
    // "9223372036854775808" gets this far, but its positive value doesn't fit.
    if (value == std::numeric_limits<qint64>::min())
        return std::nullopt;
    return -value;
}

} // namespace tavrin
