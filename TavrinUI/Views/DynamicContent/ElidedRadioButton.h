#pragma once

#include <QRadioButton>

namespace tavrin {

// A radio button whose text, when wider than the button, ends in "…"
// instead of being cut off mid-letter; its tooltip is then the whole text.
class ElidedRadioButton : public QRadioButton {
    Q_OBJECT

public:
    using QRadioButton::QRadioButton;

    // The text as drawn now, possibly cut short.
    QString shownText() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tavrin
