/*
 * Keeps the owner's value apart from the text being typed. apply() hands a differing number to the
 * callback but doesn't store it, so the owner has to answer with setValue(); otherwise losing the
 * focus after Return would hand the same number over again.
 */
#include "TavrinUI/Views/Widgets/NumberField.h"

#include "SnippetModel/UnicodeText.h"

#include <algorithm>

namespace tavrin {

NumberField::NumberField(std::optional<qint64> value, Range range, const QString& placeholder, Commit commit,
                         QWidget* parent)
    : QLineEdit(parent)
    , m_value(value)
    , m_range(range)
    , m_commit(std::move(commit))
{
    setPlaceholderText(placeholder);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setFixedWidth(64);
    connect(this, &QLineEdit::returnPressed, this, &NumberField::apply);
    showValue();
}

void NumberField::setValue(std::optional<qint64> value)
{
    m_value = value;
    if (!hasFocus())
        showValue();
}

void NumberField::showValue()
{
    setText(m_value ? QString::number(*m_value) : QString());
}

std::optional<qint64> NumberField::parse(const QString& trimmed)
{
    qsizetype digits = trimmed.startsWith(u'+') || trimmed.startsWith(u'-') ? 1 : 0;
    // An empty text or a lone sign has no digits and is no number.
    if (digits == trimmed.size())
        return std::nullopt;
    for (qsizetype i = digits; i < trimmed.size(); ++i) {
        if (trimmed[i] < u'0' || trimmed[i] > u'9')
            return std::nullopt;
    }
    bool ok = false;
    // toLongLong refuses "+"; the sign is checked above, the rest is digits.
    const qint64 number = trimmed.sliced(trimmed.startsWith(u'+') ? 1 : 0).toLongLong(&ok, 10);
    return ok ? std::optional(number) : std::nullopt;
}

void NumberField::apply()
{
    const QString trimmed = UnicodeText::trimmedSpaces(text());
    if (trimmed.isEmpty()) {
        setText(QString());
        if (m_value)
            m_commit(std::nullopt);
        return;
    }
    const std::optional<qint64> number = parse(trimmed);
    if (!number) {
        showValue();
        return;
    }
    // std::clamp needs lowest to be no greater than highest. In a range of 1 to 100, "250" becomes
    // 100, which is shown but handed over only if the value wasn't 100 already.
    const qint64 clamped = std::clamp(*number, m_range.lowest, m_range.highest);
    setText(QString::number(clamped));
    if (m_value != clamped)
        m_commit(clamped);
}

void NumberField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    apply();
}

} // namespace tavrin
