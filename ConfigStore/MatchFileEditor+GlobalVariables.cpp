/*
 * Makes a match file's global variables equal to a given list and gives the new bytes, taking the
 * whole block out when the list is empty. The names are checked before the file is read, and the
 * old block's lines are handed to the writer so that unchanged variables can keep theirs. The
 * result is parsed again and compared with both the request and the old file before it is
 * returned.
 */
#include "ConfigStore/MatchFileEditor.h"

#include "ConfigStore/ConfigFileEditor.h"
#include "ConfigStore/YAMLPreview.h"
#include "ConfigStore/YamlReferences.h"
#include "SnippetModel/Hashing.h"

#include <QSet>

namespace tavrin {

namespace {

const QString globalVariablesKey = QStringLiteral("global_vars");

// Gives the first problem in list order. Names are compared exactly, so "name" and "Name" count as
// two different variables.
std::optional<EditError> problemOfNames(const QList<SnippetVariable>& variables)
{
    QSet<QString> seen;
    for (const SnippetVariable& variable : variables) {
        if (!SnippetVariable::isValidName(variable.name))
            return EditError::invalidDraft(QStringLiteral("A variable name may contain only letters, numbers and underscores."));
        if (seen.contains(variable.name))
            return EditError::invalidDraft(QStringLiteral("Two variables are named %1.").arg(variable.name));
        seen.insert(variable.name);
    }
    return std::nullopt;
}

// The snippets' source texts in file order; comparing two such lists catches a snippet that was
// changed, lost, added or moved.
QStringList sources(const ParsedMatchFile& file)
{
    QStringList texts;
    for (const Snippet& snippet : file.snippets)
        texts.append(snippet.source);
    return texts;
}

} // namespace

std::expected<QByteArray, EditError> MatchFileEditor::setGlobalVariables(const QList<SnippetVariable>& variables,
                                                                         const QByteArray& bytes, const QString& path)
{
    if (const std::optional<EditError> problem = problemOfNames(variables))
        return std::unexpected(*problem);
    std::expected<EditableFile, EditError> file = decodeForEdit(bytes, path);
    if (!file)
        return std::unexpected(file.error());
    const ParsedMatchFile& old = file->parsed;
    // The new block is built from the caller's list alone, so anything the parser could not put
    // into the old list would be lost in the rewrite.
    if (!old.globalVariablesAreComplete) {
        return std::unexpected(EditError::notEditable(QStringLiteral(
            "The global variables of this file are written in a way the app can't change. Edit the file as YAML.")));
    }
    // An unchanged list gives back the very bytes that came in, without going through the writer.
    if (variables == old.globalVariableList)
        return bytes;

    // Two layers: an error when the block's lines can't be taken from the file, and an empty
    // optional when the file has no such block.
    std::expected<std::optional<QStringList>, EditError> current = ConfigFileEditor::lines(globalVariablesKey, bytes);
    if (!current)
        return std::unexpected(current.error());
    // Staying empty, this tells apply to remove the key; an empty variable list leaves it so.
    std::optional<QStringList> lines;
    if (variables.isEmpty()) {
        // What the block shares with other places would go with it.
        if (*current && YamlReferences::holdsAliasOrAnchor((*current)->join(u'\n')))
            return std::unexpected(EditError::notEditable(QStringLiteral(
                "The global variables of this file are written in a way the app can't change. Edit the file as YAML.")));
    } else {
        // Given the old block, every variable that did not change keeps its lines.
        std::expected<QStringList, EditError> block = YAMLPreview::variablesLines(
            variables, globalVariablesKey, *current ? std::optional(old.globalVariableList) : std::nullopt,
            current->value_or(QStringList()), 0);
        if (!block)
            return std::unexpected(block.error());
        lines = std::move(*block);
    }
    std::expected<QByteArray, EditError> result =
        ConfigFileEditor::apply(globalVariablesKey, lines, bytes, QStringLiteral("matches"));
    if (!result)
        return std::unexpected(result.error());

    std::expected<EditableFile, EditError> changed = decodeForEdit(*result, path);
    if (!changed)
        return std::unexpected(changed.error());
    // The edit works on text around which other keys stand, so reading the variables back is not
    // enough: snippets A and B must still give the same two source texts in the same order, and
    // the imports must match too.
    if (!(changed->parsed.globalVariableList == variables) || sources(changed->parsed) != sources(old)
        || !equalTexts(changed->parsed.imports, old.imports)) {
        return std::unexpected(
            EditError::verificationFailed(QStringLiteral("The change could not be written safely. The file was left as it is.")));
    }
    return std::move(*result);
}

} // namespace tavrin
