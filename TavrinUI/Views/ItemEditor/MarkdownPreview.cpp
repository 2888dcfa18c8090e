/*
 * Draws parsed Markdown as rows of a text document, then paints the quote bars on top. New text or
 * a palette change leads to rebuild(), which clears the document and writes each block with its
 * font, colour, indent and hanging marker. rebuild() leaves a quote bar's position in the row's
 * format and paintEvent() looks it up there, so the two have to agree on the property and on where
 * it is measured from.
 */
#include "TavrinUI/Views/ItemEditor/MarkdownPreview.h"

#include "TavrinUI/Views/Widgets/MarkdownRunFormat.h"
#include "TavrinUI/Views/Widgets/Tone.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

namespace tavrin {

namespace {

constexpr int rowSpacing = 6;
constexpr int levelIndent = 14;
constexpr int quoteIndent = 8;
constexpr int quoteBarWidth = 2;
constexpr int padding = 8;

// Where the quote bar of a quoted row is drawn, kept in its format.
constexpr int quoteBarProperty = QTextFormat::UserProperty + 1;

} // namespace

MarkdownPreview::MarkdownPreview(Workspace* workspace, QWidget* parent)
    : SealedTextBrowser(workspace, parent)
{
    setAccessibleName(QStringLiteral("Markdown preview"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    document()->setDocumentMargin(padding);
}

QList<MarkdownBlock> MarkdownPreview::blocks(const QString& markdown)
{
    return MarkdownBlock::blocks(markdown);
}

QFont MarkdownPreview::font(const MarkdownBlock& block)
{
    if (block.kind == MarkdownBlock::Kind::code)
        return ViewStyle::monospaced(12);
    if (block.kind != MarkdownBlock::Kind::heading)
        return ViewStyle::font(13);
    switch (block.level) {
    case 1: return ViewStyle::font(20, QFont::Bold);
    case 2: return ViewStyle::font(17, QFont::Bold);
    case 3: return ViewStyle::font(15, QFont::DemiBold);
    default: return ViewStyle::font(13, QFont::DemiBold);
    }
}

void MarkdownPreview::setMarkdown(const QString& markdown)
{
    if (markdown == m_markdown && !document()->isEmpty())
        return;
    m_markdown = markdown;
    rebuild();
}

void MarkdownPreview::rebuild()
{
    QTextDocument& document = *this->document();
    document.clear();
    const QPalette& colours = palette();
    QTextCursor cursor(&document);
    bool isFirst = true;
    for (const MarkdownBlock& block : blocks(m_markdown)) {
        // A thematic break has no text and makes no row.
        if (block.kind == MarkdownBlock::Kind::rule)
            continue;
        QTextBlockFormat row;
        row.setBottomMargin(rowSpacing);
        QTextCharFormat base;
        base.setFont(font(block));
        base.setForeground(toneColour(block.isQuote ? Tone::secondary : Tone::primary, colours));
        // Measured from the document margin. A quoted row at depth 2 gets its bar at 2 * 14 = 28
        // and its content at 28 + 8 = 36.
        qreal inset = block.depth * levelIndent;
        if (block.isQuote) {
            row.setProperty(quoteBarProperty, inset);
            inset += quoteIndent;
        }
        row.setLeftMargin(inset);
        // A cleared document still holds one empty row. The first block takes it over, since
        // inserting there would leave a blank row on top.
        if (isFirst)
            cursor.setBlockFormat(row);
        else
            cursor.insertBlock(row, base);
        cursor.setBlockCharFormat(base);
        isFirst = false;

        if (block.marker) {
            // The marker hangs before the text, in the body font.
            QTextCharFormat markerFormat;
            markerFormat.setFont(ViewStyle::font(13));
            markerFormat.setForeground(toneColour(Tone::secondary, colours));
            const QString marker = *block.marker + QChar(0x2002);
            const qreal hang = QFontMetricsF(markerFormat.font()).horizontalAdvance(marker);
            // Wrapped lines start at the left margin, and the negative indent pulls the first line
            // back by the marker's width. With an inset of 14 and a marker 20 wide, the margin is
            // 34 and the marker starts at 14.
            row.setLeftMargin(inset + hang);
            row.setTextIndent(-hang);
            cursor.setBlockFormat(row);
            cursor.insertText(marker, markerFormat);
        }
        for (const StyledText::Run& run : block.text.runs) {
            // Line breaks inside a block keep it one row.
            const QString text = withinMarkdownBlock(run.text);
            // Code keeps the row's monospaced format and ignores the run's style.
            cursor.insertText(text, block.kind == MarkdownBlock::Kind::code ? base : markdownRunFormat(run.style, base, colours));
        }
    }
}

void MarkdownPreview::changeEvent(QEvent* event)
{
    SealedTextBrowser::changeEvent(event);
    // Colours are fixed in the text formats when a row is written, so a new palette needs the rows
    // written again.
    if (event->type() == QEvent::PaletteChange)
        rebuild();
}

void MarkdownPreview::paintEvent(QPaintEvent* event)
{
    SealedTextBrowser::paintEvent(event);
    // The quote bars, over the rows they mark.
    QPainter painter(viewport());
    // Rows are laid out in document coordinates, so the painter is shifted by the scroll position
    // to match the viewport.
    painter.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    const QColor bar = toneColour(Tone::tertiary, palette());
    const qreal margin = document()->documentMargin();
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        // The property's presence is tested because a quote at depth 0 stores 0, which the number
        // alone would not tell from a row without a quote.
        if (!format.hasProperty(quoteBarProperty))
            continue;
        QRectF row = block.layout()->boundingRect();
        row.translate(block.layout()->position());
        painter.fillRect(QRectF(margin + format.doubleProperty(quoteBarProperty), row.top(), quoteBarWidth, row.height()),
                         bar);
    }
}

} // namespace tavrin
