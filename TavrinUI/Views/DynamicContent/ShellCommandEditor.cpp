/*
 * Puts a code box for the command above a test area and wires each to one of the owner's
 * callbacks. It keeps no copy of the command and runs nothing itself: edits go out through
 * onChange, and a press of Test through onTest.
 */
#include "TavrinUI/Views/DynamicContent/ShellCommandEditor.h"

#include "TavrinUI/Views/DynamicContent/CodeBox.h"
#include "TavrinUI/Views/DynamicContent/SheetField.h"
#include "TavrinUI/Views/DynamicContent/TestArea.h"

#include <QVBoxLayout>

namespace tavrin {

ShellCommandEditor::ShellCommandEditor(const QString& command, std::function<void(const QString&)> onChange,
                                       std::function<void()> onTest, QWidget* parent)
    : QWidget(parent)
    , m_command(new CodeBox(command, commandHeight, std::move(onChange), this))
    , m_testArea(new TestArea(std::move(onTest), this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    m_command->setAccessibleName(QStringLiteral("Command"));
    // The titled row takes over the code box as its child; m_command remains a plain pointer to
    // it.
    layout->addWidget(
        new SheetField(QStringLiteral("Command · what it prints is inserted"), QStringLiteral("cmd"), m_command, this));
    layout->addWidget(m_testArea);
}

} // namespace tavrin
