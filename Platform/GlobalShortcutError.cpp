/*
 * Turns an error's kind into a sentence for the user; given a combination as well, it names the
 * keys for a taken one and falls back on the general sentence otherwise.
 */
#include "Platform/GlobalShortcutError.h"

#include <QKeySequence>

namespace tavrin {

QString GlobalShortcutError::message() const
{
    switch (kind) {
    case Kind::unavailable:
        return QStringLiteral("Global shortcuts aren't available on this desktop.");
    case Kind::taken:
        return QStringLiteral("Another program already uses this shortcut.");
    case Kind::unsupportedKey:
        return QStringLiteral("This key can't be used for a global shortcut.");
    case Kind::needsModifier:
        return QStringLiteral("A global shortcut needs Ctrl, Alt or Meta, unless it is a function key.");
    case Kind::alreadyAssigned:
        return QStringLiteral("Another of Tavrin's shortcuts already uses this key combination.");
    }
    // Reached only when kind holds a value outside the enumeration; without a default label,
    // compilers can warn about an enumerator the switch leaves out.
    return {};
}

QString GlobalShortcutError::message(QKeyCombination combination) const
{
    if (kind != Kind::taken)
        return message();
    // Written as the desktop and the shortcut recorder write it.
    return QStringLiteral("Another program holds ") + QKeySequence(combination).toString(QKeySequence::NativeText)
        + u'.';
}

} // namespace tavrin
