#include "Platform/X11TypingPlan.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

using namespace tavrin;

namespace {

using Stroke = X11TypingPlan::Stroke;
using Remap = X11TypingPlan::Remap;

// Four symbols a key: the first group's two levels, then the second's.
// Keycodes 8 to 17; 13, 14 and 16 carry nothing, and 16 is a modifier's.
X11Keyboard keyboard()
{
    const QList<quint32> symbols {
        XK_a,          XK_A,         XK_Cyrillic_ef, XK_Cyrillic_EF, // 8
        XK_e,          XK_E,         XK_Cyrillic_u,  XK_Cyrillic_U,  // 9
        XK_Return,     0,            0,              0,              // 10
        XK_1,          XK_exclam,    0,              0,              // 11: the first group only
        XK_KP_End,     XK_KP_1,      0,              0,              // 12: a keypad key
        0,             0,            0,              0,              // 13
        0,             0,            0,              0,              // 14
        XK_Shift_L,    0,            0,              0,              // 15
        0,             0,            0,              0,              // 16
        XK_dead_acute, XK_dead_grave, 0,             0,              // 17
    };
    return X11Keyboard(8, 4, symbols, {15, 16});
}

} // namespace

TEST(X11TypingPlan, TypesOnTheKeysOfTheCurrentGroupWithShiftForTheSecondLevel)
{
    const struct {
        const char* text;
        int group;
        QList<Stroke> strokes;
    } cases[] = {
        {"aAe", 0, {{8, false}, {8, true}, {9, false}}},
        {"фУ", 1, {{8, false}, {9, true}}},
        // A key of the first group alone serves the second too; a digit
        // comes from the main row, never from the keypad.
        {"1!", 0, {{11, false}, {11, true}}},
        {"1!", 1, {{11, false}, {11, true}}},
        // Line breaks of every kind are one Return each; other control
        // characters are left out.
        {"a\ne\r\na\re\x01", 0, {{8, false}, {10, false}, {9, false}, {10, false}, {8, false}, {10, false}, {9, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        const X11TypingPlan plan = X11TypingPlan::of(keyboard(), c.group, text);
        EXPECT_EQ(plan.typed, text.size());
        EXPECT_EQ(plan.strokes, c.strokes);
        EXPECT_TRUE(plan.remaps.isEmpty());
    }
}

TEST(X11TypingPlan, CharactersTheLayoutLacksGoOnSpareKeysAsFarAsTheyReach)
{
    // Neither a dead key nor the other group types é.
    const X11TypingPlan accents = X11TypingPlan::of(keyboard(), 0, u"é€é ф");
    EXPECT_EQ(accents.remaps, (QList<Remap> {{14, XK_eacute}, {13, XK_EuroSign}}));
    EXPECT_EQ(accents.strokes, (QList<Stroke> {{14, false}, {13, false}, {14, false}}));
    EXPECT_EQ(accents.typed, 3); // no key left for the space

    const X11TypingPlan emoji = X11TypingPlan::of(keyboard(), 0, u"😀\t");
    EXPECT_EQ(emoji.remaps, (QList<Remap> {{14, 0x0101f600}, {13, XK_Tab}}));
    EXPECT_EQ(emoji.typed, 3);

    // The third and fourth groups: every character on a spare key.
    const X11TypingPlan third = X11TypingPlan::of(keyboard(), 2, u"aa");
    EXPECT_EQ(third.remaps, (QList<Remap> {{14, XK_a}}));
    EXPECT_EQ(third.strokes, (QList<Stroke> {{14, false}, {14, false}}));

    // None to spare: not even the first character.
    const X11Keyboard full(8, 1, {XK_a, XK_Shift_L});
    EXPECT_EQ(X11TypingPlan::of(full, 0, u"ba").typed, 0);
    EXPECT_EQ(X11TypingPlan::of(full, 0, u"").typed, 0);
}
