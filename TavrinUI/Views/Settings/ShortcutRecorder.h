#pragma once

#include <QKeyCombination>
#include <QKeySequenceEdit>
#include <optional>

namespace tavrin {

// Records one key combination for a global shortcut: the first chord
// pressed ends the recording, and the clear button empties it. A plain Tab
// or Shift+Tab moves the focus on instead of being recorded, so that the
// window can be used with the keyboard alone; neither could be a global
// shortcut anyway.
class ShortcutRecorder : public QKeySequenceEdit {
    Q_OBJECT

public:
    explicit ShortcutRecorder(QWidget* parent = nullptr);

    // Shows the combination without announcing it.
    void display(std::optional<QKeyCombination> combination);

Q_SIGNALS:
    // The user recorded a combination, or cleared it (none).
    void recorded(std::optional<QKeyCombination> combination);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QKeySequence m_shown;
    bool m_isShowing = false;
    bool m_isRecording = false;
};

} // namespace tavrin
