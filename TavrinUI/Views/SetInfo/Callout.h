#pragma once

#include <QWidget>

class QLabel;

namespace tavrin {

// A warning that stands out from the form around it: a filled symbol before
// a text that wraps, on a rounded box tinted red for a refusal or yellow for
// a preview of what a save will do.
class Callout : public QWidget {
    Q_OBJECT

public:
    enum class Tint { red, yellow };

    explicit Callout(QWidget* parent = nullptr);

    void setContent(const QString& text, Tint tint);
    QString text() const;
    Tint tint() const { return m_tint; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QColor tintColour() const;
    void paintSymbol();

    QLabel* m_icon;
    QLabel* m_text;
    Tint m_tint = Tint::yellow;
};

} // namespace tavrin
