/*
 * Splits an expansion text into plain runs, variables, short-form fields and cursor markers, and
 * builds, compares and hashes such pieces. pieces() walks the text with a ReferenceScanner, which
 * answers whether a reference starts at a given character and where it ends; references() then
 * sorts the resulting pieces into sets of names. Positions in the scanner count whole characters,
 * while cutting the text needs UTF-16 units, so offset() has to translate between the two.
 */
#include "SnippetModel/ExpansionPiece.h"

#include "SnippetModel/Hashing.h"

namespace tavrin {

namespace {

// Espanso's notation read over whole characters (grapheme clusters): a
// combining mark written right after a brace makes a different character,
// so that brace no longer opens or closes a reference.
class ReferenceScanner {
public:
    explicit ReferenceScanner(const QString& text)
        : m_text(text)
        , m_boundaries(UnicodeText::graphemeBoundaries(text))
    {
    }

    // Relies on the boundary list holding both ends of the text, one entry more than there are
    // characters: for "ab" the entries 0, 1, 2 give 2.
    qsizetype characterCount() const { return m_boundaries.size() - 1; }
    qsizetype offset(qsizetype character) const { return m_boundaries[character]; }

    struct Found {
        ExpansionPiece::Kind kind;
        QString name;
        std::optional<QString> field;
        qsizetype end = 0; // the character after the reference
    };

    // The reference that starts at the character, tried as the cursor marker,
    // then a variable, then a short-form field.
    std::optional<Found> referenceAt(qsizetype at) const
    {
        if (is(at, u'$') && is(at + 1, u'|') && is(at + 2, u'$'))
            return Found {ExpansionPiece::Kind::cursor, {}, std::nullopt, at + 3};
        // In "{{ab}}" the name is read from character 2 to 4, the closing pair stands at 4 and 5,
        // and the reference ends at 6.
        if (is(at, u'{') && is(at + 1, u'{'))
            return enclosed(at + 2, u'}', true, ExpansionPiece::Kind::variable);
        if (is(at, u'[') && is(at + 1, u'['))
            return enclosed(at + 2, u']', false, ExpansionPiece::Kind::field);
        return std::nullopt;
    }

private:
    QStringView character(qsizetype index) const
    {
        return QStringView(m_text).mid(m_boundaries[index], m_boundaries[index + 1] - m_boundaries[index]);
    }

    bool is(qsizetype index, char16_t unit) const
    {
        // Past the end nothing matches, so callers may look ahead without a bounds check of their
        // own, and the loops that skip names or white space stop there.
        if (index >= characterCount())
            return false;
        const QStringView c = character(index);
        // A brace with a combining mark is a cluster of more than one unit and fails the size
        // test.
        return c.size() == 1 && c.front() == unit;
    }

    bool isNameCharacter(qsizetype index) const
    {
        if (index >= characterCount())
            return false;
        const QStringView c = character(index);
        return c.size() == 1 && SnippetVariable::isValidName(c);
    }

    bool isWhiteSpace(qsizetype index) const
    {
        if (index >= characterCount())
            return false;
        // A cluster can hold several code points, as CR LF does, so every one of them must be
        // white space.
        for (const char32_t codePoint : character(index).toUcs4()) {
            if (!UnicodeText::isWhiteSpace(codePoint))
                return false;
        }
        return true;
    }

    // Where the run of name characters that starts at `at` ends.
    qsizetype nameEnd(qsizetype at) const
    {
        while (isNameCharacter(at))
            ++at;
        return at;
    }

    QString textOf(qsizetype from, qsizetype to) const
    {
        return m_text.mid(m_boundaries[from], m_boundaries[to] - m_boundaries[from]);
    }

    // White space, a name, optionally "." and a field name (variables only),
    // white space, then the closing pair.
    std::optional<Found> enclosed(qsizetype at, char16_t closing, bool allowsField, ExpansionPiece::Kind kind) const
    {
        while (isWhiteSpace(at))
            ++at;
        const qsizetype end = nameEnd(at);
        // A name is required: "{{}}" and "{{ }}" are no references and stay in the surrounding
        // text.
        if (end == at)
            return std::nullopt;
        Found found {kind, textOf(at, end), std::nullopt, 0};
        at = end;
        if (allowsField && is(at, u'.')) {
            const qsizetype fieldEnd = nameEnd(at + 1);
            // With nothing valid after the dot, the position stays on the dot and the closing test
            // below fails, so "{{a.}}" is no reference. "{{a.b.c}}" fails as well, since the
            // second dot stands where the closing pair must be.
            if (fieldEnd > at + 1) {
                found.field = textOf(at + 1, fieldEnd);
                at = fieldEnd;
            }
        }
        while (isWhiteSpace(at))
            ++at;
        if (!is(at, closing) || !is(at + 1, closing))
            return std::nullopt;
        found.end = at + 2;
        return found;
    }

    // Held by reference, so the text must outlive the scanner.
    const QString& m_text;
    QList<qsizetype> m_boundaries;
};

} // namespace

ExpansionPiece ExpansionPiece::variable(QString name, std::optional<QString> field, QString source)
{
    return ExpansionPiece {Kind::variable, std::move(name), std::move(field), std::move(source)};
}

ExpansionPiece ExpansionPiece::formField(QString name, QString source)
{
    return ExpansionPiece {Kind::field, std::move(name), std::nullopt, std::move(source)};
}

ExpansionPiece ExpansionPiece::plainText(QString source)
{
    return ExpansionPiece {Kind::text, {}, std::nullopt, std::move(source)};
}

ExpansionPiece ExpansionPiece::cursor(QString source)
{
    return ExpansionPiece {Kind::cursor, {}, std::nullopt, std::move(source)};
}

bool ExpansionPiece::isVariableNamed(const QString& variableName) const
{
    return kind == Kind::variable && equalTexts(name, variableName);
}

bool ExpansionPiece::isFieldNamed(const QString& fieldName) const
{
    return kind == Kind::field && equalTexts(name, fieldName);
}

QString ExpansionPiece::variableReference(const QString& name, const std::optional<QString>& field)
{
    return QStringLiteral("{{") + name + (field ? QStringLiteral(".") + *field : QString()) + QStringLiteral("}}");
}

QString ExpansionPiece::fieldReference(const QString& name)
{
    return QStringLiteral("[[") + name + QStringLiteral("]]");
}

QList<ExpansionPiece> ExpansionPiece::pieces(const QString& text, bool includingFields)
{
    QList<ExpansionPiece> result;
    const ReferenceScanner scanner(text);
    qsizetype textStart = 0; // in UTF-16 units
    qsizetype at = 0;        // in characters
    while (at < scanner.characterCount()) {
        const std::optional<ReferenceScanner::Found> found = scanner.referenceAt(at);
        if (!found) {
            // Advancing by one character lets "{{{a}}}" match at its second brace, which gives the
            // pieces "{", "{{a}}" and "}".
            ++at;
            continue;
        }
        // The scan resumes after a dropped field too, as after any reference.
        if (found->kind == Kind::field && !includingFields) {
            // textStart stays where it was, so the skipped field becomes part of the next plain
            // run: without fields, "a [[b]] {{c}}" gives "a [[b]] " and "{{c}}".
            at = found->end;
            continue;
        }
        // An emoji of two units before "{{a}}" puts the reference at character 1 but at unit 2;
        // cutting the text by character numbers would split it in the wrong place.
        const qsizetype start = scanner.offset(at);
        const qsizetype end = scanner.offset(found->end);
        // Adjacent references have no text between them, and a piece with an empty source must not
        // arise.
        if (start > textStart)
            result.append(plainText(text.mid(textStart, start - textStart)));
        result.append(ExpansionPiece {found->kind, found->name, found->field, text.mid(start, end - start)});
        textStart = end;
        at = found->end;
    }
    if (textStart < text.size())
        result.append(plainText(text.mid(textStart)));
    return result;
}

ExpansionPiece::References ExpansionPiece::references(const QString& text, bool includingFields)
{
    References result;
    for (const ExpansionPiece& piece : pieces(text, includingFields)) {
        // A variable with a field is filed under fieldReferences alone: "{{a}} {{b.c}}" puts "a"
        // into variables, but not "b". Repeated references collapse, because the results are sets.
        if (piece.kind == Kind::variable && piece.field)
            result.fieldReferences.insert({piece.name, *piece.field});
        else if (piece.kind == Kind::variable)
            result.variables.insert(piece.name);
        else if (piece.kind == Kind::field)
            result.fields.insert(piece.name);
    }
    return result;
}

bool ExpansionPiece::operator==(const ExpansionPiece& other) const
{
    // The source counts too, so "{{a}}" and "{{ a }}" are different pieces although their names
    // are the same.
    return kind == other.kind && equalTexts(name, other.name) && equalTexts(field, other.field)
        && equalTexts(source, other.source);
}

} // namespace tavrin

size_t std::hash<tavrin::ExpansionPiece>::operator()(const tavrin::ExpansionPiece& piece) const
{
    // Covers the same four members as operator==; a member added to one has to be considered in
    // the other, because equal pieces must hash alike.
    size_t seed = 0;
    tavrin::hashValue(seed, static_cast<int>(piece.kind));
    tavrin::hashText(seed, piece.name);
    tavrin::hashText(seed, piece.field);
    tavrin::hashText(seed, piece.source);
    return seed;
}
