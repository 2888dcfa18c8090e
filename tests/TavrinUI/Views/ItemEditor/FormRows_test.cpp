/*
 * Checks three small parts of the item editor without a model or a file on disk: the words, symbol
 * and tone derived from a save state, the list a token field hands to its owner, and the text the
 * YAML editor gives back. The first and last walk a table of cases. The token field tests share a
 * fixture whose callback records the lists handed over, and compare that record with what the
 * field itself shows, because the field reports a change without adopting it.
 */
#include "TavrinUI/Views/ItemEditor/StatusLine.h"
#include "TavrinUI/Views/ItemEditor/TokenField.h"
#include "TavrinUI/Views/ItemEditor/YAMLEditor.h"
#include "tests/support/QtPrinters.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace tavrin;

namespace {

TEST(StatusLine, EverySaveStateHasItsLine)
{
    struct Case {
        SaveState state;
        std::optional<StatusLine> line;
    };
    const QString dot = QStringLiteral(" \u00B7 ");
    // An engine message goes into the line untrimmed, so "unknown key 'x'  " keeps its two
    // trailing spaces. An empty message leaves just the lead-in, with its trailing space.
    const Case cases[] = {
        {SaveState::invalid(QStringLiteral("Type an abbreviation.")),
         StatusLine {"Not saved" + dot + "Type an abbreviation.", "exclamationmark.circle", Tone::orange}},
        {SaveState::saved(EngineConfirmation::checking()), StatusLine {"Saved", "checkmark", Tone::secondary}},
        {SaveState::saved(EngineConfirmation::reloaded()),
         StatusLine {"Saved" + dot + "Espanso reloaded", "checkmark.circle", Tone::green}},
        {SaveState::saved(EngineConfirmation::notRunning()),
         StatusLine {"Saved" + dot + "Espanso is not running", "checkmark", Tone::secondary}},
        {SaveState::saved(EngineConfirmation::notConfirmed()),
         StatusLine {"Saved" + dot + "Espanso has not confirmed the reload", "checkmark", Tone::secondary}},
        {SaveState::saved(EngineConfirmation::setIsOff()),
         StatusLine {"Saved" + dot + "this set is off", "checkmark", Tone::secondary}},
        {SaveState::saved(EngineConfirmation::rejected(QStringLiteral("unknown key 'x'  "))),
         StatusLine {"Saved, but Espanso reports: unknown key 'x'  ", "xmark.octagon", Tone::red}},
        {SaveState::saved(EngineConfirmation::rejected(QString())),
         StatusLine {"Saved, but Espanso reports: ", "xmark.octagon", Tone::red}},
        {SaveState::failed(QStringLiteral("The file was changed by another program.")),
         StatusLine {"Not saved" + dot + "The file was changed by another program.", "xmark.octagon", Tone::red}},
        {SaveState::failed(QString()), StatusLine {"Not saved" + dot, "xmark.octagon", Tone::red}},
        {SaveState::conflict(), StatusLine {"Changed by another program", "exclamationmark.triangle", Tone::orange}},
        {SaveState::idle(), std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<StatusLine> line = StatusLine::of(c.state);
        // Asserted, because the checks below dereference both optionals. A failure here ends the
        // whole test, so later rows are not tried.
        ASSERT_EQ(line.has_value(), c.line.has_value());
        if (!line)
            continue;
        EXPECT_EQ(line->text, c.line->text);
        // The text is streamed because the rows have no name that would tell which one failed.
        EXPECT_EQ(line->symbol, c.line->symbol) << line->text.toStdString();
        EXPECT_EQ(line->tone, c.line->tone) << line->text.toStdString();
    }
}

struct TokenFieldTest : ::testing::Test {
    // The lists received by the callback, in order. It lasts for the whole test, so a loop over
    // cases has to clear it.
    QList<QStringList> handed;

    // The callback holds a pointer to the fixture, so the field must not outlive it. Setting the
    // tokens is not expected to reach the callback: the tests want `handed` to contain just the
    // change they make afterwards.
    std::unique_ptr<TokenField> make(bool monospaced, const QStringList& tokens)
    {
        auto field = std::make_unique<TokenField>(QStringLiteral("Add"), monospaced,
                                                  [this](const QStringList& list) { handed.append(list); });
        field->setTokens(tokens);
        return field;
    }
};

TEST_F(TokenFieldTest, ReturnAddsTheEntryUnlessItIsEmptyOrListed)
{
    struct Case {
        const char* name;
        bool monospaced;
        QString entry;
        std::optional<QStringList> handed; // none: nothing handed, the entry stays
    };
    const QString decomposed = QStringLiteral("cafe\u0301");
    const Case cases[] = {
        {"kept exactly when monospaced", true, QStringLiteral(" brb\t"), QStringList {"a", " brb\t"}},
        {"trimmed of spaces and tabs otherwise", false, QStringLiteral("\u00A0 brb\t"), QStringList {"a", "brb"}},
        {"empty", true, QString(), std::nullopt},
        {"blank in a trimming field", false, QStringLiteral(" \t "), std::nullopt},
        {"already listed, in another normal form", false, decomposed, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        handed.clear();
        const auto field = make(c.monospaced, {QStringLiteral("a"), QStringLiteral("caf\u00E9")});
        // Rows that add an entry start from "a" alone, which makes the expected list "a" plus the
        // entry. The other rows keep "café" for the duplicate to collide with.
        if (c.handed)
            field->setTokens({QStringLiteral("a")});
        field->entry()->setText(c.entry);
        QTest::keyClick(field->entry(), Qt::Key_Return);
        if (c.handed) {
            // One list inside the outer list: Return reports once, with the complete new list and
            // not just the added entry.
            EXPECT_EQ(handed, (QList<QStringList> {*c.handed}));
            EXPECT_EQ(field->entry()->text(), QString());
        } else {
            EXPECT_TRUE(handed.isEmpty());
            EXPECT_EQ(field->entry()->text(), c.entry);
        }
        // The owner keeps the list: the field shows it until handed a new one.
        EXPECT_EQ(field->tokens().size(), c.handed ? 1 : 2);
    }
}

// Removal goes by position. From x, y, x the third button must leave x, y; removing the first
// equal token would leave y, x, and removing by value would leave y.
TEST_F(TokenFieldTest, RemovingTheSecondOfTwoEqualTokensRemovesThatOne)
{
    const auto field = make(true, {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("x")});
    const QList<QToolButton*> buttons = field->removeButtons();
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_EQ(buttons[2]->accessibleName(), QStringLiteral("Remove x"));
    buttons[2]->click();
    EXPECT_EQ(handed, (QList<QStringList> {{"x", "y"}}));
}

TEST_F(TokenFieldTest, AnEmptyListShowsNoChipRow)
{
    const auto field = make(false, {});
    // A child of a hidden widget is never visible, so without this the first check would pass
    // whatever the field did with its row.
    field->show();
    EXPECT_FALSE(field->chipRow()->isVisible());
    field->setTokens({QStringLiteral("one")});
    EXPECT_TRUE(field->chipRow()->isVisible());
}

TEST(YAMLEditor, GivesBackTheTextAsGivenUntilEditedAndKeepsItsLineEnding)
{
    struct Case {
        const char* name;
        QString given;
        QString afterTypingX; // "x" typed at the very start
    };
    // The edited text takes one line ending throughout. In the mixed row "a\r\nb\nc\r" the lone
    // line feed and the lone carriage return both come back as CR LF, while the untouched text
    // still has all three kinds.
    const Case cases[] = {
        {"line feeds", QStringLiteral("a: 1\nb: 2\n"), QStringLiteral("xa: 1\nb: 2\n")},
        {"CR LF", QStringLiteral("a: 1\r\nb: 2\r\n"), QStringLiteral("xa: 1\r\nb: 2\r\n")},
        {"no-break space, line separator and byte-order mark",
         QStringLiteral("\uFEFFa: \u00A0\u2028b\n"), QStringLiteral("x\uFEFFa: \u00A0\u2028b\n")},
        // Mixed endings can't survive an edit, but survive being shown.
        {"mixed endings", QStringLiteral("a\r\nb\nc\r"), QStringLiteral("xa\r\nb\r\nc\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        YAMLEditor editor;
        editor.showText(c.given);
        EXPECT_EQ(editor.text(), c.given);
        // Puts the x before everything, even before the byte-order mark in the third row, which
        // shows that the mark is kept as an ordinary character.
        editor.moveCursor(QTextCursor::Start);
        QTest::keyClicks(&editor, QStringLiteral("x"));
        EXPECT_EQ(editor.text(), c.afterTypingX);
    }
}

} // namespace
