/*
 * Drives the chip editor by keys, clipboard, mouse and new descriptions, then compares its runs,
 * its caret and the texts it reported. A chip takes one position in the document whatever the
 * length of its source, so positions are not offsets into the text: in "Hi {{name}}!" the chip is
 * at 3 and the "!" at 4. Tests that depend on the focus open the editor in a window, the others
 * use the view alone. The text the view gives must agree with the one read from its document.
 */
#include "TavrinUI/Views/ItemEditor/ChipDocument.h"
#include "TavrinUI/Views/ItemEditor/ChipTextView.h"
#include "tests/TavrinUI/Views/ItemEditor/ChipEditing.h"
#include "tests/support/QtPrinters.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>

#include <random>

using namespace tavrin;
using namespace tavrin::test;

using ChipTextViewTest = ChipEditing;

TEST_F(ChipTextViewTest, LoadingMakesEveryDynamicPieceAChipAndSerialisingGivesTheTextBack)
{
    struct Case {
        const char* text;
        bool isShortForm;
        QStringList runs;
    };
    // Spaces inside the braces belong to the source and must come back. A `[[city]]` is a chip
    // only in the short form, while `{{form.city}}` is one in both. Two equal neighbours stay two
    // chips. The emoji, two UTF-16 units long, shows whether offsets are counted in the same units
    // throughout. A cursor marker inside braces wins, and the braces around it stay text.
    const Case cases[] = {
        {"Dear {{name}}, $|$", false, {"text:Dear ", "chip:{{name}}", "text:, ", "chip:$|$"}},
        {"{{ name }}", false, {"chip:{{ name }}"}},
        {"{{form.city}} in [[city]]", false, {"chip:{{form.city}}", "text: in [[city]]"}},
        {"{{form.city}} in [[city]]", true, {"chip:{{form.city}}", "text: in ", "chip:[[city]]"}},
        {"{{a}}{{a}}", false, {"chip:{{a}}", "chip:{{a}}"}},
        {"😀{{a}}😀", false, {"text:😀", "chip:{{a}}", "text:😀"}},
        {"{{na$|$me}}", false, {"text:{{na", "chip:$|$", "text:me}}"}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        open(text, c.isShortForm);
        EXPECT_EQ(runs(), c.runs) << c.text;
        EXPECT_EQ(view->source(), text);
        EXPECT_EQ(ChipDocument::sourceText(*view->document()), text);
    }
}

// Qt turns "\r", "\n", "\r\n" and U+2029 alike into block breaks, so the document's own characters
// cannot tell which one was loaded. U+FDD0 and U+FDD1 are in the list because Qt uses them to mark
// frames inside a document and its plain text would turn them into line feeds.
TEST_F(ChipTextViewTest, EveryLineBreakComesBackAsItsOwnCharacters)
{
    const QString texts[] = {
        QStringLiteral("one\r\ntwo\r\n"),
        QStringLiteral("a\rb\nc") + QChar(0x2029) + QStringLiteral("d\r\n\r\n{{v}}\r"),
        QStringLiteral("soft") + QChar(0x2028) + QStringLiteral("break\n\n"),
        QStringLiteral("x") + QChar(0xfdd0) + QStringLiteral("y") + QChar(0xfdd1),
        QStringLiteral("\r\n"),
        QStringLiteral("{{\r\n name }}"),
    };
    for (const QString& text : texts) {
        open(text);
        EXPECT_EQ(ChipDocument::sourceText(*view->document()), text);
    }
    open(QStringLiteral("a\rb\r\nc"));
    EXPECT_EQ(runs(), (QStringList {"text:a", "break:\r", "text:b", "break:\r\n", "text:c"}));
}

// Return repeats the break that ends the line it splits, so a file keeps its line endings. In
// "one\rtwo\r\nthree" a split of the first line gives "\r", not the "\r\n" further on. The last
// line has no break after it and takes the one before it, and an empty document gets "\n".
TEST_F(ChipTextViewTest, ANewBreakTakesTheBreakOfTheBlockItSplits)
{
    struct Case {
        const char* text;
        int caret;
        const char* after;
    };
    const Case cases[] = {
        {"", 0, "\n"},
        {"ab", 1, "a\nb"},
        {"one\r\ntwo", 1, "o\r\nne\r\ntwo"},
        {"one\r\ntwo", 5, "one\r\nt\r\nwo"},
        {"one\rtwo\r\nthree", 1, "o\rne\rtwo\r\nthree"},
    };
    for (const Case& c : cases) {
        open(QString::fromUtf8(c.text));
        placeCaret(c.caret);
        QTest::keyClick(view.get(), Qt::Key_Return);
        EXPECT_EQ(view->source(), QString::fromUtf8(c.after)) << c.text;
        // The caret moves by one even for "\r\n", which is two characters in the source but one
        // position in the document.
        EXPECT_EQ(caret(), c.caret + 1) << c.text;
    }
}

// Position 2 is first the start of "b", so Backspace removes "\r\n" and the "\n" after "b" must
// not change. Then it is the end of "ab", and Delete removes that "\n" as well.
TEST_F(ChipTextViewTest, JoiningTwoLinesKeepsTheBreakThatRemains)
{
    open(QStringLiteral("a\r\nb\nc"));
    placeCaret(2);
    QTest::keyClick(view.get(), Qt::Key_Backspace);
    EXPECT_EQ(view->source(), QStringLiteral("ab\nc"));
    placeCaret(2);
    QTest::keyClick(view.get(), Qt::Key_Delete);
    EXPECT_EQ(view->source(), QStringLiteral("abc"));
}

// The text is the same in all three descriptions, so apply() must not take equal text as a sign
// that there is nothing to do.
TEST_F(ChipTextViewTest, ShortFormFieldsAppearAndVanishWithTheFlag)
{
    open(QStringLiteral("[[city]]"));
    EXPECT_EQ(runs(), QStringList {"text:[[city]]"});
    view->apply(description(QStringLiteral("[[city]]"), true));
    EXPECT_EQ(runs(), QStringList {"chip:[[city]]"});
    view->apply(description(QStringLiteral("[[city]]"), false));
    EXPECT_EQ(runs(), QStringList {"text:[[city]]"});
}

TEST_F(ChipTextViewTest, TypingAPieceLeavesTextUntilItsLastCharacterThenOneChipBeforeTheCaret)
{
    open(QStringLiteral("😀 "));
    // The emoji takes two positions and the space one, so 3 is the end of the text.
    placeCaret(3);
    const QString typed = QStringLiteral("{{date}}");
    for (qsizetype i = 0; i + 1 < typed.size(); ++i) {
        QTest::keyClick(view.get(), typed.at(i).toLatin1());
        EXPECT_EQ(runs(), QStringList {QStringLiteral("text:😀 ") + typed.left(i + 1)});
    }
    QTest::keyClick(view.get(), '}');
    EXPECT_EQ(runs(), (QStringList {"text:😀 ", "chip:{{date}}"}));
    // The eight typed characters have shrunk to one position: 3 + 1 = 4.
    EXPECT_EQ(caret(), 4);
    EXPECT_EQ(changes.last(), QStringLiteral("😀 {{date}}"));
    // One report for each key. Turning the text into a chip belongs to the report of the last
    // brace and adds none of its own.
    EXPECT_EQ(changes.size(), typed.size());

    // Qt gives typed text the format of the character before the caret, which here is the chip.
    // The format has to be dropped, or the new text would count as part of a chip.
    QTest::keyClicks(view.get(), QStringLiteral(" ok"));
    EXPECT_EQ(runs(), (QStringList {"text:😀 ", "chip:{{date}}", "text: ok"}));
    EXPECT_EQ(changes.last(), QStringLiteral("😀 {{date}} ok"));
    EXPECT_TRUE(ChipDocument::textInChipFormat(*view->document()).isEmpty()) << "text behind a chip is plain text";
}

// With the marker left out, the text would read `{{abc}}` and be a piece. The search must
// therefore stop at a chip instead of joining the text on its two sides.
TEST_F(ChipTextViewTest, TextTypedOnBothSidesOfAChipNeverFormsAPieceAcrossIt)
{
    open(QStringLiteral("{{ab$|$}}"));
    placeCaret(4);
    QTest::keyClicks(view.get(), QStringLiteral("c"));
    // characterCount() includes the closing block separator, so the last place for the caret is
    // one less.
    placeCaret(view->document()->characterCount() - 1);
    QTest::keyClicks(view.get(), QStringLiteral("}"));
    EXPECT_EQ(runs(), (QStringList {"text:{{abc", "chip:$|$", "text:}}}"}));
    EXPECT_EQ(view->source(), QStringLiteral("{{abc$|$}}}"));
}

// The caret is counted in document positions: "ab{{x}}cd" ends at 2 + 1 + 2 = 5, and "x\r\n{{a}}"
// at 1 + 1 + 1 = 3.
TEST_F(ChipTextViewTest, PastedPiecesBecomeChipsWithTheCaretAtTheEnd)
{
    struct Case {
        const char* pasted;
        QStringList runs;
        int caret;
    };
    const Case cases[] = {
        {"ab{{x}}cd", {"text:ab", "chip:{{x}}", "text:cd"}, 5},
        {"{{a}}{{b}}", {"chip:{{a}}", "chip:{{b}}"}, 2},
        {"{{a}}{{a}}", {"chip:{{a}}", "chip:{{a}}"}, 2},
        {"x\r\n{{a}}", {"text:x", "break:\r\n", "chip:{{a}}"}, 3},
    };
    for (const Case& c : cases) {
        open(QString());
        QApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
        view->paste();
        EXPECT_EQ(runs(), c.runs) << c.pasted;
        EXPECT_EQ(caret(), c.caret) << c.pasted;
        EXPECT_EQ(view->source(), QString::fromUtf8(c.pasted));
        EXPECT_EQ(changes.last(), QString::fromUtf8(c.pasted));
    }
}

TEST_F(ChipTextViewTest, PastingStyledTextBringsOnlyItsPlainText)
{
    open(QStringLiteral("a"));
    placeCaret(1);
    // Offers both forms, so that the editor has a choice and must pass over the HTML. The
    // clipboard takes ownership of the data.
    auto* data = new QMimeData;
    data->setHtml(QStringLiteral("<b>bold</b> {{x}}"));
    data->setText(QStringLiteral("bold {{x}}"));
    QApplication::clipboard()->setMimeData(data);
    view->paste();
    EXPECT_EQ(runs(), (QStringList {"text:abold ", "chip:{{x}}"}));
    for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it)
            EXPECT_FALSE(it.fragment().charFormat().fontWeight() > QFont::Normal);
    }
}

TEST_F(ChipTextViewTest, CopyingPutsTheSourceTextOnTheClipboard)
{
    open(QStringLiteral("Hi {{name}}!"));
    // Selects from 0 to 4, "Hi " and the chip, which is 11 characters of source.
    placeCaret(4, 0);
    view->copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Hi {{name}}"));

    // Copying with nothing selected must leave the clipboard as it was.
    QApplication::clipboard()->setText(QStringLiteral("kept"));
    placeCaret(2);
    view->copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("kept"));

    // In a read-only editor a cut neither removes nor copies the selection. The empty list of
    // changes also shows that loading a description is not reported as an edit.
    ExpansionEditor readOnly = description(QStringLiteral("Hi {{name}}!"));
    readOnly.isEditable = false;
    view->apply(readOnly);
    placeCaret(4, 0);
    view->cut();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("kept"));
    EXPECT_EQ(view->source(), QStringLiteral("Hi {{name}}!"));
    EXPECT_TRUE(changes.isEmpty());

    view->apply(description(QStringLiteral("Hi {{name}}!")));
    // The selection from 3 to 4 is the chip alone.
    placeCaret(4, 3);
    view->cut();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("{{name}}"));
    EXPECT_EQ(view->source(), QStringLiteral("Hi !"));
    view->undo();
    EXPECT_EQ(view->source(), QStringLiteral("Hi {{name}}!"));
}

// If undo took back only the conversion, the text `{{x}}` would stand there again, ready to be
// converted once more. It must take back the typing that completed the piece as well.
TEST_F(ChipTextViewTest, UndoAndRedoStepOverAConversionInsteadOfRepeatingIt)
{
    open(QStringLiteral("Hi "));
    placeCaret(3);
    QTest::keyClicks(view.get(), QStringLiteral("{{x}}"));
    ASSERT_EQ(runs(), (QStringList {"text:Hi ", "chip:{{x}}"}));

    view->undo();
    EXPECT_FALSE(view->source().contains(QStringLiteral("{{x}}"))) << view->source().toStdString();
    EXPECT_TRUE(runs().filter(QStringLiteral("chip:")).isEmpty());
    // How much typing goes into one undo step is left open, so the text is remembered here and
    // compared after going one step back and forward again.
    const QString undone = view->source();
    view->undo();
    view->redo();
    EXPECT_EQ(view->source(), undone);
    view->redo();
    EXPECT_EQ(runs(), (QStringList {"text:Hi ", "chip:{{x}}"}));
    EXPECT_EQ(changes.last(), QStringLiteral("Hi {{x}}"));
}

// Taking the "-" out of `{{a-}}` completes a piece, but a direct cut(), an undo or a redo does not
// convert it. The change is still reported, with the piece as text.
TEST_F(ChipTextViewTest, AChangeMadeOutsideTheEditorsOwnEditsLeavesPiecesAsTextUntilTheNextEdit)
{
    open(QStringLiteral("{{a-}} b"));
    placeCaret(4, 3);
    view->cut(); // as the context menu does
    EXPECT_EQ(runs(), QStringList {"text:{{a}} b"});
    EXPECT_EQ(changes.last(), QStringLiteral("{{a}} b"));
    view->undo();
    EXPECT_EQ(view->source(), QStringLiteral("{{a-}} b"));
    view->redo();
    // Position 7 is the end of `{{a}} b`, since the piece is still five characters of text.
    placeCaret(7);
    QTest::keyClicks(view.get(), QStringLiteral("c"));
    EXPECT_EQ(runs(), (QStringList {"chip:{{a}}", "text: bc"}));
    // The typed "c" and the conversion it set off are one step, so a single undo takes back both.
    view->undo();
    EXPECT_EQ(runs(), QStringList {"text:{{a}} b"});

    // The next edit converts the pieces left as text on another line too,
    // though it looks only at the lines changed since the last conversion.
    open(QStringLiteral("{{a-}} b\nsecond"));
    placeCaret(4, 3);
    view->cut();
    placeCaret(view->document()->characterCount() - 1);
    QTest::keyClicks(view.get(), QStringLiteral("c"));
    EXPECT_EQ(runs(), (QStringList {"chip:{{a}}", "text: b", "break:\n", "text:secondc"}));
}

// If the history outlived a load, undo would bring the first item's text into the second.
TEST_F(ChipTextViewTest, ALoadEmptiesTheEditorsUndoHistory)
{
    open(QStringLiteral("first item"));
    QTest::keyClicks(view.get(), QStringLiteral("typed"));
    ASSERT_TRUE(view->document()->isUndoAvailable());
    view->apply(description(QStringLiteral("second item")));
    EXPECT_FALSE(view->document()->isUndoAvailable());
    view->undo();
    EXPECT_EQ(view->source(), QStringLiteral("second item"));
}

// An owner may answer a report by applying the same text again. Treating that as a load would
// empty the undo history and move the caret on each keystroke.
TEST_F(ChipTextViewTest, GivingBackTheReportedTextReloadsNothing)
{
    open(QStringLiteral("ab"));
    placeCaret(2);
    QTest::keyClicks(view.get(), QStringLiteral("c"));
    view->apply(description(changes.last()));
    EXPECT_TRUE(view->document()->isUndoAvailable());
    EXPECT_EQ(caret(), 3);
}

// Two style functions cannot be compared, so the signature says whether the chips have to be built
// again. A new prefix under the old signature changes nothing. With a new one the selection from 2
// to 5 collapses to a caret at 2, and no change is reported because the source is the same.
TEST_F(ChipTextViewTest, ANewSignatureRebuildsEveryChipWithTheCaretAtTheFormerSelectionStart)
{
    open(QStringLiteral("a {{x}} b $|$"));
    EXPECT_EQ(chipTitles(), (QStringList {"x", "cursor"}));
    placeCaret(5, 2);
    titlePrefix = QStringLiteral("new ");
    view->apply(description(QStringLiteral("a {{x}} b $|$")));
    EXPECT_EQ(chipTitles(), (QStringList {"x", "cursor"})) << "the same signature keeps the chips";

    ExpansionEditor restyled = description(QStringLiteral("a {{x}} b $|$"));
    restyled.signature = 1;
    view->apply(restyled);
    EXPECT_EQ(chipTitles(), (QStringList {"new x", "new cursor"}));
    EXPECT_EQ(caret(), 2);
    EXPECT_FALSE(view->textCursor().hasSelection());
    EXPECT_TRUE(changes.isEmpty());
}

TEST_F(ChipTextViewTest, ClickingAChipSelectsItAndReportsItsRectangle)
{
    open(QStringLiteral("Dear {{name}}, $|$"));
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    // "Dear " fills the positions 0 to 4, so the chip is at 5.
    const QRectF rect = view->chipRect(5);
    ASSERT_GT(rect.width(), 30);
    EXPECT_GT(rect.left(), 3);
    EXPECT_GE(rect.top(), 0);

    // The rectangle is in the view's coordinates, while mouse events go to the viewport, so the
    // point has to be mapped.
    const QPoint centre = view->viewport()->mapFrom(view.get(), rect.center().toPoint());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks[0].first.source, QStringLiteral("{{name}}"));
    EXPECT_EQ(clicks[0].second, rect);
    EXPECT_EQ(view->textCursor().selectionStart(), 5);
    EXPECT_EQ(view->textCursor().selectionEnd(), 6);

    // This point lies on the word "Dear".
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->viewport()->mapFrom(view.get(), QPoint(8, 12)));
    EXPECT_EQ(clicks.size(), 1) << "a click on text is no chip click";
}

TEST_F(ChipTextViewTest, TheHeightIsTheLinesRaisedToWholePixelsPlusTheInsets)
{
    open(QStringLiteral("one line"));
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    // Lets pending events run before the reports are counted, here and after both loads below.
    QCoreApplication::processEvents();
    ASSERT_FALSE(heights.isEmpty());
    const qreal lineHeight = view->document()->firstBlock().layout()->lineAt(0).height();
    // The part above the line height is 12 for the insets together, added after the rounding.
    EXPECT_EQ(heights.last(), std::ceil(lineHeight) + 12);

    const qsizetype reports = heights.size();
    // A load that makes the text taller gives one report, not one for each line or step of the
    // loading.
    view->apply(description(QStringLiteral("one line\nand another")));
    QCoreApplication::processEvents();
    ASSERT_EQ(heights.size(), reports + 1);
    EXPECT_GT(heights.last(), std::ceil(lineHeight) * 2 + 12 - 1);
    view->apply(description(QStringLiteral("two lines\nas before")));
    QCoreApplication::processEvents();
    EXPECT_EQ(heights.size(), reports + 1) << "an unchanged height is not reported again";
}

TEST_F(ChipTextViewTest, TheProxyInsertsAtTheCaretOnlyIntoAnEditableEditor)
{
    open(QStringLiteral("ab"));
    ASSERT_EQ(proxy.textView, view.get());
    placeCaret(1);
    // The inserted piece becomes a chip at once, with the caret behind it at 1 + 1 = 2, and one
    // undo removes both the text and its conversion.
    EXPECT_TRUE(proxy.insert(QStringLiteral("{{clip1}}")));
    EXPECT_EQ(runs(), (QStringList {"text:a", "chip:{{clip1}}", "text:b"}));
    EXPECT_EQ(caret(), 2);
    EXPECT_EQ(changes.last(), QStringLiteral("a{{clip1}}b"));
    view->undo();
    EXPECT_EQ(view->source(), QStringLiteral("ab"));

    ExpansionEditor readOnly = description(QStringLiteral("ab"));
    readOnly.isEditable = false;
    view->apply(readOnly);
    // The result tells the caller whether anything was inserted.
    EXPECT_FALSE(proxy.insert(QStringLiteral("x")));
    EXPECT_EQ(view->source(), QStringLiteral("ab"));
    // The proxy outlives the view, so it has to notice that the view is gone and refuse instead of
    // using a dangling pointer.
    view.reset();
    EXPECT_FALSE(proxy.insert(QStringLiteral("x")));
}

// Two undos want the same keys, the editor's own and a window action that stands for the file's.
// Qt lets the widget with the focus claim a key before it is matched with shortcuts. The editor
// must do so even with an empty history, or one press too many would undo something elsewhere in
// the file.
TEST_F(ChipTextViewTest, TheEditorsUndoAnswersCtrlZWhileItHasTheFocus)
{
    openInWindow(QStringLiteral("ab"));
    int fileUndos = 0;
    auto* fileUndo = new QAction(window.get());
    fileUndo->setShortcut(QKeySequence::Undo);
    QObject::connect(fileUndo, &QAction::triggered, [&] { ++fileUndos; });
    // Adding the action to the window makes its shortcut work throughout the window.
    window->addAction(fileUndo);

    view->setFocus();
    placeCaret(2);
    QTest::keyClicks(view.get(), QStringLiteral("c"));
    QTest::keySequence(view.get(), QKeySequence::Undo);
    EXPECT_EQ(view->source(), QStringLiteral("ab"));
    EXPECT_EQ(fileUndos, 0);
    QTest::keySequence(view.get(), QKeySequence::Undo);
    EXPECT_EQ(fileUndos, 0) << "not even with nothing left to undo";

    other->setFocus();
    QTest::keySequence(other, QKeySequence::Undo);
    EXPECT_EQ(fileUndos, 1) << "the window's undo answers elsewhere";
}

// The button next to the editor gives the focus somewhere to go. With no other widget to take it,
// Tab would have nowhere to leave to.
TEST_F(ChipTextViewTest, LosingTheFocusEndsTheEditingAndTabLeavesWithoutTypingATab)
{
    openInWindow(QStringLiteral("ab"));
    view->setFocus();
    other->setFocus();
    EXPECT_EQ(endings, 1);

    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    // Qt delivers Shift+Tab as Backtab, hence the two keys. The forms with Control are listed
    // because they too must move the focus and not reach the text.
    const Case cases[] = {
        {Qt::Key_Tab, Qt::NoModifier},
        {Qt::Key_Backtab, Qt::ShiftModifier},
        {Qt::Key_Tab, Qt::ControlModifier},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier},
    };
    for (const Case& c : cases) {
        // The previous round moved the focus away, so it is taken back first. Four rounds and the
        // loss before them give the five endings below.
        view->setFocus();
        QTest::keyClick(view.get(), c.key, c.modifiers);
        EXPECT_FALSE(view->hasFocus()) << int(c.key) << " " << int(c.modifiers);
        EXPECT_EQ(view->source(), QStringLiteral("ab"));
    }
    EXPECT_EQ(endings, 5);
    EXPECT_TRUE(changes.isEmpty()) << "nothing changed, not even with Shift or Control pressed";
}

// After each keystroke only the blocks it touched are looked at and
// serialised again. Whatever the edit, the reported text is the whole
// document's, and no piece is left as text anywhere that a scan of the whole
// document would have made a chip: an undo's pieces wait for the next edit.
TEST_F(ChipTextViewTest, EditsNearChipsGiveWhatAWholeDocumentScanGives)
{
    // The start holds all three kinds of line break, two chips side by side, and a `[[x]]` that
    // stays text because the short form is off.
    openInWindow(QStringLiteral("Dear {{name}},\nsee $|$ at {{place}}\r\nbye {{a}}{{b}} [[x]]\rend"));
    view->setFocus();
    // The fixed seed makes a failing step come back in the next run of the same build. Another
    // compiler or standard library may draw other positions, as neither the order of function
    // arguments nor the distributions are fixed by the standard.
    std::mt19937 random(61);
    // Mostly the characters that pieces are made of, so that random typing often completes a piece
    // or breaks one up.
    const QString typed = QStringLiteral("{}$|[]ab \n");
    const QStringList pasted {"{{x}}", "a\r\nb", "}}", "{{", "$|$", "{{y}} z\n{{w}}", "{{v"};
    const auto anyPosition = [&] {
        // Both bounds are included, so the caret can also stand at the very end.
        return std::uniform_int_distribution<int>(0, view->document()->characterCount() - 1)(random);
    };
    for (int step = 0; step < 400; ++step) {
        // Ten equally likely numbers, of which typing has three, pasting two and each other action
        // one.
        const int action = std::uniform_int_distribution<int>(0, 9)(random);
        // Undo, redo and a cut from the context menu are no edits of the
        // user's: they leave pieces as text.
        bool isOwnEdit = action < 8;
        const QString before = view->source();
        const qsizetype reports = changes.size();
        if (action <= 2) {
            placeCaret(anyPosition());
            const QChar character = typed.at(std::uniform_int_distribution<qsizetype>(0, typed.size() - 1)(random));
            if (character == u'\n')
                QTest::keyClick(view.get(), Qt::Key_Return);
            else
                QTest::keyClick(view.get(), character.toLatin1());
        } else if (action == 3) {
            placeCaret(anyPosition());
            QTest::keyClick(view.get(), step % 2 ? Qt::Key_Backspace : Qt::Key_Delete);
        } else if (action == 4) {
            // The two positions may lie in different lines or on both sides of chips, so that one
            // key replaces all of it. They may also be equal, which is plain typing.
            placeCaret(anyPosition(), anyPosition());
            QTest::keyClick(view.get(), 'q');
        } else if (action == 5 || action == 6) {
            // Action 5 pastes at a caret, action 6 over a selection.
            placeCaret(anyPosition(), action == 6 ? anyPosition() : -1);
            QApplication::clipboard()->setText(pasted.at(std::uniform_int_distribution<qsizetype>(0, pasted.size() - 1)(random)));
            QTest::keySequence(view.get(), QKeySequence::Paste);
        } else if (action == 7) {
            placeCaret(anyPosition(), anyPosition());
            // About a third of the cuts go through cut() directly. The text changes in the same
            // way as with the keys, but a piece completed by it has to wait.
            isOwnEdit = step % 3 != 0;
            if (isOwnEdit)
                QTest::keySequence(view.get(), QKeySequence::Cut);
            else
                view->cut();
        } else if (action == 8) {
            view->undo();
        } else {
            view->redo();
        }
        const std::string context = "step " + std::to_string(step) + " action " + std::to_string(action) + " from "
            + before.toStdString();
        // Holds after every step, undo and redo included, so a block missed when its text was
        // taken again shows up at once.
        ASSERT_EQ(view->source(), ChipDocument::sourceText(*view->document())) << context;
        // A step may leave the text as it was, such as Backspace at the very start, and then no
        // report is required.
        if (view->source() != before)
            ASSERT_EQ(changes.last(), view->source()) << context;
        // An own edit that reported nothing is left out too: pieces that an earlier undo left as
        // text may still be waiting, as there was no edit to convert them.
        if (!isOwnEdit || changes.size() == reports)
            continue;
        // Looks through the whole document, lines far from the edit included, for pieces still
        // left as text. The next check looks for plain text that took on a chip's format.
        ASSERT_TRUE(ChipDocument::typedPieces(*view->document(), false).isEmpty()) << context;
        ASSERT_TRUE(ChipDocument::textInChipFormat(*view->document()).isEmpty()) << context;
    }
}
