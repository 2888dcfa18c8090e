#include "ConfigStore/YAMLPreview.h"

#include "ConfigStore/YamlLine.h"

namespace tavrin {

namespace {

// Neither blank nor a comment: the line holds some of the block's values.
bool holdsContent(QStringView line)
{
    const QStringView rest = line.sliced(YamlLine::leadingSpaces(line));
    return !rest.isEmpty() && !rest.startsWith(u'#');
}

} // namespace

std::expected<QStringList, EditError> YAMLPreview::variableLines(const SnippetVariable& variable, int indent)
{
    QList<ParamEntry> entries {{QStringLiteral("name"), ParamValue::string(variable.name)},
                               {QStringLiteral("type"), ParamValue::string(variable.type)}};
    if (!variable.params.isEmpty())
        entries.append({QStringLiteral("params"), ParamValue::map(variable.params)});
    entries += variable.extras;
    return listItemLines(ParamValue::map(entries), indent);
}

QString YAMLPreview::render(const SnippetVariable& variable)
{
    const std::expected<QStringList, EditError> lines = variableLines(variable, 0);
    return lines ? lines->join(u'\n') : QString();
}

std::expected<QStringList, EditError> YAMLPreview::variablesLines(const QList<SnippetVariable>& variables,
                                                                  const QString& key,
                                                                  const std::optional<QList<SnippetVariable>>& old,
                                                                  const QStringList& oldLines, int indent)
{
    int entryIndent = indent + 2;
    QStringList result {key + u':'};
    QList<QStringList> oldGroups;
    if (old) {
        if (const std::optional<Entries> entries = splitEntries(oldLines); entries && entries->groups.size() == old->size()) {
            // The key line is the old one, so a comment written behind the key stays.
            result = QStringList {oldLines.first()} + entries->header;
            oldGroups = entries->groups;
            entryIndent = entries->indent;
        }
    }

    QList<bool> taken(oldGroups.size(), false);
    for (const SnippetVariable& variable : variables) {
        qsizetype match = -1;
        for (qsizetype i = 0; i < oldGroups.size() && match < 0; ++i) {
            if (!taken[i] && (*old)[i] == variable)
                match = i;
        }
        if (match >= 0) {
            taken[match] = true;
            result += oldGroups[match];
            continue;
        }
        std::expected<QStringList, EditError> lines = variableLines(variable, entryIndent);
        if (!lines)
            return lines;
        result += *lines;
    }
    return result;
}

std::optional<YAMLPreview::Entries> YAMLPreview::splitEntries(const QStringList& oldLines)
{
    if (oldLines.isEmpty())
        return std::nullopt;
    const QString& keyLine = oldLines.first();
    if (!keyLine.section(u'#', 0, 0).trimmed().endsWith(u':'))
        return std::nullopt;

    qsizetype firstEntry = 1;
    while (firstEntry < oldLines.size() && !holdsContent(oldLines[firstEntry]))
        ++firstEntry;
    if (firstEntry == oldLines.size())
        return std::nullopt;
    const int indent = static_cast<int>(YamlLine::leadingSpaces(oldLines[firstEntry]));
    if (!isListItemStart(oldLines[firstEntry], indent))
        return std::nullopt;

    Entries entries;
    entries.indent = indent;
    for (qsizetype i = 1; i < oldLines.size(); ++i) {
        if (isListItemStart(oldLines[i], indent))
            entries.groups.append(QStringList {oldLines[i]});
        else if (entries.groups.isEmpty())
            entries.header.append(oldLines[i]);
        else
            entries.groups.last().append(oldLines[i]);
    }
    return entries;
}

bool YAMLPreview::isListItemStart(QStringView line, int indent)
{
    if (indent < 0 || line.size() <= indent || YamlLine::leadingSpaces(line) != indent || line[indent] != u'-')
        return false;
    return line.size() == indent + 1 || line[indent + 1] == u' ';
}

} // namespace tavrin
