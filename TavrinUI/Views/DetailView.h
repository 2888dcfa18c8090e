#pragma once

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QStackedWidget;

namespace tavrin {

class AppModel;
class UnavailableView;

// The right-hand pane of the main window: the selected item's abbreviation
// and description, and its expansion as it stands in the file, to read.
// The item editor takes its place once it exists.
class DetailView : public QWidget {
    Q_OBJECT

public:
    explicit DetailView(AppModel& model, QWidget* parent = nullptr);

    QLabel* nameLabel() const { return m_name; }
    QLabel* descriptionLabel() const { return m_description; }
    QPlainTextEdit* expansionView() const { return m_expansion; }
    // Shown while no item is selected.
    UnavailableView* placeholder() const { return m_placeholder; }
    bool showsItem() const;

private:
    void refresh();

    AppModel& m_model;
    QStackedWidget* m_stack;
    UnavailableView* m_placeholder;
    QWidget* m_item;
    QLabel* m_name;
    QLabel* m_description;
    QLabel* m_expansionTitle;
    QPlainTextEdit* m_expansion;
};

} // namespace tavrin
