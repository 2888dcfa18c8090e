#pragma once

#include <QScrollArea>

class QVBoxLayout;

namespace tavrin {

// The content of a sheet above its buttons: as tall as the content wants,
// scrolling only where the screen holds the sheet shorter than that, so
// that the buttons stay in sight on a short screen.
class SheetBody : public QScrollArea {
    Q_OBJECT

public:
    // The content's column, with these margins and spacing.
    SheetBody(QMargins margins, int spacing, QWidget* parent = nullptr);

    QVBoxLayout* column() const { return m_column; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    // The width the content is laid out at.
    int contentWidth() const;

    QMargins m_margins;
    QVBoxLayout* m_column;
};

} // namespace tavrin
