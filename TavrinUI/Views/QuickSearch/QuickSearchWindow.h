#pragma once

#include <QWidget>
#include <functional>

namespace tavrin {

class QuickSearchView;

// The Quick Search panel's window: frameless, above every other window,
// no taskbar entry; it draws the card behind the view, with a shadow where
// the desktop composites (the card then sits `margin` inside the window's
// edges), and follows the card's height. Ctrl+Return (or the keypad's
// Enter) is its own; every other key goes to the field.
class QuickSearchWindow : public QWidget {
    Q_OBJECT

public:
    QuickSearchWindow(QuickSearchView* view, int margin);

    QuickSearchView& view() const { return *m_view; }
    int margin() const { return m_margin; }

    // Do nothing until the controller sets them.
    std::function<void()> onCommandReturn = [] {};
    // The window stopped being the active one.
    std::function<void()> onDeactivate = [] {};

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    QuickSearchView* m_view;
    const int m_margin;
};

} // namespace tavrin
