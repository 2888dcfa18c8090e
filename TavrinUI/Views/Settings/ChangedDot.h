#pragma once

#include <QWidget>

namespace tavrin {

// The small accent-coloured dot before a setting whose value is written.
// Off, it keeps its place but is neither drawn nor announced; on, screen
// readers hear "Changed from default".
class ChangedDot : public QWidget {
    Q_OBJECT

public:
    explicit ChangedDot(QWidget* parent = nullptr);

    void setOn(bool on);
    bool isOn() const { return m_isOn; }
    // Off, drawn in the secondary colour at 40 % instead of not at all.
    void setDimmedWhenOff(bool dimmed);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_isOn = false;
    bool m_isDimmedWhenOff = false;
};

} // namespace tavrin
