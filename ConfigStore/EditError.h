#pragma once

#include <QString>
#include <optional>

namespace tavrin {

// The one error of every edit and file operation on the config folder; its
// message is the sentence the user sees.
class EditError {
public:
    enum class Kind {
        notEditable,        // the file or item can't be changed this way
        invalidDraft,       // the edited item is not valid and was not written
        invalidYAML,        // the YAML text does not parse
        verificationFailed, // the splice, parsed again, would change more than the edit meant
        alreadyExists,      // a new file was to be created where a file already stands
        fileSystem,         // reading, writing, renaming or creating failed, or a path was refused
        changedOnDisk,      // the file no longer holds the bytes the edit started from
    };

    static EditError notEditable(QString sentence);
    static EditError invalidDraft(QString sentence);
    static EditError invalidYAML(std::optional<int> line, QString message);
    static EditError verificationFailed(QString sentence);
    // `fileName` is the last path component, such as work.yml.
    static EditError alreadyExists(QString fileName);
    static EditError fileSystem(QString sentence);
    static EditError changedOnDisk();
    // A file its owner may not write, which is therefore not replaced.
    static EditError readOnlyFile();
    // The config folder at that absolute path was removed or moved away.
    static EditError configFolderGone(const QString& root);

    Kind kind() const { return m_kind; }
    // The payload: the sentence, the YAML message or the file name; empty
    // for changedOnDisk.
    const QString& text() const { return m_text; }
    // The parser's line of an invalidYAML error (1-based), when it gave one.
    std::optional<int> line() const { return m_line; }

    QString message() const;

    bool operator==(const EditError& other) const;

private:
    EditError(Kind kind, QString text, std::optional<int> line = std::nullopt);

    Kind m_kind;
    QString m_text;
    std::optional<int> m_line;
};

} // namespace tavrin
