/*
 * Parses the labelled lines of "espanso path" into folders, and compares and hashes the result
 * over the same three fields.
 */
#include "EspansoCLI/EnginePaths.h"

#include "SnippetModel/Hashing.h"
#include "SnippetModel/UnicodeText.h"

#include <QHash>

namespace tavrin {

std::optional<EnginePaths> EnginePaths::fromText(const QString& text)
{
    QHash<QString, QString> values;
    for (const QString& line : UnicodeText::splitLines(text)) {
        // Splits at the first colon, so later ones stay in the value: "Config: C:\x" gives the key
        // "config" and the value "C:\x".
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        const QString key = UnicodeText::lowercased(UnicodeText::trimmedSpaces(QStringView(line).left(colon)));
        const QString value = UnicodeText::trimmedSpaces(QStringView(line).mid(colon + 1));
        // Of two lines with the same label the later wins, but an empty value never replaces an
        // earlier one.
        if (!value.isEmpty())
            values.insert(key, value);
    }
    // Without a configuration folder the whole result is none; the other two folders may each be
    // absent.
    const auto config = values.constFind(QStringLiteral("config"));
    if (config == values.cend())
        return std::nullopt;
    EnginePaths paths;
    paths.config = *config;
    if (const auto packages = values.constFind(QStringLiteral("packages")); packages != values.cend())
        paths.packages = *packages;
    if (const auto runtime = values.constFind(QStringLiteral("runtime")); runtime != values.cend())
        paths.runtime = *runtime;
    return paths;
}

bool EnginePaths::operator==(const EnginePaths& other) const
{
    return equalTexts(config, other.config) && equalTexts(packages, other.packages)
        && equalTexts(runtime, other.runtime);
}

} // namespace tavrin

size_t std::hash<tavrin::EnginePaths>::operator()(const tavrin::EnginePaths& paths) const
{
    size_t seed = 0;
    tavrin::hashText(seed, paths.config);
    tavrin::hashText(seed, paths.packages);
    tavrin::hashText(seed, paths.runtime);
    return seed;
}
