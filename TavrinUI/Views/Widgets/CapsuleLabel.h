#pragma once

#include <QLabel>

#include <optional>

namespace tavrin {

// A short plain text in the 11 px font on a faint fill of the text colour
// with rounded corners, at its natural size: a package's tag, a set's default
// option. Without a corner radius the ends are round.
class CapsuleLabel : public QLabel {
public:
    struct Look {
        int horizontalPadding = 8;
        qreal fillAlpha = 0.07;
        // None: half the height, a pill.
        std::optional<qreal> cornerRadius;
    };

    CapsuleLabel(const QString& text, Look look, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look m_look;
};

} // namespace tavrin
