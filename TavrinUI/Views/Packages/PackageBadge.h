#pragma once

#include <QString>
#include <QWidget>

namespace tavrin {

// A word on a capsule of its own colour ("Installed", "Update available",
// "Featured"), always at its natural size: never wrapped or cut.
class PackageBadge : public QWidget {
    Q_OBJECT

public:
    enum class Colour { green, orange, featured };

    PackageBadge(QString text, Colour colour, QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    Colour colour() const { return m_colour; }
    void setContent(QString text, Colour colour);
    // The colour in the palette, so that it follows light and dark themes.
    static QColor colourIn(Colour colour, const QPalette& palette);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    Colour m_colour;
};

} // namespace tavrin
