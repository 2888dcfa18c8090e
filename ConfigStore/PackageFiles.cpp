/*
 * Turns the files of a package into the values shown for it. Members handed over in memory are
 * sorted, filtered by file name and parsed into one list of items, whereas the manifest and source
 * marker are read from disk under a size limit. A failure ends as a flag, a default or an unknown
 * source, so callers have no error to handle.
 */
#include "ConfigStore/PackageFiles.h"

#include "ConfigStore/MatchFileParser.h"
#include "ConfigStore/RegularFile.h"
#include "ConfigStore/YamlDocument.h"
#include "SnippetModel/UnicodeText.h"

#include <algorithm>

namespace tavrin {

namespace {

// A manifest or source marker: a regular file of at most 4 MiB, UTF-8.
std::optional<QString> smallFileText(FileSystem& files, const QString& path)
{
    // Every kind of failure, from a missing file to one over the limit, becomes the same empty
    // result.
    const std::expected<QByteArray, RegularFile::Failure> bytes
        = RegularFile::read(files, path, PackageFiles::smallFileLimit);
    if (!bytes)
        return std::nullopt;
    return RegularFile::decodedText(*bytes);
}

QString scalarText(const YamlNode& mapping, QStringView key)
{
    const YamlNode* value = mapping.value(key);
    // A missing key and a value that is a list or mapping both give an empty string, so callers
    // can't tell them apart.
    return value && value->isScalar() ? value->text() : QString();
}

// Elements that are not scalars are dropped and the rest keep their order; a single scalar in
// place of a list gives no texts.
QStringList scalarTexts(const YamlNode& mapping, QStringView key)
{
    QStringList texts;
    const YamlNode* value = mapping.value(key);
    if (!value || !value->isSequence())
        return texts;
    for (const YamlNode* element : value->elements()) {
        if (element->isScalar())
            texts.append(element->text());
    }
    return texts;
}

QString withoutByteOrderMark(QString text)
{
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

} // namespace

PackageContents PackageFiles::contents(QList<PackageMember> members, bool hasUnreadableFiles)
{
    // The order decides which README wins and how the items follow each other. Capitals sort
    // before lowercase letters, so README.md comes before docs/README.md; members with equal names
    // keep the order they came in.
    std::stable_sort(members.begin(), members.end(), [](const PackageMember& a, const PackageMember& b) {
        return UnicodeText::compareCodePoints(a.name, b.name) < 0;
    });
    PackageContents contents;
    contents.hasUnreadableFiles = hasUnreadableFiles;
    for (const PackageMember& member : std::as_const(members)) {
        // Only the last part of the path is tested: sub/_x.yml is skipped, but _sub/x.yml is read.
        const QString fileName = member.name.section(u'/', -1);
        const QString key = UnicodeText::lowercased(fileName);
        const std::optional<QString> text = member.text ? std::optional(withoutByteOrderMark(*member.text)) : std::nullopt;
        if (key == u"readme.md") {
            // A README without text leaves the place open for the next one and does not set the
            // flag.
            if (!contents.readme && text)
                contents.readme = text;
            continue;
        }
        // This test must stay ahead of the text check, or an unreadable picture or _manifest.yml
        // would count as an unreadable match file.
        if (fileName.startsWith(u'_') || fileName.startsWith(u'.')
            || (!key.endsWith(u".yml") && !key.endsWith(u".yaml")))
            continue;
        if (!text) {
            contents.hasUnreadableFiles = true;
            continue;
        }
        const std::expected<ParsedMatchFile, MatchFileError> parsed = MatchFileParser::parse(*text, member.name);
        if (!parsed) {
            contents.hasUnreadableFiles = true;
            continue;
        }
        contents.snippets += parsed->snippets;
    }
    return contents;
}

PackageInfo PackageFiles::packageInfo(const QString& manifestPath, const QString& name, FileSystem& files)
{
    PackageInfo info;
    // Set before anything can fail, so each early return below still carries the folder's name.
    info.name = name;
    const std::optional<QString> text = smallFileText(files, manifestPath);
    if (!text)
        return info;
    const std::expected<YamlDocument, YamlError> document = YamlDocument::compose(*text);
    if (!document || !document->root() || !document->root()->isMapping())
        return info;
    const YamlNode& root = *document->root();
    // An empty name, or one that is not a scalar, leaves the folder's name in place.
    if (const QString given = scalarText(root, u"name"); !given.isEmpty())
        info.name = given;
    info.title = scalarText(root, u"title");
    info.description = scalarText(root, u"description");
    info.version = scalarText(root, u"version");
    info.author = scalarText(root, u"author");
    info.homepage = scalarText(root, u"homepage");
    info.tags = scalarTexts(root, u"tags");
    return info;
}

PackageInfo::Source PackageFiles::source(const QString& markerPath, FileSystem& files)
{
    const std::optional<QString> text = smallFileText(files, markerPath);
    return text ? PackageInfo::Source::fromMarkerText(*text) : PackageInfo::Source::unknown();
}

} // namespace tavrin
