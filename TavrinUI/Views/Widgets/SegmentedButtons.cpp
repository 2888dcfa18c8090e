/*
 * Lays out one checkable button per title in an exclusive group whose ids are the titles'
 * positions, so that clicks, checked() and setChecked() all speak in indexes.
 */
#include "TavrinUI/Views/Widgets/SegmentedButtons.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>

namespace tavrin {

SegmentedButtons::SegmentedButtons(const QStringList& titles, int checked, std::function<void(int)> choose,
                                   QWidget* parent)
    : QWidget(parent)
    , m_group(new QButtonGroup(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int index = 0; index < titles.size(); ++index) {
        auto* button = new QPushButton(titles[index], this);
        button->setCheckable(true);
        // In a dialog an auto-default button could be pressed by the Enter key.
        button->setAutoDefault(false);
        button->setChecked(index == checked);
        m_group->addButton(button, index);
        row->addWidget(button);
        m_buttons.append(button);
    }
    row->addStretch(1);
    // idClicked follows a click, not setChecked(), so setting the choice from code doesn't call
    // `choose`.
    connect(m_group, &QButtonGroup::idClicked, this, std::move(choose));
}

int SegmentedButtons::checked() const
{
    // -1 while no button is down, as when the constructor's index matched no title.
    return m_group->checkedId();
}

void SegmentedButtons::setChecked(int index)
{
    if (QAbstractButton* button = m_group->button(index))
        button->setChecked(true);
}

QPushButton* SegmentedButtons::button(const QString& title) const
{
    for (QPushButton* button : m_buttons) {
        if (button->text() == title)
            return button;
    }
    return nullptr;
}

} // namespace tavrin
