#pragma once

#include "SnippetModel/ExpansionPiece.h"
#include "TavrinUI/Views/ItemEditor/ChipStyle.h"

#include <QObject>
#include <QPointer>
#include <QTextCharFormat>
#include <QTextObjectInterface>

class QWidget;

namespace tavrin {

// A chip in a text document: one U+FFFC character whose format carries the
// piece it stands for and the style it was made with. Every chip gets a
// serial of its own, so that two equal chips side by side stay two
// characters of two formats, which the document never merges into one.
// Registered with a document's layout, it measures and draws the chips in
// the palette of the widget that shows them.
class ChipTextObject : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    static constexpr int objectType = QTextFormat::UserObject + 1;

    explicit ChipTextObject(QWidget* view);

    static QTextCharFormat format(const ExpansionPiece& piece, const ChipStyle& style, int serial);
    static bool isChip(const QTextFormat& format);
    // A chip's format, or one that kept a chip's properties without its
    // object type (text typed right behind a chip can inherit them).
    static bool hasChipProperties(const QTextFormat& format);
    static ExpansionPiece piece(const QTextFormat& format);
    static ChipStyle style(const QTextFormat& format);

    QSizeF intrinsicSize(QTextDocument* document, int position, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int position,
                    const QTextFormat& format) override;

private:
    QPointer<QWidget> m_view;
};

} // namespace tavrin
