/*
 * Asks the user for one existing picture or PDF in a modal file dialog and returns its path, or
 * nothing if they cancel.
 */
#include "TavrinUI/Views/ItemEditor/PictureChooser.h"

#include <QFileDialog>

namespace tavrin {

std::optional<QString> QtPictureChooser::choosePicture(QWidget* parent, const QString& message)
{
    QFileDialog dialog(parent, message);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setMimeTypeFilters({QStringLiteral("image/png"), QStringLiteral("image/jpeg"), QStringLiteral("image/gif"),
                               QStringLiteral("image/webp"), QStringLiteral("image/svg+xml"),
                               QStringLiteral("image/bmp"), QStringLiteral("image/tiff"),
                               QStringLiteral("application/pdf")});
    // Setting the MIME types fills the name filters, so this has to come after it: the combined
    // filter goes in front and is the one offered first, with the single types behind it.
    dialog.setNameFilters(QStringList {QStringLiteral("Pictures and PDF documents (*.png *.jpg *.jpeg *.gif *.webp "
                                                      "*.svg *.bmp *.tif *.tiff *.pdf)")}
                          + dialog.nameFilters());
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Choose"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

} // namespace tavrin
