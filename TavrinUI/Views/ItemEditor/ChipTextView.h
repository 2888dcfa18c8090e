#pragma once

#include "TavrinUI/Views/ItemEditor/ChangedRange.h"
#include "TavrinUI/Views/ItemEditor/ChipSourceText.h"
#include "TavrinUI/Views/ItemEditor/ExpansionEditor.h"

#include <QTextEdit>
#include <functional>
#include <optional>

namespace tavrin {

class ChipTextObject;

// The text editor of an expansion. Every dynamic piece of the text (the
// cursor marker, a variable, a field of a short form) stands as one chip
// character; everything else is plain text. What it hands back is always
// the plain expansion text, each chip written as the exact characters it
// was made from, so an expansion survives loading and saving unchanged.
// It keeps an undo history of its own, emptied whenever a text is loaded.
class ChipTextView : public QTextEdit {
    Q_OBJECT

public:
    explicit ChipTextView(ExpansionEditor description, QWidget* parent = nullptr);

    // Takes the owner's new description: a new text (or short-form flag)
    // is loaded, a new signature or font rebuilds every chip.
    void apply(ExpansionEditor description);

    // The text as the editor last loaded or reported it.
    const QString& source() const { return m_source.text(); }
    // Inserts at the caret as typing would.
    void insertAtCaret(const QString& text);

    // The chip at a character position, in the editor's own coordinates.
    QRectF chipRect(int position) const;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void load(const QString& text);
    void contentsChange(int position, int removed, int added);
    void textChanged();
    void convertTypedPieces();
    void insertChip(QTextCursor& cursor, const ExpansionPiece& piece);
    void editAtCaret(const std::function<void(QTextCursor&)>& change);
    void editAsOneStep(const std::function<void()>& edit);
    void reportHeight();
    void applyFont();
    bool isChipAt(int position) const;
    QRectF chipRectInDocument(int position) const;
    QPointF scrollOffset() const;
    std::optional<int> chipAt(QPointF viewportPoint) const;

    ExpansionEditor m_description;
    ChipTextObject* m_chips;
    ChipSourceText m_source;
    // What changed since the last conversion (changes that don't convert,
    // such as undo, stay in it until an edit of the user's), and since the
    // text was last reported: a keystroke's work stays within its blocks.
    ChangedRange m_unconverted;
    ChangedRange m_unreported;
    bool m_isUpdating = false;
    // Edits of the user's under way, which turn typed pieces into chips.
    int m_ownEdits = 0;
    // The cursor of an edit made here, while the edit ends.
    QTextCursor* m_editCursor = nullptr;
    int m_nextSerial = 1;
    qreal m_reportedHeight = 0;
    bool m_isHeightReportPending = false;
};

} // namespace tavrin
