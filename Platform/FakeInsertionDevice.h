#pragma once

#include "Platform/InsertionDevice.h"

#include <QHash>
#include <QStringList>
#include <functional>

namespace tavrin {

// A device for tests: a clipboard in memory, key presses and focus changes
// written down instead of sent. `calls` lists, in order, "snapshot",
// "write <text>", "paste <shortcut>" (such as "paste Ctrl+Shift+V"),
// "type <text>", "keyboard back", "left <times>", "restore",
// "activate <window>" and "requestAccess".
class FakeInsertionDevice final : public InsertionDevice {
public:
    bool trusted = true;
    // Asked at every look at the modifier keys.
    std::function<bool()> modifiersHeld = [] { return false; };
    bool sharesSelection = true;
    std::optional<QString> selection;
    std::optional<WindowID> focusedWindow;
    // Another window keeps (or takes) the focus whatever Tavrin activates.
    std::optional<WindowID> focusThief;
    QHash<WindowID, WindowIdentity> identities;
    // At most this many UTF-16 units typed per call, as on a keyboard with
    // few spare keys; 0 types nothing.
    std::optional<qsizetype> typeLimit;

    // snapshot() only reads, but it is a step the tests follow.
    mutable QStringList calls;
    ClipboardSnapshot clipboard;

    // Another program copies: the clipboard changes and is no longer Tavrin's.
    void copyElsewhere(ClipboardSnapshot contents);
    static ClipboardSnapshot plainText(const QString& text);
    // "Ctrl+Shift+V": the modifiers in that order, then a letter, a digit,
    // "Insert" or the key's code.
    static QString shortcutText(QKeyCombination shortcut);

    bool isTrusted() const override { return trusted; }
    void requestAccess() override;
    bool modifierKeysDown() const override { return modifiersHeld(); }
    ClipboardSnapshot snapshot() const override;
    void restore(const ClipboardSnapshot& saved) override;
    void writeText(const QString& text) override;
    std::optional<QString> readString() const override;
    void pressPaste(QKeyCombination shortcut) override;
    void pressLeftArrow(int times) override;
    qsizetype typeText(QStringView text) override;
    void restoreKeyboard() override;
    bool canReadSelection() const override { return sharesSelection; }
    std::optional<QString> selectedText() const override { return selection; }
    std::optional<WindowID> activeWindow() const override { return focusThief ? focusThief : focusedWindow; }
    std::optional<WindowIdentity> identity(WindowID window) const override;
    void activate(WindowID window) override;

private:
    quint64 m_changeCount = 0;
    std::optional<quint64> m_ownChangeCount;
};

} // namespace tavrin
