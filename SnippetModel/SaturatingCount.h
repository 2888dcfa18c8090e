#pragma once

#include <QtGlobal>
#include <limits>

namespace tavrin {

// Sums and products of counts that are never negative, held at the largest
// 64-bit value rather than overflowing: the counts come from files.
inline qint64 saturatingSum(qint64 a, qint64 b)
{
    qint64 sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? std::numeric_limits<qint64>::max() : sum;
}

inline qint64 saturatingProduct(qint64 a, qint64 b)
{
    qint64 product = 0;
    return __builtin_mul_overflow(a, b, &product) ? std::numeric_limits<qint64>::max() : product;
}

} // namespace tavrin
