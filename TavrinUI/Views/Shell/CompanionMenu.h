#pragma once

#include "SnippetModel/EngineStatus.h"

#include <QColor>
#include <QIcon>
#include <QKeyCombination>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QMenu;

namespace tavrin {

class AppModel;
class Companion;

// The tray icon's menu: Espanso's status and version, the last control
// command's failure, Quick Search and Quick Define, pausing, resuming,
// starting and restarting Espanso, the main window, Settings and Quit.
// Its rows are worked out afresh from the model each time the menu opens,
// so it never shows a stale state.
class CompanionMenu {
public:
    enum class Command {
        startEngine,
        quickSearch,
        newItemFromClipboard,
        newItemFromSelection,
        resumeExpansions,
        pauseExpansions,
        openMainWindow,
        restartEngine,
        settings,
        quit,
    };

    struct Row {
        enum class Kind {
            status,      // the status line, with the status dot
            information, // text only, such as the last failure
            command,
            separator,
        };

        Kind kind = Kind::separator;
        QString text;
        std::optional<Command> command;
        bool isEnabled = true;
        std::optional<QKeyCombination> shortcut;

        bool operator==(const Row&) const = default;
    };

    using OpenWindow = std::function<void(const QString& window)>;

    // Opens windows by their identifiers and the Settings window; the menu
    // hands the model the first before each item that opens a window.
    CompanionMenu(Companion& companion, OpenWindow openWindow, std::function<void()> openSettings);

    // The rows for the model as it is now, top to bottom; the Quick Search
    // item mirrors the global shortcut given, the one the desktop holds.
    static QList<Row> rows(const AppModel& model, std::optional<QKeyCombination> quickSearchShortcut);
    // The status's title, followed by " — " and Espanso's version when it
    // is known and the program was found.
    static QString statusTitle(const AppModel& model);
    // Green while Espanso runs, orange while paused or behind Secure Input,
    // red when it doesn't run or wasn't found.
    static QColor statusColour(EngineStatus status);
    // A filled circle of 8 points in a square of 10, in the status colour.
    static QIcon statusDot(EngineStatus status);
    // The menu key equivalent that mirrors a global shortcut: its key when
    // that is one letter or digit, with its Shift, Ctrl, Alt and Meta; none
    // for other keys (function keys, arrows, Space, punctuation).
    static std::optional<QKeyCombination> keyboardShortcut(std::optional<QKeyCombination> globalShortcut);

    // Empties the menu and fills it with the rows for the model as it is now.
    void fill(QMenu& menu);
    // What the command's row does when chosen.
    void perform(Command command);

private:
    Companion& m_companion;
    OpenWindow m_openWindow;
    std::function<void()> m_openSettings;
};

} // namespace tavrin
