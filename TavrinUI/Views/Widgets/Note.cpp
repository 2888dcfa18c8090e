/*
 * Shows a symbol and a wrapping text in one colour. setContent() stores what to show, and paint()
 * turns the tone into a label colour and a pixmap; both are fixed once made, so a palette change
 * has to run it again.
 */
#include "TavrinUI/Views/Widgets/Note.h"

#include "TavrinUI/Views/Widgets/TintedSymbol.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

namespace tavrin {

Note::Note(QWidget* parent)
    : QWidget(parent)
    , m_icon(new QLabel(this))
    , m_text(new QLabel(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    // Kept at the top, the symbol stays beside the first line when the text wraps.
    layout->addWidget(m_icon, 0, Qt::AlignTop);
    layout->addWidget(m_text, 1);
    // Must be set before paint() runs, which sizes the symbol by this font.
    m_text->setFont(ViewStyle::font(m_fontSize));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
}

Note::Note(const QString& text, const QString& symbol, Tone tone, QWidget* parent)
    : Note(parent)
{
    setContent(text, symbol, tone);
}

void Note::setContent(const QString& text, const QString& symbol, Tone tone)
{
    m_text->setText(text);
    m_symbol = symbol;
    m_tone = tone;
    paint();
}

QString Note::text() const
{
    return m_text->text();
}

void Note::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // paint() sets the label's palette, not the note's own, so it doesn't set off this event
    // again.
    if (event->type() == QEvent::PaletteChange)
        paint();
}

void Note::paint()
{
    const QColor colour = toneColour(m_tone, palette());
    QPalette textPalette = m_text->palette();
    textPalette.setColor(QPalette::WindowText, colour);
    m_text->setPalette(textPalette);
    // The symbol stands as high as the first line of text.
    const int size = QFontMetrics(m_text->font()).height();
    m_icon->setPixmap(tintedSymbol(m_symbol, colour, size, devicePixelRatioF()));
}

} // namespace tavrin
