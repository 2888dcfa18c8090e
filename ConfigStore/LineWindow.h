#pragma once

#include "ConfigStore/TextLines.h"
#include "SnippetModel/LineRange.h"

#include <QByteArray>
#include <QString>

namespace tavrin {

// A file's text cut around a range of its lines: those lines as TextLines of
// their own (numbered from 1 again, ending new lines as the whole file
// prefers), and the text before and after them exactly as it is. An edit of
// one item of a large file then costs what the item's lines cost, not what
// the file's do.
struct LineWindow {
    QString before;
    TextLines lines;
    QString after;
    int offset = 0; // how many lines of the file come before the window

    // The range must lie within the text's lines (it comes from a parse of
    // the text); the text is TextLines::editableText's.
    static LineWindow around(const QString& text, bool hasByteOrderMark, LineRange range);

    // The whole text again, without byte-order mark.
    QString text() const;
    // The bytes of the whole text as text() gives it, byte-order mark included.
    QByteArray bytes(const QString& whole) const;
    bool endsFile() const { return after.isEmpty(); }
};

} // namespace tavrin
