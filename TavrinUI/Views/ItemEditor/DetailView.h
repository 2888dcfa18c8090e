#pragma once

#include "SnippetModel/Snippet.h"
#include "SnippetModel/SnippetSet.h"

#include <QWidget>
#include <optional>

class QLabel;
class QScrollArea;
class QStackedWidget;
class QTabBar;

namespace tavrin {

class AppModel;
class BrokenFileEditor;
class ElidedLabel;
class ItemForm;
class UnavailableView;
class YAMLTab;

// The right-hand pane of the main window: the selected item in its form
// (the Editor tab) or as its own lines of YAML, the repair editor of a set
// whose file can't be read, or an empty state; under it a footer with the
// file and the save status. It keeps no copy of the item: it shows the
// model and hands every edit to it. Every move of the keyboard focus into,
// out of or between its text fields saves the draft.
class DetailView : public QWidget {
    Q_OBJECT

public:
    enum class Tab { editor, yaml };
    // The fields whose focus changes save the draft.
    enum class FormField { abbreviation, description, expansion, yaml };

    explicit DetailView(AppModel& model, QWidget* parent = nullptr);
    ~DetailView() override;

    Tab tab() const { return m_tab; }
    void setTab(Tab tab);
    const std::optional<FormField>& focus() const { return m_focus; }
    // "3 of 12", or empty when the item is not among the list's rows.
    QString positionText() const;

    // What the pane shows now.
    bool showsItem() const;
    bool showsEmptyState() const;
    // The repair editor on screen, if any.
    BrokenFileEditor* brokenFileEditor() const { return m_broken; }

    QTabBar* tabPicker() const { return m_tabPicker; }
    QLabel* positionLabel() const { return m_position; }
    ItemForm* form() const { return m_form; }
    YAMLTab* yamlTab() const { return m_yamlTab; }
    UnavailableView* emptyState() const { return m_empty; }
    ElidedLabel* fileLabel() const { return m_file; }
    // The status text; its row carries the whole text as tooltip.
    ElidedLabel* statusLabel() const { return m_status; }
    QWidget* statusRow() const { return m_statusRow; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void refreshFooter(const std::optional<Snippet>& item);
    void showBrokenFile(const SnippetSet& set);
    void selectionDidChange();
    void focusDidChange(QWidget* now);
    std::optional<FormField> formField(const QWidget* widget) const;

    AppModel& m_model;
    Tab m_tab = Tab::editor;
    std::optional<FormField> m_focus;

    QStackedWidget* m_content;
    UnavailableView* m_empty;
    BrokenFileEditor* m_broken = nullptr;
    // The item the form and the YAML tab were last given; they follow its
    // draft and the model themselves, so an equal item is not given again.
    std::optional<Snippet> m_shownItem;
    QWidget* m_itemPage;
    QTabBar* m_tabPicker;
    QLabel* m_position;
    QStackedWidget* m_tabs;
    QScrollArea* m_editorScroll;
    ItemForm* m_form;
    YAMLTab* m_yamlTab;
    QLabel* m_fileIcon;
    ElidedLabel* m_file;
    QWidget* m_statusRow;
    QLabel* m_statusIcon;
    ElidedLabel* m_status;
};

} // namespace tavrin
