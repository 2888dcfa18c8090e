#pragma once

#include <QWidget>

namespace tavrin {

// The package glyph of every package screen: a box on a rounded square of
// the accent colour, a square of the given side. Hidden from screen readers.
class PackageIcon : public QWidget {
    Q_OBJECT

public:
    explicit PackageIcon(int size, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const int m_size;
};

} // namespace tavrin
