#pragma once

#include "TavrinUI/Views/Widgets/Tone.h"

#include <QStringList>
#include <QWidget>
#include <optional>

class QPushButton;
class QVBoxLayout;

namespace tavrin {

class AppModel;
class Note;

// The notes under a rule's pattern: what Espanso will refuse in it, how
// long a match may be for Espanso's buffer, the offer to name numbered
// groups, and how rules are matched. Shows nothing without an open rule.
class RegexPatternNotes : public QWidget {
    Q_OBJECT

public:
    explicit RegexPatternNotes(AppModel& model, QWidget* parent = nullptr);

    QList<Note*> notes() const;
    // None while there is nothing to convert.
    QPushButton* convertButton() const { return m_convert; }

private:
    void refresh();

    AppModel& m_model;
    QVBoxLayout* m_layout;
    // The rows shown, rebuilt on every change.
    QWidget* m_rows = nullptr;
    QPushButton* m_convert = nullptr;
    // What the rows say, so that a change that leaves them as they are
    // keeps them (and the keyboard focus on Convert).
    std::optional<QStringList> m_shown;
};

} // namespace tavrin
