#pragma once

#include "Platform/ClipboardSnapshot.h"
#include "Platform/WindowIdentity.h"

#include <QKeyCombination>
#include <QString>
#include <QStringView>
#include <optional>

namespace tavrin {

// The clipboard, the keyboard and the window focus of the desktop, as Quick
// Search pastes into another program and Quick Define reads its selected
// text. Every operation is synchronous, runs on the GUI thread and never
// fails: "nothing" results are the only way it reports trouble.
//
// The clipboard rules of every temporary write: the clipboard is saved
// first (snapshot), Tavrin's text goes with a marker that asks clipboard
// managers not to keep it (writeText), and the saved formats are put back
// only while the clipboard is still the one Tavrin wrote (restore): no
// change of the clipboard was counted since, and Tavrin still owns it. So a
// copy made by anyone else in between stays.
class InsertionDevice {
public:
    using WindowID = quint64;

    virtual ~InsertionDevice() = default;

    // Key presses can be sent to other programs.
    virtual bool isTrusted() const = 0;
    // Lets the system ask the user for that permission, where it has one.
    virtual void requestAccess() = 0;
    // Shift, Ctrl, Alt or Super is held; the locks don't count.
    virtual bool modifierKeysDown() const = 0;

    virtual ClipboardSnapshot snapshot() const = 0;
    // Puts the saved formats back, only while the clipboard is still the
    // one writeText left; otherwise changes nothing.
    virtual void restore(const ClipboardSnapshot& saved) = 0;
    virtual void writeText(const QString& text) = 0;
    // The clipboard's plain text, if it holds any.
    virtual std::optional<QString> readString() const = 0;

    // The program's paste shortcut (Ctrl+V in most, Ctrl+Shift+V in
    // terminals) into the window that has the focus.
    virtual void pressPaste(QKeyCombination shortcut) = 0;
    virtual void pressLeftArrow(int times) = 0;
    // Types the text into the window that has the focus, key by key, line
    // breaks as Return: as much of its start as one change of the keyboard
    // mapping allows, giving the number of UTF-16 units typed (0 when not
    // even the first character can be). Characters the keyboard lacks are
    // typed on spare keys, mapped to them until restoreKeyboard(), which
    // must wait until the window has read those keys.
    virtual qsizetype typeText(QStringView text) = 0;
    // Gives the spare keys typeText mapped their empty mapping back.
    virtual void restoreKeyboard() = 0;

    // The desktop shares the text selected in other programs.
    virtual bool canReadSelection() const = 0;
    // The text selected in the program in front; none when nothing is
    // selected. Read as it is, never copied with a key press.
    virtual std::optional<QString> selectedText() const = 0;

    // The window that has the keyboard focus, if one does.
    virtual std::optional<WindowID> activeWindow() const = 0;
    // What the window says of itself; none once it is gone.
    virtual std::optional<WindowIdentity> identity(WindowID window) const = 0;
    // Asks the window manager to give the window the focus back.
    virtual void activate(WindowID window) = 0;
};

} // namespace tavrin
