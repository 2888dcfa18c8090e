/*
 * Turns a shortcut text into a Qt key combination, or into none as soon as one name is unknown.
 * parse() splits the text at "+", reads each name but the last as a modifier and the last as the
 * key, so the place of a name decides its role: "CTRL+V" is read, "V+CTRL" is not.
 */
#include "SnippetModel/PasteShortcut.h"

#include <QList>

namespace tavrin {

namespace {

bool named(QStringView name, QStringView expected)
{
    return name.compare(expected, Qt::CaseInsensitive) == 0;
}

std::optional<Qt::KeyboardModifier> modifierNamed(QStringView name)
{
    if (named(name, u"CTRL"))
        return Qt::ControlModifier;
    if (named(name, u"SHIFT"))
        return Qt::ShiftModifier;
    if (named(name, u"ALT") || named(name, u"OPTION"))
        return Qt::AltModifier;
    if (named(name, u"META") || named(name, u"CMD"))
        return Qt::MetaModifier;
    return std::nullopt;
}

// A number within the bounds written after the prefix, such as F12 or N0.
std::optional<int> numberAfter(QStringView name, QStringView prefix, int lowest, int highest)
{
    // The size test keeps first() within the name and asks for at least one character after the
    // prefix, so "F" alone is no function key.
    if (name.size() <= prefix.size() || !named(name.first(prefix.size()), prefix))
        return std::nullopt;
    bool isNumber = false;
    const QStringView digits = name.sliced(prefix.size());
    const int number = digits.toInt(&isNumber);
    // toInt() accepts a sign, so without the sign tests "N-0" would read as 0 and pass the range.
    if (!isNumber || digits.startsWith(u'+') || digits.startsWith(u'-') || number < lowest || number > highest)
        return std::nullopt;
    return number;
}

std::optional<Qt::Key> keyNamed(QStringView name)
{
    // Only ASCII letters have an offset from 'A' that lands on Key_A to Key_Z: "v" gives Key_A +
    // 21, which is Key_V.
    if (name.size() == 1 && name[0].isLetter() && name[0].unicode() < 0x80)
        return Qt::Key(Qt::Key_A + (name[0].toUpper().unicode() - u'A'));
    if (const std::optional<int> digit = numberAfter(name, u"N", 0, 9))
        return Qt::Key(Qt::Key_0 + *digit);
    if (const std::optional<int> function = numberAfter(name, u"F", 1, 20))
        return Qt::Key(Qt::Key_F1 + *function - 1);
    static const QList<std::pair<QStringView, Qt::Key>> keys {
        {u"ENTER", Qt::Key_Return},   {u"TAB", Qt::Key_Tab},       {u"SPACE", Qt::Key_Space},
        {u"INSERT", Qt::Key_Insert},  {u"DELETE", Qt::Key_Delete}, {u"BACKSPACE", Qt::Key_Backspace},
        {u"ESC", Qt::Key_Escape},     {u"HOME", Qt::Key_Home},     {u"END", Qt::Key_End},
        {u"PAGEUP", Qt::Key_PageUp},  {u"PAGEDOWN", Qt::Key_PageDown}, {u"UP", Qt::Key_Up},
        {u"DOWN", Qt::Key_Down},      {u"LEFT", Qt::Key_Left},     {u"RIGHT", Qt::Key_Right},
    };
    for (const auto& [keyName, key] : keys) {
        if (named(name, keyName))
            return key;
    }
    return std::nullopt;
}

} // namespace

std::optional<QKeyCombination> PasteShortcut::parse(QStringView text)
{
    // Splitting an empty text still gives one empty name, so last() has an element; empty names,
    // as in "CTRL++V", match nothing and end in none.
    const QList<QStringView> names = text.split(u'+');
    Qt::KeyboardModifiers modifiers;
    for (qsizetype i = 0; i + 1 < names.size(); ++i) {
        const std::optional<Qt::KeyboardModifier> modifier = modifierNamed(names[i].trimmed());
        if (!modifier)
            return std::nullopt;
        modifiers |= *modifier;
    }
    const std::optional<Qt::Key> key = keyNamed(names.last().trimmed());
    if (!key)
        return std::nullopt;
    return QKeyCombination(modifiers, *key);
}

} // namespace tavrin
