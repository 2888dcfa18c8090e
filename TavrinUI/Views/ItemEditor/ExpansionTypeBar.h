#pragma once

#include "SnippetModel/ExpansionKind.h"

#include <QWidget>
#include <functional>

namespace tavrin {

// The segmented control that shows and switches the kind of an item's
// expansion: "Text", "Markdown", "HTML", "Picture". A click, or Space or
// Return on the segment the arrow keys moved to, hands the kind to
// `choose`; the bar itself changes nothing. Disabled, it does not react.
class ExpansionTypeBar : public QWidget {
    Q_OBJECT

public:
    ExpansionTypeBar(std::function<void(ExpansionKind)> choose, QWidget* parent = nullptr);

    ExpansionKind selected() const { return m_selected; }
    void setSelected(ExpansionKind kind);
    // Where the kind's segment is drawn and takes clicks.
    QRect segmentRect(ExpansionKind kind) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    QFont segmentFont(bool isSelected) const;
    QSize segmentSize(ExpansionKind kind) const;

    std::function<void(ExpansionKind)> m_choose;
    ExpansionKind m_selected = ExpansionKind::text;
    int m_focused = 0;
};

} // namespace tavrin
