/*
 * Draws a clickable card for a help destination and runs the given action when it is chosen. The
 * constructor lays out the symbol tile, the texts and the arrow as children, and paintEvent()
 * draws the card behind them. Mouse and keyboard both end in the clicked signal, the one place the
 * action is run from. Enter and leave events set m_isHovered through setHovered(), and the next
 * paint picks its colours by it.
 */
#include "TavrinUI/Views/MainWindow/HelpChoice.h"

#include "TavrinUI/Views/Widgets/SymbolIcon.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tavrin {

namespace {

// Replaces the colour's own alpha instead of scaling it; the colour is passed by value, so the
// palette's stays as it was.
QColor withAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(float(alpha));
    return colour;
}

// Plain text is set so that Qt does not look for markup in the text and shows it character by
// character.
QLabel* textLine(const QString& text, const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The symbol on its tile of the accent colour at 10 %.
class SymbolTile : public QWidget {
public:
    SymbolTile(const QString& symbol, QWidget* parent)
        : QWidget(parent)
        , m_icon(symbolIcon(symbol))
    {
        setFixedSize(36, 36);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withAlpha(palette().color(QPalette::Highlight), 0.10));
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
        // Centres the 17-pixel symbol in whole pixels: (36 - 17) / 2 gives 9, which leaves 9
        // pixels to the left and above, 10 to the right and below.
        m_icon.paint(&painter, QRect(QPoint(), QSize(17, 17)).translated((width() - 17) / 2, (height() - 17) / 2));
    }

private:
    QIcon m_icon;
};

} // namespace

HelpChoice::HelpChoice(const HelpDestination& destination, const QUrl& address, std::function<void()> action,
                       QWidget* parent)
    : QAbstractButton(parent)
    , m_destination(destination)
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(destination.title());
    setAccessibleDescription(QStringLiteral("Opens in your browser"));
    setToolTip(address.toString());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(12);
    row->addWidget(new SymbolTile(destination.symbol(), this), 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(textLine(destination.title(), ViewStyle::font(13, QFont::DemiBold), this));
    QLabel* description = textLine(destination.description(), ViewStyle::font(12), this);
    description->setWordWrap(true);
    ViewStyle::makeSecondary(*description);
    texts->addWidget(description);
    QLabel* host = textLine(address.host(), ViewStyle::monospaced(11), this);
    QPalette tertiary = host->palette();
    tertiary.setColor(QPalette::WindowText, withAlpha(palette().color(QPalette::WindowText), 0.35));
    host->setPalette(tertiary);
    texts->addWidget(host);
    row->addLayout(texts, 1);
    row->addSpacing(4);

    auto* arrow = new QLabel(this);
    arrow->setPixmap(symbolIcon(QStringLiteral("arrow.up.right")).pixmap(11, 11));
    row->addWidget(arrow, 0, Qt::AlignVCenter);

    // The action is moved into the handler, which lives as long as the card. An empty function is
    // allowed and makes a click do nothing.
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

// Takes the palette and hover state as arguments and reads no member, so the colours can be had
// without a card.
QColor HelpChoice::fill(const QPalette& palette, bool hovered)
{
    return hovered ? withAlpha(palette.color(QPalette::Highlight), 0.08) : palette.color(QPalette::Base);
}

QColor HelpChoice::border(const QPalette& palette, bool hovered)
{
    return hovered ? withAlpha(palette.color(QPalette::Highlight), 0.60) : palette.color(QPalette::Mid);
}

// The constructor always sets the row as the layout, so layout() is not null here or in
// minimumSizeHint().
QSize HelpChoice::sizeHint() const
{
    return layout()->sizeHint();
}

QSize HelpChoice::minimumSizeHint() const
{
    return layout()->minimumSize();
}

void HelpChoice::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The border lies just inside the card's edge.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Keyboard focus gives the card the accent border but not the tinted fill, which is kept for
    // the pointer.
    painter.setPen(QPen(border(palette(), m_isHovered || hasFocus()), 1));
    painter.setBrush(fill(palette(), m_isHovered));
    painter.drawRoundedRect(card, 9, 9);
}

void HelpChoice::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    setHovered(true);
}

void HelpChoice::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    setHovered(false);
}

void HelpChoice::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // click() emits the same signal as the mouse does. The return keeps the base class from
        // handling the key a second time.
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void HelpChoice::setHovered(bool hovered)
{
    // Only a real change asks for a repaint.
    if (m_isHovered == hovered)
        return;
    m_isHovered = hovered;
    update();
}

} // namespace tavrin
