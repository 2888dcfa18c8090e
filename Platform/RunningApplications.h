#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace tavrin {

// The applications that have windows on the desktop's taskbar.
class RunningApplications {
public:
    struct Window {
        // What Espanso's filter_class matches: the window's class.
        QString appClass;
        // The program of the process that owns the window, when known.
        std::optional<QString> executable;

        bool operator==(const Window&) const = default;
    };

    virtual ~RunningApplications() = default;

    // The normal windows shown on the taskbar, in the window manager's
    // order; none where the desktop lists no windows to other programs
    // (Wayland).
    virtual QList<Window> windows() const = 0;
};

} // namespace tavrin
