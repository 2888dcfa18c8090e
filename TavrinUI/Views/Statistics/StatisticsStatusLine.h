#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace tavrin {

class AppModel;
class Tag;

// Whether Espanso counts anything: too old for statistics, on (with the key
// that says so), or off with "Turn On Statistics". Follows the model.
class StatisticsStatusLine : public QWidget {
    Q_OBJECT

public:
    explicit StatisticsStatusLine(AppModel& model, QWidget* parent = nullptr);

    QLabel* text() const { return m_text; }
    QPushButton* turnOnButton() const { return m_turnOn; }

private:
    void refresh();

    AppModel& m_model;
    QLabel* m_icon = nullptr;
    QLabel* m_text = nullptr;
    Tag* m_tag = nullptr;
    QLabel* m_detail = nullptr;
    QPushButton* m_turnOn = nullptr;
};

} // namespace tavrin
