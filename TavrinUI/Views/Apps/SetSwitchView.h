#pragma once

#include "TavrinUI/Views/Apps/SetSwitchRow.h"

#include <QWidget>

class QCheckBox;

namespace tavrin {

class ElidedLabel;

// A set's checkbox with its note and the chip of the key it writes, on the
// faint accent colour when the set differs from all other applications.
// The box never keeps a value of its own: a click hands the new value on
// and shows the stored one until the pane is rebuilt from the model.
class SetSwitchView : public QWidget {
    Q_OBJECT

public:
    explicit SetSwitchView(SetSwitchRow row, QWidget* parent = nullptr);

    const SetSwitchRow& row() const { return m_row; }
    QCheckBox* checkBox() const { return m_checkBox; }
    ElidedLabel* note() const { return m_note; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void paintNote();

    const SetSwitchRow m_row;
    QCheckBox* m_checkBox;
    ElidedLabel* m_note;
};

} // namespace tavrin
