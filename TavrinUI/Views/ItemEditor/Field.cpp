/*
 * Stacks a title label and the widgets added later in one column, and keeps label and accessible
 * name in step.
 */
#include "TavrinUI/Views/ItemEditor/Field.h"

#include "TavrinUI/Views/Widgets/FieldLabel.h"

#include <QVBoxLayout>

namespace tavrin {

Field::Field(const QString& title, QWidget* parent)
    : QWidget(parent)
    , m_label(new FieldLabel(title, this))
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(6);
    m_layout->addWidget(m_label);
    setAccessibleName(title);
}

void Field::addContent(QWidget* content)
{
    // The layout makes this row the content's parent, so the row deletes it.
    m_layout->addWidget(content);
}

void Field::setTitle(const QString& title)
{
    m_label->setText(title);
    setAccessibleName(title);
}

} // namespace tavrin
