/*
 * Turns the text of one settings file into a ConfigFile in a single pass over the top-level
 * mapping. Text that doesn't compose, or whose root is no mapping, yields a file that carries only
 * a problem. Otherwise each scalar key is kept twice over: generically by name, and, for the names
 * known here, in a typed field. The two views apply different rules to sequences, so they can
 * disagree about the same key.
 */
#include "ConfigStore/ConfigFileParser.h"

#include "ConfigStore/MatchFileError.h"
#include "ConfigStore/YamlDocument.h"

namespace tavrin {

namespace {

const QString notSettings = QStringLiteral("The file must contain settings as \"key: value\" lines.");

// The texts of a sequence's scalar elements, other elements left out; an
// empty list for anything but a sequence.
QStringList scalarTexts(const YamlNode& node)
{
    QStringList texts;
    for (const YamlNode* element : node.elements()) {
        if (element->isScalar())
            texts.append(element->text());
    }
    return texts;
}

// All or nothing, unlike scalarTexts: [a, [b]] gives none here but "a" there. An empty sequence
// gives an empty list, not none.
std::optional<QStringList> onlyScalars(const YamlNode& node)
{
    if (!node.isSequence())
        return std::nullopt;
    for (const YamlNode* element : node.elements()) {
        if (!element->isScalar())
            return std::nullopt;
    }
    return scalarTexts(node);
}

// The first "enabled" key decides, even when its value is no boolean.
std::optional<bool> statsEnabled(const YamlNode& stats)
{
    if (!stats.isMapping())
        return std::nullopt;
    for (const YamlNode::Pair& pair : stats.pairs()) {
        if (pair.key->isScalar() && pair.key->text() == u"enabled")
            return ConfigFileParser::boolean(*pair.value);
    }
    return std::nullopt;
}

// Assigns even when the value doesn't fit, so for a repeated key the last one wins and can clear
// an earlier value.
void readTypedKey(const QString& name, const YamlNode& value, ConfigFile& file)
{
    if (name == u"filter_title")
        file.filterTitle = value.scalarText();
    else if (name == u"filter_class")
        file.filterClass = value.scalarText();
    else if (name == u"filter_exec")
        file.filterExec = value.scalarText();
    else if (name == u"includes")
        file.includes = scalarTexts(value);
    else if (name == u"excludes")
        file.excludes = scalarTexts(value);
    else if (name == u"extra_includes")
        file.extraIncludes = scalarTexts(value);
    else if (name == u"extra_excludes")
        file.extraExcludes = scalarTexts(value);
    else if (name == u"enable")
        file.enable = ConfigFileParser::boolean(value);
    else if (name == u"stats")
        file.statsEnabled = statsEnabled(value);
}

} // namespace

std::optional<bool> ConfigFileParser::boolean(const YamlNode& node)
{
    if (!node.isScalar() || node.style() != YamlNode::Style::plain)
        return std::nullopt;
    return node.boolValue();
}

ConfigFile ConfigFileParser::parse(const QString& text, const QString& path, const QString& url)
{
    ConfigFile file(path, url);
    const std::expected<YamlDocument, YamlError> document = YamlDocument::compose(text);
    if (!document) {
        const MatchFileError error(document.error());
        file.problem = SetProblem {SetProblem::Severity::unreadable, path, error.line, error.message};
        return file;
    }
    const YamlNode* root = document->root();
    // An empty document has no settings, which is not a problem.
    if (!root || (root->isScalar() && root->text().isEmpty()))
        return file;
    if (!root->isMapping()) {
        file.problem = SetProblem {SetProblem::Severity::unreadable, path, root->start().line, notSettings};
        return file;
    }
    for (const YamlNode::Pair& pair : root->pairs()) {
        if (!pair.key->isScalar())
            continue;
        const QString& name = pair.key->text();
        const YamlNode& value = *pair.value;
        // Recorded whatever the value's shape: a key holding a mapping, such as stats, appears
        // here but in neither values nor lists. A repeated key is appended each time.
        file.keys.append(name);
        if (value.isScalar())
            file.values.insert(name, value.text());
        else if (std::optional<QStringList> texts = onlyScalars(value))
            file.lists.insert(name, *texts);
        readTypedKey(name, value, file);
    }
    return file;
}

} // namespace tavrin
