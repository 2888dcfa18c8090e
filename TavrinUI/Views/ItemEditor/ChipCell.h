#pragma once

#include "TavrinUI/Views/ItemEditor/ChipStyle.h"

#include <QPalette>
#include <QRectF>
#include <optional>

class QPainter;

namespace tavrin {

// Measures and draws one chip: a faintly tinted capsule with a thin outline
// in the tone's colour, the symbol and the title in an ink between the tone
// and the text colour.
class ChipCell {
public:
    explicit ChipCell(ChipStyle style);

    const ChipStyle& style() const { return m_style; }
    QSizeF cellSize() const;

    // Where the parts of a chip go within the frame the text layout gives it.
    struct Layout {
        QRectF capsule;
        std::optional<QRectF> symbol; // none when the symbol is unknown
        QRectF title;
    };
    Layout layout(const QRectF& frame) const;

    void drawChip(QPainter& painter, const QRectF& frame, const QPalette& palette) const;

    // The tone's colour blended with the palette's text colour, 40 % of the latter.
    static QColor ink(const QColor& base, const QPalette& palette);

private:
    ChipStyle m_style;
};

} // namespace tavrin
