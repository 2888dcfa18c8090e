#pragma once

#include "SnippetModel/SnippetSet.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace tavrin {

class ElidedLabel;

// One row of the sidebar: the set's on/off checkbox (off limits for a
// package), its name or, while it is renamed, a field holding the new name,
// at most one mark for a problem, and the number of its items or a lock for
// a package. The row's tooltip is the path of the set's first file. Clicks
// beside the checkbox and the field go on to the list, which selects the
// set and begins the rename on a double click.
class SetRow : public QWidget {
    Q_OBJECT

public:
    SetRow(const SnippetSet& set, bool hasDuplicates, QWidget* parent = nullptr);

    const QString& setID() const { return m_setID; }
    // Shows the set, the same one read again, in place.
    void showSet(const SnippetSet& set, bool hasDuplicates);
    // Whether the set shown is on.
    bool isSetEnabled() const { return m_isEnabled; }

    // Shows the field with the text, focused and selected, in place of the
    // name; showName puts the name back.
    void showRenameField(const QString& text);
    void showName();
    bool isRenaming() const;
    // Draws the name and the count in the selection's text colour.
    void setSelected(bool selected);

    // The first unreadable problem of the set, with its line: "Line 12: "
    // and the message; empty when the set can be read.
    static QString problemText(const SnippetSet& set);

    QCheckBox* checkbox() const { return m_checkbox; }
    ElidedLabel* nameLabel() const { return m_name; }
    // None until the first rename.
    QLineEdit* renameField() const { return m_field; }
    // Hidden when the set has no problem and no repeated trigger.
    QLabel* mark() const { return m_mark; }
    // The count, or the lock of a package.
    QLabel* end() const { return m_end; }

Q_SIGNALS:
    void toggleRequested();
    void renameTextEdited(const QString& text);
    // Return and the loss of the focus commit, Escape does not.
    void renameEnded(bool commit);

private:
    void showColours();

    QString m_setID;
    bool m_isEnabled = true;
    bool m_isSelected = false;
    QCheckBox* m_checkbox;
    ElidedLabel* m_name;
    QLineEdit* m_field = nullptr;
    QLabel* m_mark;
    QLabel* m_end;
};

} // namespace tavrin
