#pragma once

#include "Platform/FileSystem.h"

#include <QList>
#include <QString>

namespace tavrin {

// The numbered backups of one file of the config folder, kept in the
// backups folder as <name>.<number>.bak. The name is the file's relative
// path with every "/" replaced by "__" (match/base.yml gives match__base.yml)
// wherever that can be read back only one way. A path for which it can't
// (match__base.yml itself, or match_/x.yml against match/_x.yml) is named
// "~" + the path with "%" written as "%25" and "/" as "%2F": no path can
// begin with "~", so two paths never share a series and pruning one file's
// backups never removes another's.
class BackupSeries {
public:
    struct Backup {
        qint64 number;
        QString fileName;
    };

    BackupSeries(FileSystem& files, QString folder, const QString& relativePath);

    static QString seriesName(const QString& relativePath);

    // The path's backups, smallest number first; none when the folder can't
    // be listed.
    QList<Backup> existing() const;

    // Writes the bytes as the next backup (the highest number plus one) and
    // then removes the oldest ones beyond `limit`, ignoring failures of the
    // removal. Creates the backups folder, readable by its owner only, when
    // it is missing.
    FileResult<void> add(QByteArrayView bytes, quint32 permissions, int limit) const;

private:
    FileSystem& m_files;
    QString m_folder;
    QString m_name;
};

} // namespace tavrin
