/*
 * Parses dotted version numbers, writes them back as text, and orders and hashes them. Parsing is
 * all or nothing: one piece that is not a valid number rejects the whole text. Comparison pads the
 * shorter version with zeros, and the hash drops trailing zeros to agree with it, so the two must
 * change together.
 */
#include "SnippetModel/PackageVersion.h"

#include "SnippetModel/Hashing.h"
#include "SnippetModel/UnicodeText.h"

#include <limits>

namespace tavrin {

namespace {

// A decimal integer as the standard integer parser reads it: an optional
// sign, then one or more ASCII digits, within the signed 64-bit range.
// Negative numbers are refused; a minus sign before zeros reads as 0.
std::optional<qint64> nonNegativeNumber(QStringView piece)
{
    bool negative = false;
    if (!piece.isEmpty() && (piece.front() == u'+' || piece.front() == u'-')) {
        negative = piece.front() == u'-';
        piece = piece.mid(1);
    }
    // Catches both an empty piece, as in "1..2", and a sign with no digits after it.
    if (piece.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (const QChar character : piece) {
        const char16_t unit = character.unicode();
        if (unit < u'0' || unit > u'9')
            return std::nullopt;
        const int digit = unit - u'0';
        // Tests before multiplying, because signed overflow is undefined. With value
        // 922337203685477580 a digit 7 still fits and gives the maximum, while a digit 8 lowers
        // the limit to 922337203685477579 and is refused.
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    if (negative && value != 0)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<PackageVersion> PackageVersion::fromText(QStringView text)
{
    // Must outlive the loop: the pieces are views into this string, not copies.
    const QString trimmed = UnicodeText::trimmedSpaces(text);
    PackageVersion version;
    for (const QStringView piece : QStringView(trimmed).split(u'.')) {
        const auto number = nonNegativeNumber(piece);
        if (!number)
            return std::nullopt;
        version.parts.append(*number);
    }
    return version;
}

QString PackageVersion::description() const
{
    QStringList texts;
    for (const qint64 part : parts)
        texts.append(QString::number(part));
    return texts.join(QLatin1Char('.'));
}

std::weak_ordering operator<=>(const PackageVersion& a, const PackageVersion& b)
{
    const qsizetype count = std::max(a.parts.size(), b.parts.size());
    for (qsizetype i = 0; i < count; ++i) {
        const qint64 left = i < a.parts.size() ? a.parts[i] : 0;
        const qint64 right = i < b.parts.size() ? b.parts[i] : 0;
        if (left != right)
            return left < right ? std::weak_ordering::less : std::weak_ordering::greater;
    }
    return std::weak_ordering::equivalent;
}

} // namespace tavrin

size_t std::hash<tavrin::PackageVersion>::operator()(const tavrin::PackageVersion& version) const
{
    qsizetype significant = version.parts.size();
    while (significant > 0 && version.parts[significant - 1] == 0)
        --significant;
    size_t seed = 0;
    for (qsizetype i = 0; i < significant; ++i)
        tavrin::hashValue(seed, version.parts[i]);
    return seed;
}
