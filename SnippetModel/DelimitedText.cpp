/*
 * Reads and writes tables of delimited text. parse walks the text once and decides what each
 * character means, while Reader collects characters into fields, fields into a record and records
 * into the result. detectDelimiter is a short trial run of parse with tabs. encode goes the other
 * way, but not everything survives a round trip: records without text vanish, and a CR inside a
 * field comes back as LF.
 */
#include "SnippetModel/DelimitedText.h"

#include "SnippetModel/UnicodeText.h"

#include <algorithm>

namespace tavrin {

namespace {

constexpr qsizetype detectionRecordLimit = 10;

QChar delimiterCharacter(DelimitedText::Delimiter delimiter)
{
    return delimiter == DelimitedText::Delimiter::tab ? QLatin1Char('\t') : QLatin1Char(',');
}

// The reader's state while it walks the text once.
class Reader {
public:
    explicit Reader(std::optional<qsizetype> limit) : m_limit(limit) {}

    // Asked before each character, so a limit of 0 yields no records and the text after the last
    // wanted record is never walked.
    bool reachedLimit() const { return m_limit && m_records.size() >= *m_limit; }

    void add(QChar character) { m_field.append(character); }

    bool fieldIsUntouched() const { return m_field.isEmpty() && !m_fieldWasQuoted; }
    void markQuoted() { m_fieldWasQuoted = true; }

    void endField()
    {
        m_fields.append(m_field);
        m_field.clear();
        m_fieldWasQuoted = false;
    }

    // A record of empty fields (an empty line, delimiters only, "") leaves
    // no trace.
    void endRecord()
    {
        // The open field is closed first, so "a," at the end of a line gives "a" and an empty
        // field.
        endField();
        if (std::any_of(m_fields.begin(), m_fields.end(), [](const QString& field) { return !field.isEmpty(); }))
            m_records.append(m_fields);
        m_fields.clear();
    }

    // Takes in a last record that no line break ended, also one whose quote was never closed. The
    // records are moved out, so the reader is spent afterwards.
    QList<QStringList> finish()
    {
        if (!m_field.isEmpty() || !m_fields.isEmpty() || m_fieldWasQuoted)
            endRecord();
        return std::move(m_records);
    }

    QList<QStringList> records() { return std::move(m_records); }

private:
    std::optional<qsizetype> m_limit;
    QString m_field;
    bool m_fieldWasQuoted = false;
    QStringList m_fields;
    QList<QStringList> m_records;
};

bool needsQuotes(const QString& field, QChar delimiter)
{
    // Also guards front() and back() below, which need at least one code point.
    if (field.isEmpty())
        return false;
    for (const QChar character : field) {
        if (character == QLatin1Char('"') || character == QLatin1Char('\r') || character == QLatin1Char('\n')
            || character == delimiter)
            return true;
    }
    // White space at either end calls for quotes too, though parse keeps it without them. Whole
    // code points are tested, so a surrogate pair isn't judged by its halves.
    const QList<uint> codePoints = QStringView(field).toUcs4();
    return UnicodeText::isWhiteSpace(codePoints.front()) || UnicodeText::isWhiteSpace(codePoints.back());
}

} // namespace

QList<QStringList> DelimitedText::parse(const QString& text, Delimiter delimiter, std::optional<qsizetype> limit)
{
    const QChar separator = delimiterCharacter(delimiter);
    const qsizetype length = text.size();
    Reader reader(limit);
    bool insideQuotes = false;
    // Special characters are all ASCII, so walking UTF-16 units treats every
    // other scalar, surrogate pairs included, as text.
    qsizetype i = !text.isEmpty() && text.front() == QChar(0xFEFF) ? 1 : 0;
    while (i < length) {
        if (reader.reachedLimit())
            return reader.records();
        const QChar character = text[i];
        const bool crLf = character == QLatin1Char('\r') && i + 1 < length && text[i + 1] == QLatin1Char('\n');
        if (insideQuotes) {
            if (character == QLatin1Char('\r')) {
                reader.add(QLatin1Char('\n'));
                // Stepping over both units of a CR LF keeps its LF from being added a second time.
                i += crLf ? 2 : 1;
                continue;
            }
            if (character == QLatin1Char('"')) {
                // A doubled quote is one quote of the text: "a""b" in quotes reads as a"b. Any
                // other quote closes the quoted part.
                if (i + 1 < length && text[i + 1] == QLatin1Char('"')) {
                    reader.add(QLatin1Char('"'));
                    i += 2;
                    continue;
                }
                // The field itself stays open: text between here and the next delimiter is joined
                // to it, so "a"b reads as ab.
                insideQuotes = false;
            } else {
                reader.add(character);
            }
            ++i;
            continue;
        }
        // A quote opens a quoted part only at the start of a field; later it is plain text, as in
        // 5" pipe.
        if (character == QLatin1Char('"') && reader.fieldIsUntouched()) {
            reader.markQuoted();
            insideQuotes = true;
        } else if (character == separator) {
            reader.endField();
        } else if (character == QLatin1Char('\n') || character == QLatin1Char('\r')) {
            reader.endRecord();
            if (crLf)
                ++i;
        } else {
            reader.add(character);
        }
        ++i;
    }
    return reader.finish();
}

DelimitedText::Delimiter DelimitedText::detectDelimiter(const QString& text)
{
    const QList<QStringList> records = parse(text, Delimiter::tab, detectionRecordLimit);
    // all_of holds for an empty list, so text without records needs the first test to come out as
    // comma. Blank lines leave no record and don't count against tabs, but a single one-field
    // line, such as a title, does.
    const bool looksLikeTSV = !records.isEmpty()
        && std::all_of(records.begin(), records.end(), [](const QStringList& record) { return record.size() >= 2; });
    return looksLikeTSV ? Delimiter::tab : Delimiter::comma;
}

QString DelimitedText::encode(const QList<QStringList>& table, Delimiter delimiter)
{
    const QChar separator = delimiterCharacter(delimiter);
    static const QString quote = QStringLiteral("\"");
    static const QString doubledQuote = QStringLiteral("\"\"");
    QString text;
    for (const QStringList& record : table) {
        for (qsizetype i = 0; i < record.size(); ++i) {
            if (i > 0)
                text.append(separator);
            const QString& field = record[i];
            // Quotes inside are doubled before the outer pair goes on: a"b is written as "a""b".
            // The replacement works on a copy, as it changes the string in place.
            if (needsQuotes(field, separator))
                text.append(quote + QString(field).replace(quote, doubledQuote) + quote);
            else
                text.append(field);
        }
        text.append(QLatin1String("\r\n"));
    }
    return text;
}

} // namespace tavrin
