#pragma once

#include "TavrinUI/OptionGlyph.h"

#include <QList>
#include <QRect>
#include <QWidget>
#include <optional>

class QPainter;

namespace tavrin {

// One option mark of the item table: a small framed badge with its text
// ("Aa", "␣", "{ }"…) or symbol (form, picture) in the secondary colour, or,
// for a duplicate trigger, an orange warning triangle without a frame. Its
// tooltip and accessible name are the mark's help text.
class OptionGlyphView : public QWidget {
    Q_OBJECT

public:
    explicit OptionGlyphView(OptionGlyph glyph, QWidget* parent = nullptr);

    OptionGlyph glyph() const { return m_glyph; }
    QSize sizeHint() const override { return sizeOf(m_glyph); }

    // The text of a text mark; none for the marks drawn as symbols.
    static std::optional<QString> markText(OptionGlyph glyph);
    // The symbol of the form and picture marks (a name symbolIcon knows);
    // none for the others.
    static std::optional<QString> symbolOf(OptionGlyph glyph);
    static QSize sizeOf(OptionGlyph glyph);
    // Draws the mark in the box, which has the mark's size.
    static void paint(QPainter& painter, const QRect& box, OptionGlyph glyph, const QPalette& palette);

    // Where each mark of a row stands in a cell: left to right from the
    // cell's leading edge, 3 apart, centred vertically.
    static QList<QRect> layoutRow(const QList<OptionGlyph>& glyphs, const QRect& cell);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    OptionGlyph m_glyph;
};

} // namespace tavrin
