/*
 * Edits a list of label and inserted-text pairs, with m_rows as the data and the row widgets built
 * from it. Typing changes m_rows in place and leaves the fields alone, while adding, removing or a
 * differing list from outside rebuilds every row. Edits made here end in changed, which passes on
 * the complete list; setRows does not call it, so outside updates are not echoed.
 */
#include "TavrinUI/Views/DynamicContent/ChoiceList.h"

#include "TavrinUI/Views/DynamicContent/ListEntryField.h"
#include "TavrinUI/Views/DynamicContent/ListRows.h"
#include "TavrinUI/Views/DynamicContent/RemoveButton.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tavrin {

ChoiceList::ChoiceList(QList<ChoiceRow> rows, Change onChange, QWidget* parent)
    : QWidget(parent)
    , m_rows(std::move(rows))
    , m_onChange(std::move(onChange))
    , m_rowLayout(new QVBoxLayout)
    , m_entry(new ListEntryField(this))
{
    setFont(ViewStyle::font(13));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    m_rowLayout->setSpacing(4);
    layout->addLayout(m_rowLayout);
    m_entry->setPlaceholderText(QStringLiteral("Add a value"));
    m_entry->setAccessibleName(QStringLiteral("Add a value"));
    connect(m_entry, &QLineEdit::returnPressed, this, &ChoiceList::add);
    layout->addWidget(m_entry);
    rebuild();
}

void ChoiceList::setRows(const QList<ChoiceRow>& rows)
{
    // An owner may hand back the list it has just received. It compares equal, so the field being
    // typed in survives with its focus and cursor.
    if (rows == m_rows)
        return;
    m_rows = rows;
    rebuild();
}

void ChoiceList::add()
{
    // Only an entirely empty text is refused: spaces and duplicates are accepted as labels.
    if (m_entry->text().isEmpty())
        return;
    m_rows.append(ChoiceRow {m_entry->text(), QString()});
    m_entry->clear();
    rebuild();
    changed();
}

void ChoiceList::editLabel(qsizetype index, const QString& label)
{
    if (index < 0 || index >= m_rows.size())
        return;
    m_rows[index].label = label;
    // Position 2 is the remove button, after the two fields. It is updated directly because a
    // rebuild would replace the field the user is typing in.
    if (auto* button = qobject_cast<RemoveButton*>(rowWidgets(index).value(2)))
        button->setRowText(label);
    changed();
}

void ChoiceList::editInserted(qsizetype index, const QString& inserted)
{
    if (index < 0 || index >= m_rows.size())
        return;
    m_rows[index].inserted = inserted;
    changed();
}

void ChoiceList::remove(qsizetype index)
{
    if (index < 0 || index >= m_rows.size())
        return;
    m_rows.removeAt(index);
    // The handlers hold fixed positions, so they must be made anew. After removing row 0 of A, B,
    // C, B's old handlers would still say 1, which is now C.
    rebuild();
    changed();
}

void ChoiceList::changed()
{
    if (m_onChange)
        m_onChange(m_rows);
}

void ChoiceList::rebuild()
{
    discardListRows(*m_rowLayout);
    for (qsizetype index = 0; index < m_rows.size(); ++index) {
        auto* row = new QWidget(this);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(6);
        auto* label = new QLineEdit(m_rows[index].label, row);
        label->setPlaceholderText(QStringLiteral("Label"));
        label->setAccessibleName(QStringLiteral("Label"));
        // textEdited reports typing only, not text set by code.
        connect(label, &QLineEdit::textEdited, this, [this, index](const QString& text) { editLabel(index, text); });
        rowLayout->addWidget(label, 1);
        auto* inserted = new QLineEdit(m_rows[index].inserted, row);
        inserted->setPlaceholderText(QStringLiteral("Inserts the label"));
        inserted->setAccessibleName(QStringLiteral("Inserted text"));
        connect(inserted, &QLineEdit::textEdited, this,
                [this, index](const QString& text) { editInserted(index, text); });
        rowLayout->addWidget(inserted, 1);
        auto* button = new RemoveButton(m_rows[index].label, row);
        connect(button, &QToolButton::clicked, this, [this, index] { remove(index); });
        rowLayout->addWidget(button);
        m_rowLayout->addWidget(row);
    }
}

QList<QWidget*> ChoiceList::rowWidgets(qsizetype index) const
{
    // Checked against the layout and not m_rows, since the widgets are read from there. The order
    // returned is the order in which rebuild adds them.
    if (index < 0 || index >= m_rowLayout->count())
        return {};
    QList<QWidget*> widgets;
    QLayout* row = m_rowLayout->itemAt(int(index))->widget()->layout();
    for (int i = 0; i < row->count(); ++i)
        widgets.append(row->itemAt(i)->widget());
    return widgets;
}

} // namespace tavrin
