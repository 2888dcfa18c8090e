#pragma once

#include <QWidget>

namespace tavrin {

// The box of a text editor: a rounded rectangle filled with the text
// background and outlined with a 1-pixel line in the separator colour.
// Around text that can't be edited it is filled as a disabled field is.
class EditorFrame : public QWidget {
    Q_OBJECT

public:
    explicit EditorFrame(QWidget* parent = nullptr);

    bool isReadOnly() const { return m_isReadOnly; }
    void setReadOnly(bool isReadOnly);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_isReadOnly = false;
};

} // namespace tavrin
