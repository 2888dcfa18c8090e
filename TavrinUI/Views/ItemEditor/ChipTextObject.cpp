/*
 * Packs a piece and its style into the properties of a character format, and reads them back for
 * clicks, measuring and drawing. A chip so needs no table beside the document: its format holds
 * the source, kind, name, optional field and look. format() writes the properties, while piece()
 * and style() read them under the same ids, so what is added on one side has to be added on the
 * other.
 */
#include "TavrinUI/Views/ItemEditor/ChipTextObject.h"

#include "TavrinUI/Views/ItemEditor/ChipCell.h"

#include <QApplication>
#include <QWidget>

namespace tavrin {

namespace {

// The ids start above QTextFormat::UserProperty, in the range Qt leaves to applications, so they
// can't clash with its own properties.
enum Property {
    serialProperty = QTextFormat::UserProperty + 1,
    sourceProperty,
    kindProperty,
    nameProperty,
    fieldProperty, // absent when the variable names no field
    titleProperty,
    symbolProperty,
    toneProperty,
};

} // namespace

ChipTextObject::ChipTextObject(QWidget* view)
    : QObject(view)
    , m_view(view)
{
}

QTextCharFormat ChipTextObject::format(const ExpansionPiece& piece, const ChipStyle& style, int serial)
{
    QTextCharFormat format;
    format.setObjectType(objectType);
    // Centred on the text's middle, so that the line makes room for the
    // chip above and below the baseline alike.
    format.setVerticalAlignment(QTextCharFormat::AlignMiddle);
    format.setProperty(serialProperty, serial);
    format.setProperty(sourceProperty, piece.source);
    format.setProperty(kindProperty, int(piece.kind));
    format.setProperty(nameProperty, piece.name);
    // Left out rather than set to an empty string, so that piece() can tell a variable without a
    // field from one whose field is empty.
    if (piece.field)
        format.setProperty(fieldProperty, *piece.field);
    format.setProperty(titleProperty, style.title);
    format.setProperty(symbolProperty, style.symbol);
    format.setProperty(toneProperty, int(style.tone));
    return format;
}

bool ChipTextObject::isChip(const QTextFormat& format)
{
    return format.objectType() == objectType;
}

bool ChipTextObject::hasChipProperties(const QTextFormat& format)
{
    // The serial can stand for all the chip properties, since format() sets it on every chip.
    return isChip(format) || format.hasProperty(serialProperty);
}

ExpansionPiece ChipTextObject::piece(const QTextFormat& format)
{
    ExpansionPiece piece;
    piece.kind = ExpansionPiece::Kind(format.intProperty(kindProperty));
    piece.name = format.stringProperty(nameProperty);
    if (format.hasProperty(fieldProperty))
        piece.field = format.stringProperty(fieldProperty);
    piece.source = format.stringProperty(sourceProperty);
    return piece;
}

ChipStyle ChipTextObject::style(const QTextFormat& format)
{
    return {format.stringProperty(titleProperty), format.stringProperty(symbolProperty),
            ChipStyle::Tone(format.intProperty(toneProperty))};
}

QSizeF ChipTextObject::intrinsicSize(QTextDocument*, int, const QTextFormat& format)
{
    return ChipCell(style(format)).cellSize();
}

void ChipTextObject::drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int, const QTextFormat& format)
{
    // The application's palette takes over once the view is gone and the QPointer is null.
    ChipCell(style(format)).drawChip(*painter, rect, m_view ? m_view->palette() : QApplication::palette());
}

} // namespace tavrin
