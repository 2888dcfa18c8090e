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

    X11Keyboard() = default;
    // A mapping of symbolsPerKey symbols per key from the first keycode on;
    // the modifier keys are those of the modifier mapping.
    X11Keyboard(xcb_keycode_t firstKeycode, int symbolsPerKey, QList<quint32> symbols,
                QList<xcb_keycode_t> modifierKeys = {});

    int symbolsPerKey() const { return m_symbolsPerKey; }
    xcb_keycode_t firstKeycode() const { return m_firstKeycode; }
    int keyCount() const { return m_symbolsPerKey == 0 ? 0 : int(m_symbols.size()) / m_symbolsPerKey; }
    // The symbol in the column of the key's row; NoSymbol (0) beyond the row.
    quint32 symbol(xcb_keycode_t key, int column) const;
    // The keys that carry no symbol and change no modifier, from the highest
    // keycode down: free to be mapped to a symbol for a while.
    QList<xcb_keycode_t> spareKeys() const;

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
    QList<xcb_keycode_t> m_modifierKeys;
    quint16 m_alt = 0;
    quint16 m_meta = 0;
    quint16 m_numLock = 0;
};

} // namespace tavrin
