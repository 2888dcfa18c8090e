#pragma once

#include "Platform/FilePicker.h"

namespace tavrin {

// The file picker of Qt's file dialog, which is the desktop's own where
// its platform theme provides one.
class DialogFilePicker final : public FilePicker {
public:
    std::optional<QString> chooseFile(const Request& request, QWidget* parent) override;
};

} // namespace tavrin
