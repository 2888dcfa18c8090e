/*
 * Compares the trimmed text with the last value set from outside and calls the commit callback on
 * a difference.
 */
#include "TavrinUI/Views/Settings/CommitField.h"

#include "SnippetModel/UnicodeText.h"

namespace tavrin {

CommitField::CommitField(const QString& value, const QString& placeholder, int width, Commit commit, QWidget* parent)
    : QLineEdit(value, parent)
    , m_value(value)
    , m_commit(std::move(commit))
{
    setPlaceholderText(placeholder);
    setFixedWidth(width);
    connect(this, &QLineEdit::returnPressed, this, &CommitField::apply);
}

void CommitField::setValue(const QString& value)
{
    m_value = value;
    if (!hasFocus())
        setText(m_value);
}

void CommitField::apply()
{
    const QString trimmed = UnicodeText::trimmedSpaces(text());
    // m_value changes only through setValue, so the owner must pass the accepted value back; until
    // then the same text is handed over again.
    if (trimmed != m_value)
        m_commit(trimmed);
}

void CommitField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    apply();
}

} // namespace tavrin
