/*
 * Translates between the variable's params and the plain texts, lists and rows the editors work
 * with. The readers look a key up afresh on every call and hold no state. The text, list and row
 * writers build one param value and pass it to setParam(), which stores it in the sheet's copy and
 * refreshes the sheet.
 */
#include "TavrinUI/Views/DynamicContent/VariableSheet.h"

namespace tavrin {

namespace {

const QString valuesKey = QStringLiteral("values");

} // namespace

QString VariableSheet::paramText(const QString& key) const
{
    const std::optional<ParamValue> value = ParamEntry::valueFor(key, m_variable.params);
    return value ? value->text().value_or(QString()) : QString();
}

QStringList VariableSheet::stringList(const QString& key) const
{
    const std::optional<ParamValue> value = ParamEntry::valueFor(key, m_variable.params);
    QStringList texts;
    // The conditional yields a list by value, which the loop keeps alive until it ends; a missing
    // key or a value that is no list gives zero rounds.
    for (const ParamValue& element : value ? value->listValue().value_or(QList<ParamValue>()) : QList<ParamValue>()) {
        if (const std::optional<QString> text = element.text())
            texts.append(*text);
    }
    return texts;
}

QList<ChoiceRow> VariableSheet::choiceRows() const
{
    const std::optional<ParamValue> value = ParamEntry::valueFor(valuesKey, m_variable.params);
    QList<ChoiceRow> rows;
    for (const ParamValue& element : value ? value->listValue().value_or(QList<ParamValue>()) : QList<ParamValue>()) {
        if (const std::optional<QString> text = element.text()) {
            // A plain "Yes" becomes the row "Yes" with no inserted text, while a map with label
            // "Yes" and id "y" becomes "Yes" inserting "y".
            rows.append({*text, QString()});
            continue;
        }
        // An element that is no map gives no entries, hence no label, and is passed over below.
        const QList<ParamEntry> entries = element.entries().value_or(QList<ParamEntry>());
        const std::optional<ParamValue> label = ParamEntry::valueFor(QStringLiteral("label"), entries);
        if (!label || !label->text())
            continue;
        const std::optional<ParamValue> id = ParamEntry::valueFor(QStringLiteral("id"), entries);
        rows.append({*label->text(), id ? id->text().value_or(QString()) : QString()});
    }
    return rows;
}

void VariableSheet::setParamText(const QString& key, const QString& text)
{
    setParam(key, ParamValue::string(text));
}

void VariableSheet::setStringList(const QString& key, const QStringList& items)
{
    QList<ParamValue> elements;
    for (const QString& item : items)
        elements.append(ParamValue::string(item));
    setParam(key, ParamValue::list(elements));
}

void VariableSheet::setChoiceRows(const QList<ChoiceRow>& rows)
{
    QList<ParamValue> elements;
    for (const ChoiceRow& row : rows) {
        // The empty inserted text is the mark choiceRows() sets for a scalar, so a plain "Yes" is
        // written back as a plain "Yes".
        if (row.inserted.isEmpty())
            elements.append(ParamValue::string(row.label));
        else
            elements.append(ParamValue::map({{QStringLiteral("label"), ParamValue::string(row.label)},
                                             {QStringLiteral("id"), ParamValue::string(row.inserted)}}));
    }
    setParam(valuesKey, ParamValue::list(elements));
}

void VariableSheet::setParam(const QString& key, const ParamValue& value)
{
    // The refresh must follow the change, since the preview and the default button are worked out
    // from the params.
    ParamEntry::set(value, key, m_variable.params);
    refresh();
}

} // namespace tavrin
