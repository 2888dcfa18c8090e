#pragma once

#include "ConfigStore/AppliedConfig.h"
#include "Platform/WindowIdentity.h"
#include "SnippetModel/ForceMode.h"

#include <QKeyCombination>
#include <expected>
#include <optional>

namespace tavrin {

// How a text goes into a window: pasted from the clipboard with the
// window's paste shortcut, or typed key by key. Chosen as Espanso would
// insert it there, from the config that applies to the window.
struct InsertionMethod {
    enum class Kind { paste, type };

    Kind kind = Kind::paste;
    QKeyCombination shortcut {Qt::ControlModifier, Qt::Key_V}; // paste

    static InsertionMethod paste(QKeyCombination shortcut) { return {Kind::paste, shortcut}; }
    static InsertionMethod typing() { return {Kind::type, {}}; }

    // The item's force_mode decides first, then the config's backend in any
    // letter case (inject types, clipboard pastes; auto and any other value
    // leave the choice open, as Espanso reads them); with neither, a
    // terminal gets the text typed, as terminals take the usual paste keys
    // as keys of their own, and any other window gets it pasted. A paste
    // presses the config's paste_shortcut, else Ctrl+Shift+V in a terminal,
    // else Ctrl+V. Fails with the sentence to show when the paste shortcut
    // the paste needs can't be read.
    static std::expected<InsertionMethod, QString> choose(const AppliedConfig& config,
                                                          const std::optional<WindowIdentity>& window,
                                                          std::optional<ForceMode> forceMode);

    // Whether the window belongs to one of the well-known terminals, by
    // either name of its WM_CLASS in any letter case, as they set it (xterm's
    // "XTerm", GNOME Terminal's "gnome-terminal-server", WezTerm's
    // "org.wezfurlong.wezterm").
    static bool isTerminal(const WindowIdentity& window);

    bool operator==(const InsertionMethod&) const = default;
};

} // namespace tavrin
