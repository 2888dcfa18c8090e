#pragma once

#include <QPalette>
#include <QWidget>
#include <optional>

namespace tavrin {

// A rounded rectangle behind its children: filled with a palette colour at
// some opacity, optionally outlined inside its edge with a 1-pixel line in
// the separator colour.
class RoundedBox : public QWidget {
    Q_OBJECT

public:
    struct Look {
        qreal radius = 6;
        QPalette::ColorRole fill = QPalette::Base;
        qreal fillOpacity = 1;
        bool isOutlined = true;
    };

    explicit RoundedBox(Look look, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look m_look;
};

} // namespace tavrin
