#include "TavrinUI/Views/Settings/ShortcutRecorder.h"

#include "Platform/GlobalShortcuts.h"

#include <QKeyEvent>

namespace tavrin {

namespace {

bool isPlainTab(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    const Qt::KeyboardModifiers held = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    return (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && held == Qt::NoModifier;
}

} // namespace

ShortcutRecorder::ShortcutRecorder(QWidget* parent)
    : QKeySequenceEdit(parent)
{
    setClearButtonEnabled(true);
    connect(this, &QKeySequenceEdit::keySequenceChanged, this, [this](const QKeySequence& sequence) {
        // A key press empties the field before it records, and losing the
        // focus announces the sequence again: only the clear button, while
        // a shortcut shows, empties it for good.
        if (sequence.isEmpty() && !m_isShowing && !m_isRecording && !m_shown.isEmpty()) {
            m_shown = sequence;
            Q_EMIT recorded(std::nullopt);
        }
    });
}

void ShortcutRecorder::display(std::optional<QKeyCombination> combination)
{
    m_isShowing = true;
    m_shown = combination ? QKeySequence(*combination) : QKeySequence();
    setKeySequence(m_shown);
    m_isShowing = false;
}

bool ShortcutRecorder::event(QEvent* event)
{
    if (isPlainTab(event))
        return QWidget::event(event);
    return QKeySequenceEdit::event(event);
}

void ShortcutRecorder::keyPressEvent(QKeyEvent* event)
{
    // The field would empty itself at the first modifier pressed; it waits
    // for the key instead, which may be a global shortcut that never comes.
    if (GlobalShortcuts::isModifierOrLock(Qt::Key(event->key())))
        return;
    m_isRecording = true;
    QKeySequenceEdit::keyPressEvent(event);
    m_isRecording = false;
    const QKeySequence sequence = keySequence();
    if (sequence.isEmpty())
        return; // a modifier alone, so far
    const QKeyCombination first = sequence[0];
    // Starting afresh ends the recording: the next press begins a new one.
    display(first);
    Q_EMIT editingFinished();
    Q_EMIT recorded(first);
}

} // namespace tavrin
