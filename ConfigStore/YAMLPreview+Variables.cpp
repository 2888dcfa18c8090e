/*
 * Writes a list of variables as the lines of a YAML block list, over the lines the list already
 * has where these can be told apart. The old lines are cut into a header and one group per entry,
 * and each new variable is paired with at most one old group. An equal variable keeps its group
 * line for line, a changed one is spliced into it, and an unpaired one is written from its values
 * alone. The edit is refused before an entry is written when lines about to be replaced or dropped
 * hold an alias or anchor.
 */
#include "ConfigStore/YAMLPreview.h"

#include "ConfigStore/YamlLine.h"
#include "ConfigStore/YamlReferences.h"
#include "SnippetModel/Hashing.h"

#include <functional>

namespace tavrin {

namespace {

// Neither blank nor a comment: the line holds some of the block's values.
bool holdsContent(QStringView line)
{
    const QStringView rest = line.sliced(YamlLine::leadingSpaces(line));
    return !rest.isEmpty() && !rest.startsWith(u'#');
}

QString itemTooComplex()
{
    return QStringLiteral("This item uses YAML the form can't change. Use the YAML tab.");
}

QString globalVariablesTooComplex()
{
    return QStringLiteral("The global variables of this file are written in a way the app can't change. Edit the file as YAML.");
}

// For each new variable, the old one whose lines it is written over, or -1:
// an equal one first, then one of the same name, then the one at its place
// when that one's name is gone.
QList<qsizetype> pairing(const QList<SnippetVariable>& variables, const QList<SnippetVariable>& old)
{
    QList<qsizetype> sources(variables.size(), -1);
    QList<bool> taken(old.size(), false);
    const auto pair = [&](const std::function<bool(qsizetype, qsizetype)>& fits) {
        for (qsizetype i = 0; i < variables.size(); ++i) {
            for (qsizetype j = 0; j < old.size() && sources[i] < 0; ++j) {
                if (!taken[j] && fits(i, j)) {
                    sources[i] = j;
                    taken[j] = true;
                }
            }
        }
    };
    // The passes go from the strictest match to the loosest, and "taken" keeps two variables from
    // claiming one old entry. With old a, b and new a, c, this pass pairs a with a; c finds no
    // equal and no same-named entry, so the last pass gives it the lines of b.
    pair([&](qsizetype i, qsizetype j) { return variables[i] == old[j]; });
    pair([&](qsizetype i, qsizetype j) { return equalTexts(variables[i].name, old[j].name); });
    pair([&](qsizetype i, qsizetype j) {
        return i == j && std::none_of(variables.cbegin(), variables.cend(), [&](const SnippetVariable& v) {
                   return equalTexts(v.name, old[j].name);
               });
    });
    return sources;
}

} // namespace

std::expected<QStringList, EditError> YAMLPreview::variableLines(const SnippetVariable& variable, int indent)
{
    QList<ParamEntry> entries {{QStringLiteral("name"), ParamValue::string(variable.name)},
                               {QStringLiteral("type"), ParamValue::string(variable.type)}};
    // Empty params leave no key behind, so a variable without them takes up only its name, its
    // type and its extras, in that order.
    if (!variable.params.isEmpty())
        entries.append({QStringLiteral("params"), ParamValue::map(variable.params)});
    entries += variable.extras;
    return listItemLines(ParamValue::map(entries), indent);
}

QString YAMLPreview::render(const SnippetVariable& variable)
{
    // A variable that can't be written gives an empty string here; the error itself is dropped.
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
    const QList<SnippetVariable> oldVariables = old.value_or(QList<SnippetVariable>());
    if (old) {
        if (const std::optional<Entries> entries = splitEntries(oldLines); entries && entries->groups.size() == old->size()) {
            // The key line is the old one, so a comment written behind the key stays.
            result = QStringList {oldLines.first()} + entries->header;
            oldGroups = entries->groups;
            // New entries take the column the old ones stand at, so a list written at its key's
            // own column is not mixed with entries two spaces deeper.
            entryIndent = entries->indent;
        }
    }

    // Without groups every source is -1, so the loop below never reaches into the empty oldGroups.
    const QList<qsizetype> sources = oldGroups.isEmpty() ? QList<qsizetype>(variables.size(), -1) : pairing(variables, oldVariables);
    // An old variable written anew or dropped loses what it shares.
    bool sharesNodes = oldGroups.isEmpty() && old && YamlReferences::holdsAliasOrAnchor(oldLines.join(u'\n'));
    for (qsizetype j = 0; j < oldGroups.size() && !sharesNodes; ++j) {
        // The new variable that takes over old group j, or -1 when the group is dropped. Only a
        // group that is kept line for line may hold an alias or anchor.
        const qsizetype kept = sources.indexOf(j);
        sharesNodes = (kept < 0 || !(variables[kept] == oldVariables[j])) && YamlReferences::holdsAliasOrAnchor(oldGroups[j].join(u'\n'));
    }
    if (sharesNodes)
        return std::unexpected(EditError::notEditable(key == u"global_vars" ? globalVariablesTooComplex() : itemTooComplex()));

    for (qsizetype i = 0; i < variables.size(); ++i) {
        const qsizetype source = sources[i];
        std::expected<QStringList, EditError> lines = source < 0 ? variableLines(variables[i], entryIndent)
            : variables[i] == oldVariables[source]
            ? std::expected<QStringList, EditError>(oldGroups[source])
            : changedVariableLines(variables[i], oldVariables[source], oldGroups[source], entryIndent);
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
    // Anything but a comment behind the key's colon rules the lines out: "vars: []" ends in a
    // bracket and gives none, while "vars: # mine" is cut to "vars:" and passes.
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
        // Only a dash at exactly this column opens a group, so nested lists stay with their entry.
        // Comments and blank lines before the first entry go to the header, later ones to the
        // entry above them, and no line is lost.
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
    // The size check comes before the index, as a line of nothing but spaces has no character at
    // this column.
    if (indent < 0 || line.size() <= indent || YamlLine::leadingSpaces(line) != indent || line[indent] != u'-')
        return false;
    // A dash opens an entry only when it ends the line or a space follows, so "-5" and "---" are
    // not entries.
    return line.size() == indent + 1 || line[indent + 1] == u' ';
}

} // namespace tavrin
