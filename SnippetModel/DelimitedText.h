#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace tavrin {

// Comma- and tab-separated text. The reader is lenient: it never fails, and
// whatever a spreadsheet or a hand-written file holds reads as some table.
class DelimitedText {
public:
    enum class Delimiter { comma, tab };

    // The records (lists of fields) that hold at least one non-empty field,
    // in the order of the text, at most `limit` of them when one is given.
    // A leading byte-order mark is dropped; line breaks are LF, CR or CR LF;
    // a quoted field may hold delimiters and line breaks (each read as one
    // LF) and writes a double quote as two.
    static QList<QStringList> parse(const QString& text, Delimiter delimiter,
                                    std::optional<qsizetype> limit = std::nullopt);

    // Tab when each of the first ten records read as TSV holds at least two
    // fields; otherwise comma.
    static Delimiter detectDelimiter(const QString& text);

    // Every record ends in CR LF; a field is quoted only when it has to be.
    static QString encode(const QList<QStringList>& table, Delimiter delimiter);
};

} // namespace tavrin
