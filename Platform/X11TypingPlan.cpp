#include "Platform/X11TypingPlan.h"

#include <QHash>

#include <X11/keysym.h>
#include <xkbcommon/xkbcommon.h>

namespace tavrin {

namespace {

constexpr quint32 noSymbol = 0;

// The symbols of function, keypad and dead keys (0xfe00 to 0xffff) type no
// character of their own, or not one Shift alone reaches.
bool typesCharacter(quint32 symbol)
{
    return symbol < 0xfe00 || symbol > 0xffff;
}

// The two columns of the core mapping that hold the group's first and
// second level: Espanso's and every toolkit's reading of the first two
// groups. None for the third and fourth group, whose columns the core
// mapping doesn't place alike on every server.
std::optional<int> firstColumn(const X11Keyboard& keyboard, int group)
{
    if (group < 0 || group > 1 || keyboard.symbolsPerKey() < 2 * group + 2)
        return std::nullopt;
    return 2 * group;
}

// Where each symbol and each character lies on the keyboard in the group,
// the first level before the second and lower keycodes first.
struct LayoutKeys {
    QHash<quint32, X11TypingPlan::Stroke> bySymbol;
    QHash<char32_t, X11TypingPlan::Stroke> byCharacter;

    // Return and Tab by their symbols, the rest by the character typed.
    std::optional<X11TypingPlan::Stroke> find(quint32 symbol, char32_t character) const
    {
        if (symbol == XK_Return || symbol == XK_Tab) {
            const auto found = bySymbol.constFind(symbol);
            return found == bySymbol.cend() ? std::nullopt : std::optional(*found);
        }
        const auto found = byCharacter.constFind(character);
        return found == byCharacter.cend() ? std::nullopt : std::optional(*found);
    }

    LayoutKeys(const X11Keyboard& keyboard, int group)
    {
        const std::optional<int> first = firstColumn(keyboard, group);
        if (!first)
            return;
        for (const int level : {0, 1}) {
            for (int row = 0; row < keyboard.keyCount(); ++row) {
                const auto key = xcb_keycode_t(keyboard.firstKeycode() + row);
                // A key of the first group alone serves every group.
                const bool ownColumns = keyboard.symbol(key, *first) != noSymbol || keyboard.symbol(key, *first + 1) != noSymbol;
                const quint32 symbol = keyboard.symbol(key, (ownColumns ? *first : 0) + level);
                if (symbol == noSymbol)
                    continue;
                const X11TypingPlan::Stroke stroke {key, level == 1};
                if (symbol == XK_Return || symbol == XK_Tab)
                    bySymbol.insert(symbol, bySymbol.value(symbol, stroke));
                const char32_t character = typesCharacter(symbol) ? xkb_keysym_to_utf32(symbol) : 0;
                if (character >= 0x20)
                    byCharacter.insert(character, byCharacter.value(character, stroke));
            }
        }
    }
};

// The symbol a character is typed as: Return and Tab for their control
// characters, none for the other control characters.
std::optional<quint32> symbolOf(char32_t character)
{
    if (character == U'\n' || character == U'\r')
        return XK_Return;
    if (character == U'\t')
        return XK_Tab;
    if (character < 0x20 || (character >= 0x7f && character < 0xa0))
        return std::nullopt;
    const quint32 symbol = xkb_utf32_to_keysym(character);
    return symbol == noSymbol ? std::nullopt : std::optional(symbol);
}

} // namespace

X11TypingPlan X11TypingPlan::of(const X11Keyboard& keyboard, int group, QStringView text)
{
    const LayoutKeys layout(keyboard, group);
    QList<xcb_keycode_t> spare = keyboard.spareKeys();
    QHash<quint32, xcb_keycode_t> mapped;
    X11TypingPlan plan;
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype next = at + 1;
        char32_t character = text[at].unicode();
        if (text[at].isHighSurrogate() && next < text.size() && text[next].isLowSurrogate())
            character = QChar::surrogateToUcs4(text[at], text[next++]);
        else if (character == U'\r' && next < text.size() && text[next] == u'\n')
            ++next;
        const std::optional<quint32> symbol = symbolOf(character);
        if (symbol) {
            if (const std::optional<Stroke> found = layout.find(*symbol, character)) {
                plan.strokes.append(*found);
            } else if (const auto remapped = mapped.constFind(*symbol); remapped != mapped.cend()) {
                plan.strokes.append({*remapped, false});
            } else if (!spare.isEmpty()) {
                const xcb_keycode_t key = spare.takeFirst();
                mapped.insert(*symbol, key);
                plan.remaps.append({key, *symbol});
                plan.strokes.append({key, false});
            } else {
                break;
            }
        }
        at = next;
        plan.typed = at;
    }
    return plan;
}

} // namespace tavrin
