#pragma once

#include <QProxyStyle>

namespace tavrin {

// The desktop's style with every control's edge and placeholder drawn in
// the palette's own colours, so that they show in a dark palette too.
// Fusion, the style Qt falls back on where the desktop has none of its
// own, derives the outline of fields, check boxes and radio buttons from
// the window colour, which on a dark palette's base colour (the fill of
// fields and of Tavrin's cards) vanishes; and Qt's KDE theme leaves the
// placeholder colour unset, half-transparent black. Here the outlines mix
// the text colour into the base colour, and a placeholder too faint to read
// on the base colour becomes the text colour at half strength. Every other
// style draws as it always does.
class ControlStyle : public QProxyStyle {
    Q_OBJECT

public:
    using QProxyStyle::QProxyStyle;

    // Wraps the application's style, once.
    static void install();

    // The outline of a control on this palette's base colour, fainter in
    // its disabled colour group.
    static QColor outline(const QPalette& palette);
    // Whether a placeholder in this colour reads on the base colour.
    static bool isReadable(const QColor& placeholder, const QColor& base);
    // The contrast ratio of two colours, from 1 (the same) to 21 (black on
    // white), as accessibility guidelines measure it.
    static double contrast(const QColor& one, const QColor& other);

    void polish(QPalette& palette) override;
    using QProxyStyle::polish;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;

private:
    bool isFusion() const;
};

} // namespace tavrin
