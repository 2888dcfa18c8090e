#include "TavrinUI/Views/Widgets/ControlStyle.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>
#include <cmath>

namespace tavrin {

namespace {

// How much of the text colour the outline takes: a grey close to Fusion's
// own on a light palette; less on a disabled control, which still shows
// its edge.
constexpr float outlineStrength = 0.35f;
constexpr float disabledOutlineStrength = 0.25f;
// The contrast a placeholder needs on the base colour, as for large text.
constexpr double readableContrast = 3.0;

QColor mixed(const QColor& base, const QColor& over, float strength)
{
    const auto channel = [&](float from, float to) { return from + (to - from) * strength; };
    return QColor::fromRgbF(channel(base.redF(), over.redF()), channel(base.greenF(), over.greenF()),
                            channel(base.blueF(), over.blueF()));
}

double luminance(const QColor& colour)
{
    const auto linear = [](float channel) {
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

bool hasKeyboardFocus(const QStyleOption& option)
{
    return (option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_KeyboardFocusChange);
}

} // namespace

void ControlStyle::install()
{
    if (!qobject_cast<ControlStyle*>(QApplication::style()))
        QApplication::setStyle(new ControlStyle);
}

QColor ControlStyle::outline(const QPalette& palette)
{
    // The disabled text colour is itself faint: the active one, less of it.
    const bool isEnabled = palette.currentColorGroup() != QPalette::Disabled;
    return mixed(palette.color(QPalette::Base), palette.color(QPalette::Active, QPalette::Text),
                 isEnabled ? outlineStrength : disabledOutlineStrength);
}

bool ControlStyle::isReadable(const QColor& placeholder, const QColor& base)
{
    return contrast(mixed(base, placeholder, placeholder.alphaF()), base) >= readableContrast;
}

double ControlStyle::contrast(const QColor& one, const QColor& other)
{
    const double lighter = std::max(luminance(one), luminance(other));
    const double darker = std::min(luminance(one), luminance(other));
    return (lighter + 0.05) / (darker + 0.05);
}

void ControlStyle::polish(QPalette& palette)
{
    QProxyStyle::polish(palette);
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        if (isReadable(palette.color(group, QPalette::PlaceholderText), palette.color(group, QPalette::Base)))
            continue;
        QColor placeholder = palette.color(group, QPalette::Text);
        placeholder.setAlphaF(0.5f);
        palette.setColor(group, QPalette::PlaceholderText, placeholder);
    }
}

bool ControlStyle::isFusion() const
{
    return baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0;
}

void ControlStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const
{
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    if (!isFusion())
        return;
    // Over Fusion's own edge, on the same pixels; a field or box that has
    // the keyboard focus keeps Fusion's focus colour.
    const QRectF edge = QRectF(option->rect).adjusted(0, 0, -1, -1).translated(0.5, 0.5);
    QPainterPath path;
    switch (element) {
    case PE_FrameLineEdit:
        if (option->state & State_HasFocus)
            return;
        path.addRoundedRect(edge, 2, 2);
        break;
    case PE_IndicatorCheckBox:
        if (hasKeyboardFocus(*option))
            return;
        path.addRect(edge);
        break;
    case PE_IndicatorRadioButton: {
        if (hasKeyboardFocus(*option))
            return;
        const QRect& rect = option->rect;
        const qreal radius = (rect.width() + (rect.width() + 1) % 2) / 2.0 - 1;
        path.addEllipse(QPointF(rect.center()) + QPointF(1, 1), radius, radius);
        break;
    }
    case PE_Frame:
        path.addRect(QRectF(option->rect).adjusted(0, 0, -1, -1));
        break;
    default: return;
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, element != PE_Frame);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(outline(option->palette), 1));
    painter->drawPath(path);
    painter->restore();
}

} // namespace tavrin
