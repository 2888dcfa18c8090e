#pragma once

#include <QFrame>

class QVBoxLayout;

namespace tavrin {

// A rounded group of Settings rows on the control background, with a faint
// border; its rows stacked without spacing.
class SettingsCard : public QFrame {
    Q_OBJECT

public:
    explicit SettingsCard(QWidget* parent = nullptr);

    void addRow(QWidget* row);
    QVBoxLayout* rows() const { return m_rows; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_rows;
};

} // namespace tavrin
