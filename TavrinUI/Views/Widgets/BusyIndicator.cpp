/*
 * Paints a wheel of spokes in the text colour and turns it with a timer: each tick moves m_step on
 * by one spoke and asks for a repaint, while the show and hide events start and stop the ticking.
 */
#include "TavrinUI/Views/Widgets/BusyIndicator.h"

#include <QPainter>

namespace tavrin {

namespace {

constexpr int spokes = 8;

} // namespace

BusyIndicator::BusyIndicator(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Eight steps of 100 ms make one turn in 0.8 seconds.
    m_timer.setInterval(100);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % spokes;
        update();
    });
}

void BusyIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width() / 2.0, height() / 2.0);
    const qreal radius = std::min(width(), height()) / 2.0;
    QColor colour = palette().color(QPalette::WindowText);
    for (int spoke = 0; spoke < spokes; ++spoke) {
        // The spoke at the current step is darkest; the ones behind it fade.
        const int age = (m_step - spoke + spokes) % spokes;
        // Opacity falls evenly from 1 at age 0 to 0.15 at age 7. At step 2, spoke 2 has age 0,
        // spoke 1 has age 1 and spoke 3, next in turn, has age 7.
        colour.setAlphaF(1.0f - 0.85f * float(age) / float(spokes - 1));
        painter.setPen(QPen(colour, radius / 4.5, Qt::SolidLine, Qt::RoundCap));
        // Without the save and restore, each rotation would add to the one before.
        painter.save();
        painter.rotate(360.0 * spoke / spokes);
        painter.drawLine(QPointF(0, -radius * 0.45), QPointF(0, -radius * 0.85));
        painter.restore();
    }
}

void BusyIndicator::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_timer.start();
}

void BusyIndicator::hideEvent(QHideEvent* event)
{
    m_timer.stop();
    QWidget::hideEvent(event);
}

} // namespace tavrin
