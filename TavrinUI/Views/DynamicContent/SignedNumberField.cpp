/*
 * Converts between a number and its localized text, and keeps the last accepted number in m_value.
 * Return and loss of focus both lead to apply(), which parses the text, stores and commits the
 * number, then writes the text again from m_value. Text that cannot be parsed is replaced in the
 * same way, without a commit.
 */
#include "TavrinUI/Views/DynamicContent/SignedNumberField.h"

#include <QEvent>
#include <QLocale>

namespace tavrin {

SignedNumberField::SignedNumberField(qint64 value, const QString& label, Commit commit, QWidget* parent)
    : QLineEdit(parent)
    , m_value(value)
    , m_commit(std::move(commit))
{
    setAccessibleName(label);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setFixedWidth(52);
    connect(this, &QLineEdit::returnPressed, this, &SignedNumberField::apply);
    showValue();
}

QString SignedNumberField::shown(qint64 value, const QLocale& locale)
{
    // The locale writes the minus sign itself, so only positive numbers need a sign added: 3
    // becomes "+3" in English, while 0 and -2 stay as they are.
    const QString digits = locale.toString(value);
    return value > 0 ? locale.positiveSign() + digits : digits;
}

std::optional<qint64> SignedNumberField::parse(const QString& text, const QLocale& locale)
{
    QString number = text.trimmed();
    // The locale reads its minus sign but not always its plus sign.
    const QString plus = locale.positiveSign();
    if (!plus.isEmpty() && number.startsWith(plus)) {
        number.remove(0, plus.size());
        // A second sign is refused here, since the rest of "+-3" would otherwise read as -3.
        if (number.startsWith(plus) || number.startsWith(locale.negativeSign()))
            return std::nullopt;
    }
    bool ok = false;
    const qint64 value = locale.toLongLong(number, &ok);
    return ok ? std::optional(value) : std::nullopt;
}

void SignedNumberField::setValue(qint64 value)
{
    // The number is stored even while the user is typing; only the text waits. A later apply()
    // replaces it if the typed text parses.
    m_value = value;
    if (!hasFocus())
        showValue();
}

void SignedNumberField::showValue()
{
    setText(shown(m_value, locale()));
}

void SignedNumberField::apply()
{
    const std::optional<qint64> number = parse(text(), locale());
    if (!number) {
        showValue();
        return;
    }
    // Stored before the commit, so that a setValue() made by the owner during the commit is not
    // overwritten.
    m_value = *number;
    // Runs even when the number is unchanged, for instance on Return and again when the focus
    // leaves, so the callback must bear repeats.
    if (m_commit)
        m_commit(*number);
    // What the commit made of it: the owner may have set another value.
    showValue();
}

void SignedNumberField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    apply();
}

void SignedNumberField::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    // Text being typed is left alone and will be parsed in the new locale.
    if (event->type() == QEvent::LocaleChange && !hasFocus())
        showValue();
}

} // namespace tavrin
