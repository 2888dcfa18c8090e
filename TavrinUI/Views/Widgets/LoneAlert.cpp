/*
 * Moves a waiting message from the model into a box over the window, or leaves it waiting while it
 * can't be shown here.
 */
#include "TavrinUI/Views/Widgets/LoneAlert.h"

#include "TavrinUI/AppModel.h"

namespace tavrin {

QMessageBox* showLoneAlert(AppModel& model, QWidget& window, const std::function<bool()>& isAlertShownElsewhere,
    QMessageBox* current)
{
    const std::optional<QString> message = model.alertMessage();
    if (!message || current || !window.isVisible())
        return current;
    if (isAlertShownElsewhere && isAlertShownElsewhere())
        return nullptr;
    // Cleared only after the checks above have passed; `message` is a copy, so the box still gets
    // its text.
    model.setAlertMessage(std::nullopt);
    auto* alert = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("Tavrin"), *message, QMessageBox::Ok, &window);
    alert->setTextFormat(Qt::PlainText);
    alert->setEscapeButton(QMessageBox::Ok);
    // The box deletes itself on closing, so the caller's pointer to it must be one that empties
    // then, such as a QPointer.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->open();
    return alert;
}

} // namespace tavrin
