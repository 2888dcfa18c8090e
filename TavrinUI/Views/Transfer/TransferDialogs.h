#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace tavrin {

// The file and folder choices of the import and the two exports, asked of
// the user over a parent window. Tests answer them with a script; the
// application asks through QtTransferDialogs. Each choice gives an absolute
// path, or none when the user cancels.
class TransferDialogs {
public:
    virtual ~TransferDialogs() = default;

    // A comma- or tab-separated file to import.
    virtual std::optional<QString> chooseImportFile(QWidget* parent) = 0;
    // Where to save a CSV file, offering the proposed file name. The
    // answer may lack the ".csv" and may name an existing file: the caller
    // adds the one and asks about the other.
    virtual std::optional<QString> chooseCSVDestination(QWidget* parent, const QString& proposedName) = 0;
    // Whether the existing file of that name is to be replaced.
    virtual bool confirmReplacing(QWidget* parent, const QString& fileName) = 0;
    // The folder in which the package's folder is made.
    virtual std::optional<QString> chooseExportFolder(QWidget* parent, const QString& packageName) = 0;
};

} // namespace tavrin
