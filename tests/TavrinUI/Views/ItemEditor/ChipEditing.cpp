/*
 * Builds chip editors for the tests and reads their state back. A description carries callbacks
 * that write into the fixture's lists, and a view is made from it either alone or inside a window.
 * Tests then change the view and compare its document as a list of runs, with a chip counted as
 * one position.
 */
#include "tests/TavrinUI/Views/ItemEditor/ChipEditing.h"

#include "TavrinUI/Views/ItemEditor/ChipDocument.h"
#include "TavrinUI/Views/ItemEditor/ChipTextObject.h"

#include <QTest>
#include <QTextBlock>
#include <QVBoxLayout>

namespace tavrin::test {

// The callbacks hold the fixture itself, and the style reads `titlePrefix` when it is called. A
// new prefix therefore shows as soon as chips are styled again, even through a description made
// earlier.
ExpansionEditor ChipEditing::description(const QString& text, bool isShortForm)
{
    ExpansionEditor editor;
    editor.text = text;
    editor.isShortForm = isShortForm;
    editor.style = [this](const ExpansionPiece& piece) {
        const QString name = piece.kind == ExpansionPiece::Kind::cursor ? QStringLiteral("cursor") : piece.name;
        return ChipStyle {titlePrefix + name, QStringLiteral("photo"), ChipStyle::Tone::variable};
    };
    editor.proxy = &proxy;
    editor.onChange = [this](const QString& changed) { changes.append(changed); };
    editor.onChipClick = [this](const ExpansionPiece& piece, const QRectF& rect) { clicks.append({piece, rect}); };
    editor.onEndEditing = [this] { ++endings; };
    editor.onHeightChange = [this](qreal height) { heights.append(height); };
    return editor;
}

// May be called again within a test for a fresh view, but the recorded changes, clicks and heights
// are kept. The new view is made before the old one is destroyed, so both hold `proxy` for a
// moment.
void ChipEditing::open(const QString& text, bool isShortForm)
{
    view = std::make_unique<ChipTextView>(description(text, isShortForm));
    view->resize(400, 200);
}

// The layout makes the window the parent of the view, which `view` owns as well, so the view has
// to be destroyed first. The button belongs to the window alone. Call this at most once in a test.
void ChipEditing::openInWindow(const QString& text)
{
    window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window.get());
    view = std::make_unique<ChipTextView>(description(text));
    other = new QPushButton(QStringLiteral("Other"));
    layout->addWidget(view.get());
    layout->addWidget(other);
    window->show();
    window->activateWindow();
    // Focus changes reach widgets only in an active window. A failure here ends this function but
    // not the test that called it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
}

QStringList ChipEditing::runs() const
{
    QStringList runs;
    const QTextDocument& document = *view->document();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // The break takes the one position before the block's start. In "a\r\nb" the second block
        // starts at 2, and the range from 1 to 2 gives back "\r\n".
        if (block != document.begin())
            runs << QStringLiteral("break:") + ChipDocument::sourceText(document, block.position() - 1, block.position());
        QString text;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!ChipTextObject::isChip(fragment.charFormat())) {
                text += fragment.text();
                continue;
            }
            if (!text.isEmpty())
                runs << QStringLiteral("text:") + std::exchange(text, {});
            // Qt keeps neighbours of equal format in one fragment, so two equal chips side by side
            // can be one fragment of length 2. Counting its characters keeps them apart.
            for (int i = 0; i < fragment.length(); ++i)
                runs << QStringLiteral("chip:") + ChipTextObject::piece(fragment.charFormat()).source;
        }
        if (!text.isEmpty())
            runs << QStringLiteral("text:") + text;
    }
    return runs;
}

QStringList ChipEditing::chipTitles() const
{
    QStringList titles;
    for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            // Read from the stored format, so this is the title the chip was built with, whatever
            // `titlePrefix` says now.
            if (ChipTextObject::isChip(it.fragment().charFormat()))
                titles << ChipTextObject::style(it.fragment().charFormat()).title;
        }
    }
    return titles;
}

int ChipEditing::caret() const
{
    return view->textCursor().position();
}

// A negative anchor means no selection. Otherwise the first move sets both ends and the second
// takes only the caret along: (5, 2) selects 2 to 5 with the caret at 5. textCursor() returns a
// copy, so it must be set again.
void ChipEditing::placeCaret(int position, int anchor)
{
    QTextCursor cursor = view->textCursor();
    cursor.setPosition(anchor < 0 ? position : anchor);
    if (anchor >= 0)
        cursor.setPosition(position, QTextCursor::KeepAnchor);
    view->setTextCursor(cursor);
}

} // namespace tavrin::test
