#pragma once

#include <QTreeWidget>

namespace tavrin {

class AppModel;

// The sidebar of the main window: the loaded sets by kind, under the
// headers "Abbreviation Sets", "Regular Expressions" and "Packages" (a kind
// without sets has no header), and the selection bound to the model's
// selected set both ways. The arrow keys go from set to set, past the
// headers; the focus is drawn around the whole row.
class SidebarView : public QTreeWidget {
    Q_OBJECT

public:
    explicit SidebarView(AppModel& model, QWidget* parent = nullptr);

    // The set id a row stands for; none for a header.
    static std::optional<QString> setID(const QTreeWidgetItem& row);
    // The row of the set, if it is listed.
    QTreeWidgetItem* rowOf(const QString& setID) const;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void rebuild();
    void showSelection();
    void selectionDidChange();

    AppModel& m_model;
    // The list is being brought in line with the model, whose selection it
    // then shows rather than sets.
    bool m_isUpdating = false;
};

} // namespace tavrin
