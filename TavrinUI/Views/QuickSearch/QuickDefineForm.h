#pragma once

#include "TavrinUI/QuickDefineRequest.h"

#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tavrin {

class AppModel;
class ElidedLabel;
struct SnippetSet;

// The New Item form on one captured text: the abbreviation, the
// description, the expansion (the text as captured) and the set it goes
// to, with that set's default options, the trigger that will be typed and
// the file that will change. Nothing is written before Save; the save's
// failure stands in red above the buttons while every field keeps its
// content. Return saves, Escape cancels.
class QuickDefineForm : public QWidget {
    Q_OBJECT

public:
    // `close` ends the request and the window: after a save, and on Cancel.
    QuickDefineForm(AppModel& model, QuickDefineRequest request, std::function<void()> close,
                    QWidget* parent = nullptr);

    const QuickDefineRequest& request() const { return m_request; }
    const std::optional<QString>& setID() const { return m_setID; }
    // A set, an abbreviation that is not blank and an expansion that is not
    // empty (white space is an expansion too).
    bool canSave() const;
    // The chosen set while it is one Quick Define can write to.
    std::optional<SnippetSet> selectedSet() const;
    void save();

    QLineEdit& abbreviationField() const { return *m_abbreviation; }
    QLineEdit& descriptionField() const { return *m_description; }
    QPlainTextEdit& expansionField() const { return *m_text; }
    QLabel& expansionHeader() const { return *m_expansionHeader; }
    QComboBox& setPicker() const { return *m_setPicker; }
    QWidget& defaultsBlock() const { return *m_defaults; }
    QLabel& caseChip() const { return *m_caseChip; }
    QLabel& expandChip() const { return *m_expandChip; }
    QLabel& defaultsSource() const { return *m_defaultsSource; }
    QWidget& typedAsLine() const { return *m_typedAs; }
    QLabel& typedTrigger() const { return *m_typedTrigger; }
    QLabel& problem() const { return *m_problem; }
    QWidget& savesToLine() const { return *m_savesTo; }
    ElidedLabel& savesToPath() const { return *m_savesToPath; }
    QPushButton& saveButton() const { return *m_save; }
    QPushButton& cancelButton() const { return *m_cancel; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* fieldHeader(QLabel* title, const QString& key);
    QWidget* makeFields();
    QWidget* makeSetChoice();
    QWidget* makeBottomRow();
    void listSets();
    void refresh();

    AppModel& m_model;
    const QuickDefineRequest m_request;
    const std::function<void()> m_close;
    std::optional<QString> m_setID;

    QLineEdit* m_abbreviation = nullptr;
    QLineEdit* m_description = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QLabel* m_expansionHeader = nullptr;
    QComboBox* m_setPicker = nullptr;
    QWidget* m_defaults = nullptr;
    QLabel* m_caseChip = nullptr;
    QLabel* m_expandChip = nullptr;
    QLabel* m_defaultsSource = nullptr;
    QWidget* m_typedAs = nullptr;
    QLabel* m_typedTrigger = nullptr;
    QLabel* m_problem = nullptr;
    QWidget* m_savesTo = nullptr;
    ElidedLabel* m_savesToPath = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_save = nullptr;
};

} // namespace tavrin
