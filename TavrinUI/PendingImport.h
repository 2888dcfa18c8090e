#pragma once

#include <QString>
#include <QUuid>

namespace tavrin {

// A file that was read for import and waits for the user's decision in the
// import sheet. Two values are the same import only when they share an id,
// whatever their texts: the sheet shown for one is never reused for another.
struct PendingImport {
    QUuid id = QUuid::createUuid();
    QString fileName;      // the chosen file's name, extension included
    QString text;          // the whole file, decoded
    QString suggestedName; // the name first offered for the new set

    bool operator==(const PendingImport& other) const { return id == other.id; }
};

} // namespace tavrin
