#pragma once

#include <QWidget>
#include <functional>

namespace tavrin {

class CodeBox;
class TestArea;

// The editor of a "shell" variable: the command, whose every edit is
// handed over, and the test area that runs it.
class ShellCommandEditor : public QWidget {
    Q_OBJECT

public:
    static constexpr int commandHeight = 80;

    ShellCommandEditor(const QString& command, std::function<void(const QString&)> onChange,
                       std::function<void()> onTest, QWidget* parent = nullptr);

    CodeBox* commandBox() const { return m_command; }
    TestArea* testArea() const { return m_testArea; }

private:
    CodeBox* m_command;
    TestArea* m_testArea;
};

} // namespace tavrin
