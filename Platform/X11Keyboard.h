#pragma once

#include <QList>
#include <QtGlobal>
#include <optional>

#include <xcb/xcb.h>

namespace tavrin {

// The keyboard of an X server as the core protocol tells it: which key
// carries a symbol, and which modifier bits Alt, Meta (the Super key, as Qt
// names it) and NumLock set.
class X11Keyboard {
public:
    // Asks the server; none when it doesn't answer.
    static std::optional<X11Keyboard> read(xcb_connection_t* connection);

    // The key that carries the symbol, preferring one where it is the
    // unshifted symbol.
    std::optional<xcb_keycode_t> keycodeOf(quint32 symbol) const;
    quint16 maskOf(Qt::KeyboardModifiers modifiers) const;
    // The bits of Shift, Ctrl, Alt and Meta: those a shortcut tells apart.
    quint16 shortcutMask() const { return maskOf(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier); }
    quint16 numLockMask() const { return m_numLock; }

private:
    xcb_keycode_t m_firstKeycode = 0;
    int m_symbolsPerKey = 0;
    QList<quint32> m_symbols;
    quint16 m_alt = 0;
    quint16 m_meta = 0;
    quint16 m_numLock = 0;
};

} // namespace tavrin
