/*
 * Paints a small chip of monospaced text, white on crimson for YAML and muted on a faint tint of
 * the palette's text colour for the other kind. The size hint and the painting measure with the
 * same font and padding, so the text fits its chip.
 */
#include "TavrinUI/Views/Widgets/Tag.h"

#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QPainter>

namespace tavrin {

namespace {

constexpr int horizontalPadding = 6;
constexpr int verticalPadding = 2;
constexpr qreal cornerRadius = 4;

// The one crimson of every YAML tag, whatever the theme.
const QColor& yamlFill()
{
    static const QColor colour = QColor::fromRgbF(0.76f, 0.09f, 0.36f);
    return colour;
}

} // namespace

Tag::Tag(QString text, Kind kind, QWidget* parent)
    : QWidget(parent)
    , m_text(std::move(text))
    , m_kind(kind)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // On screen the colours tell the kinds apart; a screen reader gets the difference in words.
    setAccessibleName(spokenText(m_text, m_kind));
}

QString Tag::spokenText(const QString& text, Kind kind)
{
    return (kind == Kind::yaml ? QStringLiteral("Written to YAML: ") : QStringLiteral("Kept by the app: ")) + text;
}

QFont Tag::textFont() const
{
    return ViewStyle::monospaced(11, m_kind == Kind::yaml ? QFont::DemiBold : QFont::Normal);
}

QSize Tag::sizeHint() const
{
    const QFontMetrics metrics(textFont());
    return {metrics.horizontalAdvance(m_text) + 2 * horizontalPadding, metrics.height() + 2 * verticalPadding};
}

void Tag::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The chip keeps its hinted size and is centred in a taller widget: 30 high with a hint of 20,
    // it starts 5 down.
    const QRectF chip = QRectF(QPointF(0, 0), sizeHint()).translated(0, (height() - sizeHint().height()) / 2.0);

    QColor fill = yamlFill();
    QColor ink = Qt::white;
    if (m_kind == Kind::sidecar) {
        fill = palette().color(QPalette::WindowText);
        // Mostly transparent, so the tint suits light and dark palettes.
        fill.setAlphaF(0.08f);
        ink = ViewStyle::secondary(palette());
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(chip, cornerRadius, cornerRadius);

    painter.setFont(textFont());
    painter.setPen(ink);
    painter.drawText(chip, Qt::AlignCenter, m_text);
}

} // namespace tavrin
