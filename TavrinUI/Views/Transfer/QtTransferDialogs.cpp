/*
 * Builds each dialog on the stack and runs it with exec(), so a call returns only once the user
 * has answered. The three path choices configure a QFileDialog and end in chosenPath(), which
 * turns a cancel into no value. Choosing an import file or an export folder also passes through
 * addMessage(), which gives up the desktop's dialog for Qt's own; the CSV destination doesn't and
 * may get the native one.
 */
#include "TavrinUI/Views/Transfer/QtTransferDialogs.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace tavrin {

namespace {

// Qt's own dialog, which can carry a line that says what to choose: the
// desktop's dialogs have no place for one.
void addMessage(QFileDialog& dialog, const QString& message)
{
    // Must come before layout() is asked for: Qt builds its own widgets, and the grid that holds
    // them, only for a dialog that isn't native.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // If the layout is ever something other than a grid, the message is left out and the dialog
    // works without it.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        auto* label = new QLabel(message, &dialog);
        label->setWordWrap(true);
        // rowCount() is one past the last row, so the label gets a new row at the bottom, across
        // all columns.
        grid->addWidget(label, grid->rowCount(), 0, 1, grid->columnCount());
    }
}

std::optional<QString> chosenPath(QFileDialog& dialog)
{
    // The list is checked as well because first() needs at least one entry.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

} // namespace

std::optional<QString> QtTransferDialogs::chooseImportFile(QWidget* parent)
{
    QFileDialog dialog(parent, QStringLiteral("Import"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Open"));
    dialog.setNameFilters({QStringLiteral("Comma- or tab-separated text (*.csv *.tsv *.tab *.txt)")});
    addMessage(dialog, QStringLiteral("Choose a comma- or tab-separated file with abbreviations, expansions and, if "
                                      "you like, descriptions."));
    return chosenPath(dialog);
}

std::optional<QString> QtTransferDialogs::chooseCSVDestination(QWidget* parent, const QString& proposedName)
{
    QFileDialog dialog(parent, QStringLiteral("Export as CSV"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Lets the user type the name of a file that doesn't exist yet.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({QStringLiteral("CSV (*.csv)")});
    // The caller asks about replacing, once ".csv" is on the name.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.selectFile(proposedName);
    return chosenPath(dialog);
}

bool QtTransferDialogs::confirmReplacing(QWidget* parent, const QString& fileName)
{
    QMessageBox question(QMessageBox::Warning, QStringLiteral("Export as CSV"),
                         QStringLiteral("“%1” already exists. Do you want to replace it?").arg(fileName),
                         QMessageBox::Cancel, parent);
    QPushButton* replace = question.addButton(QStringLiteral("Replace"), QMessageBox::DestructiveRole);
    // Enter keeps the existing file; replacing it takes a deliberate choice.
    question.setDefaultButton(QMessageBox::Cancel);
    question.exec();
    // The added button has no standard button code to compare with, so the pointer decides. Escape
    // and closing the box count as Cancel and give false.
    return question.clickedButton() == replace;
}

std::optional<QString> QtTransferDialogs::chooseExportFolder(QWidget* parent, const QString& packageName)
{
    QFileDialog dialog(parent, QStringLiteral("Export as Espanso Package"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Only a folder can be the answer, and the files in it are hidden by the option below.
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Export"));
    addMessage(dialog, QStringLiteral("A folder named %1 is created in the folder you choose.").arg(packageName));
    return chosenPath(dialog);
}

} // namespace tavrin
