/*
 * Fits the box's fixed height to its document whenever the text or the widget's size changes.
 */
#include "TavrinUI/Views/DynamicContent/YAMLBox.h"

#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QScrollBar>
#include <QTextDocument>

#include <cmath>

namespace tavrin {

YAMLBox::YAMLBox(const QString& text, QWidget* parent)
    : QTextEdit(parent)
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setAcceptRichText(false);
    setFont(ViewStyle::monospaced(12));
    setLineWrapMode(QTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    document()->setDocumentMargin(8);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setText(text);
}

void YAMLBox::setText(const QString& text)
{
    // Equal text returns early, so a repeated update keeps the selection and scroll position.
    if (text == toPlainText())
        return;
    setPlainText(text);
    fitHeight();
}

void YAMLBox::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
    fitHeight();
}

void YAMLBox::fitHeight()
{
    const int frame = 2 * frameWidth();
    // Lines don't wrap, so a long one can bring up the horizontal bar, which would otherwise cover
    // the last line.
    const int scrollBar = horizontalScrollBar()->isVisible() ? horizontalScrollBar()->sizeHint().height() : 0;
    const int wanted = int(std::ceil(document()->size().height())) + frame + scrollBar;
    // A wanted height of 62 is used as it is, 200 becomes 130. The resize this causes runs
    // fitHeight() again and settles once the height stays the same.
    setFixedHeight(std::min(wanted, maximumBoxHeight));
}

} // namespace tavrin
