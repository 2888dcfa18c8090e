#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace tavrin {

// One file of a whole-file undo record: its complete bytes before and after
// the change. Both are always there: undo and redo never create or delete a
// match file.
struct FileVersion {
    QString path; // relative to the config folder, as the config writer takes it
    QByteArray before;
    QByteArray after;

    bool operator==(const FileVersion&) const = default;
};

} // namespace tavrin

template<>
struct std::hash<tavrin::FileVersion> {
    size_t operator()(const tavrin::FileVersion& version) const;
};
