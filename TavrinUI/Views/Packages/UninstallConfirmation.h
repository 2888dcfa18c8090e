#pragma once

#include <QString>

class QMessageBox;
class QWidget;

namespace tavrin {

class AppModel;

// Asks whether Espanso should remove the installed package; "Uninstall"
// has the model run it for that name. The box deletes itself when it closes.
QMessageBox* openUninstallConfirmation(AppModel& model, const QString& name, QWidget* parent);

} // namespace tavrin
