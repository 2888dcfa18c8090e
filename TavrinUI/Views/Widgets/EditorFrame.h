#pragma once

#include <QWidget>

namespace tavrin {

// The box of a text editor: a rounded rectangle filled with the text
// background and outlined with a 1-pixel line in the separator colour.
class EditorFrame : public QWidget {
    Q_OBJECT

public:
    explicit EditorFrame(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tavrin
