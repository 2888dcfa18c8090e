/*
 * Fetches the server's key and modifier tables and answers lookups from that copy. read() builds
 * the keyboard from both tables, then uses keycodeOf() on it to find which modifier bits Alt, Meta
 * and NumLock have on this server. A later change of the mapping doesn't reach an object already
 * read, so a caller that needs the current one has to read again.
 */
#include "Platform/X11Keyboard.h"

#include "Platform/XcbReply.h"

#include <X11/keysym.h>

#include <algorithm>

namespace tavrin {

namespace {

constexpr quint32 noSymbol = 0;

} // namespace

std::optional<X11Keyboard> X11Keyboard::read(xcb_connection_t* connection)
{
    const xcb_setup_t* setup = xcb_get_setup(connection);
    // Both ends count: keycodes 8 to 255 make 248 keys.
    const int keyCount = setup->max_keycode - setup->min_keycode + 1;
    const XcbReply<xcb_get_keyboard_mapping_reply_t> mapping(xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, quint8(keyCount)), nullptr));
    const XcbReply<xcb_get_modifier_mapping_reply_t> modifiers(xcb_get_modifier_mapping_reply(
        connection, xcb_get_modifier_mapping(connection), nullptr));
    if (!mapping || !modifiers)
        return std::nullopt;

    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(mapping.get());
    // Eight modifiers (Shift, Lock, Control, Mod1 … Mod5), each with the same
    // number of keys; the modifier whose keys carry Alt_L is Alt, and so on.
    const xcb_keycode_t* keys = xcb_get_modifier_mapping_keycodes(modifiers.get());
    const int keysPerModifier = modifiers->keycodes_per_modifier;
    QList<xcb_keycode_t> modifierKeys;
    for (int i = 0; i < 8 * keysPerModifier; ++i) {
        // A modifier with fewer keys than its row is wide has zeros in the unused places.
        if (keys[i] != 0)
            modifierKeys.append(keys[i]);
    }
    X11Keyboard keyboard(setup->min_keycode, mapping->keysyms_per_keycode,
                         QList<quint32>(symbols, symbols + xcb_get_keyboard_mapping_keysyms_length(mapping.get())),
                         std::move(modifierKeys));

    // Shift, Lock and Control (0 to 2) have fixed meanings, so the search covers Mod1 to Mod5: a
    // key found in row 4 gives 1 << 4 = 0x10, Mod2. A symbol that no key carries leaves its
    // optional empty, which compares equal to no keycode.
    const auto maskCarrying = [&](quint32 left, quint32 right) -> std::optional<quint16> {
        const std::optional<xcb_keycode_t> leftKey = keyboard.keycodeOf(left);
        const std::optional<xcb_keycode_t> rightKey = keyboard.keycodeOf(right);
        for (int modifier = 3; modifier < 8; ++modifier) {
            for (int i = 0; i < keysPerModifier; ++i) {
                const xcb_keycode_t key = keys[modifier * keysPerModifier + i];
                if (key != 0 && (key == leftKey || key == rightKey))
                    return quint16(1 << modifier);
            }
        }
        return std::nullopt;
    };
    // When no modifier carries their keys, Alt and Meta fall back to Mod1 and Mod4. NumLock falls
    // back to 0, which the shortcut grabber takes as having no NumLock to allow for.
    keyboard.m_alt = maskCarrying(XK_Alt_L, XK_Alt_R).value_or(XCB_MOD_MASK_1);
    keyboard.m_meta = maskCarrying(XK_Super_L, XK_Super_R).value_or(XCB_MOD_MASK_4);
    keyboard.m_numLock = maskCarrying(XK_Num_Lock, XK_Num_Lock).value_or(0);
    return keyboard;
}

// The masks of Alt, Meta and NumLock stay 0 here, and read() fills them in afterwards. On a
// keyboard built directly, maskOf() gives no bits for Alt and Meta.
X11Keyboard::X11Keyboard(xcb_keycode_t firstKeycode, int symbolsPerKey, QList<quint32> symbols,
                         QList<xcb_keycode_t> modifierKeys)
    : m_firstKeycode(firstKeycode)
    , m_symbolsPerKey(symbolsPerKey)
    , m_symbols(std::move(symbols))
    , m_modifierKeys(std::move(modifierKeys))
{
}

quint32 X11Keyboard::symbol(xcb_keycode_t key, int column) const
{
    const int row = int(key) - m_firstKeycode;
    if (row < 0 || row >= keyCount() || column < 0 || column >= m_symbolsPerKey)
        return noSymbol;
    // Rows lie one after another: with first keycode 8 and 4 symbols per key, key 10 in column 1
    // is at 2 * 4 + 1 = 9.
    return m_symbols[row * m_symbolsPerKey + column];
}

QList<xcb_keycode_t> X11Keyboard::spareKeys() const
{
    QList<xcb_keycode_t> spare;
    for (int row = keyCount() - 1; row >= 0; --row) {
        const auto symbols = m_symbols.begin() + row * m_symbolsPerKey;
        const auto key = xcb_keycode_t(m_firstKeycode + row);
        if (std::all_of(symbols, symbols + m_symbolsPerKey, [](quint32 symbol) { return symbol == noSymbol; })
            && !m_modifierKeys.contains(key))
            spare.append(key);
    }
    return spare;
}

std::optional<xcb_keycode_t> X11Keyboard::keycodeOf(quint32 symbol) const
{
    // An empty keyboard has rows of width 0, which must not become the divisor below.
    if (m_symbolsPerKey == 0)
        return std::nullopt;
    const int keyCount = int(m_symbols.size()) / m_symbolsPerKey;
    // Columns form the outer loop, so a key with the symbol in column 0 wins over a lower keycode
    // that has it in column 1.
    for (int column = 0; column < m_symbolsPerKey; ++column) {
        for (int key = 0; key < keyCount; ++key) {
            if (m_symbols[key * m_symbolsPerKey + column] == symbol)
                return xcb_keycode_t(m_firstKeycode + key);
        }
    }
    return std::nullopt;
}

quint16 X11Keyboard::maskOf(Qt::KeyboardModifiers modifiers) const
{
    quint16 mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & Qt::AltModifier)
        mask |= m_alt;
    if (modifiers & Qt::MetaModifier)
        mask |= m_meta;
    return mask;
}

} // namespace tavrin
