#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace tavrin {

// What the clipboard held before Tavrin wrote to it for a moment: each
// format (a MIME type) with its bytes, in the order the owner offered them.
// No formats: the clipboard was empty.
struct ClipboardSnapshot {
    struct Format {
        QString type;
        QByteArray bytes;

        bool operator==(const Format&) const = default;
    };

    QList<Format> formats;

    bool operator==(const ClipboardSnapshot&) const = default;
};

} // namespace tavrin
