#pragma once

#include "TavrinUI/Views/Widgets/MarkdownBlock.h"

#include <QPalette>
#include <QTextCharFormat>

namespace tavrin {

// The format of one styled run of a Markdown block on top of the block's
// own: code in the monospaced family, strong, emphasis, strikethrough, and
// links underlined in the link colour with their address kept.
QTextCharFormat markdownRunFormat(const StyledText::Style& style, const QTextCharFormat& base, const QPalette& palette);

// The text with its line breaks made breaks inside one block, so that a
// Markdown block stays one block of the document.
QString withinMarkdownBlock(QString text);

} // namespace tavrin
