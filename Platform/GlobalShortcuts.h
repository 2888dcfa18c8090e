#pragma once

#include "Platform/GlobalShortcutError.h"
#include "Platform/ShortcutGrabber.h"

#include <QHash>
#include <QKeyCombination>
#include <QString>
#include <expected>
#include <functional>
#include <memory>
#include <optional>

class QSettings;

namespace tavrin {

// Tavrin's named global shortcuts. A name is declared with an optional
// default; the default applies until the user chooses another shortcut or
// clears it, and the user's choice is kept in the settings under
// "globalShortcuts/<name>". While a name has both an action and a shortcut,
// the shortcut is held on the whole desktop and pressing it in any
// application runs the action on the GUI thread. A name without a shortcut
// does nothing.
class GlobalShortcuts {
public:
    using Action = std::function<void()>;

    // `settings` must outlive the service.
    GlobalShortcuts(std::unique_ptr<ShortcutGrabber> grabber, QSettings& settings);
    ~GlobalShortcuts();
    GlobalShortcuts(const GlobalShortcuts&) = delete;
    GlobalShortcuts& operator=(const GlobalShortcuts&) = delete;

    void declare(const QString& name, std::optional<QKeyCombination> defaultShortcut = std::nullopt);

    // Replaces the name's action and holds its shortcut. When the desktop
    // refuses the shortcut the action is kept, so that another shortcut
    // chosen later works, and the refusal is reported here and by
    // registrationError().
    std::expected<void, GlobalShortcutError> setAction(const QString& name, Action action);

    // The user's choice, or else the default.
    std::optional<QKeyCombination> shortcut(const QString& name) const;

    // Stores the user's choice (none: cleared, so the default no longer
    // applies) and holds it in place of the old one. A key that can't serve
    // (a modifier alone, a key without Ctrl, Alt or Meta, one that another
    // name has) is refused and nothing changes; a shortcut that the desktop
    // refuses to hold is stored all the same, and the refusal reported.
    std::expected<void, GlobalShortcutError> setShortcut(const QString& name,
                                                         std::optional<QKeyCombination> shortcut);

    // Why the name's shortcut is not held although it has an action.
    std::optional<GlobalShortcutError> registrationError(const QString& name) const;
    // That reason as the sentence shown beside the shortcut.
    std::optional<QString> registrationProblem(const QString& name) const;
    // The shortcut while the desktop holds it for the name, so that pressing
    // it runs the action; none otherwise.
    std::optional<QKeyCombination> heldShortcut(const QString& name) const;

    // The shortcut as the desktop writes it ("Meta+Ctrl+S").
    static QString displayText(QKeyCombination combination);
    // A key that only modifies or locks others, or none: never a shortcut.
    static bool isModifierOrLock(Qt::Key key);
    // The key alone, without its modifiers ("S", "F5", "Space").
    static QString keyText(QKeyCombination combination);

private:
    struct Entry {
        std::optional<QKeyCombination> defaultShortcut;
        Action action;
        std::optional<QKeyCombination> held;
        std::optional<GlobalShortcutError> error;
    };

    std::expected<void, GlobalShortcutError> hold(Entry& entry, std::optional<QKeyCombination> shortcut);
    std::optional<GlobalShortcutError> refusalOf(const QString& name, QKeyCombination shortcut) const;
    void run(QKeyCombination pressed) const;

    std::unique_ptr<ShortcutGrabber> m_grabber;
    QSettings& m_settings;
    QHash<QString, Entry> m_entries;
};

} // namespace tavrin
