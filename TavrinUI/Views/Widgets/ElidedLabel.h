#pragma once

#include <QWidget>

namespace tavrin {

// One line of text that, when it is wider than the space it has, ends in
// "…" instead of widening its window. The whole text is its tooltip while
// it is cut short.
class ElidedLabel : public QWidget {
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    void setText(const QString& text);
    // The text as drawn now, possibly cut short.
    QString shownText() const;
    void setAlignment(Qt::Alignment alignment);
    // Where the text is cut: at its end unless set otherwise.
    void setElideMode(Qt::TextElideMode mode);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateToolTip();

    QString m_text;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    Qt::TextElideMode m_elideMode = Qt::ElideRight;
};

} // namespace tavrin
