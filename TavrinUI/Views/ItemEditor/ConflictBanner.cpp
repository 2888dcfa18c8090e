/*
 * Shows a warning note above two buttons and hands each click to the callback given at
 * construction. The banner neither hides itself nor touches the item, so what a click leads to
 * lies wholly in the callbacks. Its rounded orange background is painted here, beneath the child
 * widgets.
 */
#include "TavrinUI/Views/ItemEditor/ConflictBanner.h"

#include "TavrinUI/Views/Widgets/Note.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrin {

ConflictBanner::ConflictBanner(std::function<void()> keepMine, std::function<void()> loadFromDisk, QWidget* parent)
    : QWidget(parent)
    , m_message(new Note(QStringLiteral("This item was changed by another program while you were editing it."),
                         QStringLiteral("exclamationmark.triangle.fill"), Tone::primary, this))
    , m_keepMine(new QPushButton(QStringLiteral("Keep Mine"), this))
    , m_loadFromDisk(new QPushButton(QStringLiteral("Load from Disk"), this))
{
    m_message->textLabel()->setFont(ViewStyle::font(12));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(m_keepMine);
    buttons->addWidget(m_loadFromDisk);
    // The stretch takes up the spare width, so the buttons keep their own size side by side.
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);
    layout->addWidget(m_message);
    layout->addLayout(buttons);
    for (QPushButton* button : {m_keepMine, m_loadFromDisk})
        button->setFont(ViewStyle::font(11));
    // Each callback is moved into its connection and called without a check, so both have to be
    // set: calling an empty std::function throws.
    connect(m_keepMine, &QPushButton::clicked, this, [keepMine = std::move(keepMine)] { keepMine(); });
    connect(m_loadFromDisk, &QPushButton::clicked, this, [loadFromDisk = std::move(loadFromDisk)] { loadFromDisk(); });
}

void ConflictBanner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Looked up at every paint, so that fill and edge follow a change of the palette.
    const QColor orange = ViewStyle::orange(palette());
    QColor fill = orange;
    fill.setAlphaF(0.14f);
    QColor edge = orange;
    edge.setAlphaF(0.5f);
    painter.setPen(QPen(edge, 1));
    painter.setBrush(fill);
    // The line lies inside the edge.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

} // namespace tavrin
