/*
 * Prepares a Markdown block's runs for a text document, styling them and keeping their line feeds
 * from starting new blocks.
 */
#include "TavrinUI/Views/Widgets/MarkdownRunFormat.h"

#include "TavrinUI/Views/Widgets/ViewStyle.h"

namespace tavrin {

QTextCharFormat markdownRunFormat(const StyledText::Style& style, const QTextCharFormat& base, const QPalette& palette)
{
    // Styles only add to the base: a run that isn't strong stays bold if the base is.
    QTextCharFormat format = base;
    if (style.code) {
        // Only the families are taken; the size stays the base's.
        format.setFontFamilies(ViewStyle::monospaced(base.font().pixelSize()).families());
        format.setFontFixedPitch(true);
    }
    if (style.strong)
        format.setFontWeight(QFont::Bold);
    if (style.emphasis)
        format.setFontItalic(true);
    if (style.strikethrough)
        format.setFontStrikeOut(true);
    if (!style.link.isEmpty()) {
        format.setAnchor(true);
        format.setAnchorHref(style.link);
        format.setForeground(palette.color(QPalette::Link));
        format.setFontUnderline(true);
    }
    return format;
}

QString withinMarkdownBlock(QString text)
{
    // One character replaces one, so positions in the text still hold.
    return text.replace(u'\n', QChar::LineSeparator);
}

} // namespace tavrin
