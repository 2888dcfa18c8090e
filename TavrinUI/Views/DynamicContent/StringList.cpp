/*
 * Keeps a list of strings and one row of widgets per string, in the same order. Adding and
 * removing change m_items, make all rows again and then report the list; typing in a row changes
 * the item in place and reports it without new rows. A list set from outside replaces the rows but
 * is not reported back. Row callbacks hold a position, so rows and items must keep matching.
 */
#include "TavrinUI/Views/DynamicContent/StringList.h"

#include "TavrinUI/Views/DynamicContent/ListEntryField.h"
#include "TavrinUI/Views/DynamicContent/ListRows.h"
#include "TavrinUI/Views/DynamicContent/RemoveButton.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tavrin {

StringList::StringList(QStringList items, const QString& prompt, Change onChange, QWidget* parent)
    : QWidget(parent)
    , m_items(std::move(items))
    , m_onChange(std::move(onChange))
    , m_rows(new QVBoxLayout)
    , m_entry(new ListEntryField(this))
{
    setFont(ViewStyle::font(13));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(4);
    layout->addLayout(m_rows);
    m_entry->setPlaceholderText(prompt);
    m_entry->setAccessibleName(prompt);
    connect(m_entry, &QLineEdit::returnPressed, this, &StringList::add);
    layout->addWidget(m_entry);
    rebuild();
}

// Does not call changed(), so an owner that sets the list gets no echo of it.
void StringList::setItems(const QStringList& items)
{
    if (items == m_items)
        return;
    m_items = items;
    rebuild();
}

void StringList::add()
{
    // Only empty text is refused: spaces and duplicates of other items are added as typed.
    if (m_entry->text().isEmpty())
        return;
    m_items.append(m_entry->text());
    m_entry->clear();
    rebuild();
    changed();
}

// Makes no new rows, as that would discard the field being typed in, along with its focus and
// cursor. The field's own text is not touched either.
void StringList::edit(qsizetype index, const QString& text)
{
    if (index < 0 || index >= m_items.size())
        return;
    m_items[index] = text;
    // The button carries the item's text in its name, so it has to follow each edit.
    if (auto* button = qobject_cast<RemoveButton*>(removeButtons().value(index)))
        button->setRowText(text);
    changed();
}

void StringList::remove(qsizetype index)
{
    if (index < 0 || index >= m_items.size())
        return;
    m_items.removeAt(index);
    // Every row after the removed one holds a position that is now one too high. Removing index 1
    // from "a", "b", "c" leaves "c" at 1, and its new row is bound to 1.
    rebuild();
    changed();
}

// Called after items and rows agree, so the callback can safely read the list or set another.
void StringList::changed()
{
    if (m_onChange)
        m_onChange(m_items);
}

void StringList::rebuild()
{
    discardListRows(*m_rows);
    for (qsizetype index = 0; index < m_items.size(); ++index) {
        auto* row = new QWidget(this);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(6);
        auto* field = new QLineEdit(m_items[index], row);
        // textEdited is emitted for the user's typing only, not for text set by code.
        connect(field, &QLineEdit::textEdited, this, [this, index](const QString& text) { edit(index, text); });
        rowLayout->addWidget(field, 1);
        auto* button = new RemoveButton(m_items[index], row);
        connect(button, &QToolButton::clicked, this, [this, index] { remove(index); });
        rowLayout->addWidget(button);
        m_rows->addWidget(row);
    }
}

// Walks the layout rather than the child widgets, because discarded rows remain children until
// their deferred deletion. The result's index is the item's index.
QList<QLineEdit*> StringList::itemFields() const
{
    QList<QLineEdit*> fields;
    for (int i = 0; i < m_rows->count(); ++i)
        fields.append(m_rows->itemAt(i)->widget()->findChild<QLineEdit*>());
    return fields;
}

// Same order as the items, which lets edit() find a row's button by its position.
QList<QWidget*> StringList::removeButtons() const
{
    QList<QWidget*> buttons;
    for (int i = 0; i < m_rows->count(); ++i)
        buttons.append(m_rows->itemAt(i)->widget()->findChild<RemoveButton*>());
    return buttons;
}

} // namespace tavrin
