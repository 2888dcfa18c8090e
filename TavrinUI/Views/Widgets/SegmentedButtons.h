#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>

class QButtonGroup;
class QPushButton;

namespace tavrin {

// A row of buttons of which one is down, at their natural size: a click on
// another hands its position to `choose`, which the row shows at once.
class SegmentedButtons : public QWidget {
    Q_OBJECT

public:
    SegmentedButtons(const QStringList& titles, int checked, std::function<void(int)> choose,
                     QWidget* parent = nullptr);

    int checked() const;
    void setChecked(int index);
    const QList<QPushButton*>& buttons() const { return m_buttons; }
    // The button of that title, or none.
    QPushButton* button(const QString& title) const;

private:
    QButtonGroup* m_group;
    QList<QPushButton*> m_buttons;
};

} // namespace tavrin
