#pragma once

#include "ConfigStore/ConfigWriter.h"
#include "ConfigStore/EditError.h"
#include "Platform/TrashError.h"
#include "SnippetModel/MatchDraft.h"
#include "SnippetModel/Snippet.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <expected>
#include <functional>
#include <optional>

namespace tavrin {

// Every change to a set file as a whole: creating a set, duplicating,
// renaming, switching it off or on by the "_" in front of its file name, and
// taking it away. Whenever a file moves or goes, the entries of config/*.yml
// that name it in "includes", "excludes", "extra_includes" or
// "extra_excludes" are rewritten, so that Espanso keeps loading or ignoring
// the same set; what can't be rewritten is reported. Set paths are relative
// to the match folder (work.yml, team/_old.yml). Made for one operation,
// holds no state: the folder is the truth.
struct SetManager {
    // Takes a set file away, given its absolute location: the App model's
    // moves it to the Trash, inside the config folder only.
    using Discard = std::function<std::expected<void, TrashError>(const QString& url)>;

    struct Outcome {
        // The set file the operation produced or kept; none after a deletion.
        std::optional<QString> id;
        // Config files (config/default.yml…) that still name the old file
        // because an entry could not be rewritten; sorted, each once.
        QStringList remainingReferences;

        bool operator==(const Outcome&) const = default;
    };

    ConfigWriter writer;
    Discard discard;

    // A new set file without items.
    std::expected<Outcome, EditError> createSet(const QString& name) const;
    // A new set file holding the items, written from their drafts.
    std::expected<Outcome, EditError> createSet(const QString& name, const QList<Snippet>& items) const;
    // A new set file holding the drafts as its items, in order.
    std::expected<Outcome, EditError> createSet(const QString& name, const QList<MatchDraft>& drafts) const;
    // A new file in match/ named after the slug of the name, with "-2",
    // "-3"… when that name or its "_" twin is taken; never over a file.
    std::expected<Outcome, EditError> createFile(const QString& name, const QByteArray& data) const;
    // A byte-for-byte copy beside the file, named "…-copy", "…-copy-2"…;
    // a set that is off stays off in its copy.
    std::expected<Outcome, EditError> duplicateSet(const QString& path) const;
    std::expected<Outcome, EditError> renameSet(const QString& path, const QString& name) const;
    std::expected<Outcome, EditError> setEnabled(bool enabled, const QString& path) const;
    // Renames the file inside its folder (never over another file) and
    // rewrites the config files that name it.
    std::expected<Outcome, EditError> moveFile(const QString& path, const QString& newName) const;
    std::expected<Outcome, EditError> deleteSet(const QString& path) const;

    // Rewrites the entries that name the old file (which is gone already)
    // to name the new one, or removes them when there is none; gives the
    // config files that still name it: entries that can't be rewritten, a
    // rewrite that would not read back, a file that can't be written, and
    // "config" itself when the folder can't be listed.
    QStringList fixReferences(const QString& oldURL, const std::optional<QString>& newURL) const;

    // Whether the folder holds something named like the name without its
    // leading "_", or like that with one "_" in front, or like either but
    // for the case of letters, other than the file `ignoring` itself.
    bool nameIsTaken(const QString& name, const QString& folderURL, const std::optional<QString>& ignoring) const;

    // The file name a rename to `name` gives the file `fileName`: its "_"
    // kept, the slug of the name, its extension or "yml".
    static QString renamedFileName(const QString& fileName, const QString& name);
};

} // namespace tavrin
