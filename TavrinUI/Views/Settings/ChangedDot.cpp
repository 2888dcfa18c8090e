/*
 * Paints a round dot and ties its visibility to two flags: both setters end in the same visibility
 * test, and painting picks the colour from the on flag.
 */
#include "TavrinUI/Views/Settings/ChangedDot.h"

#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QPainter>

namespace tavrin {

ChangedDot::ChangedDot(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(6, 6);
    QSizePolicy policy = sizePolicy();
    // A hidden widget otherwise gives up its layout space, and the row would shift.
    policy.setRetainSizeWhenHidden(true);
    setSizePolicy(policy);
    setAccessibleName(QStringLiteral("Changed from default"));
    setVisible(false);
}

void ChangedDot::setOn(bool on)
{
    m_isOn = on;
    setVisible(m_isOn || m_isDimmedWhenOff);
    update();
}

void ChangedDot::setDimmedWhenOff(bool dimmed)
{
    m_isDimmedWhenOff = dimmed;
    // Runs the visibility test and repaint again with the state unchanged.
    setOn(m_isOn);
}

void ChangedDot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor colour = palette().color(QPalette::Highlight);
    if (!m_isOn) {
        colour = ViewStyle::secondary(palette());
        colour.setAlphaF(0.4f);
    }
    painter.setBrush(colour);
    painter.drawEllipse(rect());
}

} // namespace tavrin
