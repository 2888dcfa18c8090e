#pragma once

#include "TavrinUI/Views/Transfer/TransferDialogs.h"

namespace tavrin {

// The transfer choices as Qt's file dialogs and a question box, modal to
// their parent window.
class QtTransferDialogs final : public TransferDialogs {
public:
    std::optional<QString> chooseImportFile(QWidget* parent) override;
    std::optional<QString> chooseCSVDestination(QWidget* parent, const QString& proposedName) override;
    bool confirmReplacing(QWidget* parent, const QString& fileName) override;
    std::optional<QString> chooseExportFolder(QWidget* parent, const QString& packageName) override;
};

} // namespace tavrin
