#pragma once

#include <QIcon>
#include <QString>
#include <optional>

namespace tavrin {

// What the desktop knows of the application an app config names.
struct AppIdentity {
    // The entry's name; the class itself when no installed application has it.
    QString name;
    // The entry's icon; null when it has none or the application is not installed.
    QIcon icon;
    // The program the entry starts, when it is installed and found.
    std::optional<QString> executable;
    // An installed application's entry was found for the class.
    bool isInstalled = false;
};

} // namespace tavrin
