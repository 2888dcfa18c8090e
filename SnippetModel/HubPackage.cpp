/*
 * Derives a catalog entry's identifier, display title, web page and JSON form from its stored
 * texts, and defines its equality and hash. All are computed on demand from the members; the page
 * address also takes the site's root from HubIndex.
 */
#include "SnippetModel/HubPackage.h"

#include "SnippetModel/Hashing.h"
#include "SnippetModel/HubIndex.h"
#include "SnippetModel/UrlPath.h"

#include <QJsonArray>

namespace tavrin {

QString HubPackage::id() const
{
    return name + QLatin1Char('@') + version;
}

QString HubPackage::displayTitle() const
{
    return title.isEmpty() ? name : title;
}

std::optional<QUrl> HubPackage::pageURL(const QString& name)
{
    // The site's address has no trailing slash, so one is added; the name is encoded first because
    // it becomes part of the path.
    const QString address = HubIndex::siteURL().toString() + QLatin1Char('/') + UrlPath::percentEncoded(name);
    // Strict mode refuses a malformed address instead of repairing it, which is what leads to no
    // value below.
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

// The keys are the ones HubIndex::fromData reads, so renaming one means changing both places.
// Empty texts are written as "" rather than left out.
QJsonObject HubPackage::json() const
{
    return QJsonObject {
        {QStringLiteral("name"), name},
        {QStringLiteral("author"), author},
        {QStringLiteral("description"), description},
        {QStringLiteral("title"), title},
        {QStringLiteral("version"), version},
        {QStringLiteral("tags"), QJsonArray::fromStringList(tags)},
        {QStringLiteral("archive_url"), archiveURL},
        {QStringLiteral("archive_sha256_url"), archiveChecksumURL},
    };
}

bool HubPackage::operator==(const HubPackage& other) const
{
    return equalTexts(name, other.name) && equalTexts(author, other.author)
        && equalTexts(description, other.description) && equalTexts(title, other.title)
        && equalTexts(version, other.version) && equalTexts(tags, other.tags)
        && equalTexts(archiveURL, other.archiveURL) && equalTexts(archiveChecksumURL, other.archiveChecksumURL);
}

} // namespace tavrin

// Covers the same eight members as operator==, so that equal packages share a hash.
size_t std::hash<tavrin::HubPackage>::operator()(const tavrin::HubPackage& package) const
{
    size_t seed = 0;
    tavrin::hashText(seed, package.name);
    tavrin::hashText(seed, package.author);
    tavrin::hashText(seed, package.description);
    tavrin::hashText(seed, package.title);
    tavrin::hashText(seed, package.version);
    tavrin::hashTexts(seed, package.tags);
    tavrin::hashText(seed, package.archiveURL);
    tavrin::hashText(seed, package.archiveChecksumURL);
    return seed;
}
