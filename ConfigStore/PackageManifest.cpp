#include "ConfigStore/PackageManifest.h"

#include "SnippetModel/UnicodeText.h"

#include <algorithm>

namespace tavrin {

namespace {

// Espanso's Hub takes only names matching ^[a-z0-9\-]+$; a hyphen at either
// end is refused too.
bool isPackageName(const QString& name)
{
    const bool allowed = std::all_of(name.begin(), name.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-';
    });
    return allowed && !name.startsWith(u'-') && !name.endsWith(u'-');
}

// Three groups of ASCII digits joined by dots, as the Hub's version folders
// are named; leading zeros are allowed.
bool isThreePartVersion(const QString& version)
{
    const QStringList parts = version.split(u'.');
    return parts.size() == 3 && std::all_of(parts.begin(), parts.end(), [](const QString& part) {
        return !part.isEmpty()
            && std::all_of(part.begin(), part.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    });
}

} // namespace

std::optional<QString> PackageManifest::validate() const
{
    if (name.isEmpty())
        return QStringLiteral("Give the package a name.");
    if (!isPackageName(name))
        return QStringLiteral("The name may hold only lowercase letters, digits and hyphens.");
    if (UnicodeText::trimmedSpaces(title).isEmpty())
        return QStringLiteral("Give the package a title.");
    if (!isThreePartVersion(version))
        return QStringLiteral("Write the version as three numbers, such as 0.1.0.");
    return std::nullopt;
}

} // namespace tavrin
