/*
 * Edits an expansion as text with chip characters in it and reports its plain source after each
 * change. The document's contentsChange signal collects the changed ranges; textChanged() then
 * converts typed pieces, brings the source up to date and calls onChange. Typing and insertions
 * run through editAsOneStep() or editAtCaret(), which raise m_ownEdits to allow the conversion,
 * while undo and redo go around both. Loading and converting change the document too, so
 * m_isUpdating is set meanwhile to keep them from being reported as edits.
 */
#include "TavrinUI/Views/ItemEditor/ChipTextView.h"

#include "TavrinUI/Views/ItemEditor/ChipDocument.h"
#include "TavrinUI/Views/ItemEditor/ChipMetrics.h"
#include "TavrinUI/Views/ItemEditor/ChipTextObject.h"
#include "TavrinUI/Views/ItemEditor/ExpansionEditorProxy.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextLayout>
#include <QTimer>
#include <cmath>

namespace tavrin {

namespace {

constexpr qreal horizontalInset = 3;
constexpr qreal verticalInset = 6;

// The margins belong to the root frame, so the document's size includes them. load() sets them
// after filling the document, with m_isUpdating still on, so that they don't count as an edit.
void setInsets(QTextDocument& document)
{
    QTextFrameFormat format = document.rootFrame()->frameFormat();
    format.setLeftMargin(horizontalInset);
    format.setRightMargin(horizontalInset);
    format.setTopMargin(verticalInset);
    format.setBottomMargin(verticalInset);
    document.rootFrame()->setFrameFormat(format);
}

} // namespace

// Returns false when no view is attached or the view is read-only. Otherwise the focus moves to
// the editor first, and the text replaces the selection or goes in at the caret.
bool ExpansionEditorProxy::insert(const QString& text) const
{
    if (!textView || textView->isReadOnly())
        return false;
    textView->setFocus(Qt::OtherFocusReason);
    textView->insertAtCaret(text);
    return true;
}

ChipTextView::ChipTextView(ExpansionEditor description, QWidget* parent)
    : QTextEdit(parent)
    , m_description(std::move(description))
    , m_chips(new ChipTextObject(this))
{
    // The layout asks this handler for the size and the drawing of characters with the chip object
    // type. It's registered before the first load, so that chips are measured properly from the
    // start.
    document()->documentLayout()->registerHandler(ChipTextObject::objectType, m_chips);
    setAcceptRichText(false);
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAccessibleName(QStringLiteral("Expansion"));
    // Tab and Shift+Tab move on, as in every other field of the form: a
    // typed tab would be a character nobody sees.
    setTabChangesFocus(true);
    // Of the two signals an edit gives, contentsChange comes first, so the ranges are recorded by
    // the time textChanged() uses them.
    connect(document(), &QTextDocument::contentsChange, this, &ChipTextView::contentsChange);
    connect(this, &QTextEdit::textChanged, this, &ChipTextView::textChanged);
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &ChipTextView::reportHeight);

    // The proxy's insert() reaches the view through this pointer. apply() sets it again, as a new
    // description may bring another proxy.
    if (m_description.proxy)
        m_description.proxy->textView = this;
    setReadOnly(!m_description.isEditable);
    applyFont();
    load(m_description.text);
}

void ChipTextView::apply(ExpansionEditor description)
{
    // Kept before the description is replaced, since the comparisons below need the old values.
    const bool wasShortForm = m_description.isShortForm;
    const bool wasMonospaced = m_description.isMonospaced;
    const int oldSignature = m_description.signature;
    m_description = std::move(description);
    if (m_description.proxy)
        m_description.proxy->textView = this;
    setReadOnly(!m_description.isEditable);
    if (m_description.isMonospaced != wasMonospaced)
        applyFont();

    // The text is compared with the editor's own source, not with the old description. An owner
    // that hands back what onChange just gave it so causes no reload, and the caret and the undo
    // history stay.
    if (m_description.text != m_source.text() || m_description.isShortForm != wasShortForm) {
        load(m_description.text);
    } else if (m_description.signature != oldSignature || m_description.isMonospaced != wasMonospaced) {
        // The text is the same after a rebuild, so the old caret position still fits; a selection
        // shrinks to its start. The last valid position is characterCount() - 1, because the count
        // includes the final block's end.
        const int caret = textCursor().selectionStart();
        // A copy, because load() takes a reference and resets m_source, which clears the very
        // string it would refer to.
        load(QString(m_source.text()));
        QTextCursor cursor(document());
        cursor.setPosition(std::min(caret, document()->characterCount() - 1));
        setTextCursor(cursor);
    }
    reportHeight();
}

void ChipTextView::applyFont()
{
    setFont(m_description.isMonospaced ? ViewStyle::monospaced(12) : ViewStyle::font(13));
}

// Filling the document records changes in both ranges as typing does, but m_isUpdating keeps
// textChanged() from acting on them. Afterwards the source is serialised whole and the ranges are
// emptied, so that the next edit is measured against the loaded text.
void ChipTextView::load(const QString& text)
{
    m_isUpdating = true;
    ChipDocument::load(*document(), text, m_description.isShortForm,
                       [this](QTextCursor& cursor, const ExpansionPiece& piece) { insertChip(cursor, piece); });
    setInsets(*document());
    m_isUpdating = false;
    m_source.reset(*document());
    m_unconverted.clear();
    m_unreported.clear();
    // Nothing done before a load can be undone after it.
    document()->clearUndoRedoStacks();
    // Size changes during the load were ignored, so the height is reported here, once m_isUpdating
    // is off again.
    reportHeight();
}

// Without a style callback the chip's title is its source. The serial counts on across loads and
// rebuilds, so equal pieces still get formats that differ.
void ChipTextView::insertChip(QTextCursor& cursor, const ExpansionPiece& piece)
{
    const ChipStyle style = m_description.style ? m_description.style(piece) : ChipStyle {piece.source, {}, {}};
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), ChipTextObject::format(piece, style, m_nextSerial++));
}

void ChipTextView::contentsChange(int position, int removed, int added)
{
    m_unconverted.add(position, removed, added);
    m_unreported.add(position, removed, added);
}

void ChipTextView::textChanged()
{
    // Every key ends an edit block, a modifier or an arrow key too: only one
    // that changed the document has anything to convert or report.
    if (m_isUpdating || m_unreported.isEmpty())
        return;
    // Only the editor's own edits convert: they are edit blocks the
    // conversion can join. Undo and redo never do, so they can't bring
    // back text that at once becomes a chip again.
    if (m_ownEdits > 0) {
        // The conversion edits the document and so sets off textChanged() again; the flag makes
        // that inner call return, and the outer one reports once. The ranges still grow through
        // contentsChange(), so the update below covers the new chips.
        m_isUpdating = true;
        convertTypedPieces();
        m_isUpdating = false;
        m_unconverted.clear();
    }
    m_source.update(*document(), m_unreported);
    // Emptied before onChange runs, so that an owner who calls apply() from there finds the source
    // and the range in step.
    m_unreported.clear();
    if (m_description.onChange)
        m_description.onChange(m_source.text());
    reportHeight();
}

// Turns pieces typed within the unconverted range into chips and clears the chip format from text
// that picked it up. Both lists are gathered before anything changes, because their positions
// refer to the document as it stands.
void ChipTextView::convertTypedPieces()
{
    if (m_unconverted.isEmpty())
        return;
    const int from = m_unconverted.from();
    const int to = m_unconverted.to();
    const QList<ChipDocument::TypedPiece> pieces =
        ChipDocument::typedPieces(*document(), m_description.isShortForm, from, to);
    const QList<std::pair<int, int>> strays = ChipDocument::textInChipFormat(*document(), from, to);
    if (pieces.isEmpty() && strays.isEmpty())
        return;

    // Part of the edit that caused it, as one step of undo.
    QTextCursor edit(document());
    if (document()->isUndoAvailable())
        edit.joinPreviousEditBlock();
    else
        edit.beginEditBlock();
    // Only formats change here, not lengths, so the positions of the typed pieces stay right.
    for (const auto& [position, length] : strays) {
        edit.setPosition(position);
        edit.setPosition(position + length, QTextCursor::KeepAnchor);
        edit.setCharFormat(QTextCharFormat());
    }
    // Read before the replacements, which move cursors along with the text. During editAtCaret()
    // the view's own cursor isn't the one that made the edit, so the caret comes from
    // m_editCursor.
    int caret = m_editCursor ? m_editCursor->position() : textCursor().position();
    // From back to front, so that replacing a piece doesn't shift the positions of those still to
    // come.
    for (auto typed = pieces.crbegin(); typed != pieces.crend(); ++typed) {
        edit.setPosition(typed->position);
        edit.setPosition(typed->position + typed->length, QTextCursor::KeepAnchor);
        insertChip(edit, typed->piece);
        // A piece shrinks to one character. For one at 4 with length 7, a caret at 11 moves back
        // by 6 to 5, a caret at 8, inside the piece, goes right behind the chip, also 5, and a
        // caret at 4 stays.
        if (caret >= typed->position + typed->length)
            caret -= typed->length - 1;
        else if (typed->position < caret)
            caret = typed->position + 1;
    }
    edit.endEditBlock();

    // Clearing formats moves no text, so the caret needs no new place.
    if (pieces.isEmpty())
        return;
    caret = std::min(caret, document()->characterCount() - 1);
    // editAtCaret() makes this cursor the view's own once the edit has ended.
    if (m_editCursor) {
        m_editCursor->setPosition(caret);
        return;
    }
    QTextCursor placed(document());
    placed.setPosition(caret);
    setTextCursor(placed);
}

void ChipTextView::insertAtCaret(const QString& text)
{
    editAtCaret([&](QTextCursor& cursor) {
        cursor.removeSelectedText();
        ChipDocument::insertText(cursor, text);
    });
}

// Runs a change on a copy of the view's cursor, as one step of undo. Ending the block sets off
// textChanged(), and with it the conversion, before endEditBlock() returns, so m_ownEdits and
// m_editCursor have to hold until then.
void ChipTextView::editAtCaret(const std::function<void(QTextCursor&)>& change)
{
    QTextCursor cursor = textCursor();
    ++m_ownEdits;
    cursor.beginEditBlock();
    change(cursor);
    // The conversion that ends the edit places the caret on this cursor.
    m_editCursor = &cursor;
    cursor.endEditBlock();
    m_editCursor = nullptr;
    --m_ownEdits;
    setTextCursor(cursor);
    ensureCursorVisible();
}

void ChipTextView::reportHeight()
{
    if (m_isUpdating)
        return;
    // Zero until the view has a width to lay out in; the layout's size
    // change calls again then.
    const qreal documentHeight = document()->documentLayout()->documentSize().height();
    // Rounded up to whole pixels: a document 28.4 high gives ceil(28.4 - 12) + 12 = 29. Reported
    // heights are thus whole numbers, and a difference of half a pixel or less means no change.
    const qreal height = std::ceil(documentHeight - 2 * verticalInset) + 2 * verticalInset;
    if (std::abs(height - m_reportedHeight) <= 0.5)
        return;
    m_reportedHeight = height;
    if (m_isHeightReportPending)
        return;
    // Later, so that the owner lays out outside the current change; the
    // owner hears the latest height once however often it changed meanwhile.
    m_isHeightReportPending = true;
    // With the view as the timer's context, a report still waiting is dropped when the view is
    // destroyed.
    QTimer::singleShot(0, this, [this] {
        m_isHeightReportPending = false;
        if (m_description.onHeightChange)
            m_description.onHeightChange(m_reportedHeight);
    });
}

bool ChipTextView::event(QEvent* event)
{
    // While the editor has the focus, its own history answers undo and
    // redo, never the window's file-level undo.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)) {
            // Accepting the override makes Qt send the key as an ordinary key press instead of
            // triggering a shortcut; keyPressEvent() then passes it to QTextEdit.
            event->accept();
            return true;
        }
    }
    return QTextEdit::event(event);
}

void ChipTextView::keyPressEvent(QKeyEvent* event)
{
    // With Control, Tab leaves too, as it does in Qt's other text editors,
    // rather than typing a tab.
    if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) && event->modifiers() & Qt::ControlModifier) {
        // Only Ctrl+Tab without Shift goes forward; Backtab, or Tab with Shift, goes back.
        QAbstractScrollArea::focusNextPrevChild(event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));
        event->accept();
        return;
    }
    // These skip editAsOneStep(), so m_ownEdits isn't raised, and textChanged() reports the text
    // an undo restores without converting it.
    if (isReadOnly() || event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        QTextEdit::keyPressEvent(event);
        return;
    }
    if (event->matches(QKeySequence::InsertParagraphSeparator)) {
        editAtCaret([](QTextCursor& cursor) {
            cursor.removeSelectedText();
            ChipDocument::insertBreak(cursor);
        });
        event->accept();
        return;
    }
    editAsOneStep([&] { QTextEdit::keyPressEvent(event); });
}

// Composed text takes the same way as typed text, so a piece finished through an input method
// becomes a chip too.
void ChipTextView::inputMethodEvent(QInputMethodEvent* event)
{
    editAsOneStep([&] { QTextEdit::inputMethodEvent(event); });
}

// Wraps an edit that QTextEdit makes itself. The conversion runs as the block ends, so the count
// drops only after that; m_editCursor isn't set here, so the conversion places the view's own
// caret.
void ChipTextView::editAsOneStep(const std::function<void()>& edit)
{
    // An edit block of its own, which the chip it may complete joins: a
    // single typed command can't be joined.
    QTextCursor block(document());
    ++m_ownEdits;
    block.beginEditBlock();
    edit();
    block.endEditBlock();
    --m_ownEdits;
}

void ChipTextView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        if (const std::optional<int> chip = chipAt(event->position())) {
            QTextCursor selection(document());
            selection.setPosition(*chip);
            selection.setPosition(*chip + 1, QTextCursor::KeepAnchor);
            setTextCursor(selection);
            // The selection ends right behind the chip, and charFormat() describes the character
            // before the cursor, which is the chip. The rectangle is taken after the cursor is
            // set, since that may scroll the view.
            if (m_description.onChipClick)
                m_description.onChipClick(ChipTextObject::piece(selection.charFormat()), chipRect(*chip));
            event->accept();
            return;
        }
    }
    QTextEdit::mousePressEvent(event);
}

void ChipTextView::focusOutEvent(QFocusEvent* event)
{
    QTextEdit::focusOutEvent(event);
    // A popup such as a menu takes the focus only for a while, so it doesn't end the editing.
    if (event->reason() != Qt::PopupFocusReason && m_description.onEndEditing)
        m_description.onEndEditing();
}

// Chips are copied as their source, not as replacement characters, so that pasting the text can
// bring the chips back.
QMimeData* ChipTextView::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    auto* data = new QMimeData;
    data->setText(ChipDocument::sourceText(*document(), cursor.selectionStart(), cursor.selectionEnd()));
    return data;
}

bool ChipTextView::canInsertFromMimeData(const QMimeData* source) const
{
    return source->hasText();
}

// Paste and drop both arrive here. Going through insertAtCaret() lets the pieces in the inserted
// text become chips.
void ChipTextView::insertFromMimeData(const QMimeData* source)
{
    if (!isReadOnly() && source->hasText())
        insertAtCaret(source->text());
}

bool ChipTextView::isChipAt(int position) const
{
    // The last position holds the final block's end, so it can't be a chip. The character alone
    // doesn't settle it either, as U+FFFC may stand in plain text; the format is checked as well.
    if (position < 0 || position >= document()->characterCount() - 1
        || document()->characterAt(position) != QChar::ObjectReplacementCharacter)
        return false;
    QTextCursor cursor(document());
    cursor.setPosition(position + 1);
    return ChipTextObject::isChip(cursor.charFormat());
}

QRectF ChipTextView::chipRectInDocument(int position) const
{
    const QTextBlock block = document()->findBlock(position);
    const QTextLayout* layout = block.layout();
    const int inBlock = position - block.position();
    const QTextLine line = layout ? layout->lineForTextPosition(inBlock) : QTextLine();
    // A position without a laid-out line gives an empty rectangle, which contains no point, so
    // chipAt() passes over it.
    if (!line.isValid())
        return {};
    // The layout centres a chip on half the x-height above the baseline.
    const qreal halfX = QFontMetrics(document()->defaultFont()).xHeight() / 2.0;
    // The part of the chip above the baseline. For example, a height of 20 and an x-height of 8
    // give (20 + 4) / 2 = 12 above and 8 below.
    const qreal ascent = (ChipMetrics::height + halfX) / 2;
    const QPointF origin = layout->position();
    const qreal left = line.cursorToX(inBlock);
    const qreal right = line.cursorToX(inBlock + 1);
    return {origin.x() + left, origin.y() + line.y() + line.ascent() - ascent, right - left, ChipMetrics::height};
}

QPointF ChipTextView::scrollOffset() const
{
    return {qreal(horizontalScrollBar()->value()), qreal(verticalScrollBar()->value())};
}

// The scroll offset leads from the document to the viewport, and the viewport's corner from there
// to the widget.
QRectF ChipTextView::chipRect(int position) const
{
    return chipRectInDocument(position).translated(-scrollOffset() + QPointF(viewport()->geometry().topLeft()));
}

std::optional<int> ChipTextView::chipAt(QPointF viewportPoint) const
{
    const QPointF point = viewportPoint + scrollOffset();
    const int hit = document()->documentLayout()->hitTest(point, Qt::FuzzyHit);
    // The hit is a place between characters: on the right half of a chip at 4 it is 5, so the
    // character before it is tried as well. Since a fuzzy hit gives the nearest place even for a
    // point beside the text, the rectangle has the last word.
    for (const int position : {hit, hit - 1}) {
        if (isChipAt(position) && chipRectInDocument(position).contains(point))
            return position;
    }
    return std::nullopt;
}

} // namespace tavrin
