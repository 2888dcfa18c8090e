#pragma once

#include <QMessageBox>
#include <functional>

namespace tavrin {

class AppModel;

// The model's alert ("Tavrin", the message, "OK") over a window that shows
// it only while no window that presents alerts (the main or the Apps
// window) is on screen, so that a failure is never silent; the message is
// taken from the model as it goes up, so that no window shows it twice.
// Gives the box on screen: `current` while it is still up, else the new
// one, else none.
QMessageBox* showLoneAlert(AppModel& model, QWidget& window, const std::function<bool()>& isAlertShownElsewhere,
    QMessageBox* current);

} // namespace tavrin
