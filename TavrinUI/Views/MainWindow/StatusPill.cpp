/*
 * Draws a status as a tinted capsule with a dot and a label, and keeps its size the same for the
 * five statuses. setStatus() stores the status, renews the tooltip and the accessible name and
 * asks for a repaint; paintEvent() then works out the colour, the label and their place from
 * m_status. Measuring and painting share labelFont() and contentWidth(), and they have to go on
 * doing so for the content to fit the capsule.
 */
#include "TavrinUI/Views/MainWindow/StatusPill.h"

#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QPainter>

namespace tavrin {

namespace {

constexpr int dotSize = 7;
constexpr int spacing = 6;
constexpr int horizontalMargin = 11;
constexpr int verticalMargin = 5;

QFont labelFont()
{
    return ViewStyle::font(12, QFont::Medium);
}

// sizeHint() measures these, so a new status belongs here as well as in label() and colour(); left
// out, its label could be wider than the capsule.
constexpr EngineStatus everyStatus[] = {EngineStatus::running, EngineStatus::paused, EngineStatus::secureInput,
                                        EngineStatus::notRunning, EngineStatus::notInstalled};

int contentWidth(const QFontMetrics& metrics, EngineStatus status)
{
    return dotSize + spacing + metrics.horizontalAdvance(StatusPill::label(status));
}

} // namespace

StatusPill::StatusPill(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Fills in the tooltip and the accessible name for the initial status, before a real one is
    // known.
    setStatus(m_status, std::nullopt);
}

void StatusPill::setStatus(EngineStatus status, std::optional<EngineVersion> version)
{
    m_status = status;
    setToolTip(toolTipFor(status, version));
    setAccessibleName(QStringLiteral("Espanso status: ") + label(status));
    updateGeometry();
    update();
}

QString StatusPill::label(EngineStatus status)
{
    switch (status) {
    case EngineStatus::running: return QStringLiteral("Running");
    case EngineStatus::paused: return QStringLiteral("Paused");
    case EngineStatus::secureInput: return QStringLiteral("Secure Input");
    case EngineStatus::notRunning: return QStringLiteral("Not running");
    case EngineStatus::notInstalled: return QStringLiteral("Espanso not found");
    }
    return {};
}

QColor StatusPill::colour(EngineStatus status, const QPalette& palette)
{
    switch (status) {
    case EngineStatus::running: return ViewStyle::green(palette);
    case EngineStatus::paused:
    case EngineStatus::secureInput: return ViewStyle::orange(palette);
    case EngineStatus::notRunning: return ViewStyle::secondary(palette);
    case EngineStatus::notInstalled: return ViewStyle::red(palette);
    }
    return ViewStyle::secondary(palette);
}

QString StatusPill::toolTipFor(EngineStatus status, const std::optional<EngineVersion>& version)
{
    // A missing program comes first, even when a version is passed along. After that a known
    // version replaces the label as the tooltip.
    if (status == EngineStatus::notInstalled)
        return QStringLiteral("The espanso program was not found. Abbreviations can be viewed but will not expand.");
    if (version)
        return QStringLiteral("Espanso ") + version->description();
    return label(status);
}

QSize StatusPill::sizeHint() const
{
    // As wide as the widest label, whatever the status: a change of
    // status moves nothing in the toolbar.
    const QFontMetrics metrics(labelFont());
    int content = 0;
    for (const EngineStatus status : everyStatus)
        content = std::max(content, contentWidth(metrics, status));
    // With a widest content of 120 and a text height of 15, this gives 120 + 22 by 15 + 10, that
    // is 142 by 25.
    return {content + 2 * horizontalMargin, std::max(dotSize, metrics.height()) + 2 * verticalMargin};
}

void StatusPill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor tint = colour(m_status, palette());
    const QSize size = sizeHint();
    // The capsule keeps its hinted size and is centred vertically if the widget is given more
    // height.
    const QRectF capsule(0, (height() - size.height()) / 2.0, size.width(), size.height());

    QColor faint = tint;
    faint.setAlphaF(tint.alphaF() * 0.14f);
    // Without this the painter would outline the capsule and the dot.
    painter.setPen(Qt::NoPen);
    painter.setBrush(faint);
    painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);

    // The dot and the label in the middle of the capsule.
    const QFont font = labelFont();
    // In a capsule 142 wide, content of 60 starts at 41, and the widest content, 120, starts at
    // 11, which is the horizontal margin.
    const qreal left = (capsule.width() - contentWidth(QFontMetrics(font), m_status)) / 2.0;
    const qreal centreY = capsule.center().y();
    painter.setBrush(tint);
    painter.drawEllipse(QRectF(left, centreY - dotSize / 2.0, dotSize, dotSize));

    painter.setFont(font);
    painter.setPen(tint);
    // The rectangle reaches past the capsule on the right, which does no harm as the text is
    // aligned left.
    const QRectF text(left + dotSize + spacing, capsule.top(), capsule.width(), capsule.height());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, label(m_status));
}

} // namespace tavrin
