/*
 * Keeps a variable's parameters as an ordered list of entries and edits a form variable's layout
 * inside it. Each layout edit reads the text with layout(), cuts it into lines, has ExpansionPiece
 * split a line into text and field references, and writes the joined lines back with setLayout.
 * The entries under "fields" are stored apart from the layout: renaming or removing a field in the
 * layout leaves its entry under the old name, to be moved or dropped with setFieldParams.
 */
#include "SnippetModel/SnippetVariable.h"

#include "SnippetModel/ExpansionPiece.h"
#include "SnippetModel/Hashing.h"

#include <algorithm>

namespace tavrin {

namespace {

const QString layoutKey = QStringLiteral("layout");
const QString fieldsKey = QStringLiteral("fields");

// Layout lines are cut at line feeds only, as the layout is written.
QStringList layoutLines(const QString& layout)
{
    // Splitting keeps empty lines, and joining the result with a line feed gives the same text
    // again, so an edit changes only the lines it means to.
    return layout.split(u'\n');
}

bool holdsField(const QList<ExpansionPiece>& pieces, const QString& name)
{
    return std::any_of(pieces.begin(), pieces.end(), [&](const ExpansionPiece& piece) { return piece.isFieldNamed(name); });
}

} // namespace

SnippetVariable SnippetVariable::withStringParams(QString name, QString type, const QMap<QString, QString>& params)
{
    // QMap sorts by UTF-16 unit, which differs from code-point order beyond U+FFFF: U+1F600 starts
    // with unit D83D and comes before U+FF01 there, but after it by code point.
    QStringList keys = params.keys();
    std::sort(keys.begin(), keys.end(), [](const QString& a, const QString& b) {
        return UnicodeText::compareCodePoints(a, b) < 0;
    });
    SnippetVariable variable {std::move(name), std::move(type), {}, {}};
    for (const QString& key : keys)
        variable.params.append({key, ParamValue::string(params.value(key))});
    return variable;
}

QMap<QString, QString> SnippetVariable::scalarParams() const
{
    QMap<QString, QString> result;
    for (const ParamEntry& entry : params) {
        if (const std::optional<QString> text = entry.value.text())
            result.insert(entry.key, *text);
    }
    return result;
}

bool SnippetVariable::isValidName(QStringView name)
{
    if (name.isEmpty())
        return false;
    // Plain ranges keep out letters such as "é", which QChar's own letter test accepts. all_of is
    // true for an empty name, hence the check before it.
    return std::all_of(name.begin(), name.end(), [](QChar c) {
        const char16_t unit = c.unicode();
        return (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z') || (unit >= u'0' && unit <= u'9')
            || unit == u'_';
    });
}

QString SnippetVariable::layout() const
{
    const std::optional<ParamValue> value = ParamEntry::valueFor(layoutKey, params);
    return value ? value->text().value_or(QString()) : QString();
}

void SnippetVariable::setLayout(const QString& layout)
{
    ParamEntry::set(ParamValue::string(layout), layoutKey, params);
}

QStringList SnippetVariable::layoutFieldNames() const
{
    QStringList names;
    for (const ExpansionPiece& piece : ExpansionPiece::pieces(layout(), true)) {
        if (piece.kind == ExpansionPiece::Kind::field)
            names.append(piece.name);
    }
    return names;
}

std::optional<QString> SnippetVariable::labelOfField(const QString& name) const
{
    for (const QString& line : layoutLines(layout())) {
        const QList<ExpansionPiece> pieces = ExpansionPiece::pieces(line, true);
        if (!holdsField(pieces, name))
            continue;
        // Only the first line with the field decides. "From [[a]] to [[b]]" has more than two
        // pieces and "[[a]] km" ends in text, so neither gives a label for a.
        if (pieces.size() > 2 || !pieces.last().isFieldNamed(name))
            return std::nullopt;
        QString label = pieces.size() == 2 ? UnicodeText::trimmedSpaces(pieces.first().source) : QString();
        // "City : [[city]]" is trimmed to "City :", loses its colon and is trimmed again to
        // "City"; only one colon is taken off.
        if (label.endsWith(u':'))
            label.chop(1);
        return UnicodeText::trimmedSpaces(label);
    }
    return std::nullopt;
}

QString SnippetVariable::layoutLine(const std::optional<QString>& label, const QString& name)
{
    // A missing and an empty label both give the bare reference, so no line starts with a lone
    // colon.
    if (label && !label->isEmpty())
        return *label + QStringLiteral(": ") + ExpansionPiece::fieldReference(name);
    return ExpansionPiece::fieldReference(name);
}

QList<ParamEntry> SnippetVariable::fieldParams(const QString& name) const
{
    const std::optional<ParamValue> fields = ParamEntry::valueFor(fieldsKey, params);
    const std::optional<QList<ParamEntry>> entries = fields ? fields->entries() : std::nullopt;
    const std::optional<ParamValue> field = entries ? ParamEntry::valueFor(name, *entries) : std::nullopt;
    return field ? field->entries().value_or(QList<ParamEntry>()) : QList<ParamEntry>();
}

void SnippetVariable::setFieldParams(const std::optional<QList<ParamEntry>>& fieldParams, const QString& name)
{
    const std::optional<ParamValue> fields = ParamEntry::valueFor(fieldsKey, params);
    // The entries are a local copy, so the changed map has to be written back whole at the end. A
    // "fields" that is no map counts as empty here.
    QList<ParamEntry> entries = fields ? fields->entries().value_or(QList<ParamEntry>()) : QList<ParamEntry>();
    const bool stores = fieldParams && !fieldParams->isEmpty();
    ParamEntry::set(stores ? std::optional(ParamValue::map(*fieldParams)) : std::nullopt, name, entries);
    ParamEntry::set(entries.isEmpty() ? std::nullopt : std::optional(ParamValue::map(entries)), fieldsKey, params);
}

void SnippetVariable::renameLayoutField(const QString& oldName, const QString& newName,
                                        const std::optional<QString>& label)
{
    const bool rewritesWholeLines = label && labelOfField(oldName);
    QStringList lines = layoutLines(layout());
    bool changed = false;
    for (QString& line : lines) {
        const QList<ExpansionPiece> pieces = ExpansionPiece::pieces(line, true);
        if (!holdsField(pieces, oldName))
            continue;
        changed = true;
        if (rewritesWholeLines) {
            line = layoutLine(label, newName);
            continue;
        }
        // "From [[a]] to [[b]]" with a renamed to x becomes "From [[x]] to [[b]]": the source of
        // every other piece is put back as it was.
        line.clear();
        for (const ExpansionPiece& piece : pieces)
            line += piece.isFieldNamed(oldName) ? ExpansionPiece::fieldReference(newName) : piece.source;
    }
    // A layout without the field is left exactly as written.
    if (changed)
        setLayout(lines.join(u'\n'));
}

void SnippetVariable::relabelLayoutField(const QString& name, const std::optional<QString>& label)
{
    QStringList lines = layoutLines(layout());
    for (QString& line : lines) {
        if (holdsField(ExpansionPiece::pieces(line, true), name)) {
            // The whole line is replaced, along with any other text or reference in it;
            // labelOfField can tell a caller beforehand whether there is a plain label to replace.
            line = layoutLine(label, name);
            setLayout(lines.join(u'\n'));
            return;
        }
    }
}

void SnippetVariable::removeLayoutField(const QString& name)
{
    QStringList kept;
    bool changed = false;
    for (const QString& line : layoutLines(layout())) {
        const QList<ExpansionPiece> pieces = ExpansionPiece::pieces(line, true);
        if (!holdsField(pieces, name)) {
            kept.append(line);
            continue;
        }
        changed = true;
        QString rest;
        bool restHoldsReference = false;
        for (const ExpansionPiece& piece : pieces) {
            if (piece.isFieldNamed(name))
                continue;
            rest += piece.source;
            restHoldsReference = restHoldsReference || !piece.isText();
        }
        // Removing city from "City: [[city]]" leaves only the label, so the line goes; removing a
        // from "From [[a]] to [[b]]" keeps the line, with the spaces on both sides of the gap.
        if (restHoldsReference)
            kept.append(rest);
    }
    // Without this check a variable that has no layout would be given an empty one.
    if (changed)
        setLayout(kept.join(u'\n'));
}

QString SnippetVariable::chipLabel(const QString& type)
{
    if (type == u"clipboard")
        return QStringLiteral("clip");
    if (type == u"match")
        return QStringLiteral("abbr");
    if (type == u"echo")
        return QStringLiteral("text");
    if (type.isEmpty())
        return QStringLiteral("var");
    return type;
}

bool SnippetVariable::operator==(const SnippetVariable& other) const
{
    // params and extras compare in order, so the same entries in another order make a different
    // variable.
    return equalTexts(name, other.name) && equalTexts(type, other.type) && params == other.params
        && extras == other.extras;
}

} // namespace tavrin

size_t std::hash<tavrin::SnippetVariable>::operator()(const tavrin::SnippetVariable& variable) const
{
    size_t seed = 0;
    tavrin::hashText(seed, variable.name);
    tavrin::hashText(seed, variable.type);
    tavrin::hashList(seed, variable.params);
    tavrin::hashList(seed, variable.extras);
    return seed;
}
