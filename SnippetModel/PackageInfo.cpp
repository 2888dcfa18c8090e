/*
 * Reads the text of a package's marker file into a source kind and, for git, a repository address,
 * and supplies equality and hashing for package data. The text is first split into trimmed lines;
 * the first line that carries meaning picks the kind, and only the git case goes over the lines
 * again for an address. Equality and hash cover the same fields: one that was hashed but not
 * compared would let equal values hash apart.
 */
#include "SnippetModel/PackageInfo.h"

#include "SnippetModel/Hashing.h"

namespace tavrin {

namespace {

QString withoutOneQuotePair(const QString& text)
{
    // The size check keeps a lone quote character, which is both first and last, from counting as
    // a pair. Only the outer pair goes, so ""a"" becomes "a".
    if (text.size() >= 2 && text.front() == text.back()
        && (text.front() == QLatin1Char('"') || text.front() == QLatin1Char('\'')))
        return text.mid(1, text.size() - 2);
    return text;
}

QString trimmedSpacesAndTabs(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && (text[start] == u' ' || text[start] == u'\t'))
        ++start;
    while (end > start && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    return text.mid(start, end - start).toString();
}

QString gitRepositoryAddress(const QStringList& lines)
{
    static const QString key = QStringLiteral("repo_url:");
    for (const QString& line : lines) {
        // Trimming comes before unquoting, since the space after the colon would otherwise hide
        // the opening quote; spaces inside the quotes stay. The first matching line wins.
        if (line.startsWith(key))
            return withoutOneQuotePair(trimmedSpacesAndTabs(QStringView(line).mid(key.size())));
    }
    return {};
}

} // namespace

PackageInfo::Source PackageInfo::Source::fromMarkerText(const QString& markerText)
{
    QStringList lines;
    for (const QString& line : UnicodeText::splitLines(markerText)) {
        // A line of spaces alone passes this test and becomes empty only by trimming, so the loop
        // below tests again.
        if (!line.isEmpty())
            lines.append(UnicodeText::trimmedSpaces(line));
    }
    for (const QString& line : lines) {
        // Espanso itself writes the marker as a YAML document ("---" then
        // "hub", or "git:" with an indented "repo_url:"), so the document
        // marker is skipped and "git:" counts like "!git".
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line == QLatin1String("---"))
            continue;
        if (line == QLatin1String("hub") || line == QLatin1String("!hub"))
            return hub();
        if (line.startsWith(QLatin1String("!git")) || line == QLatin1String("git:"))
            return git(gitRepositoryAddress(lines));
        // Any other first meaningful line settles the result, even if "hub" follows further down.
        return unknown();
    }
    return unknown();
}

bool PackageInfo::Source::operator==(const Source& other) const
{
    return kind == other.kind && equalTexts(repositoryAddress, other.repositoryAddress);
}

bool PackageInfo::operator==(const PackageInfo& other) const
{
    return equalTexts(name, other.name) && equalTexts(title, other.title)
        && equalTexts(description, other.description) && equalTexts(version, other.version)
        && equalTexts(author, other.author) && equalTexts(tags, other.tags)
        && equalTexts(homepage, other.homepage) && source == other.source;
}

} // namespace tavrin

size_t std::hash<tavrin::PackageInfo::Source>::operator()(const tavrin::PackageInfo::Source& source) const
{
    size_t seed = 0;
    tavrin::hashValue(seed, static_cast<int>(source.kind));
    tavrin::hashText(seed, source.repositoryAddress);
    return seed;
}

size_t std::hash<tavrin::PackageInfo>::operator()(const tavrin::PackageInfo& info) const
{
    size_t seed = 0;
    tavrin::hashText(seed, info.name);
    tavrin::hashText(seed, info.title);
    tavrin::hashText(seed, info.description);
    tavrin::hashText(seed, info.version);
    tavrin::hashText(seed, info.author);
    tavrin::hashTexts(seed, info.tags);
    tavrin::hashText(seed, info.homepage);
    tavrin::hashValue(seed, info.source);
    return seed;
}
