#pragma once

#include "SnippetModel/DelimitedText.h"
#include "SnippetModel/MatchDraft.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace tavrin {

// A CSV or TSV file read for import: one row per record of abbreviation,
// expansion and description. Reading never fails.
struct SnippetImport {
    struct Row {
        QString abbreviation;
        QString expansion;
        QString description;

        bool operator==(const Row& other) const;
    };

    DelimitedText::Delimiter delimiter = DelimitedText::Delimiter::comma;
    bool hasHeader = false; // a first record was taken as column names and dropped
    QList<Row> rows;
    qsizetype skippedCount = 0; // records without an abbreviation or an expansion

    // Column names accepted for the first and the second column.
    static const QSet<QString>& abbreviationHeaders();
    static const QSet<QString>& expansionHeaders();

    // A record whose first two fields, trimmed and lower-cased, name the
    // abbreviation and the expansion column; none is no header.
    static bool looksLikeHeader(const std::optional<QStringList>& record);

    // `hasHeader` none lets the first record decide; true or false is the
    // user's answer.
    static SnippetImport fromText(const QString& text, std::optional<bool> hasHeader = std::nullopt);

    // One new plain-text item per row, in row order.
    QList<MatchDraft> drafts() const;

    bool operator==(const SnippetImport& other) const;
};

} // namespace tavrin
