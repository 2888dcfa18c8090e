#pragma once

#include "Platform/InsertionDevice.h"

#include <QObject>
#include <chrono>

#include <xcb/xcb.h>

class QClipboard;

namespace tavrin {

// The insertion device of an X11 session: Qt's clipboard, key presses
// through the server's XTEST extension and the focus as the window manager
// tells it (_NET_ACTIVE_WINDOW). Under Wayland, or without XTEST, it is not
// trusted and presses nothing.
class X11InsertionDevice final : public QObject, public InsertionDevice {
    Q_OBJECT

public:
    // A snapshot reads at most this much of the clipboard, so that a huge
    // clipboard (a large picture offered in many formats) can't hold the GUI
    // for long; what lies beyond is not saved, and not given back.
    static constexpr int snapshotFormatLimit = 32;
    static constexpr qsizetype snapshotByteLimit = 64 * 1024 * 1024;
    static constexpr std::chrono::milliseconds snapshotTimeLimit {1000};
    // Both ask clipboard managers not to keep the text: KDE's Klipper and
    // those that follow it read the first, those that follow the
    // nspasteboard.org convention the second (with an empty value).
    static inline const QString passwordManagerHint = QStringLiteral("x-kde-passwordManagerHint");
    static inline const QString transientType = QStringLiteral("org.nspasteboard.TransientType");

    // The plain text of Qt's clipboard, if it holds any.
    static std::optional<QString> clipboardText();

    explicit X11InsertionDevice(QObject* parent = nullptr);
    ~X11InsertionDevice() override;

    bool isTrusted() const override;
    // There is no permission to ask for.
    void requestAccess() override {}
    bool modifierKeysDown() const override;
    ClipboardSnapshot snapshot() const override;
    void restore(const ClipboardSnapshot& saved) override;
    void writeText(const QString& text) override;
    std::optional<QString> readString() const override;
    void pressPaste(QKeyCombination shortcut) override;
    void pressLeftArrow(int times) override;
    qsizetype typeText(QStringView text) override;
    void restoreKeyboard() override;
    // The X11 PRIMARY selection.
    bool canReadSelection() const override;
    std::optional<QString> selectedText() const override;
    // The window manager's active window (_NET_ACTIVE_WINDOW) while the
    // server's keyboard focus lies in it, else the window that has the
    // focus; none while the focus is in no window.
    std::optional<WindowID> activeWindow() const override;
    // The window's own identity, else that of the nearest window above it
    // that has one (the server's focus may lie in a child window).
    std::optional<WindowIdentity> identity(WindowID window) const override;
    void activate(WindowID window) override;

private:
    // The window that has the server's keyboard focus; none for no window,
    // PointerRoot and the root.
    std::optional<xcb_window_t> focusWindow() const;
    xcb_window_t parentOf(xcb_window_t window) const;
    // The window is the ancestor or lies inside it.
    bool isWithin(xcb_window_t window, xcb_window_t ancestor) const;
    void fakeKey(quint8 type, xcb_keycode_t key) const;
    void tap(xcb_keycode_t key) const;

    QClipboard* m_clipboard = nullptr;
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = XCB_NONE;
    bool m_hasTestExtension = false;
    // Every change of the clipboard, Tavrin's own writes included.
    quint64 m_changeCount = 0;
    // The count right after Tavrin's last write, until a restore gave the
    // saved formats back.
    std::optional<quint64> m_ownChangeCount;
    // The spare keys typeText mapped, and the width of their rows.
    QList<xcb_keycode_t> m_remappedKeys;
    int m_remappedWidth = 0;
};

} // namespace tavrin
