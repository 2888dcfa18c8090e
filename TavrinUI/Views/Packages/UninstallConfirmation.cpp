/*
 * Opens a window-modal warning and returns at once, so the answer arrives later, through the
 * button's click.
 */
#include "TavrinUI/Views/Packages/UninstallConfirmation.h"

#include "TavrinUI/AppModel.h"

#include <QMessageBox>
#include <QPushButton>

namespace tavrin {

QMessageBox* openUninstallConfirmation(AppModel& model, const QString& name, QWidget* parent)
{
    const QString question = QStringLiteral("Uninstall ") + name + u'?';
    auto* confirmation = new QMessageBox(QMessageBox::Warning, question, question, QMessageBox::NoButton, parent);
    // The name is part of the text; as plain text, any markup in it shows literally.
    confirmation->setTextFormat(Qt::PlainText);
    confirmation->setInformativeText(
        QStringLiteral("Espanso removes the package\u2019s folder. Items you copied to your own sets stay."));
    QPushButton* uninstall = confirmation->addButton(QStringLiteral("Uninstall"), QMessageBox::DestructiveRole);
    confirmation->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    confirmation->setDefaultButton(qobject_cast<QPushButton*>(confirmation->buttons().last()));
    confirmation->setAttribute(Qt::WA_DeleteOnClose);
    // The name is captured by value because the click comes after this call has returned. With the
    // model as context, the connection ends if the model is destroyed.
    QObject::connect(uninstall, &QPushButton::clicked, &model, [&model, name] { model.uninstallPackage(name); });
    confirmation->open();
    return confirmation;
}

} // namespace tavrin
