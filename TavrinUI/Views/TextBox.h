#pragma once

#include <QWidget>

namespace tavrin {

// The box a text or a table of the Set Info sheet sits in: the text
// background colour on a rectangle with rounded corners, outlined in the
// separator colour. Its children lay themselves out in it.
class TextBox : public QWidget {
    Q_OBJECT

public:
    explicit TextBox(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tavrin
