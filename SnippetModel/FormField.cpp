/*
 * Translates between the parameter list that defines a form field and the FormField the editor
 * works on. Reading goes through fromParams, which replaces unusable values with defaults; writing
 * goes through writeInto, which edits an existing list in place, and params() is the same write
 * into an empty list. Writing reuses the reading helpers to see what the list already says, so an
 * entry with the same meaning can be left in its original form.
 */
#include "SnippetModel/FormField.h"

#include "SnippetModel/EnumText.h"
#include "SnippetModel/Hashing.h"

namespace tavrin {

namespace {

// A missing entry and an entry whose value has no text both come back as no value, so callers need
// not tell them apart.
std::optional<QString> scalarText(const QString& key, const QList<ParamEntry>& params)
{
    const std::optional<ParamValue> value = ParamEntry::valueFor(key, params);
    return value ? value->text() : std::nullopt;
}

ParamValue stringList(const QStringList& texts)
{
    QList<ParamValue> elements;
    for (const QString& text : texts)
        elements.append(ParamValue::string(text));
    return ParamValue::list(elements);
}

} // namespace

QString textOf(FormField::Kind kind)
{
    switch (kind) {
    case FormField::Kind::text: return QStringLiteral("text");
    case FormField::Kind::choice: return QStringLiteral("choice");
    case FormField::Kind::list: return QStringLiteral("list");
    }
    return {};
}

std::optional<FormField::Kind> formFieldKindFromText(QStringView text)
{
    return enumFromText(text, allFormFieldKinds);
}

// The name and label are passed in because they are not among the parameters; everything else is
// looked up by key.
FormField FormField::fromParams(QString name, std::optional<QString> label, const QList<ParamEntry>& params)
{
    FormField field;
    field.name = std::move(name);
    field.label = std::move(label);
    const std::optional<QString> type = scalarText(QStringLiteral("type"), params);
    // A missing type, one without text and an unknown one such as "Choice" all end up as
    // Kind::text.
    const std::optional<Kind> kind = type ? formFieldKindFromText(*type) : std::nullopt;
    field.kind = kind.value_or(Kind::text);
    const std::optional<ParamValue> multiline = ParamEntry::valueFor(QStringLiteral("multiline"), params);
    field.isMultiline = multiline && multiline->boolValue() == true;
    field.defaultValue = scalarText(QStringLiteral("default"), params).value_or(QString());
    field.values = valuesFrom(ParamEntry::valueFor(QStringLiteral("values"), params));
    // Kept optional, so an empty separator stays distinct from none; the default value above folds
    // both cases into "".
    field.separator = scalarText(QStringLiteral("separator"), params);
    return field;
}

QStringList FormField::valuesFrom(const std::optional<ParamValue>& value)
{
    QStringList result;
    if (!value)
        return result;
    // Blank lines are dropped and the rest trimmed, so a string with the lines "a", "" and " b"
    // gives the two choices "a" and "b".
    if (value->kind() == ParamValue::Kind::string) {
        for (const QString& line : UnicodeText::splitLines(*value->text())) {
            const QString trimmed = UnicodeText::trimmedSpaces(line);
            if (!trimmed.isEmpty())
                result.append(trimmed);
        }
    } else if (value->kind() == ParamValue::Kind::list) {
        const QList<ParamValue> elements = *value->listValue();
        for (const ParamValue& element : elements) {
            // List elements are taken as written, neither trimmed nor dropped when empty; only
            // those without a text are skipped.
            if (const std::optional<QString> text = element.text())
                result.append(*text);
        }
    }
    return result;
}

void FormField::writeInto(QList<ParamEntry>& params) const
{
    const QString typeKey = QStringLiteral("type");
    const QString multilineKey = QStringLiteral("multiline");
    const QString valuesKey = QStringLiteral("values");
    const QString defaultKey = QStringLiteral("default");
    if (kind == Kind::text) {
        // Text is what a missing type reads as, so another type is cleared rather than replaced,
        // while an explicit "text" stays where it is.
        if (scalarText(typeKey, params) != QStringLiteral("text"))
            ParamEntry::set(std::nullopt, typeKey, params);
        ParamEntry::set(isMultiline ? std::optional(ParamValue::boolean(true)) : std::nullopt, multilineKey, params);
        ParamEntry::set(std::nullopt, valuesKey, params);
    } else {
        ParamEntry::set(ParamValue::string(textOf(kind)), typeKey, params);
        ParamEntry::set(std::nullopt, multilineKey, params);
        // The decoded choices are compared, not the raw values: a string with the lines "a" and
        // "b" already matches the values a, b and is not turned into a list.
        if (!equalTexts(valuesFrom(ParamEntry::valueFor(valuesKey, params)), values))
            ParamEntry::set(stringList(values), valuesKey, params);
    }
    // An empty default reads the same as a missing one, so it is never written out.
    if (defaultValue.isEmpty())
        ParamEntry::set(std::nullopt, defaultKey, params);
    else if (!equalTexts(scalarText(defaultKey, params), std::optional(defaultValue)))
        ParamEntry::set(ParamValue::string(defaultValue), defaultKey, params);
    // Only a list field writes its separator; for the other kinds the entry is cleared even when
    // the member still holds a value.
    const bool keepsSeparator = kind == Kind::list && separator;
    ParamEntry::set(keepsSeparator ? std::optional(ParamValue::string(*separator)) : std::nullopt,
                    QStringLiteral("separator"), params);
}

QList<ParamEntry> FormField::params() const
{
    QList<ParamEntry> result;
    writeInto(result);
    return result;
}

bool FormField::operator==(const FormField& other) const
{
    return equalTexts(name, other.name) && equalTexts(label, other.label) && kind == other.kind
        && isMultiline == other.isMultiline && equalTexts(defaultValue, other.defaultValue)
        && equalTexts(values, other.values) && equalTexts(separator, other.separator);
}

} // namespace tavrin

// Mixes in exactly the members operator== compares, with texts in canonical form, so equal fields
// hash alike. A member added to one must be added to the other.
size_t std::hash<tavrin::FormField>::operator()(const tavrin::FormField& field) const
{
    size_t seed = 0;
    tavrin::hashText(seed, field.name);
    tavrin::hashText(seed, field.label);
    tavrin::hashValue(seed, static_cast<int>(field.kind));
    tavrin::hashValue(seed, field.isMultiline);
    tavrin::hashText(seed, field.defaultValue);
    tavrin::hashTexts(seed, field.values);
    tavrin::hashText(seed, field.separator);
    return seed;
}
