/*
 * Parses the paste shortcut texts of an Espanso configuration into Qt key combinations. Both sides
 * of a comparison become optional integers through combined() and keys(), so a refused text and a
 * wrong key fail in the same readable way.
 */
#include "SnippetModel/PasteShortcut.h"

#include <QString>
#include <gtest/gtest.h>

using namespace tavrin;

namespace {

// The combination as one number, which a failure prints readably.
std::optional<int> combined(std::optional<QKeyCombination> shortcut)
{
    // A missing shortcut stays nullopt, so it can't be mistaken for a combination whose number is
    // 0.
    return shortcut ? std::optional(shortcut->toCombined()) : std::nullopt;
}

std::optional<int> keys(Qt::KeyboardModifiers modifiers, Qt::Key key)
{
    return QKeyCombination(modifiers, key).toCombined();
}

} // namespace

TEST(PasteShortcut, ReadsEspansosKeyNamesInAnyLetterCase)
{
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    // Digits are written with an N: "N0" is the 0 key, while "1" and "N10" name none. CMD and META
    // both give Qt's Meta modifier, and ENTER gives Key_Return, which Qt keeps apart from
    // Key_Enter. Spaces around a part don't count.
    const struct {
        const char* text;
        std::optional<int> expected;
    } cases[] = {
        {"CTRL+V", keys(ctrl, Qt::Key_V)},
        {"CTRL+SHIFT+V", keys(ctrl | shift, Qt::Key_V)},
        {"ctrl+Shift+v", keys(ctrl | shift, Qt::Key_V)},
        {" CTRL + SHIFT + V ", keys(ctrl | shift, Qt::Key_V)},
        {"SHIFT+INSERT", keys(shift, Qt::Key_Insert)},
        {"CMD+V", keys(Qt::MetaModifier, Qt::Key_V)},
        {"META+ALT+V", keys(Qt::MetaModifier | Qt::AltModifier, Qt::Key_V)},
        {"OPTION+N0", keys(Qt::AltModifier, Qt::Key_0)},
        {"CTRL+F12", keys(ctrl, Qt::Key_F12)},
        {"INSERT", keys({}, Qt::Key_Insert)},
        {"CTRL+ENTER", keys(ctrl, Qt::Key_Return)},
        // Names Espanso has no key for, a key before a modifier, a
        // modifier alone, a missing key and numbers out of range.
        {"", std::nullopt},
        {"CTRL+", std::nullopt},
        {"CTRL+SHIFT", std::nullopt},
        {"V+CTRL", std::nullopt},
        {"CONTROL+V", std::nullopt},
        {"CTRL+FOO", std::nullopt},
        {"CTRL+1", std::nullopt},
        {"CTRL+N10", std::nullopt},
        {"CTRL+F0", std::nullopt},
        {"CTRL+F21", std::nullopt},
        {"CTRL+F+1", std::nullopt},
        {"CTRL+É", std::nullopt},
        {"RAW(55)", std::nullopt},
    };
    // Read as UTF-8 so that the É row reaches the parser as one letter.
    for (const auto& c : cases)
        EXPECT_EQ(combined(PasteShortcut::parse(QString::fromUtf8(c.text))), c.expected) << c.text;
}
