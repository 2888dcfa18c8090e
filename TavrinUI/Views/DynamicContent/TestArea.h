#pragma once

#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace tavrin {

class BusyIndicator;

// Under a script or a shell command: the "Test" button, a wheel while a
// run is under way, what the last run returned, and the warning that a
// test runs the code for real. The area only shows; the run is its owner's.
class TestArea : public QWidget {
    Q_OBJECT

public:
    explicit TestArea(std::function<void()> onTest, QWidget* parent = nullptr);

    // Test can be pressed only when there is something to run and no run is under way.
    void showState(bool hasContent, bool isTesting, const std::optional<QString>& output);

    QPushButton* testButton() const { return m_test; }
    BusyIndicator* progress() const { return m_progress; }
    QLabel* output() const { return m_output; }
    QLabel* warning() const { return m_warning; }

private:
    QPushButton* m_test;
    BusyIndicator* m_progress;
    QLabel* m_output;
    QLabel* m_warning;
};

} // namespace tavrin
