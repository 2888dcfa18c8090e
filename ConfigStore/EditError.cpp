/*
 * Builds the errors of config edits and turns them into the sentence shown to the user. The
 * constructor is private, so an error is made through the named functions, which pair a kind with
 * the text that message() expects for it: a whole sentence, a parser's message, a bare file name
 * or nothing.
 */
#include "ConfigStore/EditError.h"

#include "SnippetModel/Hashing.h"

namespace tavrin {

EditError::EditError(Kind kind, QString text, std::optional<int> line)
    : m_kind(kind)
    , m_text(std::move(text))
    , m_line(line)
{
}

EditError EditError::notEditable(QString sentence)
{
    return EditError(Kind::notEditable, std::move(sentence));
}

EditError EditError::invalidDraft(QString sentence)
{
    return EditError(Kind::invalidDraft, std::move(sentence));
}

EditError EditError::invalidYAML(std::optional<int> line, QString message)
{
    return EditError(Kind::invalidYAML, std::move(message), line);
}

EditError EditError::verificationFailed(QString sentence)
{
    return EditError(Kind::verificationFailed, std::move(sentence));
}

EditError EditError::alreadyExists(QString fileName)
{
    return EditError(Kind::alreadyExists, std::move(fileName));
}

EditError EditError::fileSystem(QString sentence)
{
    return EditError(Kind::fileSystem, std::move(sentence));
}

EditError EditError::changedOnDisk()
{
    return EditError(Kind::changedOnDisk, {});
}

EditError EditError::readOnlyFile()
{
    // Shares its kind with other refusals, so only the text tells it apart.
    return notEditable(QStringLiteral("The file is read-only."));
}

EditError EditError::configFolderGone(const QString& root)
{
    return fileSystem(QStringLiteral("The config folder ") + root + QStringLiteral(" is no longer there."));
}

QString EditError::message() const
{
    switch (m_kind) {
    case Kind::notEditable:
    case Kind::invalidDraft:
    case Kind::verificationFailed:
    case Kind::fileSystem:
        return m_text;
    case Kind::invalidYAML:
        return m_line ? QStringLiteral("Line ") + QString::number(*m_line) + QStringLiteral(": ") + m_text : m_text;
    case Kind::alreadyExists:
        return QStringLiteral("A file named ") + m_text + QStringLiteral(" already exists.");
    case Kind::changedOnDisk:
        return QStringLiteral("The file was changed by another program.");
    }
    // The switch has no default, so a compiler can warn about a new kind that lacks a message.
    return {};
}

bool EditError::operator==(const EditError& other) const
{
    return m_kind == other.m_kind && equalTexts(m_text, other.m_text) && m_line == other.m_line;
}

} // namespace tavrin
