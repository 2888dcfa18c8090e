/*
 * Shows one set's row from a SetSwitchRow that stays fixed for the view's lifetime. A click goes
 * out through the row's change function and leaves the row as it was, so a new state needs a new
 * view. Only colours are worked out again later, when the palette changes or the view is painted.
 */
#include "TavrinUI/Views/Apps/SetSwitchView.h"

#include "TavrinUI/Views/Widgets/ElidedLabel.h"
#include "TavrinUI/Views/Widgets/Tag.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

namespace tavrin {

SetSwitchView::SetSwitchView(SetSwitchRow row, QWidget* parent)
    : QWidget(parent)
    , m_row(std::move(row))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 7, 12, 7);
    layout->setSpacing(10);

    m_checkBox = new QCheckBox(m_row.name);
    m_checkBox->setObjectName(QStringLiteral("set:") + m_row.name);
    m_checkBox->setFont(ViewStyle::font(13, m_row.isDifferent ? QFont::DemiBold : QFont::Normal));
    m_checkBox->setFixedWidth(170);
    m_checkBox->setChecked(m_row.isOn);
    m_checkBox->setEnabled(!m_row.isDisabled);
    m_checkBox->setAccessibleDescription(m_row.note);
    // clicked is not emitted by setChecked, so putting the stored value back does not loop. With
    // isOn false, a click passes on = true, the box returns to unchecked, and change(true) runs
    // last, after which the view is not touched.
    connect(m_checkBox, &QCheckBox::clicked, this, [this](bool on) {
        m_checkBox->setChecked(m_row.isOn);
        if (m_row.change)
            m_row.change(on);
    });
    layout->addWidget(m_checkBox);

    m_note = new ElidedLabel;
    m_note->setElideMode(Qt::ElideMiddle);
    m_note->setFont(ViewStyle::font(12));
    m_note->setText(m_row.note);
    layout->addWidget(m_note, 1);
    layout->addSpacing(4);
    if (m_row.tag)
        layout->addWidget(new Tag(*m_row.tag, Tag::Kind::yaml));
    paintNote();
}

void SetSwitchView::paintNote()
{
    QPalette painted = m_note->palette();
    painted.setColor(QPalette::WindowText,
                     m_row.isDifferent ? ViewStyle::blue(palette()) : ViewStyle::secondary(palette()));
    m_note->setPalette(painted);
}

void SetSwitchView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The note's colour was set explicitly, so it would keep the old shade without this.
    if (event->type() == QEvent::PaletteChange)
        paintNote();
}

void SetSwitchView::paintEvent(QPaintEvent*)
{
    if (!m_row.isDifferent)
        return;
    QColor accent = palette().color(QPalette::Highlight);
    accent.setAlphaF(0.06f);
    QPainter(this).fillRect(rect(), accent);
}

} // namespace tavrin
