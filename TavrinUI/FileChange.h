#pragma once

#include "TavrinUI/FileVersion.h"

#include <QList>
#include <optional>

namespace tavrin {

// One whole-file undo record: every file one change of the model touched,
// the notes file when the change touched it too, and the name the Undo and
// Redo menu items show.
struct FileChange {
    // The bytes of .tavrin/metadata.json before and after; none: there was
    // no notes file, or it could not be read.
    struct Notes {
        std::optional<QByteArray> before;
        std::optional<QByteArray> after;

        bool operator==(const Notes&) const = default;
    };

    QList<FileVersion> files; // in the order the change gave them
    std::optional<Notes> notes; // none: the change left the notes alone
    QString name;

    bool operator==(const FileChange&) const = default;
};

} // namespace tavrin

template<>
struct std::hash<tavrin::FileChange> {
    size_t operator()(const tavrin::FileChange& change) const;
};
