#pragma once

#include "TavrinUI/HelpDestination.h"

#include <QAbstractButton>
#include <functional>

namespace tavrin {

// One card of the Help panel: the destination's symbol in a tinted tile, its
// title, description and the host its page is on, and an arrow that says
// the page opens outside Tavrin. A click anywhere on the card, the space
// between its texts included, runs the action. The card turns to the accent
// colour while the pointer is over it.
class HelpChoice : public QAbstractButton {
    Q_OBJECT

public:
    HelpChoice(const HelpDestination& destination, const QUrl& address, std::function<void()> action,
               QWidget* parent = nullptr);

    const HelpDestination& destination() const { return m_destination; }
    bool isHovered() const { return m_isHovered; }
    // The card's fill and border for its hover state, in the palette.
    static QColor fill(const QPalette& palette, bool hovered);
    static QColor border(const QPalette& palette, bool hovered);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    // Return and Enter choose the card as Space does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setHovered(bool hovered);

    HelpDestination m_destination;
    bool m_isHovered = false;
};

} // namespace tavrin
