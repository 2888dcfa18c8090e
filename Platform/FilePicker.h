#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace tavrin {

// The desktop's dialog that lets the user choose an existing file.
class FilePicker {
public:
    struct Request {
        QString title;
        // Where the dialog opens.
        QString folder;
        // The filter offered, such as "Applications (*.desktop)".
        QString filter;
        // The text of the button that confirms the choice.
        QString acceptLabel;

        bool operator==(const Request&) const = default;
    };

    virtual ~FilePicker() = default;

    // The chosen file; none when the user cancels. The dialog is modal to
    // the parent window.
    virtual std::optional<QString> chooseFile(const Request& request, QWidget* parent) = 0;
};

} // namespace tavrin
