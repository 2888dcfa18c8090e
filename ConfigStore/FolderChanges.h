#pragma once

#include <QSet>
#include <QString>

namespace tavrin {

// What the folder watch reported since the last reload, as paths relative
// to the config folder ("match/base.yml", "match/packages/greek",
// "config/default.yml"). A path stands for itself and everything below it,
// so a reported folder covers every file in it. When the watch may have
// missed something (its queue overflowed, it reported the config folder
// itself or a path it can't place) anything may have changed.
class FolderChanges {
public:
    // Nothing reported.
    FolderChanges() = default;
    static FolderChanges anything();

    // The empty path is the config folder itself: anything may have changed.
    void add(const QString& relativePath);
    void merge(const FolderChanges& other);

    bool isEmpty() const { return !m_anything && m_paths.isEmpty(); }
    bool coversAnything() const { return m_anything; }
    // The path, or a folder it lies in, was reported.
    bool covers(const QString& relativePath) const;
    // The paths reported, when not anything.
    const QSet<QString>& paths() const { return m_paths; }
    // The changes below a folder ("match"), relative to it; the folder
    // itself or one it lies in reported is anything below it.
    FolderChanges below(const QString& folder) const;

    bool operator==(const FolderChanges&) const = default;

private:
    bool m_anything = false;
    QSet<QString> m_paths;
};

} // namespace tavrin
