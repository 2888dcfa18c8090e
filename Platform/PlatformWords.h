#pragma once

#include <QString>

namespace tavrin {

// The names of things a Mac has and a Linux desktop calls otherwise, for
// the visible texts that mention them. Every other word of a text is the
// text's own.
struct PlatformWords {
    static inline const QString thisMac = QStringLiteral("this computer");
    static inline const QString revealInFinder = QStringLiteral("Show in File Manager");
    static inline const QString finder = QStringLiteral("file manager");
    static inline const QString macOSRefused = QStringLiteral("The system refused: ");
    static inline const QString systemSettings = QStringLiteral("the system settings");
    static inline const QString menuBar = QStringLiteral("system tray");
    static inline const QString dockIcon = QStringLiteral("taskbar entry");
    // "Command", the key held down to pick several entries of a list.
    static inline const QString commandKey = QStringLiteral("Ctrl");
    // "⌘↩".
    static inline const QString commandReturn = QStringLiteral("Ctrl+Return");
    // In place of the sentences that ask for the Accessibility permission,
    // which Linux doesn't have: what stands in the way instead.
    static inline const QString pasteNeedsPermission =
        QStringLiteral("Tavrin can paste into other apps only in an X11 session.");
    static inline const QString selectionNeedsPermission =
        QStringLiteral("This desktop doesn't share the selected text, so Tavrin can't read it.");
};

} // namespace tavrin
