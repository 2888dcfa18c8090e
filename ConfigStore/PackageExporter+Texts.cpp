/*
 * Builds the two texts that exportPackage writes beside the set file: the YAML manifest and the
 * Markdown README. Manifest fields pass through one quoting helper, while each README item becomes
 * a bullet made of its triggers as code spans and a short escaped summary. Nothing here checks the
 * manifest; exportPackage calls validate before it asks for either text.
 */
#include "ConfigStore/PackageExporter.h"

#include "ConfigStore/ConfigFileEditor.h"
#include "SnippetModel/UnicodeText.h"

#include <algorithm>

namespace tavrin {

namespace {

constexpr qsizetype summaryLength = 70;

// The double quotes keep a value such as "yes" or "a: b" plain text for a YAML reader.
QString quoted(const QString& value)
{
    return ConfigFileEditor::doubleQuoted(UnicodeText::trimmedWhiteSpace(value));
}

// The backslash is itself in the set, so one already in the text is doubled and shows as typed:
// a*b becomes a\*b.
QString markdownEscaped(const QString& text)
{
    static const QString special = QStringLiteral("\\`*_[]<>#|");
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (special.contains(c))
            escaped += u'\\';
        escaped += c;
    }
    return escaped;
}

// A code span whose fence is longer than any run of backticks inside it; a
// backtick at either end is kept apart from the fence by a space.
QString codeSpan(const QString& text)
{
    qsizetype longestRun = 0;
    qsizetype run = 0;
    for (const QChar c : text) {
        run = c == u'`' ? run + 1 : 0;
        longestRun = std::max(longestRun, run);
    }
    // For a``b the longest run is 2, so the fence is three backticks and the run inside can't
    // close the span.
    const QString fence(longestRun + 1, u'`');
    const QString padding = text.startsWith(u'`') || text.endsWith(u'`') ? QStringLiteral(" ") : QString();
    return fence + padding + text + padding + fence;
}

QString triggersOf(const Snippet& item)
{
    // A regex takes the place of the trigger list; the two are never shown together.
    const QStringList triggers = item.regex() ? QStringList {*item.regex()} : item.triggers;
    QStringList spans;
    for (const QString& trigger : triggers)
        spans.append(codeSpan(trigger));
    return spans.join(QStringLiteral(", "));
}

QString firstNonEmptyLine(const QString& text)
{
    const QStringList lines = UnicodeText::splitLines(text);
    const auto line = std::find_if(lines.begin(), lines.end(), [](const QString& l) { return !l.isEmpty(); });
    return line == lines.end() ? QString() : *line;
}

QString summaryOf(const Snippet& item)
{
    // A label wins over the expansion, even for a picture, and is not shortened.
    if (item.label && !item.label->isEmpty())
        return markdownEscaped(*item.label);
    switch (item.expansion.kind) {
    case Expansion::Kind::image: return QStringLiteral("a picture");
    case Expansion::Kind::missing: return {};
    case Expansion::Kind::text:
    case Expansion::Kind::markdown:
    case Expansion::Kind::html:
    case Expansion::Kind::form: break;
    }
    QString line = firstNonEmptyLine(item.expansion.payload);
    // Counts graphemes rather than code units, so the cut can't split a surrogate pair or a letter
    // from its accent. A line of 70 stays whole; one of 71 keeps its first 70 and gains an
    // ellipsis.
    const QStringList characters = UnicodeText::graphemes(line);
    if (characters.size() > summaryLength)
        line = characters.mid(0, summaryLength).join(QString()) + u'\u2026';
    // Escaping comes after the cut, so added backslashes don't count towards the length and none
    // is left without its character.
    return markdownEscaped(UnicodeText::trimmedSpaces(line));
}

} // namespace

QString PackageExporter::manifestText(const PackageManifest& manifest)
{
    return QStringLiteral("name: ") + quoted(manifest.name) + u'\n'
        + QStringLiteral("title: ") + quoted(manifest.title) + u'\n'
        + QStringLiteral("description: ") + quoted(manifest.description) + u'\n'
        + QStringLiteral("version: ") + quoted(manifest.version) + u'\n'
        + QStringLiteral("author: ") + quoted(manifest.author) + u'\n';
}

QString PackageExporter::readmeText(const PackageManifest& manifest, const QList<Snippet>& items)
{
    QString text = QStringLiteral("# ") + UnicodeText::trimmedSpaces(manifest.title) + QStringLiteral("\n\n");
    const QString description = UnicodeText::trimmedWhiteSpace(manifest.description);
    if (!description.isEmpty())
        text += description + QStringLiteral("\n\n");
    text += QStringLiteral("Version ") + manifest.version;
    const QString author = UnicodeText::trimmedSpaces(manifest.author);
    if (!author.isEmpty())
        text += QStringLiteral(", by ") + author;
    text += QStringLiteral(".\n\n");
    text += QStringLiteral("## Install\n\n");
    text += QStringLiteral("Put this folder in a git repository of its own, then run:\n\n");
    // Four leading spaces make this a Markdown code block. The name needs no escaping when
    // validate has passed it, since it then holds only lowercase letters, digits and hyphens.
    text += QStringLiteral("    espanso install ") + manifest.name + QStringLiteral(" --git <repository URL> --external\n\n");
    text += QStringLiteral("## Contents\n\n");
    if (items.isEmpty())
        return text + QStringLiteral("This package has no items yet.\n");
    for (const Snippet& item : items) {
        text += QStringLiteral("- ") + triggersOf(item);
        const QString summary = summaryOf(item);
        if (!summary.isEmpty())
            text += QStringLiteral(": ") + summary;
        text += u'\n';
    }
    return text;
}

} // namespace tavrin
