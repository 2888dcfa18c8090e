#pragma once

#include <QByteArray>
#include <QKeyCombination>

#include <xcb/xcb.h>

namespace tavrin::test {

// Another program on the test's X display: a connection of its own that
// grabs keys on the root window, as a desktop or another tool would.
class OtherClient {
public:
    OtherClient();
    ~OtherClient();
    OtherClient(const OtherClient&) = delete;
    OtherClient& operator=(const OtherClient&) = delete;

    // Grabs the combination with exactly its modifiers, plus `lockMask`
    // (an X modifier mask such as NumLock's); false when the server refuses.
    bool grab(QKeyCombination combination, quint16 lockMask = 0);
    void ungrab(QKeyCombination combination, quint16 lockMask = 0);

    quint16 numLockMask() const;

    // Maps a normal top-level window whose WM_CLASS names the class, as an
    // application of that class would; it goes with the client.
    xcb_window_t showWindow(const QByteArray& appClass);

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_root;
};

} // namespace tavrin::test
