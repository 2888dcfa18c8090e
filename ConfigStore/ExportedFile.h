#pragma once

#include "Platform/FileSystem.h"

#include <QByteArray>
#include <QString>

namespace tavrin {

// A file Tavrin writes for the user outside the config folder, such as a
// CSV export. The bytes go to a synced temporary file beside it, which is
// then renamed over whatever stands at the path: a reader sees the old file
// or the complete new one, and a failure leaves the old file as it was. A
// replaced file keeps its permissions; a new one gets 0644.
class ExportedFile {
public:
    static FileResult<void> write(FileSystem& files, const QString& path, const QByteArray& bytes);
};

} // namespace tavrin
