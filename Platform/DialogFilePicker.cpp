/*
 * Runs a modal dialog that accepts one existing file, and gives none when the user cancels.
 */
#include "Platform/DialogFilePicker.h"

#include <QFileDialog>

namespace tavrin {

std::optional<QString> DialogFilePicker::chooseFile(const Request& request, QWidget* parent)
{
    QFileDialog dialog(parent, request.title, request.folder, request.filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setLabelText(QFileDialog::Accept, request.acceptLabel);
    // exec() runs its own event loop, so the caller waits here until the dialog closes.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

} // namespace tavrin
