/*
 * Writes parsed Markdown blocks into a text document and keeps the widget as tall as that
 * document. setMarkdown parses the text once; rebuild turns the kept blocks into formatted
 * paragraphs, and runs again from them when the palette or font changes. Rebuild also leaves
 * private properties in the block formats, which paintEvent reads to draw code fills and quote
 * bars, so both must use the same insets. Changes of content or width end in fitHeight.
 */
#include "TavrinUI/Views/Packages/MarkdownView.h"

#include "Platform/Workspace.h"
#include "TavrinUI/Views/Widgets/MarkdownRunFormat.h"
#include "TavrinUI/Views/Widgets/Tone.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>

namespace tavrin {

namespace {

constexpr int blockSpacing = 9;
constexpr int codeInset = 8;
constexpr int levelIndent = 16;
constexpr int continuationIndent = 14;
constexpr int quoteIndent = 10;
constexpr int quoteBarWidth = 3;

// What the painting needs to know of a block, kept in its format.
enum Property {
    // Ids from UserProperty up are left to applications, so these can't clash with the properties
    // Qt itself stores in a block format.
    isCodeProperty = QTextFormat::UserProperty + 1,
    quoteBarProperty, // the bar's leading edge, when the block is quoted
};

int headingSize(int level)
{
    // Level 3 and deeper share the 13 points of body text and stand out by weight alone.
    return level < 2 ? 17 : level == 2 ? 15 : 13;
}

} // namespace

MarkdownView::MarkdownView(Workspace& workspace, QWidget* parent)
    : SealedTextBrowser(&workspace, parent)
{
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Left unfilled, the viewport lets the background of whatever holds the view show through.
    viewport()->setAutoFillBackground(false);
    // The layout reports a new size whenever the text is edited or wraps differently, so the
    // height follows without a call from outside.
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this, &MarkdownView::fitHeight);
}

void MarkdownView::setMarkdown(const QString& markdown)
{
    m_markdown = markdown;
    m_blocks = MarkdownBlock::blocks(markdown);
    rebuild();
}

void MarkdownView::rebuild()
{
    QTextDocument& document = *this->document();
    document.clear();
    const QPalette& colours = palette();
    QTextCursor cursor(&document);
    bool isFirst = true;
    for (const MarkdownBlock& block : m_blocks) {
        QTextBlockFormat paragraph;
        paragraph.setBottomMargin(blockSpacing);
        QTextCharFormat base;
        // A nested block without a marker of its own is set in further: at depth 2 it starts at 2
        // * 16 + 14 = 46, one with a marker at 32.
        int inset = block.depth * levelIndent;
        if (block.depth > 0 && !block.marker)
            inset += continuationIndent;

        switch (block.kind) {
        case MarkdownBlock::Kind::rule:
            paragraph.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                                  QTextLength(QTextLength::PercentageLength, 100));
            base.setFont(ViewStyle::font(6));
            break;
        case MarkdownBlock::Kind::code:
            paragraph.setProperty(isCodeProperty, true);
            paragraph.setLeftMargin(inset + codeInset);
            paragraph.setRightMargin(codeInset);
            paragraph.setTopMargin(codeInset);
            // The fill painted behind the code reaches 8 below the text, so the margin is 9 + 8 =
            // 17 to keep the usual spacing outside it.
            paragraph.setBottomMargin(blockSpacing + codeInset);
            base.setFont(ViewStyle::monospaced(12));
            base.setForeground(toneColour(Tone::primary, colours));
            break;
        case MarkdownBlock::Kind::heading:
            paragraph.setTopMargin(block.level < 3 ? 4 : 0);
            paragraph.setLeftMargin(inset);
            base.setFont(ViewStyle::font(headingSize(block.level), QFont::DemiBold));
            base.setForeground(toneColour(Tone::primary, colours));
            break;
        case MarkdownBlock::Kind::paragraph:
            base.setFont(ViewStyle::font(13));
            base.setForeground(toneColour(block.isQuote ? Tone::secondary : Tone::primary, colours));
            if (block.isQuote) {
                // Stored before the inset grows, so that the bar stands left of the text: with an
                // inset of 30, the bar covers 30 to 33 and the text starts at 40. The cast
                // matters, since doubleProperty returns 0 for a value stored as an int.
                paragraph.setProperty(quoteBarProperty, qreal(inset));
                inset += quoteIndent;
            }
            paragraph.setLeftMargin(inset);
            break;
        }

        // A cleared document still holds one empty block. The first Markdown block takes it over;
        // inserting there too would leave a blank line on top.
        if (isFirst)
            cursor.setBlockFormat(paragraph);
        else
            cursor.insertBlock(paragraph, base);
        cursor.setBlockCharFormat(base);
        isFirst = false;

        if (block.kind == MarkdownBlock::Kind::paragraph && block.marker) {
            // The marker hangs before the text, so that wrapped lines start
            // under the text, not under the marker.
            const QString marker = *block.marker + QChar(0x2002);
            QTextCharFormat markerFormat = base;
            markerFormat.setForeground(toneColour(Tone::secondary, colours));
            const qreal hang = QFontMetricsF(base.font()).horizontalAdvance(marker);
            // With a margin of 16 and a marker 12 wide, the margin becomes 28 and the indent -12:
            // the first line starts at 16 with the marker, wrapped lines at 28. The block already
            // exists by now, so its format has to be set again.
            paragraph.setLeftMargin(paragraph.leftMargin() + hang);
            paragraph.setTextIndent(-hang);
            cursor.setBlockFormat(paragraph);
            cursor.insertText(marker, markerFormat);
        }
        if (block.kind == MarkdownBlock::Kind::code) {
            // Code goes in as one plain piece in the base format, so run styles don't apply inside
            // it.
            cursor.insertText(withinMarkdownBlock(block.text.plainText()), base);
            continue;
        }
        for (const StyledText::Run& run : block.text.runs)
            cursor.insertText(withinMarkdownBlock(run.text), markdownRunFormat(run.style, base, colours));
    }
    fitHeight();
}

void MarkdownView::fitHeight()
{
    const int height = static_cast<int>(std::ceil(document()->size().height()));
    // Setting the height causes a resize, which calls this method again; the comparison ends that
    // loop once the height fits.
    if (height != this->height())
        setFixedHeight(height + 2 * frameWidth());
}

void MarkdownView::resizeEvent(QResizeEvent* event)
{
    SealedTextBrowser::resizeEvent(event);
    fitHeight();
}

void MarkdownView::changeEvent(QEvent* event)
{
    SealedTextBrowser::changeEvent(event);
    // Colours and fonts are fixed in the formats when the document is built, so it must be built
    // anew to pick up a change.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        rebuild();
}

void MarkdownView::paintEvent(QPaintEvent* event)
{
    // Code backgrounds and quote bars, under the text the browser draws.
    {
        // The braces end this painter before the base class paints, as a widget can't have two
        // active painters at once.
        QPainter painter(viewport());
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
        QColor codeFill = palette().color(QPalette::WindowText);
        codeFill.setAlphaF(0.06f);
        const QColor bar = toneColour(Tone::tertiary, palette());
        const qreal margin = document()->documentMargin();
        // The text width is -1 while no wrap width is set; the viewport's width stands in for it
        // then.
        const qreal width = document()->textWidth() > 0 ? document()->textWidth() : viewport()->width();
        for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
            const QTextBlockFormat format = block.blockFormat();
            QRectF text = block.layout()->boundingRect();
            text.translate(block.layout()->position());
            if (format.boolProperty(isCodeProperty)) {
                // Taking codeInset off again gives back the block's own inset: a left margin of 24
                // puts the fill at 16 past the document margin.
                const qreal left = margin + format.leftMargin() - codeInset;
                const QRectF fill(left, text.top() - codeInset, width - margin - left, text.height() + 2 * codeInset);
                painter.setPen(Qt::NoPen);
                painter.setBrush(codeFill);
                painter.drawRoundedRect(fill, 6, 6);
            } else if (format.hasProperty(quoteBarProperty)) {
                // Tested by presence above, not by value, because a quote at depth 0 stores a
                // valid 0.
                const qreal left = margin + format.doubleProperty(quoteBarProperty);
                painter.fillRect(QRectF(left, text.top(), quoteBarWidth, text.height()), bar);
            }
        }
    }
    SealedTextBrowser::paintEvent(event);
}

} // namespace tavrin
