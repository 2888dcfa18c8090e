#pragma once

#include <QString>
#include <optional>

namespace tavrin {

// What a window says of itself, as Espanso's per-application filters see
// it: the two names of its X11 WM_CLASS, its title and the program of the
// process that owns it.
struct WindowIdentity {
    // WM_CLASS's first name, the program's instance ("gnome-terminal-server").
    QString instanceName;
    // WM_CLASS's second name, the one filter_class is matched against ("Gnome-terminal").
    QString appClass;
    std::optional<QString> title;
    std::optional<QString> executable;

    bool operator==(const WindowIdentity&) const = default;
};

} // namespace tavrin
