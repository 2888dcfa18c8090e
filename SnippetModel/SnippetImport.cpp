/*
 * Reads delimited text into rows and turns those rows into drafts of new items. fromText finds the
 * delimiter first, because parsing depends on it, then settles whether the first record is a
 * header, and last sorts the remaining records into rows and a skipped count. drafts() works from
 * the rows alone, so it also reflects rows changed after reading.
 */
#include "SnippetModel/SnippetImport.h"

#include "SnippetModel/Hashing.h"
#include "SnippetModel/UnicodeText.h"

namespace tavrin {

namespace {

// The sets hold lower-case names, so " Abbr " is trimmed and lower-cased to "abbr" before the
// lookup; an entry with a capital would not be found.
bool namesColumn(const QString& field, const QSet<QString>& names)
{
    return names.contains(UnicodeText::lowercased(UnicodeText::trimmedSpaces(field)));
}

} // namespace

bool SnippetImport::Row::operator==(const Row& other) const
{
    return equalTexts(abbreviation, other.abbreviation) && equalTexts(expansion, other.expansion)
        && equalTexts(description, other.description);
}

const QSet<QString>& SnippetImport::abbreviationHeaders()
{
    static const QSet<QString> names {
        QStringLiteral("abbreviation"), QStringLiteral("abbr"),    QStringLiteral("trigger"),
        QStringLiteral("shortcut"),     QStringLiteral("keyword"), QStringLiteral("snippet"),
    };
    return names;
}

const QSet<QString>& SnippetImport::expansionHeaders()
{
    static const QSet<QString> names {
        QStringLiteral("expansion"), QStringLiteral("replace"), QStringLiteral("replacement"),
        QStringLiteral("text"),      QStringLiteral("phrase"),  QStringLiteral("content"),
    };
    return names;
}

bool SnippetImport::looksLikeHeader(const std::optional<QStringList>& record)
{
    // The size check guards the two index reads below; a single field cannot name both columns.
    if (!record || record->size() < 2)
        return false;
    return namesColumn((*record)[0], abbreviationHeaders()) && namesColumn((*record)[1], expansionHeaders());
}

SnippetImport SnippetImport::fromText(const QString& text, std::optional<bool> hasHeader)
{
    SnippetImport result;
    result.delimiter = DelimitedText::detectDelimiter(text);
    QList<QStringList> records = DelimitedText::parse(text, result.delimiter);

    const std::optional<QStringList> first = records.isEmpty() ? std::nullopt : std::optional(records.front());
    // An answer from the caller wins over the guess. With no records at all, hasHeader stays false
    // even when the caller said true.
    if (first && hasHeader.value_or(looksLikeHeader(first))) {
        records.removeFirst();
        result.hasHeader = true;
    }

    for (const QStringList& record : records) {
        // The abbreviation and the expansion are kept exactly as read: their
        // spaces may matter to Espanso.
        Row row {record[0], record.size() > 1 ? record[1] : QString(),
                 record.size() > 2 ? UnicodeText::trimmedSpaces(record[2]) : QString()};
        // An abbreviation of nothing but spaces is skipped, yet an expansion of spaces is kept,
        // since only an empty one counts as absent.
        if (UnicodeText::trimmedSpaces(row.abbreviation).isEmpty() || row.expansion.isEmpty()) {
            ++result.skippedCount;
            continue;
        }
        result.rows.append(std::move(row));
    }
    return result;
}

QList<MatchDraft> SnippetImport::drafts() const
{
    QList<MatchDraft> drafts;
    drafts.reserve(rows.size());
    for (const Row& row : rows) {
        MatchDraft draft;
        draft.triggers = {row.abbreviation};
        draft.expansion = Expansion::of(Expansion::Kind::text, row.expansion);
        draft.label = row.description;
        drafts.append(std::move(draft));
    }
    return drafts;
}

bool SnippetImport::operator==(const SnippetImport& other) const
{
    return delimiter == other.delimiter && hasHeader == other.hasHeader && rows == other.rows
        && skippedCount == other.skippedCount;
}

} // namespace tavrin
