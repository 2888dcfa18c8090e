#pragma once

#include <QPointer>
#include <QString>

namespace tavrin {

class ChipTextView;

// The handle through which the owner of an expansion editor inserts text at
// its caret (the insert menu, a group of a regular expression). The owner
// keeps it; the editor points it at itself whenever it is updated.
class ExpansionEditorProxy {
public:
    QPointer<ChipTextView> textView;

    // Inserts as if typed: undoable in the editor, its dynamic pieces made
    // chips, reported through onChange. False, and nothing done, when there
    // is no editor or it is read-only.
    bool insert(const QString& text) const;
};

} // namespace tavrin
