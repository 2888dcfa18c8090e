#pragma once

#include <QAbstractButton>
#include <optional>

namespace tavrin {

// One tag filter of the Hub browser: a capsule with the tag and, when it
// has one, the number of packages carrying it; filled while on. A click
// runs the chip's action and does not turn the chip off: the owner says
// whether it is on. Screen readers hear it as a checked button while on.
class TagChip : public QAbstractButton {
    Q_OBJECT

public:
    TagChip(QString title, std::optional<qsizetype> count, bool isOn, QWidget* parent = nullptr);

    const QString& title() const { return m_title; }
    const std::optional<qsizetype>& count() const { return m_count; }
    bool isOn() const { return isChecked(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override {}

private:
    QFont titleFont() const;
    QString countText() const;

    const QString m_title;
    const std::optional<qsizetype> m_count;
};

} // namespace tavrin
