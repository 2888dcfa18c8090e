/*
 * Finds a three-part version number in free text and converts it to integers, or gives none if a
 * part cannot be converted. Printing and hashing use the same three numbers.
 */
#include "SnippetModel/EngineVersion.h"

#include "SnippetModel/Hashing.h"
#include "SnippetModel/IcuRegex.h"

namespace tavrin {

namespace {

// ICU's \d also matches other scripts' digits; only ASCII digits convert.
std::optional<qint64> asciiNumber(const QString& digits)
{
    // Without this check, digits of another script that the pattern accepts would reach the
    // conversion.
    for (const QChar character : digits) {
        if (character < QLatin1Char('0') || character > QLatin1Char('9'))
            return std::nullopt;
    }
    // Fails beyond 64 bits: 9223372036854775808 gives none.
    bool converted = false;
    const qint64 number = digits.toLongLong(&converted, 10);
    return converted ? std::optional(number) : std::nullopt;
}

} // namespace

std::optional<EngineVersion> EngineVersion::fromText(const QString& text)
{
    static const auto pattern = IcuRegex::compile(QStringLiteral("(\\d+)\\.(\\d+)\\.(\\d+)"));
    const auto match = pattern->firstMatch(text);
    if (!match || !*match)
        return std::nullopt;
    // All three groups are mandatory, so a match has captured each. The text v2.3.0-beta gives 2,
    // 3 and 0.
    const auto major = asciiNumber(*(*match)->captured(text, 1));
    const auto minor = asciiNumber(*(*match)->captured(text, 2));
    const auto patch = asciiNumber(*(*match)->captured(text, 3));
    // Only the first match counts; a later version in the text is not tried.
    if (!major || !minor || !patch)
        return std::nullopt;
    return EngineVersion {*major, *minor, *patch};
}

QString EngineVersion::description() const
{
    return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(patch);
}

} // namespace tavrin

size_t std::hash<tavrin::EngineVersion>::operator()(const tavrin::EngineVersion& version) const
{
    size_t seed = 0;
    tavrin::hashValue(seed, version.major);
    tavrin::hashValue(seed, version.minor);
    tavrin::hashValue(seed, version.patch);
    return seed;
}
