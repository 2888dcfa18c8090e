#pragma once

#include "ConfigStore/EditError.h"
#include "SnippetModel/LineRange.h"

#include <QByteArray>
#include <QStringList>
#include <expected>
#include <functional>

namespace tavrin {

// A file's text as lines that keep their own terminators, so that the
// lines an edit does not touch encode back to exactly the bytes read.
struct TextLines {
    QStringList lines;   // each line without its terminator
    QStringList endings; // "\n", "\r\n", or "" for a last line the file does not terminate
    QString preferredEnding = QStringLiteral("\n"); // what new lines receive: "\n" or "\r\n"
    bool hasByteOrderMark = false; // the bytes began with EF BB BF

    // Fails with notEditable when the bytes are not UTF-8 or hold a carriage
    // return that is not followed by a line feed (old Mac line endings).
    static std::expected<TextLines, EditError> decoding(const QByteArray& bytes);
    // The text decoding() cuts into lines: the bytes decoded, without one
    // byte-order mark, refused as decoding() refuses them.
    static std::expected<QString, EditError> editableText(const QByteArray& bytes);
    // The lines of such a text; no byte-order mark.
    static std::expected<TextLines, EditError> splitting(QStringView text);
    // The ending most of a text's lines have: "\r\n" when more than half do.
    static QString preferredEndingOf(qsizetype crlfCount, qsizetype lineCount);

    // Each line with its own ending: the decoded text without its byte-order mark.
    QString text() const;
    // The byte-order mark when there was one, then the text, in UTF-8.
    QByteArray data() const;

    // Line n (1-based) holds only blanks and tabs, or nothing.
    bool isBlankLine(int lineNumber) const;

    // Replaces the lines first...last (1-based, inclusive; last = first - 1
    // inserts before first) by new lines that take the preferred ending. A
    // file that lacked a final terminator still lacks one.
    void replaceLines(LineRange range, const QStringList& newLines);

    // Exact, not canonical, equality: these are a file's bytes, and two
    // spellings of one character are two different files.
    bool operator==(const TextLines&) const = default;
};

} // namespace tavrin

template<>
struct std::hash<tavrin::TextLines> {
    size_t operator()(const tavrin::TextLines& text) const;
};
