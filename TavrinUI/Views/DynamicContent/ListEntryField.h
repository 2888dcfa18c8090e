#pragma once

#include <QLineEdit>

namespace tavrin {

// The field under an editable list whose Return adds its text to the list.
// The key ends here: a dialog around the list does not take it as a press
// of its default button.
class ListEntryField : public QLineEdit {
    Q_OBJECT

public:
    using QLineEdit::QLineEdit;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace tavrin
