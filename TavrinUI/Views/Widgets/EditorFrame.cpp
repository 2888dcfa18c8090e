/*
 * Paints the rounded box around an editor, which goes into the frame's own layout.
 */
#include "TavrinUI/Views/Widgets/EditorFrame.h"

#include <QPainter>
#include <QVBoxLayout>

namespace tavrin {

EditorFrame::EditorFrame(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    // Keeps the content off the outline.
    layout->setContentsMargins(1, 1, 1, 1);
}

void EditorFrame::setReadOnly(bool isReadOnly)
{
    if (isReadOnly == m_isReadOnly)
        return;
    m_isReadOnly = isReadOnly;
    update();
}

void EditorFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    // Borrows only the disabled colour; the frame and its content stay enabled.
    painter.setBrush(palette().color(m_isReadOnly ? QPalette::Disabled : palette().currentColorGroup(), QPalette::Base));
    // The half-pixel inset centres the line on whole pixels, keeping its straight sides sharp.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}

} // namespace tavrin
