#pragma once

#include <QString>

class QWidget;

namespace tavrin {

class AppModel;
class TransferDialogs;

// Asks where to save the set's items as CSV, proposing the set's name, and
// writes them there. A chosen name without ".csv" gets it; replacing an
// existing file is asked about first. Nothing happens for a set that is gone.
void exportCSV(AppModel& model, const QString& setID, TransferDialogs& dialogs, QWidget* parent);

// The file name offered for the set: its name, "/" made "-", and ".csv".
QString proposedCSVName(const QString& setName);

} // namespace tavrin
